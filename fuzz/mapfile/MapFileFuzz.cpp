// The map file reader on arbitrary text: loading never crashes, rejects with
// EMapFileException only, lookups never raise, and the index answers every
// lookup as reading the lines in order does.
#include "shared/debug/Exceptions.h"
#include "shared/debug/MapFile.h"
#include "tests/shared/debug/MapLinearReference.h"

#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    TJUXMapFile map;
    maptest::TMapLinearReference reference;
    const bool referenceLoads = reference.Load(lines);
    try {
        map.LoadLines(lines, QStringLiteral("fuzz.map"));
    } catch (const EMapFileException &) {
        if (referenceLoads)
            std::abort();
        return 0;
    }
    if (!referenceLoads)
        std::abort();
    const auto probe = [&](qint64 offset) {
        map.LookupOffset(offset);
        const maptest::TLinearResult want = reference.Lookup(offset);
        if (map.Unit() != want.unit || map.Procedure() != want.procedure
            || map.ProcedureOffset() != want.procedureOffset || map.Line() != want.line)
            std::abort();
    };
    // Offsets taken from the input itself hit its entries and their edges.
    const qint64 probes[] = {0, 1, 0x7F, 0x100, 0xFFFFFFFF, 0x100000000LL, -1};
    for (qint64 p : probes)
        probe(p);
    for (size_t i = 0; i + 4 <= size && i < 256; i += 4) {
        quint32 v;
        std::memcpy(&v, data + i, 4);
        probe(v);
        probe(qint64(v & 0xFFF));
    }
    // And the offsets written in the input's own lines, with their neighbours.
    int probed = 0;
    for (const QString &l : lines) {
        bool ok = false;
        const qint64 v = l.mid(6, 8).toLongLong(&ok, 16);
        if (ok && probed++ < 64)
            for (qint64 d : {-1, 0, 1})
                probe(v + d);
    }
    return 0;
}
