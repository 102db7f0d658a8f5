/*
 * Turns the text of a numeric field into values and judges typed keys with the same three parsers.
 * FilterKey builds the text as it would stand after the key and takes the key only if that text
 * parses and lies within the limits. ParseEditText judges the text as a whole and adds a Czech
 * message when it fails. ParseWholeNumber and ParseFloatNumber leave *value untouched on failure,
 * while HexToInt returns 0 and reports through ok.
 */
#include "stationcfg/core/NumericText.h"

#include <charconv>
#include <cmath>
#include <limits>

QString FloatErrorText() { return QStringLiteral("Vložená hodnota není typu float!"); }
QString IntegerErrorText() { return QStringLiteral("Vložená hodnota není celočíselného typu !"); }
QString HexErrorText() { return QStringLiteral("Vložená hodnota není typu Hex!"); }
QString EditErrorTitle() { return QStringLiteral("Chyba!"); }

QString RangeErrorText(const TEditLimits &l, TEditKind kind)
{
    // Floats are checked against minf and maxf, the other kinds against min and max, so the
    // message must quote the matching pair. A limit of 0.5 is shown as "0,5".
    if (kind == TEditKind::Float)
        return QStringLiteral("Vložená hodnota je mimo rozsah %1 až %2!")
            .arg(QString::number(l.minf).replace('.', kDecimalSeparator),
                 QString::number(l.maxf).replace('.', kDecimalSeparator));
    return QStringLiteral("Vložená hodnota je mimo rozsah %1 až %2!").arg(l.min).arg(l.max);
}

int HexToInt(const QString &text, bool *ok)
{
    *ok = false;
    // Eight digits fill 32 bits exactly, so the sum below cannot overflow. Empty text passes and
    // gives 0.
    if (text.size() > 8)
        return 0;
    uint32_t value = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        uint32_t digit;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else if (u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else
            return 0;
        // "1A" gives 1, then 1 * 16 + 10 = 26.
        value = value * 16 + digit;
    }
    *ok = true;
    // Values from 80000000 up come out negative: "FFFFFFFF" is -1.
    return static_cast<int>(value);
}

