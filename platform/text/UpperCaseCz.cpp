#include "platform/text/UpperCaseCz.h"

#include <array>

namespace platform {

namespace {

struct Pair {
    unsigned char lowerByte, upperByte;
    char16_t lower, upper;
};

// Code page 1250 byte and Unicode code point of each Czech letter pair.
constexpr Pair kCzech[] = {
    {154, 138, u'\u0161', u'\u0160'}, // š Š
    {157, 141, u'\u0165', u'\u0164'}, // ť Ť
    {158, 142, u'\u017E', u'\u017D'}, // ž Ž
    {225, 193, u'\u00E1', u'\u00C1'}, // á Á
    {232, 200, u'\u010D', u'\u010C'}, // č Č
    {233, 201, u'\u00E9', u'\u00C9'}, // é É
    {236, 204, u'\u011B', u'\u011A'}, // ě Ě
    {237, 205, u'\u00ED', u'\u00CD'}, // í Í
    {239, 207, u'\u010F', u'\u010E'}, // ď Ď
    {242, 210, u'\u0148', u'\u0147'}, // ň Ň
    {243, 211, u'\u00F3', u'\u00D3'}, // ó Ó
    {248, 216, u'\u0159', u'\u0158'}, // ř Ř
    {249, 217, u'\u016F', u'\u016E'}, // ů Ů
    {250, 218, u'\u00FA', u'\u00DA'}, // ú Ú
    {253, 221, u'\u00FD', u'\u00DD'}, // ý Ý
};

constexpr std::array<unsigned char, 256> makeByteTable()
{
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<unsigned char>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
    for (const Pair &p : kCzech)
        t[p.lowerByte] = p.upperByte;
    return t;
}

constexpr std::array<unsigned char, 256> kByteTable = makeByteTable();

} // namespace

unsigned char UpperCaseCzByte(unsigned char byte) { return kByteTable[byte]; }

QByteArray UpperCaseCzBytes(QByteArrayView bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = static_cast<char>(kByteTable[static_cast<unsigned char>(bytes[i])]);
    return out;
}

QChar UpperCaseCzChar(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u >= u'a' && u <= u'z')
        return QChar(char16_t(u - u'a' + u'A'));
    if (u < 0xE1)
        return ch;
    for (const Pair &p : kCzech)
        if (p.lower == u)
            return QChar(p.upper);
    return ch;
}

QString UpperCaseCzText(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = UpperCaseCzChar(text[i]);
    return out;
}

bool EqualsCz(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && UpperCaseCzChar(a[i]) != UpperCaseCzChar(b[i]))
            return false;
    return true;
}

} // namespace platform
