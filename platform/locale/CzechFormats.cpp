#include "platform/locale/CzechFormats.h"

#include <QStringList>
#include <cmath>

namespace platform {

namespace {

QString pad(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

// Counts equal letters from i on, ignoring case, so "Mm" is one run of 2. The caller must pass i
// below the size of s, as s[i] is read at once.
qsizetype runLength(QStringView s, qsizetype i)
{
    const QChar c = s[i].toLower();
    qsizetype n = 1;
    while (i + n < s.size() && s[i + n].toLower() == c)
        ++n;
    return n;
}

// Digits with a thousands separator between each group of three.
QString group(const QString &digits)
{
    // Expects bare digits, since a sign would be counted as one. For "2048" n is 4, and at i = 1
    // three digits remain, so the separator goes in before the 0.
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += kThousandSeparator;
        out += digits[i];
    }
    return out;
}

// |value| rounded to the decimals, as integer digits and decimal digits.
std::pair<QString, QString> fixedParts(double value, int decimals)
{
    // The sign is dropped here and each caller puts it back. QString::number writes a point
    // whatever the locale is; with 0 decimals there is none, and the second part is empty.
    const QString s = QString::number(std::fabs(value), 'f', std::max(0, decimals));
    const qsizetype dot = s.indexOf(u'.');
    if (dot < 0)
        return {s, QString()};
    return {s.left(dot), s.mid(dot + 1)};
}

// Tells callers when a minus would stand before nothing but zeros: -0.004 with 2 decimals becomes
// "0" and "00", hence true.
bool roundsToZero(double value, int decimals)
{
    const auto [i, f] = fixedParts(value, decimals);
    for (QChar c : i + f)
        if (c != u'0')
            return false;
    return true;
}

// Strict reader for date and time fields: a sign, a blank or a non-ASCII digit gives nullopt. The
// callers allow 4 digits at most, so v cannot overflow.
std::optional<int> number(QStringView s, int minDigits, int maxDigits)
{
    if (s.size() < minDigits || s.size() > maxDigits)
        return std::nullopt;
    int v = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

} // namespace

QString FormatDateTime(QStringView format, const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    // Lets "m" mean minutes when the last letter run was hours. In "hh:mm" the colon is no letter
    // and leaves the flag set; in "dd.mm" it is false, so the month is written.
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = format.indexOf(c, i + 1);
            // A quote without its partner runs to the end of the format.
            const qsizetype stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = end < 0 ? stop : end + 1;
            continue;
        }
        const qsizetype n = c.isLetter() ? runLength(format, i) : 1;
        switch (c.toLower().unicode()) {
        case u'c':
            // The recursion ends here because the short date and long time patterns contain
            // neither "c" nor "t" nor a run of five "d".
            out += FormatDateTime(kShortDateFormat, value);
            if (t.isValid() && t != QTime(0, 0))
                out += u' ' + FormatDateTime(kLongTimeFormat, value);
            break;
        case u'd':
            out += n == 5 ? FormatDateTime(kShortDateFormat, value) : n == 1 ? QString::number(d.day()) : pad(d.day(), 2);
            break;
        case u'm':
            if (afterHour)
                out += n == 1 ? QString::number(t.minute()) : pad(t.minute(), 2);
            else
                out += n == 1 ? QString::number(d.month()) : pad(d.month(), 2);
            break;
        case u'y': out += n <= 2 ? pad(d.year() % 100, 2) : pad(d.year(), 4); break;
        case u'h': out += n == 1 ? QString::number(t.hour()) : pad(t.hour(), 2); break;
        case u'n': out += n == 1 ? QString::number(t.minute()) : pad(t.minute(), 2); break;
        case u's': out += n == 1 ? QString::number(t.second()) : pad(t.second(), 2); break;
        case u'z': out += n >= 3 ? pad(t.msec(), 3) : QString::number(t.msec()); break;
        case u't': out += FormatDateTime(n >= 2 ? kLongTimeFormat : kShortTimeFormat, value); break;
        case u'/': out += kDateSeparator; break;
        case u':': out += kTimeSeparator; break;
        default: out += format.mid(i, n);
        }
        if (c.isLetter())
            afterHour = c.toLower() == u'h';
        i += n;
    }
    return out;
}

QString DateToStr(const QDate &date) { return FormatDateTime(kShortDateFormat, QDateTime(date, QTime(0, 0))); }