bool ParseWholeNumber(const QString &text, int *value)
{
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Empty text and a lone sign are no numbers here; ParseEditText deals with empty text before
    // calling.
    if (i >= text.size())
        return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < '0' || u > '9')
            return false;
        v = v * 10 + (u - '0');
        // One more than the largest int is let through, since -2147483648 needs that magnitude.
        // Testing after each digit also keeps v from overflowing on a long text.
        if (v > int64_t(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        v = -v;
    // Refuses 2147483648 without a minus, which the loop let through.
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return false;
    *value = int(v);
    return true;
}

bool ParseFloatNumber(const QString &text, double *value)
{
    // sign? digits [, digits] | , digits ; then optional exponent
    QString plain;
    int i = 0;
    const int n = int(text.size());
    if (i < n && (text[i] == '+' || text[i] == '-'))
        plain += text[i++];
    int digits = 0;
    // isDigit also accepts digits of other scripts; the bound of 128 leaves only 0 to 9.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        plain += text[i++];
        ++digits;
    }
    if (i < n && text[i] == kDecimalSeparator) {
        plain += '.';
        ++i;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            plain += text[i++];
            ++digits;
        }
    }
    // Digits on both sides of the comma are counted together, so "5," and ",5" pass but a lone ","
    // does not.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        int expDigits = 0;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            plain += text[i++];
            ++expDigits;
        }
        // An "e" must be followed by at least one digit: "2e" is refused.
        if (expDigits == 0)
            return false;
    }
    // Leftover characters, such as a blank or a second comma, make the whole text invalid.
    if (i != n)
        return false;
    // The text is now in the C form (digits, '.', 'e'), read without any locale.
    const QByteArray c = plain.toLatin1();
    double v = 0;
    const auto [end, ec] = std::from_chars(c.constData(), c.constData() + c.size(), v);
    // "1,5e3" arrives here as "1.5e3" and gives 1500; "1e999" is out of range for a double and is
    // refused.
    if (ec != std::errc() || end != c.constData() + c.size() || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

namespace {

// Truncates toward zero; values beyond 32 bits saturate.
int TruncateToInt(double v)
{
    // Casting a double outside the int range is undefined, so both ends are tested first. The
    // margin of 1 lets 2147483647.5 through, which still truncates to the largest int.
    if (!(v > double(std::numeric_limits<int>::min()) - 1.0))
        return std::numeric_limits<int>::min();
    if (!(v < double(std::numeric_limits<int>::max()) + 1.0))
        return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

} // namespace

TEditValue ParseEditText(TEditKind kind, const QString &text, const TEditLimits &l)
{
    TEditValue r;
    switch (kind) {
    case TEditKind::Float: {
        double v = 0;
        // Empty text skips the parser and leaves v at 0, which must still pass the limits: with 1
        // to 10 it is out of range.
        if (!text.isEmpty() && !ParseFloatNumber(text, &v)) {
            r.valid = false;
            r.error = FloatErrorText();
            return r;
        }
        // Compared as a double, before the value is narrowed to float. On an error both values of
        // the result stay 0.
        if (l.maxf > l.minf && (v < l.minf || v > l.maxf)) {
            r.inRange = false;
            r.error = RangeErrorText(l, kind);
            return r;
        }
        r.floatValue = float(v);
        // "2,9" gives 2 and "-2,9" gives -2.
        r.value = TruncateToInt(v);
        return r;
    }
    case TEditKind::Hex:
    case TEditKind::Integer: {
        int v = 0;
        bool ok = true;
        // Empty text needs no test of its own here, as HexToInt takes it as 0.
        if (kind == TEditKind::Hex)
            v = HexToInt(text, &ok);
        else if (!text.isEmpty())
            ok = ParseWholeNumber(text, &v);
        if (!ok) {
            r.valid = false;
            r.error = kind == TEditKind::Hex ? HexErrorText() : IntegerErrorText();
            return r;
        }
        if (l.max > l.min && (v < l.min || v > l.max)) {
            r.inRange = false;
            r.error = RangeErrorText(l, kind);
            return r;
        }
        r.value = v;
        r.floatValue = float(v);
        return r;
    }
    }
    return r;
}

TKeyVerdict FilterKey(TEditKind kind, const QString &text, int caret, int selStart, int selLength,
                      int maxLength, const TEditLimits &l, QChar key)
{
    TKeyVerdict v;
    if (key == u'\b') {
        // Backspace is refused only in an empty field. The shortened text is not checked against
        // the limits, and candidate stays empty.
        v.accepted = !text.isEmpty();
        v.ch = key;
        return v;
    }
    QChar ch = key;
    // Either key gives the decimal comma in a float field; the other kinds refuse both.
    if (ch == u'.' || ch == u',') {
        if (kind != TEditKind::Float)
            return v;
        ch = kDecimalSeparator;
    }
    const bool digit = ch.unicode() >= '0' && ch.unicode() <= '9';
    if (!digit && ch != kDecimalSeparator) {
        ch = ch.toUpper();
        const bool hexLetter = ch.unicode() >= 'A' && ch.unicode() <= 'F';
        // Signs and, in a float field, the exponent letter are not taken as keys, though the
        // parsers know them.
        if (!(kind == TEditKind::Hex && hexLetter))
            return v;
    }
    QString candidate = text;
    // With "125", one character selected at 1 and the key 7, the candidate is "175". A selection
    // that does not fit the text is ignored and the caret, clamped to the text, is used.
    if (selLength > 0 && selStart >= 0 && selStart + selLength <= text.size())
        candidate.replace(selStart, selLength, ch);
    else
        candidate.insert(std::clamp(caret, 0, int(text.size())), ch);
    // A full field takes no further character.
    if (maxLength > 0 && candidate.size() > maxLength)
        return v;

    switch (kind) {
    case TEditKind::Float: {
        double f = 0;
        if (!ParseFloatNumber(candidate, &f) || f < l.minf || f > l.maxf)
            return v;
        break;
    }
    case TEditKind::Hex: {
        bool ok = false;
        const int h = HexToInt(candidate, &ok);
        if (!ok || h < l.min || h > l.max)
            return v;
        break;
    }
    case TEditKind::Integer: {
        int i = 0;
        // With limits 0 to 255, "25" takes a further 5 but not a 6.
        if (!ParseWholeNumber(candidate, &i) || i < l.min || i > l.max)
            return v;
        break;
    }
    }
    v.accepted = true;
    v.ch = ch;
    v.candidate = candidate;
    return v;
}
