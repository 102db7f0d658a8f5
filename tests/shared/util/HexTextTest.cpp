/*
 * Checks the conversions between numbers, bytes and hexadecimal text in both directions. Bad input
 * is reported through an optional ok flag next to a fixed result, and the last test sends all 256
 * byte values through the writers and back.
 */
#include "shared/util/HexText.h"

#include "tests/shared/util/QtPrint.h"
#include <gtest/gtest.h>

// The number of digits is even, with a leading zero where needed: 256 gives "0100" and zero gives
// a full pair.
TEST(IntToHexText, Table)
{
    const struct {
        quint64 value;
        const char *text;
    } cases[] = {
        {0, "00"}, {15, "0F"}, {255, "FF"}, {256, "0100"}, {4096, "1000"}, {0xABCDE, "0ABCDE"},
        {0xFFFFFFFFFFFFFFFFull, "FFFFFFFFFFFFFFFF"}, {0x8000000000000000ull, "8000000000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IntToHexText(c.value), c.text) << c.value;
}

// An error gives -1, which is also the value of sixteen F digits, so only the flag separates the
// two. Spaces, a sign and a "0x" prefix are errors, while an empty text is a valid 0.
TEST(HexToInt64, Table)
{
    const struct {
        const char *text;
        qint64 value;
        bool ok;
    } cases[] = {
        {"", 0, true},
        {"ff", 255, true},
        {"FF", 255, true},
        {"0100", 256, true},
        {"7FFFFFFFFFFFFFFF", 0x7FFFFFFFFFFFFFFFll, true},
        {"FFFFFFFFFFFFFFFF", -1, true},                  // all bits set: ok tells it from an error
        {"0000FFFFFFFFFFFFFFFF", -1, true},              // leading zeros do not count
        {"10000000000000000", -1, false},                // 17 significant digits do not fit
        {"0x10", -1, false},
        {" 1", -1, false},
        {"1 ", -1, false},
        {"č", -1, false},
        {"G", -1, false},
        {"-1", -1, false},
    };
    for (const auto &c : cases) {
        // Starts with the opposite of the expected value, so a call that does not set the flag
        // fails the test.
        bool ok = !c.ok;
        EXPECT_EQ(HexToInt64(QString::fromUtf8(c.text), &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(HexToInt64(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

// One bad digit or an odd length rejects the whole text and gives no bytes, even when valid pairs
// come first. With zeroToBlank a zero byte becomes a space: "4100" gives "A ".
TEST(HexToBytes, Table)
{
    const struct {
        const char *text;
        bool zeroToBlank;
        QByteArray bytes;
        bool ok;
    } cases[] = {
        {"", false, {}, true},
        {"0A1", false, {}, false},
        {"0g", false, {}, false},
        {"0A1g", false, {}, false},
        {"4100", true, QByteArray("A "), true},
        {"4100", false, QByteArray("A\0", 2), true},
        {"0a1B", false, QByteArray("\x0a\x1b"), true},
        {"ff00FF", true, QByteArray("\xff \xff"), true},
        {" 41", false, {}, false},
    };
    for (const auto &c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(HexToBytes(QString::fromUtf8(c.text), c.zeroToBlank, &ok), c.bytes) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(BytesToHex, WritersAndRoundTripOfEveryByte)
{
    EXPECT_EQ(BytesToHex(QByteArray("\x0a\x1b")), "0A1B");
    EXPECT_EQ(BytesToHexSpaced(QByteArray("\x0a\x1b")), "0A 1B");
    EXPECT_EQ(BytesToHexSpaced(QByteArray("\x0a")), "0A");
    EXPECT_EQ(BytesToHex({}), "");
    EXPECT_EQ(BytesToHexSpaced({}), "");

    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QString hex = BytesToHex(all);
    EXPECT_EQ(hex.size(), 512);
    EXPECT_EQ(hex.left(6), "000102");
    EXPECT_EQ(hex.right(4), "FEFF");
    bool ok = false;
    EXPECT_EQ(HexToBytes(hex, false, &ok), all);
    EXPECT_TRUE(ok);
    EXPECT_EQ(HexToBytes(hex.toLower()), all);
    EXPECT_EQ(BytesToHexSpaced(all).remove(' '), hex);
    // Byte i stands at position 2 * i, so 255 is read from the last two of the 512 digits.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(HexToInt64(hex.mid(2 * i, 2)), i);
}
