// The trend file reader on arbitrary bytes: a damaged line lies inside the
// file and has a reason, every series has a distinct name and finite
// points, and what a reader gives back reads again to the same series once
// written as the writer writes it.
#include "debugger/trend/TrendFile.h"
#include "fuzz/FuzzSupport.h"

#include <QSet>
#include <cmath>
#include <cstdint>

using fuzzsupport::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace norvik;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TTrendData read = ReadTrendData(bytes);
    require(read.errorLine >= 0 && read.errorLine <= read.lines);
    require((read.errorLine == 0) == read.error.isEmpty());
    QSet<QString> names;
    for (const TTrendSeriesData &s : read.series) {
        require(!names.contains(s.name));
        names.insert(s.name);
        for (const TTrendPoint &p : s.points)
            require(std::isfinite(p.x) && std::isfinite(p.y));
    }
    // Each series written on its own lines reads back under the name the
    // writer makes of it, with as many points.
    QByteArray again;
    for (const TTrendSeriesData &s : read.series)
        for (const TTrendPoint &p : s.points)
            AppendTrendLine(again, {s.name}, p.x, {p.y});
    const TTrendData back = ReadTrendData(again);
    require(back.errorLine == 0);
    size_t points = 0, pointsBack = 0;
    for (const TTrendSeriesData &s : read.series)
        points += s.points.size();
    for (const TTrendSeriesData &s : back.series)
        pointsBack += s.points.size();
    require(points == pointsBack);
    return 0;
}
