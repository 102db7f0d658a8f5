/*
 * Checks the two stages of a numeric edit field with tables: FilterKey judges one key against the
 * text, caret and selection before it is inserted, and ParseEditText judges a whole text, such as
 * a pasted one that no key filter saw. Both take the same kinds and limits. The last tests cover
 * the narrowing of a parsed value and the hex conversion on its own.
 */
#include "stationcfg/core/NumericText.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    const char *name;
    TEditKind kind;
    const char *text;
    // A selStart of -1 stands for no selection; otherwise the key replaces selLength characters
    // from selStart.
    int caret, selStart, selLength, maxLength;
    TEditLimits limits;
    char16_t key;
    bool accepted;
    const char *candidate; // text after the key
    char16_t ch;           // character inserted
};

// The first pair bounds the integer and hex kinds, the second pair the float kind. kFloat leaves
// its integer pair at zero, and 2,9 still passes.
const TEditLimits kByte{0, 255, 0, 0};
const TEditLimits kWord{0, 65535, 0, 0};
const TEditLimits kFloat{0, 0, -10.0, 10.0};
const TEditLimits kHex{0, 0xFFFF, 0, 0};

TEST(StelkoNumericText, KeyFilterTable)
{
    // The filter judges the text as it would be after the key, so the caret matters: "25" with 3
    // typed at the start gives 325 and is refused, while 1 gives 125. In "199" the selected middle
    // digit is replaced, which gives 109. Some rows leave room in maxLength so that the value
    // alone decides: "6553" and 6 make 65536 in a field of five characters, and "FFF" and 1 exceed
    // 0xFFF.
    const KeyCase cases[] = {
        {"25 then 6 is 256", TEditKind::Integer, "25", 2, -1, 0, 3, kByte, u'6', false, "", 0},
        {"25 then 5 is 255", TEditKind::Integer, "25", 2, -1, 0, 3, kByte, u'5', true, "255", u'5'},
        {"digit before the caret", TEditKind::Integer, "25", 0, -1, 0, 3, kByte, u'1', true, "125", u'1'},
        {"digit at the start gives 325", TEditKind::Integer, "25", 0, -1, 0, 3, kByte, u'3', false, "", 0},
        {"selection is replaced", TEditKind::Integer, "255", 3, 0, 3, 3, kByte, u'7', true, "7", u'7'},
        {"selection in the middle", TEditKind::Integer, "199", 1, 1, 1, 3, kByte, u'0', true, "109", u'0'},
        {"full field takes nothing", TEditKind::Integer, "123", 3, -1, 0, 3, kByte, u'1', false, "", 0},
        {"full field, word", TEditKind::Integer, "65535", 5, -1, 0, 5, kWord, u'0', false, "", 0},
        {"period 6553 then 6", TEditKind::Integer, "6553", 4, -1, 0, 5, kWord, u'6', false, "", 0},
        {"period 6553 then 5", TEditKind::Integer, "6553", 4, -1, 0, 5, kWord, u'5', true, "65535", u'5'},
        {"dot in an integer field", TEditKind::Integer, "1", 1, -1, 0, 3, kByte, u'.', false, "", 0},
        {"comma in an integer field", TEditKind::Integer, "1", 1, -1, 0, 3, kByte, u',', false, "", 0},
        {"minus is swallowed", TEditKind::Integer, "", 0, -1, 0, 3, kByte, u'-', false, "", 0},
        {"letter in an integer field", TEditKind::Integer, "", 0, -1, 0, 3, kByte, u'a', false, "", 0},
        {"backspace with text", TEditKind::Integer, "12", 2, -1, 0, 3, kByte, u'\b', true, "", u'\b'},
        {"backspace on empty text", TEditKind::Integer, "", 0, -1, 0, 3, kByte, u'\b', false, "", 0},
        {"hex a becomes A", TEditKind::Hex, "F", 1, -1, 0, 4, kHex, u'a', true, "FA", u'A'},
        {"hex g", TEditKind::Hex, "F", 1, -1, 0, 4, kHex, u'g', false, "", 0},
        {"hex beyond max", TEditKind::Hex, "FFF", 3, -1, 0, 5, TEditLimits{0, 0xFFF, 0, 0}, u'1', false, "", 0},
        {"float dot becomes comma", TEditKind::Float, "2", 1, -1, 0, 8, kFloat, u'.', true, "2,", u','},
        {"float digit after comma", TEditKind::Float, "2,", 2, -1, 0, 8, kFloat, u'9', true, "2,9", u'9'},
        {"float comma alone", TEditKind::Float, "", 0, -1, 0, 8, kFloat, u',', false, "", 0},
        {"float second comma", TEditKind::Float, "2,5", 3, -1, 0, 8, kFloat, u',', false, "", 0},
        {"float beyond maxf", TEditKind::Float, "1", 1, -1, 0, 8, kFloat, u'1', false, "", 0},
        {"float letter", TEditKind::Float, "1", 1, -1, 0, 8, kFloat, u'e', false, "", 0},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TKeyVerdict v = FilterKey(c.kind, QString::fromLatin1(c.text), c.caret, c.selStart, c.selLength,
                                        c.maxLength, c.limits, QChar(c.key));
        EXPECT_EQ(v.accepted, c.accepted);
        // A refused key has no result to compare, and for backspace only the acceptance is
        // checked; the empty candidate in its row is not an expectation. ch can differ from the
        // key: a becomes A, and a dot becomes a comma.
        if (c.accepted && c.key != u'\b') {
            EXPECT_EQ(v.candidate, QString::fromLatin1(c.candidate));
            EXPECT_EQ(v.ch, QChar(c.ch));
        }
    }
}

