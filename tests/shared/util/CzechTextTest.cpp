/*
 * Checks Czech upper-casing, the trailing backslash, and searching and replacing by position,
 * mostly with tables whose rows hold an input and the exact result. Upper-casing exists for
 * Unicode text and for code page 1250 bytes; both forms have a table, and the last test ties them
 * together through the codec. Positions in FindFrom and ReplaceFrom count from 1.
 */
#include "shared/util/CzechText.h"

#include "platform/text/Cp1250.h"

#include "tests/shared/util/QtPrint.h"
#include <gtest/gtest.h>

TEST(UpperCaseCz, TextTable)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"příliš žluťoučký kůň úpěl ďábelské ódy", "PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY"},
        {"äöüľßĺŕ", "äöüľßĺŕ"}, // letters outside the table stay
        {"abc xyz 019 ABC", "ABC XYZ 019 ABC"},
        {"ňěčřšžťď", "ŇĚČŘŠŽŤĎ"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UpperCaseCz(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(UpperCaseCz, BytesTable)
{
    // Pairs of lower and upper case bytes in code page 1250, for example 232 (č) to 200 (Č).
    // Together with a to z they are the only bytes allowed to change; 228 (ä) must stay 228.
    const int changed[][2] = {{154, 138}, {157, 141}, {158, 142}, {225, 193}, {232, 200},
                              {233, 201}, {236, 204}, {237, 205}, {239, 207}, {242, 210},
                              {243, 211}, {248, 216}, {249, 217}, {250, 218}, {253, 221}};
    for (int b = 0; b < 256; ++b) {
        int expected = b >= 'a' && b <= 'z' ? b - 32 : b;
        for (const auto &p : changed)
            if (p[0] == b)
                expected = p[1];
        const QByteArray out = UpperCaseCz(QByteArray(1, char(b)));
        ASSERT_EQ(out.size(), 1);
        EXPECT_EQ(quint8(out[0]), expected) << b;
    }
}

TEST(AddTrailingBackslash, Table)
{
    // An empty path stays empty, because a lone backslash would turn it into the root folder.
    EXPECT_EQ(AddTrailingBackslash(""), "");
    EXPECT_EQ(AddTrailingBackslash("Temp"), "Temp\\");
    EXPECT_EQ(AddTrailingBackslash("Temp\\"), "Temp\\");
    EXPECT_EQ(AddTrailingBackslash("Data\\Sub"), "Data\\Sub\\");
}

// Both ends of a match are inclusive: "ab" in "xxABxx" is found at 3 to 4. A start below 1 counts
// as 1, and a match must begin at or after the start.
TEST(FindFrom, Table)
{
    const struct {
        int start;
        const char *text, *part;
        bool caseSensitive;
        bool found;
        int first, last;
    } cases[] = {
        {2, "xxABxx", "ab", false, true, 3, 4},
        {2, "xxABxx", "ab", true, false, 0, 0},
        {2, "xxABxx", "AB", true, true, 3, 4},
        {4, "xxABxx", "ab", false, false, 0, 0}, // the match begins before the start
        {3, "xxABxx", "ab", false, true, 3, 4},
        {0, "abxab", "ab", false, true, 1, 2},   // start 0 counts as 1
        {-5, "abxab", "ab", false, true, 1, 2},
        {2, "abxab", "ab", false, true, 4, 5},
        {7, "abxab", "ab", false, false, 0, 0},  // past the end
        {6, "abxab", "b", false, false, 0, 0},
        {5, "abxab", "b", false, true, 5, 5},
        {1, "abc", "", false, false, 0, 0},      // empty part
        {1, "příliš žluťoučký", "ŽLUŤ", false, true, 8, 11},
        {1, "příliš žluťoučký", "ŽLUŤ", true, false, 0, 0},
        {1, "Mäso", "MÄSO", false, false, 0, 0}, // ä is not upper-cased
    };
    for (const auto &c : cases) {
        // The positions are compared only for a match, so the zeros in the rows without one are
        // placeholders and say nothing about the output values.
        int first = -1, last = -1;
        const bool found = FindFrom(c.start, QString::fromUtf8(c.text), QString::fromUtf8(c.part),
                                    c.caseSensitive, first, last);
        EXPECT_EQ(found, c.found) << c.text << " / " << c.part << " from " << c.start;
        if (c.found && found) {
            EXPECT_EQ(first, c.first) << c.text << " / " << c.part;
            EXPECT_EQ(last, c.last) << c.text << " / " << c.part;
        }
    }
}

// Text before the start is kept in the result. In "a-b-c-d" from 4 the dash at 2 stays and those
// at 4 and 6 change. Matches do not overlap: "aaaa" from 2 keeps the first letter, replaces
// positions 2 and 3 by "b" and leaves the last letter, which gives "aba".
TEST(ReplaceFrom, Table)
{
    const struct {
        int start;
        const char *text, *oldPart, *newPart;
        bool caseSensitive;
        const char *result;
    } cases[] = {
        {4, "a-b-c-d", "-", "+", false, "a-b+c+d"},
        {1, "a-b-c-d", "-", "+", false, "a+b+c+d"},
        {0, "a-b-c-d", "-", "", false, "abcd"},
        {1, "banana", "a", "aa", false, "baanaanaa"}, // goes on after the inserted text
        {1, "Aha aha", "AHA", "x", false, "x x"},
        {1, "Aha aha", "aha", "x", true, "Aha x"},
        {1, "ČEŠTINA čeština", "čeŠ", "-", false, "-TINA -tina"},
        {9, "abc", "a", "b", false, "abc"},           // start past the end
        {1, "abc", "", "x", false, "abc"},            // empty old part
        {2, "aaaa", "aa", "b", true, "aba"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReplaceFrom(c.start, QString::fromUtf8(c.text), QString::fromUtf8(c.oldPart),
                              QString::fromUtf8(c.newPart), c.caseSensitive),
                  QString::fromUtf8(c.result))
            << c.text << " from " << c.start;
}

// Catches a letter added to one form only. Byte 232 must give Č both when decoded first and when
// changed to 200 first.
TEST(UpperCaseCz, BothFormsAgreeThroughTheCodec)
{
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        EXPECT_EQ(UpperCaseCz(platform::cp1250::decode(byte)), platform::cp1250::decode(UpperCaseCz(byte))) << b;
    }
}
