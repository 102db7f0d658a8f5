/*
 * Names trend files, writes their lines and reads them back into series of points. AppendTrendLine
 * passes names through TrendNameInFile so that they survive the split at blanks, and
 * TrendNameAsRead gives the form in which ReadTrendData will return them. On reading, splitFields
 * cuts a line into fields, ParseTrendNumber converts the time and values, and the points go to the
 * series of their names. The fields point into the input bytes, which must stay unchanged during
 * the read.
 */
#include "debugger/trend/TrendFile.h"

#include "platform/locale/CzechFormats.h"
#include "platform/text/Cp1250.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace norvik {

QString TrendFileName(const QDateTime &start)
{
    const QDate d = start.date();
    const QTime t = start.time();
    return QStringLiteral("%1_%2_%3_%4-%5_%6.PDG")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

QString FreeTrendFilePath(const QString &folder, const QDateTime &start)
{
    const QDir dir(folder);
    const QString name = TrendFileName(start);
    QString path = dir.filePath(name);
    // Cuts off the four characters of ".PDG" so that the number can go before the extension. If
    // the plain name and the one with "_2" exist, the loop ends at "_3". The file is not created
    // here, so the name is free only as of this check.
    const QString stem = name.chopped(4);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1_%2.PDG").arg(stem).arg(n));
    return path;
}

// A blank right before '#' is kept because the reader does not split there: "A B #C" becomes "A_B
// #C". Other blanks, control characters and quotes become '_' one for one, so "A B" and "A_B" end
// up as the same name.
QString TrendNameInFile(const QString &name)
{
    QString out = name;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const bool blankOfMark = c == u' ' && i + 1 < out.size() && out[i + 1] == u'#';
        if ((!blankOfMark && (c.unicode() <= 32 || c.isSpace())) || c == u'"')
            out[i] = u'_';
    }
    return out;
}

QString TrendNameAsRead(const QString &name)
{
    QString out = TrendNameInFile(name);
    // The same replacement as in fieldText; the two must stay alike, or a name predicted here
    // would not match its series after reading.
    out.replace(QStringLiteral(" #"), QStringLiteral("_#"));
    return out;
}

namespace {

void appendNumber(QByteArray &out, double v)
{
    out += platform::FloatToStr(v).toLatin1();
    out += '\t';
}

} // namespace

void AppendTrendLine(QByteArray &out, const QStringList &names, double time, const std::vector<double> &values)
{
    for (const QString &name : names) {
        // An empty field would vanish for a reader: an empty name is quoted.
        out += name.isEmpty() ? QByteArray("\"\"") : platform::cp1250::encode(TrendNameInFile(name));
        out += '\t';
    }
    appendNumber(out, time);
    for (double v : values)
        appendNumber(out, v);
    out += "\r\n";
}

