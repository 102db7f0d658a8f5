/*
 * Converts numbers and bytes to hexadecimal text and back. The writers share one digit table; the
 * readers share digitValue, whose -1 makes them reject the whole text.
 */
#include "shared/util/HexText.h"

namespace {

const char kDigits[] = "0123456789ABCDEF";

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

QString IntToHexText(quint64 value)
{
    QString digits;
    // The body runs once even for 0, giving one digit that the padding below turns into "00".
    do {
        digits.prepend(QLatin1Char(kDigits[value & 0xF]));
        value >>= 4;
    } while (value != 0);
    if (digits.size() % 2 != 0)
        digits.prepend(QLatin1Char('0'));
    return digits;
}

qint64 HexToInt64(const QString &text, bool *ok)
{
    quint64 value = 0;
    int significant = 0;
    for (QChar c : text) {
        const int d = digitValue(c);
        if (d < 0) {
            if (ok)
                *ok = false;
            return -1;
        }
        // Leading zeros do not count, so twenty digits ending in a single 1 still read as 1. A
        // seventeenth significant digit is refused before the shift can push the first one out of
        // the 64 bits.
        if (significant > 0 || d != 0)
            ++significant;
        if (significant > 16) {
            if (ok)
                *ok = false;
            return -1;
        }
        value = (value << 4) | quint64(d);
    }
    if (ok)
        *ok = true;
    return qint64(value);
}

QByteArray HexToBytes(const QString &text, bool zeroToBlank, bool *ok)
{
    // False until the whole text has been read, so the early returns need not set it; an empty
    // text reaches the end and reports true.
    if (ok)
        *ok = false;
    if (text.size() % 2 != 0)
        return {};
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int hi = digitValue(text[i]);
        const int lo = digitValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return {};
        const int v = hi * 16 + lo;
        // With zeroToBlank "0041" gives the bytes 32 and 65, without it 0 and 65.
        out.append(char(v == 0 && zeroToBlank ? 32 : v));
    }
    if (ok)
        *ok = true;
    return out;
}

QString BytesToHex(const QByteArray &bytes)
{
    QString out(bytes.size() * 2, Qt::Uninitialized);
    QChar *p = out.data();
    for (char b : bytes) {
        // char may be signed; the unsigned copy keeps v >> 4 between 0 and 15, within the digit
        // table.
        const auto v = quint8(b);
        *p++ = QLatin1Char(kDigits[v >> 4]);
        *p++ = QLatin1Char(kDigits[v & 0xF]);
    }
    return out;
}

QString BytesToHexSpaced(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    // Three bytes need 3 * 3 - 1 = 8 characters. No bytes would give -1, hence the early return
    // above.
    QString out(bytes.size() * 3 - 1, Qt::Uninitialized);
    QChar *p = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto v = quint8(bytes[i]);
        if (i > 0)
            *p++ = QLatin1Char(' ');
        *p++ = QLatin1Char(kDigits[v >> 4]);
        *p++ = QLatin1Char(kDigits[v & 0xF]);
    }
    return out;
}
