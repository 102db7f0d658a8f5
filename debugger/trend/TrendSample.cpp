/*
 * Turns the rows of the trend window into value texts, plotted numbers and complete samples.
 * BuildTrendSample asks TrendPlottedValue for each named row and fills the chart points and the
 * file lines in the same pass, so both carry the same values.
 */
#include "debugger/trend/TrendSample.h"

#include "platform/locale/CzechFormats.h"

namespace norvik {

QString TrendValueText(const QString &key, const TMemoryImage &memory, const TRealLimits *limits,
                       std::set<int> *indexes)
{
    const auto parsed = ParseVariableKey(key);
    if (!parsed)
        return QStringLiteral("????");
    TVariableKey k = *parsed;
    // Every letter but a bit, a double word and a timer is a word here.
    if (k.letter != u'B' && k.letter != u'D' && k.letter != u'T')
        k.letter = u'W';
    // Limits go only with words, so a bit, double word or timer is formatted without them.
    return VariableValueText(k, memory, k.letter == u'W' ? limits : nullptr, indexes);
}

std::optional<double> TrendPlottedValue(const TTrendRow &row, int series)
{
    if (row.key.startsWith(u'B')) {
        // Each series has its own band five units high: in series 2 a bit plots 10 for FALSE and
        // 14 for TRUE, one below the base of series 3.
        if (row.value == QLatin1String("TRUE"))
            return 5.0 * series + 4;
        if (row.value == QLatin1String("FALSE"))
            return 5.0 * series;
        return std::nullopt;
    }
    const QStringView text = row.key.startsWith(u'T') ? QStringView(row.value).mid(2) : QStringView(row.value);
    return platform::ParseFloat(text);
}

TTrendSample BuildTrendSample(const std::vector<TTrendRow> &rows, double t,
                              const std::function<std::optional<double>(int)> &lastY)
{
    TTrendSample out;
    const double tb = t - 0.00001;
    QStringList stepNames, names;
    std::vector<double> stepValues, values;
    for (size_t r = 0; r < rows.size(); ++r) {
        const TTrendRow &row = rows[r];
        if (row.key.isEmpty())
            continue;
        // The row index is the series number, so an empty row still uses up its number and later
        // series do not shift.
        const int s = int(r);
        const auto y = TrendPlottedValue(row, s);
        if (!y) {
            out.skipped.append(row.name);
            continue;
        }
        TTrendPlot plot{s, std::nullopt, {t, *y}};
        if (row.key.startsWith(u'B')) {
            if (const auto p = lastY(s)) {
                // With a last value of 10 and a TRUE at t = 3 in series 2, the points are
                // (2.99999, 10) and (3, 14), an upright edge instead of a slope.
                plot.step = TTrendPoint{tb, *p};
                stepNames.append(row.name);
                stepValues.push_back(*p);
            }
        }
        names.append(row.name);
        values.push_back(*y);
        out.plots.push_back(plot);
    }
    // The step line goes first, so that times in the file rise.
    if (!stepNames.isEmpty())
        AppendTrendLine(out.lines, stepNames, tb, stepValues);
    if (names.isEmpty())
        out.lines += '\t'; // a line of the time alone: a TAB, the time, a TAB
    AppendTrendLine(out.lines, names, t, values);
    return out;
}

} // namespace norvik