// Collects the digits as a whole number and the place of the separator as a power of ten: "12,50"
// gives mantissa 1250 and exponent -2, so 12.5. When it returns false, value is left untouched.
bool ParseTrendNumber(QByteArrayView text, double &value)
{
    const char *p = text.data();
    const char *e = p + text.size();
    while (p < e && uchar(*p) <= ' ')
        ++p;
    while (e > p && uchar(e[-1]) <= ' ')
        --e;
    if (p == e)
        return false;
    const char *start = p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    quint64 mantissa = 0;
    int digits = 0;
    int exponent = 0;
    bool anyDigit = false;
    bool separator = false;
    for (; p < e; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            // Leading zeros do not use up the digit limit, but those after the separator still
            // shift the exponent: "0,005" gives mantissa 5 and exponent -3.
            if (mantissa == 0 && c == '0') {
                if (separator)
                    --exponent;
                continue;
            }
            // Nineteen digits always fit into 64 bits. Further digits are dropped from the
            // mantissa, and those before the separator raise the exponent to keep the magnitude.
            // Such long numbers are converted from the text below, so no precision is lost here.
            if (digits < 19) {
                mantissa = mantissa * 10 + quint64(c - '0');
                ++digits;
                if (separator)
                    --exponent;
            } else if (!separator) {
                ++exponent;
            }
        } else if (c == ',' || c == '.') {
            if (separator)
                return false;
            separator = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    if (p < e && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negExp = false;
        if (p < e && (*p == '+' || *p == '-'))
            negExp = *p++ == '-';
        if (p == e)
            return false;
        int exp = 0;
        // The cap keeps exp from overflowing however many digits follow, while staying far outside
        // the range of a double.
        for (; p < e && *p >= '0' && *p <= '9'; ++p)
            exp = std::min(exp * 10 + (*p - '0'), 100000);
        exponent += negExp ? -exp : exp;
    }
    if (p != e)
        return false;
    static constexpr double Pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double v;
    if (digits <= 15 && exponent >= -22 && exponent <= 22) {
        // Both the digits and the power of ten are exact doubles: one
        // correctly rounded operation.
        v = exponent >= 0 ? double(mantissa) * Pow10[exponent] : double(mantissa) / Pow10[-exponent];
    } else {
        // std::from_chars takes neither a leading '+' nor a decimal comma, so the copy leaves out
        // the one and changes the other to a point.
        std::string s(start + (*start == '+' ? 1 : 0), e);
        for (char &c : s)
            if (c == ',')
                c = '.';
        const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        if (r.ptr != s.data() + s.size())
            return false;
        // On a range error from_chars leaves v unset, and the estimated magnitude tells the two
        // cases apart: "1e-400" gives -400 + 1, below zero, and becomes 0, while "1e400" is
        // refused.
        if (r.ec == std::errc::result_out_of_range && exponent + digits < 0)
            v = 0; // below the smallest double
        else if (r.ec != std::errc())
            return false;
        // The text passed to from_chars still had its minus, so v already has its sign and must
        // not be negated again.
        negative = false;
    }
    if (negative)
        v = -v;
    if (!std::isfinite(v))
        return false;
    value = v;
    return true;
}

namespace {

struct TField {
    const char *begin;
    qsizetype size;
    bool quoted;
    bool doubledQuote; // a quoted text with "" inside
};

// A blank directly before '#' is part of a name (it reads as '_').
inline bool isSeparator(const char *q, const char *end)
{
    return uchar(*q) <= ' ' && !(*q == ' ' && q + 1 < end && q[1] == '#');
}

// Fills fields with views into the line, reusing the vector's storage from line to line. A quoted
// field excludes its outer quotes and may be empty, which is how an empty name keeps its place.
// Without a closing quote it runs to the end of the line.
void splitFields(const char *q, const char *end, std::vector<TField> &fields)
{
    fields.clear();
    while (true) {
        while (q < end && isSeparator(q, end))
            ++q;
        if (q >= end)
            return;
        if (*q == '"') {
            const char *b = ++q;
            bool doubled = false;
            while (q < end) {
                if (*q == '"') {
                    // Two quotes in a row stand for one inside the text and do not end the field.
                    // They stay doubled in the view, and fieldText reduces them.
                    if (q + 1 < end && q[1] == '"') {
                        doubled = true;
                        q += 2;
                        continue;
                    }
                    break;
                }
                ++q;
            }
            fields.push_back({b, q - b, true, doubled});
            if (q < end)
                ++q;
        } else {
            const char *b = q;
            while (q < end && !isSeparator(q, end))
                ++q;
            fields.push_back({b, q - b, false, false});
        }
    }
}

QString fieldText(const TField &f)
{
    QString s = platform::cp1250::decode(QByteArrayView(f.begin, f.size));
    if (f.doubledQuote)
        s.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    s.replace(QStringLiteral(" #"), QStringLiteral("_#"));
    return s;
}

bool fieldNumber(const TField &f, double &v)
{
    // Quotes around a number are accepted, as the view leaves them out; a doubled quote inside can
    // never be part of a number.
    return !f.doubledQuote && ParseTrendNumber(QByteArrayView(f.begin, f.size), v);
}

// The names of the last lines and their series: step lines and sample
// lines take turns, each with the same names as the one two lines before.
struct THeadCache {
    // series[c][k] is the position in TTrendData::series of the k-th name in head[c]. Positions
    // stay valid when that vector grows, where pointers would not.
    std::string head[2];
    std::vector<int> series[2];
    int next = 0;
};

} // namespace

TTrendData ReadTrendData(QByteArrayView bytes)
{
    TTrendData out;
    QHash<QString, int> byName;
    THeadCache cache;
    std::vector<TField> fields;
    std::vector<double> values;
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    while (p < end) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        const char *lineEnd = nl ? nl : end;
        const char *next = nl ? nl + 1 : end;
        if (lineEnd > p && lineEnd[-1] == '\r')
            --lineEnd;
        // Counted before the split, so blank lines count too and errorLine matches the line's
        // place in the file.
        const int lineNo = ++out.lines;
        splitFields(p, lineEnd, fields);
        const char *lineStart = p;
        p = next;
        const qsizetype count = qsizetype(fields.size());
        if (count == 0)
            continue;
        auto fail = [&](const QString &why) {
            out.errorLine = lineNo;
            out.error = why;
        };
        // N names, one time and N values make 2N + 1 fields, so an even count cannot be a whole
        // line. With 7 fields, n is 3: names at 0 to 2, the time at 3, values at 4 to 6.
        if (count % 2 == 0) {
            fail(QStringLiteral("počet položek neodpovídá názvům, času a hodnotám"));
            break;
        }
        const qsizetype n = count / 2;
        if (n == 0)
            continue; // a time without values
        double time = 0;
        if (!fieldNumber(fields[size_t(n)], time)) {
            fail(QStringLiteral("čas \"%1\" není číslo").arg(fieldText(fields[size_t(n)])));
            break;
        }
        // All numbers are converted before a name is looked up or a point stored, so a damaged
        // line adds neither a series nor part of its points.
        values.resize(size_t(n));
        bool ok = true;
        for (qsizetype k = 0; k < n && ok; ++k)
            if (!fieldNumber(fields[size_t(n + 1 + k)], values[size_t(k)])) {
                fail(QStringLiteral("hodnota \"%1\" není číslo").arg(fieldText(fields[size_t(n + 1 + k)])));
                ok = false;
            }
        if (!ok)
            break;
        const TField &lastName = fields[size_t(n - 1)];
        // The text from the line's start through the last name, with its closing quote if it has
        // one. An equal head means the same names, which saves decoding them and looking them up.
        const std::string_view head(lineStart,
                                    size_t(lastName.begin + lastName.size + (lastName.quoted ? 1 : 0) - lineStart));
        const std::vector<int> *series = nullptr;
        for (int c = 0; c < 2; ++c)
            if (cache.head[c] == head && cache.series[c].size() == size_t(n))
                series = &cache.series[size_t(c)];
        if (!series) {
            const int slot = cache.next;
            // The slots are refilled in turn, so two alternating sets of names both stay cached
            // after their first lines.
            cache.next ^= 1;
            cache.head[slot].assign(head);
            std::vector<int> &s = cache.series[size_t(slot)];
            s.resize(size_t(n));
            for (qsizetype k = 0; k < n; ++k) {
                const QString name = fieldText(fields[size_t(k)]);
                auto it = byName.constFind(name);
                if (it == byName.constEnd()) {
                    // The series' position is the size before push_back, 0 for the first name. A
                    // name that occurs twice in a line maps to one series, which then gets both
                    // points.
                    it = byName.insert(name, int(out.series.size()));
                    out.series.push_back({name, {}});
                }
                s[size_t(k)] = it.value();
            }
            series = &s;
        }
        for (qsizetype k = 0; k < n; ++k)
            out.series[size_t((*series)[size_t(k)])].points.push_back({time, values[size_t(k)]});
    }
    return out;
}

} // namespace norvik
