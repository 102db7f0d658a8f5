#pragma once
// What the trend window shows and records for its variables: the value
// texts from the memory image, the value a row plots, and one sample (the
// points for the charts and the lines for the trend file).
#include "debugger/listing/VariableKey.h"
#include "debugger/protocol/MemoryImage.h"
#include "debugger/trend/TrendFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace norvik {

// The value text of a trend row's key: as the listing windows show it, a
// word with limits as its real value followed by a blank, "????" for a key
// that does not read or a word outside the image. The word indexes the
// value needs go into indexes.
QString TrendValueText(const QString &key, const TMemoryImage &memory, const TRealLimits *limits,
                       std::set<int> *indexes);

// One variable row of the trend window.
struct TTrendRow {
    QString key; // empty for the placeholder row
    QString name;
    QString value;
};

// The value a row plots in series s: a bit 5·s + 4 for "TRUE" and 5·s for
// "FALSE"; a timer the number after its state prefix ("T. 25" -> 25); any
// other key its value read as a number. Nothing for a value that does not
// read ("????", still empty).
std::optional<double> TrendPlottedValue(const TTrendRow &row, int series);

struct TTrendPlot {
    int series = 0;
    // A bit's previous value just before the sample, so that the line steps.
    std::optional<TTrendPoint> step;
    TTrendPoint point;
};

struct TTrendSample {
    QByteArray lines; // the step line (when a bit has one) and the sample line
    std::vector<TTrendPlot> plots;
    // Variables left out of this sample: their value did not read.
    QStringList skipped;
};

// One sample at t seconds: rows in row order, series r for row r. lastY(s)
// gives the last plotted Y of series s, nothing while it has no point. A
// bit steps from its last point at t - 0.00001; a bit without a last point
// or without a value is left out of the step line, which is written only
// when it names a bit. A row whose value does not read is left out of both
// lines and plots nothing. With no variable the sample line holds only the
// time (readers skip it).
TTrendSample BuildTrendSample(const std::vector<TTrendRow> &rows, double t,
                              const std::function<std::optional<double>(int)> &lastY);

} // namespace norvik