// The date merely completes the QDateTime; the long time pattern does not print it.
QString TimeToStr(const QTime &time) { return FormatDateTime(kLongTimeFormat, QDateTime(QDate(2000, 1, 1), time)); }

QString DateTimeToStr(const QDateTime &value) { return FormatDateTime(u"c", value); }

QString FloatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Fifteen digits hide binary noise, so 0.1 + 0.2 gives "0,3".
    QString s = QString::number(value, 'g', 15);
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0) {
        QString mantissa = s.left(e);
        // Qt writes exponents as "e+20" or "e-05"; passing them through an int drops the plus and
        // the leading zero, giving "E20" and "E-5".
        int exponent = s.mid(e + 1).toInt();
        s = mantissa + u'E' + QString::number(exponent);
    }
    s.replace(u'.', kDecimalSeparator);
    return s;
}

QString FormatFixed(double value, int decimals)
{
    const auto [i, f] = fixedParts(value, decimals);
    // The sign is decided after rounding: -1.5 with 2 decimals gives "-1,50", but -0.004 gives
    // "0,00".
    const QString sign = value < 0 && !roundsToZero(value, decimals) ? QStringLiteral("-") : QString();
    return sign + i + (f.isEmpty() ? QString() : kDecimalSeparator + f);
}

QString FormatNumber(double value, int decimals)
{
    const auto [i, f] = fixedParts(value, decimals);
    const QString sign = value < 0 && !roundsToZero(value, decimals) ? QStringLiteral("-") : QString();
    return sign + group(i) + (f.isEmpty() ? QString() : kDecimalSeparator + f);
}

QString FormatFloat(QStringView format, double value)
{
    // Sections outside quotes.
    QList<QStringView> sections;
    // A semicolon inside quotes does not split. The last section is appended after the loop, so
    // the list has at least one entry even for an empty format.
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.append(format.mid(start, i - start));
            start = i + 1;
        }
    }
    sections.append(format.mid(start));

    // The section's picture: digits before and after the point.
    struct Picture {
        QString prefix, suffix;
        int minInt = 0, minDec = 0, maxDec = 0;
        bool thousands = false, any = false;
    };
    // Reads one section. Literal text before the first digit mark or point becomes the prefix;
    // literal is cleared at each later mark, so what remains at the end is the suffix. For
    // "#,##0.00" the result is minInt 1, minDec 2, maxDec 2 and thousands set.
    auto analyse = [](QStringView s) {
        Picture p;
        bool afterPoint = false, seenDigit = false;
        QString literal;
        QChar q;
        for (QChar c : s) {
            if (!q.isNull()) {
                if (c == q)
                    q = QChar();
                else
                    literal += c;
                continue;
            }
            if (c == u'"' || c == u'\'') {
                q = c;
            } else if (c == u'0' || c == u'#') {
                if (!seenDigit) {
                    p.prefix = literal;
                    seenDigit = true;
                }
                literal.clear();
                if (afterPoint) {
                    ++p.maxDec;
                    // A "0" makes all decimals up to its place compulsory: "0.#0" has minDec 2.
                    if (c == u'0')
                        p.minDec = p.maxDec;
                } else if (c == u'0') {
                    ++p.minInt;
                }
            } else if (c == u'.' && !afterPoint) {
                afterPoint = true;
                if (!seenDigit) {
                    p.prefix = literal;
                    seenDigit = true;
                }
                literal.clear();
            } else if (c == u',' && !afterPoint) {
                p.thousands = true;
            } else {
                literal += c;
            }
        }
        p.any = seenDigit;
        // A section without digit marks is pure text, kept in the prefix and returned without the
        // number.
        if (seenDigit)
            p.suffix = literal;
        else
            p.prefix = literal;
        return p;
    };

    Picture pic = analyse(sections[0]);
    bool sign = value < 0;
    // The zero section is tested first, with the decimals of the first section: 0.004 under
    // "0.00;-0.00;none" counts as zero. An empty section falls back to the first one.
    if (sections.size() >= 3 && !sections[2].isEmpty() && roundsToZero(value, pic.maxDec)) {
        pic = analyse(sections[2]);
        sign = false;
    } else if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        // The negative section brings its own mark, so the minus is switched off: -5 under "0;(0)"
        // gives "(5)".
        pic = analyse(sections[1]);
        sign = false;
    }
    if (!pic.any)
        return pic.prefix;
    // Rounds to maxDec, then drops trailing zeros down to minDec: 1.5 under "0.0##" goes from
    // "500" to "5" and prints "1,5".
    auto [i, f] = fixedParts(value, pic.maxDec);
    while (f.size() > pic.minDec && f.endsWith(u'0'))
        f.chop(1);
    while (i.size() > 1 && i.startsWith(u'0'))
        i.remove(0, 1);
    // Without a "0" before the point a lone zero vanishes: 0.5 under "#.##" gives ",5", and 0
    // gives an empty text.
    if (i == u"0" && pic.minInt == 0)
        i.clear();
    // Padding comes before grouping, so 7 under "0,000" is filled to "0007" and printed with a
    // separator after the first zero.
    while (i.size() < pic.minInt)
        i.prepend(u'0');
    if (sign && roundsToZero(value, pic.maxDec))
        sign = false;
    return (sign ? QStringLiteral("-") : QString()) + pic.prefix + (pic.thousands ? group(i) : i) +
           (f.isEmpty() ? QString() : kDecimalSeparator + f) + pic.suffix;
}

