#pragma once
// The trend file (".PDG"): text lines in code page 1250 ended by CR LF, each
// a run of fields each followed by a TAB: N names, the time in seconds from
// the start of the recording, N values. Numbers are written as FloatToStr
// writes them (decimal comma) and read with either decimal separator.
//
// A reader splits a line at TABs and blanks (runs count as one), after
// turning every " #" into "_#"; a field that starts with a double quote is a
// quoted text. The writer therefore writes every blank of a name that is not
// part of " #", and every quote, as "_", so that a name reads back as the
// reader would make it from " #".
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace norvik {

// A line carries at most this many variables (readers of the format count
// its names in one byte).
inline constexpr int MaxTrendVariables = 255;

// year_month_day_hour-minute_second.PDG, no leading zeros: 2008_3_7_9-5_2.PDG.
QString TrendFileName(const QDateTime &start);
// The name for a recording that starts then in folder: TrendFileName, or,
// when that file exists, the same name with "_2", "_3" ... before the
// extension.
QString FreeTrendFilePath(const QString &folder, const QDateTime &start);

// A display name as the writer puts it into a line.
QString TrendNameInFile(const QString &name);
// The name a reader makes of a display name ("A[5].3 #BIT" -> "A[5].3_#BIT").
QString TrendNameAsRead(const QString &name);

// Appends one line: names, time and values (as many as names).
void AppendTrendLine(QByteArray &out, const QStringList &names, double time, const std::vector<double> &values);

struct TTrendPoint {
    double x = 0;
    double y = 0;
    bool operator==(const TTrendPoint &) const = default;
};

struct TTrendSeriesData {
    QString name;
    std::vector<TTrendPoint> points;
};

// A trend file as read: one series per distinct name in the order of first
// appearance, each with its points in file order. A damaged line (a field
// that is not a number, a count of fields that does not fit names, a time
// and values) ends the reading: what came before it stays, errorLine is its
// 1-based number and error says what is wrong.
struct TTrendData {
    std::vector<TTrendSeriesData> series;
    int lines = 0;
    int errorLine = 0;
    QString error;
};
TTrendData ReadTrendData(QByteArrayView bytes);

// A number of the trend file: an optional sign, digits with at most one
// decimal comma or point, an optional exponent; blanks around it. Nothing
// for anything else ("nan", "inf", thousands separators, both separators).
bool ParseTrendNumber(QByteArrayView text, double &value);

} // namespace norvik
