/*
 * Pins down code page 1250 conversion and Czech upper-casing, the latter in a byte form and a text
 * form. allBytes() feeds the 256 byte values to both groups, so the tables are checked in full and
 * not by sample. The casing tests build on the conversion: they decode bytes to text to show that
 * both forms agree, so a fault in the code page can surface there as well.
 */
#include "platform/text/Cp1250.h"
#include "platform/text/UpperCaseCz.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Index and value are equal in the result, so after a conversion position b holds the image of
// byte b.
QByteArray allBytes()
{
    QByteArray b(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        b[i] = static_cast<char>(i);
    return b;
}

} // namespace

TEST(Cp1250, EveryByteRoundTrips)
{
    const QByteArray bytes = allBytes();
    const QString text = cp1250::decode(bytes);
    ASSERT_EQ(text.size(), 256);
    // Starts as false so that a true value below can come from encode() alone.
    bool ok = false;
    EXPECT_EQ(cp1250::encode(text, &ok), bytes);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(cp1250::representable(text));
    // Every byte has its own character: no two bytes decode alike.
    for (int i = 0; i < 256; ++i)
        for (int j = i + 1; j < 256; ++j)
            ASSERT_NE(text[i], text[j]) << i << " " << j;
}

TEST(Cp1250, KnownCharacters)
{
    // Bytes to which the code page gives no printable character, such as 0x81, stand for the
    // control character of the same number, U+0081. That keeps the round trip free of loss.
    struct Case {
        unsigned char byte;
        char16_t unicode;
    } cases[] = {
        {0x41, u'A'},      {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x83, u'\u0083'},
        {0x88, u'\u0088'}, {0x90, u'\u0090'}, {0x98, u'\u0098'}, {0x8A, u'\u0160'},
        {0x9A, u'\u0161'}, {0xA0, u'\u00A0'}, {0xC8, u'\u010C'}, {0xE8, u'\u010D'},
        {0xF8, u'\u0159'}, {0xF9, u'\u016F'}, {0xE4, u'\u00E4'}, {0xBE, u'\u013E'},
        {0x84, u'\u201E'}, {0x93, u'\u201C'}, {0x00, u'\0'},     {0xFF, u'\u02D9'},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cp1250::decodeByte(c.byte).unicode(), c.unicode) << int(c.byte);
        EXPECT_EQ(cp1250::encodeChar(QChar(c.unicode)), int(c.byte)) << int(c.byte);
    }
}

TEST(Cp1250, CzechSentence)
{
    const QString text = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");
    // A hex escape swallows the hex digits that follow it, so b, d and e right after one are
    // escaped too: \xE1\x62\x65 is á, b, e.
    const QByteArray bytes("P\xF8\xED\x6C\x69\x9A \x9E\x6C\x75\x9D\x6F\x75\xE8\x6B\xFD k\xF9\xF2 \xFAp\xECl "
                           "\xEF\xE1\x62\x65\x6Csk\xE9 \xF3\x64y");
    EXPECT_EQ(cp1250::encode(text), bytes);
    EXPECT_EQ(cp1250::decode(bytes), text);
}

TEST(Cp1250, UnrepresentableTextIsFlagged)
{
    struct Case {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("abc"), "abc"},
        {QStringLiteral("\u00E5ngstr\u00F6m"), "?ngstr\xF6m"},  // å is not in the code page, ö is
        {QStringLiteral("\u4E2D\u6587"), "??"},
        {QString::fromUtf8("x\xF0\x9F\x98\x80y"), "x?y"},      // one character outside the BMP
        {QStringLiteral("\u0081"), "\x81"},
    };
    for (const Case &c : cases) {
        bool ok = true;
        EXPECT_EQ(cp1250::encode(c.text, &ok), c.bytes) << c.text.toStdString();
        // The expected flag is derived from the expected bytes, so no input in the table may
        // contain a real question mark.
        const bool expectOk = !c.bytes.contains('?');
        EXPECT_EQ(ok, expectOk) << c.text.toStdString();
        EXPECT_EQ(cp1250::representable(c.text), expectOk) << c.text.toStdString();
    }
    EXPECT_EQ(cp1250::encodeChar(QChar(u'\u00E5')), -1);
    bool ok = false;
    // An empty text has nothing that could fail, so it counts as representable.
    EXPECT_TRUE(cp1250::encode(QString(), &ok).isEmpty());
    EXPECT_TRUE(ok);
}

TEST(UpperCaseCz, ByteTable)
{
    const QByteArray bytes = allBytes();
    const QByteArray upper = UpperCaseCzBytes(bytes);
    // Pairs of lower and upper case byte values: 232 (0xE8, č) becomes 200 (0xC8, Č). Byte 228 (ä)
    // is not listed and must stay as it is.
    const unsigned char czech[][2] = {{154, 138}, {157, 141}, {158, 142}, {225, 193}, {232, 200},
                                      {233, 201}, {236, 204}, {237, 205}, {239, 207}, {242, 210},
                                      {243, 211}, {248, 216}, {249, 217}, {250, 218}, {253, 221}};
    for (int b = 0; b < 256; ++b) {
        int expected = b >= 'a' && b <= 'z' ? b - 32 : b;
        for (const auto &p : czech)
            if (p[0] == b)
                expected = p[1];
        EXPECT_EQ(static_cast<unsigned char>(upper[b]), expected) << b;
        EXPECT_EQ(UpperCaseCzByte(static_cast<unsigned char>(b)), expected) << b;
    }
}

TEST(UpperCaseCz, TextAgreesWithBytesForEveryByte)
{
    // Upper-casing before or after decoding must give the same character; byte 0xE8 ends as U+010C
    // on both paths.
    for (int b = 0; b < 256; ++b) {
        const QChar c = cp1250::decodeByte(static_cast<unsigned char>(b));
        const QChar viaText = UpperCaseCzChar(c);
        const QChar viaBytes = cp1250::decodeByte(UpperCaseCzByte(static_cast<unsigned char>(b)));
        EXPECT_EQ(viaText, viaBytes) << b;
    }
    const QByteArray bytes = allBytes();
    EXPECT_EQ(UpperCaseCzText(cp1250::decode(bytes)), cp1250::decode(UpperCaseCzBytes(bytes)));
}

TEST(UpperCaseCz, WorkedExample)
{
    EXPECT_EQ(UpperCaseCzText(u"příliš žluťoučký kůň"), QStringLiteral("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ"));
    // These letters are outside the Czech set and stay unchanged, although Unicode has capitals
    // for ä, ö, ü and ľ.
    EXPECT_EQ(UpperCaseCzText(u"ä ö ü ľ ß"), QStringLiteral("ä ö ü ľ ß"));
    // Characters outside the code page are left alone too.
    EXPECT_EQ(UpperCaseCzText(u"\u00E5\u0430z"), QStringLiteral("\u00E5\u0430Z"));
    EXPECT_TRUE(EqualsCz(u"Řeka.PR3", u"řEKA.pr3"));
    // Follows from the same rule: ä and Ä differ here, while a Unicode comparison without case
    // would call them equal.
    EXPECT_FALSE(EqualsCz(u"ä", u"Ä"));
    EXPECT_FALSE(EqualsCz(u"ab", u"abc"));
}