std::optional<double> ParseFloat(QStringView text)
{
    QString s = text.trimmed().toString();
    // With both marks present, as in "1.234,5", one would have to be a thousands separator, so the
    // text is refused.
    if (s.isEmpty() || (s.contains(u',') && s.contains(u'.')))
        return std::nullopt;
    s.replace(u',', u'.');
    for (QChar c : s)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'+' && c != u'e' && c != u'E')
            return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Empty text yields the default too, as ParseFloat refuses it.
double StrToFloatDef(QStringView text, double defaultValue) { return ParseFloat(text).value_or(defaultValue); }

std::optional<QDate> ParseDate(QStringView text)
{
    const QList<QStringView> parts = text.trimmed().split(u'.');
    if (parts.size() != 3)
        return std::nullopt;
    const auto day = number(parts[0], 1, 2);
    const auto month = number(parts[1], 1, 2);
    // The range 2 to 4 lets three digits through, so the next check refuses them separately.
    auto year = number(parts[2], 2, 4);
    if (!day || !month || !year || parts[2].size() == 3)
        return std::nullopt;
    if (parts[2].size() == 2) {
        const int thisYear = QDate::currentDate().year();
        // Starts in the current century and shifts by 100 if needed. With 2026 as the current
        // year, 76 stays 2076, while 77 gives 2077, beyond the limit, and becomes 1977. The upward
        // shift matters late in a century: in 2080, 10 becomes 2110.
        int y = thisYear / 100 * 100 + *year;
        if (y > thisYear + 50)
            y -= 100;
        else if (y <= thisYear - 50)
            y += 100;
        year = y;
    }
    const QDate d(*year, *month, *day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QTime> ParseTime(QStringView text)
{
    QList<QStringView> parts = text.trimmed().split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    int msec = 0;
    if (parts.size() == 3) {
        // indexOf gives -1 for an absent mark, so max picks the one that is there.
        const qsizetype frac = std::max(parts[2].indexOf(u'.'), parts[2].indexOf(u','));
        if (frac >= 0) {
            const auto ms = number(parts[2].mid(frac + 1), 1, 3);
            if (!ms)
                return std::nullopt;
            // Scales by the number of digits written: "5" is 500 ms, "25" is 250 and "007" is 7.
            // The fraction is then cut off so that number sees just the seconds.
            msec = *ms * (parts[2].size() - frac - 1 == 1 ? 100 : parts[2].size() - frac - 1 == 2 ? 10 : 1);
            parts[2] = parts[2].left(frac);
        }
    }
    const auto h = number(parts[0], 1, 2);
    const auto n = number(parts[1], 1, 2);
    // Seconds left out count as 0.
    const auto s = parts.size() == 3 ? number(parts[2], 1, 2) : std::optional<int>(0);
    if (!h || !n || !s)
        return std::nullopt;
    const QTime t(*h, *n, *s, msec);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<QDateTime> ParseDateTime(QStringView text)
{
    // Several blanks between date and time are accepted; a time without a date is not.
    const QList<QStringView> parts = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return std::nullopt;
    const auto d = ParseDate(parts[0]);
    if (!d)
        return std::nullopt;
    // A date alone means midnight, which matches DateTimeToStr leaving midnight out.
    if (parts.size() == 1)
        return QDateTime(*d, QTime(0, 0));
    const auto t = ParseTime(parts[1]);
    if (!t)
        return std::nullopt;
    return QDateTime(*d, *t);
}

} // namespace platform