struct ChangeCase {
    const char *name;
    TEditKind kind;
    const char *text;
    TEditLimits limits;
    // Separate verdicts: "12a" is not valid yet counts as in range, so it gets the message about
    // the type, while "999" is valid but beyond 255 and gets the one about the range.
    bool valid, inRange;
    int value;
    float floatValue;
    const char *error;
};

TEST(StelkoNumericText, ChangeTable)
{
    // Both number fields are filled for every kind. A float is cut toward zero for the integer, so
    // -2,9 gives -2, and 1e30 stops at the largest int instead of overflowing. Eight hex digits
    // fill all 32 bits, so FFFFFFFF reads as -1; a ninth digit is refused.
    const ChangeCase cases[] = {
        {"empty integer is 0", TEditKind::Integer, "", kByte, true, true, 0, 0, ""},
        {"integer", TEditKind::Integer, "200", kByte, true, true, 200, 200, ""},
        {"pasted 12a", TEditKind::Integer, "12a", kByte, false, true, 0, 0,
         "Vložená hodnota není celočíselného typu !"},
        {"pasted 999 beyond 255", TEditKind::Integer, "999", kByte, true, false, 0, 0,
         "Vložená hodnota je mimo rozsah 0 až 255!"},
        {"negative by paste beyond range", TEditKind::Integer, "-1", kByte, true, false, 0, 0,
         "Vložená hodnota je mimo rozsah 0 až 255!"},
        {"no limits set", TEditKind::Integer, "-77", TEditLimits{}, true, true, -77, -77, ""},
        {"beyond 32 bits", TEditKind::Integer, "99999999999", TEditLimits{}, false, true, 0, 0,
         "Vložená hodnota není celočíselného typu !"},
        {"float 2,9", TEditKind::Float, "2,9", kFloat, true, true, 2, 2.9f, ""},
        {"float -2,9", TEditKind::Float, "-2,9", kFloat, true, true, -2, -2.9f, ""},
        {"float x", TEditKind::Float, "x", kFloat, false, true, 0, 0, "Vložená hodnota není typu float!"},
        {"float with a dot is no number", TEditKind::Float, "2.9", kFloat, false, true, 0, 0,
         "Vložená hodnota není typu float!"},
        {"float 1e30 without limits saturates", TEditKind::Float, "1e30", TEditLimits{}, true, true,
         2147483647, 1e30f, ""},
        {"float -1e30 without limits", TEditKind::Float, "-1e30", TEditLimits{}, true, true, -2147483647 - 1,
         -1e30f, ""},
        {"float beyond maxf", TEditKind::Float, "11", kFloat, true, false, 0, 0, "Vložená hodnota je mimo rozsah -10 až 10!"},
        {"hex ff", TEditKind::Hex, "ff", kHex, true, true, 255, 255, ""},
        {"hex 1g", TEditKind::Hex, "1g", kHex, false, true, 0, 0, "Vložená hodnota není typu Hex!"},
        {"hex nine digits", TEditKind::Hex, "123456789", TEditLimits{}, false, true, 0, 0,
         "Vložená hodnota není typu Hex!"},
        {"hex eight digits", TEditKind::Hex, "FFFFFFFF", TEditLimits{}, true, true, -1, -1, ""},
    };
    for (const ChangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TEditValue v = ParseEditText(c.kind, QString::fromLatin1(c.text), c.limits);
        EXPECT_EQ(v.valid, c.valid);
        EXPECT_EQ(v.inRange, c.inRange);
        // Compared in every row, so an accepted text must also leave the error empty. The messages
        // hold Czech letters and need fromUtf8.
        EXPECT_EQ(v.error, QString::fromUtf8(c.error));
        // The zeros in rows that fail either check are fillers and are not compared.
        if (c.valid && c.inRange) {
            EXPECT_EQ(v.value, c.value);
            EXPECT_FLOAT_EQ(v.floatValue, c.floatValue);
        }
    }
}

TEST(StelkoNumericText, ByteAndWordValues)
{
    // 70000 is 0x11170: the low byte is 0x70, or 112, and the low word 0x1170, or 4464. The higher
    // bits are dropped, not saturated.
    const TEditValue v = ParseEditText(TEditKind::Integer, QStringLiteral("70000"), TEditLimits{});
    EXPECT_EQ(v.ByteValue(), uint8_t(70000 & 0xFF));
    EXPECT_EQ(v.WordValue(), uint16_t(70000 & 0xFFFF));
}

TEST(StelkoNumericText, HexToInt)
{
    bool ok = false;
    EXPECT_EQ(HexToInt(QStringLiteral("7fffFFFF"), &ok), 0x7FFFFFFF);
    EXPECT_TRUE(ok);
    // Empty text is a valid 0, whereas the failures below also return 0, so only ok tells them
    // apart. The trailing blank in "12 " is not trimmed.
    EXPECT_EQ(HexToInt(QString(), &ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(HexToInt(QStringLiteral("FFFFFFFFF"), &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(HexToInt(QStringLiteral("12 "), &ok), 0);
    EXPECT_FALSE(ok);
}

} // namespace
