// The symbol and array tables, the variable keys with their shown values,
// the desktop file's window items and the paths beside a listing.
#include "debugger/listing/ArrayFile.h"
#include "debugger/listing/DesktopLayout.h"
#include "debugger/listing/ListingPaths.h"
#include "debugger/listing/SymbolFile.h"
#include "debugger/listing/TextLines.h"
#include "debugger/listing/VariableKey.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace norvik {
namespace {

// Keeps the texts and the views into them together, because the readers take views only. The views
// are valid only while this object lives, so results used after a temporary Lines has gone must
// not point into it.
struct Lines {
    QStringList texts;
    QList<QStringView> views;
    explicit Lines(const QStringList &t) : texts(t)
    {
        // Runs over the member, not the parameter, so that the views rest on strings this object
        // keeps alive.
        for (const QString &l : texts)
            views.append(l);
    }
};

// The path starts at the source root, so the tests find their fixtures from whatever directory
// they are run in.
QString Fixture(const char *name)
{
    return QStringLiteral(KAVOR_SOURCE_ROOT_DIR "/tests/debugger/listing/fixtures/") + QString::fromLatin1(name);
}

TEST(SymbolFile, NamesAndKeysLineByLine)
{
    // The first line is a heading and gives no entry, so eight lines give seven names and seven
    // keys, kept in step by position. "-X" has no fields of its own: it takes the letter W into
    // its name and the key W12 from ABC on the next line. "-KONEC" has no line after it and stays
    // as it is. A line short of fields, or empty, still takes its place with an empty key and is
    // no error.
    const Lines lines({"Symboly", "-X", "ABC\tW\t12", "TIM\tT\t5", "BIT\tB\t3\t7", "KRATKY\tW", "", "-KONEC"});
    const TSymbols s = ReadSymbols(lines.views);
    EXPECT_EQ(s.names, QStringList({"-XW", "ABC", "TIM", "BIT", "KRATKY", "", "-KONEC"}));
    EXPECT_EQ(s.keys, QStringList({"W12", "W12", "T5", "B3.7", "", "", ""}));
    EXPECT_EQ(s.errorLine, 0);
}

// Words and bits outside the memory give an empty key and name the first
// such line of the file; the others are read on.
TEST(SymbolFile, OutOfBoundsKeysAreEmptyAndNamed)
{
    // A is past the last word 65535, B asks for bit 16 of bits 0 to 15, and C is a timer whose
    // second word, 65300 + 256 = 65556, falls outside. D has no number. E is the last word there
    // is and stays valid.
    const Lines lines({"Symboly", "A\tW\t70000", "B\tB\t1\t16", "C\tT\t65300", "D\tW\tx", "E\tW\t65535"});
    const TSymbols s = ReadSymbols(lines.views);
    EXPECT_EQ(s.keys, QStringList({"", "", "", "", "W65535"}));
    EXPECT_EQ(s.errorLine, 2);
    EXPECT_FALSE(s.errorText.isEmpty());
}

TEST(SymbolFile, TheFixtureInCodePage1250)
{
    const TTextFile file = ReadTextFile(Fixture("Kotelna.MAP"));
    ASSERT_TRUE(file.read);
    const TSymbols s = ReadSymbols(file.lines);
    EXPECT_EQ(s.names, QStringList({"TEPLOTA", "ČERPADLO", "T1", "-XW", "VÝSTUP", "ČÍTAČ"}));
    // -XW and VÝSTUP both hold W14: two names may share one key.
    EXPECT_EQ(s.keys, QStringList({"W10", "B12.3", "T20", "W14", "W14", "W16"}));
}

TEST(ArrayFile, RecordsFromTheFourthLine)
{
    const TTextFile file = ReadTextFile(Fixture("Kotelna.MEM"));
    ASSERT_TRUE(file.read);
    const TArrays a = ReadArrays(file.lines);
    ASSERT_EQ(a.records.size(), 2);
    EXPECT_EQ(a.records[1].name, "TEPLOTY");
    EXPECT_EQ(a.records[1].start, 200);
    EXPECT_EQ(a.records[1].length, 16);
    // Three lines are all heading, so there is no record and nothing is read past the end.
    EXPECT_TRUE(ReadArrays(Lines({"a", "b", "c"}).views).records.isEmpty());

    // A record fits when start + length is at most 65536: OK ends exactly there (0 + 65536), as
    // does POSLEDNI (65535 + 1), while VELKE is one too long (65530 + 7 = 65537). KRATKE lacks its
    // length and ZNAK has no numeric start. The Lines temporary ends with this statement, yet the
    // records are read after it.
    const TArrays bad = ReadArrays(
        Lines({"1", "2", "3", "OK\t0\t65536", "", "VELKE\t65530\t7", "KRATKE\t5", "ZNAK\tx\t1", "POSLEDNI\t65535\t1"}).views);
    QStringList names;
    for (const auto &r : bad.records)
        names.append(r.name);
    EXPECT_EQ(names, QStringList({"OK", "POSLEDNI"}));
    EXPECT_EQ(bad.errorLine, 6);
}

TEST(VariableKey, ReadAndWritten)
{
    // The bounds depend on the letter: W needs one word, D also the next one, so D65535 fails, and
    // T also the word 256 further on, so T65279 (+ 256 = 65535) is the last timer. Leading zeros
    // are read but not written back: W007 becomes W7.
    const struct {
        const char *text;
        const char *back; // nullptr: not a key
    } cases[] = {
        {"B12.3", "B12.3"}, {"W12", "W12"},   {"D12", "D12"},     {"T12", "T12"},   {"L120", "L120"},
        {"Q7", "Q7"},       {"W007", "W7"},   {"B12.15", "B12.15"}, {"B12.16", nullptr}, {"B12", nullptr},
        {"W65536", nullptr}, {"D65535", nullptr}, {"T65280", nullptr}, {"T65279", "T65279"}, {"W", nullptr},
        {"12", nullptr},    {"W-1", nullptr}, {"", nullptr},
    };
    for (const auto &c : cases) {
        const auto key = ParseVariableKey(QString::fromLatin1(c.text));
        if (!c.back) {
            EXPECT_FALSE(key.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(key.has_value()) << c.text;
        EXPECT_EQ(VariableKeyText(*key), c.back);
    }
}

// What a value cell shows for a key, and the words it needs.
TEST(VariableKey, ValueTexts)
{
    // With 300 words the last valid index is 299; the cases W299, W300 and D299 lie on both sides
    // of that edge.
    TMemoryImage m;
    m.Resize(300);
    m.SetWord(12, 8);
    m.SetWord(20, 0xFFFF);
    m.SetWord(21, 0xFFFF);
    m.SetWord(30, 25);
    // A timer's state is 256 words after its value. Word 286 is 1, so T30 shows "T."; word 268 is
    // not set here, so T12 shows "F." before the 8 from word 12.
    m.SetWord(30 + 256, 1);
    m.SetWord(40, 10000);
    m.SetWord(41, 65535);
    m.SetWord(42, 32800);
    // With the flag set, the raw value 10000 is the minimum and 65535 the maximum. Without it the
    // range starts at raw 0: for limits -50 to 50, 32800 / 65535 * 100 - 50 is about 0.0496, shown
    // as "0,05 ".
    const TRealLimits fourTo20{true, 0, 100};
    const TRealLimits plain{false, -50, 50};
    const struct {
        const char *key;
        const TRealLimits *limits;
        const char *text;
        std::set<int> indexes;
    } cases[] = {
        {"B12.3", nullptr, "TRUE", {12}},
        {"B12.2", nullptr, "FALSE", {12}},
        {"D20", nullptr, "4294967295", {20, 21}},
        {"T30", nullptr, "T. 25", {30, 286}},
        {"T12", nullptr, "F. 8", {12, 268}},
        {"L120", nullptr, "", {}},
        {"W41", nullptr, "65535", {41}},
        {"Q41", nullptr, "65535", {41}},
        {"W40", &fourTo20, "0 ", {40}},
        {"W41", &fourTo20, "100 ", {41}},
        {"W42", &plain, "0,05 ", {42}},
        {"W41", &plain, "50 ", {41}},
        {"W299", nullptr, "0", {299}},
        {"W300", nullptr, "????", {300}},
        {"D299", nullptr, "????", {299, 300}},
    };
    for (const auto &c : cases) {
        std::set<int> indexes;
        const auto key = ParseVariableKey(QString::fromLatin1(c.key));
        ASSERT_TRUE(key) << c.key;
        EXPECT_EQ(VariableValueText(*key, m, c.limits, &indexes), QString::fromUtf8(c.text)) << c.key;
        EXPECT_EQ(indexes, c.indexes) << c.key;
    }
}

TEST(VariableKey, RealLimitsReadAndWritten)
{
    const auto a = ParseRealLimits(u"-1,0,100");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->fourTo20);
    EXPECT_EQ(a->maximum, 100);
    // Commas separate the items, so a number with a decimal comma must be in quotes; a decimal
    // point is read as well and needs none.
    const auto b = ParseRealLimits(u"0,\"-2,5\",7.5");
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->fourTo20);
    EXPECT_EQ(b->minimum, -2.5);
    EXPECT_EQ(b->maximum, 7.5);
    // All three items are needed and both limits must be numbers, otherwise there are no limits at
    // all.
    EXPECT_FALSE(ParseRealLimits(u"-1,0"));
    EXPECT_FALSE(ParseRealLimits(u"-1,x,1"));
    // Writing uses the decimal comma, hence the quotes around -2,5, and -1 for a set flag.
    EXPECT_EQ(RealLimitsText({true, -2.5, 100}), "-1,\"-2,5\",100");
    EXPECT_EQ(RealValueNumber(10000, {true, 0, 100}), "0");
    // 65535 / 3 is 21845, a third of the full range, rounded to two decimals. Unlike the value
    // cell's text, the number has no blank after it.
    EXPECT_EQ(RealValueNumber(65535 / 3, {false, 0, 100}), "33,33");
}

TEST(DesktopLayout, SlotKeysArePlainDecimals)
{
    for (int slot = 0; slot < 16; ++slot)
        EXPECT_EQ(SlotOfKey(QString::number(slot)), slot);
    // Only the exact text of 0 to 15 is a slot, so "01" cannot become a second key for slot 1.
    for (const char *key : {"16", "-1", "01", "x", "", " 1", "1 ", "+1", "1.0"})
        EXPECT_FALSE(SlotOfKey(QString::fromLatin1(key)).has_value()) << key;
}

TEST(DesktopLayout, WindowItemsRoundTrip)
{
    TMdiChildLayout l;
    l.module = "C:\\PLC\\moje defs.inc";
    l.state = 2;
    l.left = 10;
    l.top = -5;
    l.height = 300;
    l.width = 640;
    l.columnWidths = {13, 74, 61, 106, 106, 95, 147};
    l.showIncs = false;
    l.showMacro = true;
    l.row = 17;
    const QString value = MdiChildValue(l);
    // Height comes before width, and the flags are written as 0 and -1. After the seven column
    // widths and two flags come two empty items, which make the row item 18. The module has its
    // own quotes inside the pair around the whole value.
    EXPECT_EQ(value, "\"\"C:\\PLC\\moje defs.inc\",2,10,-5,300,640,13,74,61,106,106,95,147,0,-1,,,17\"");
    // The settings file strips the enclosing quotes on reading.
    const TMdiChildLayout back = ParseMdiChildValue(value.mid(1, value.size() - 2));
    EXPECT_EQ(back.module, l.module);
    EXPECT_EQ(back.state, 2);
    EXPECT_EQ(back.top, -5);
    EXPECT_EQ(back.columnWidths, l.columnWidths);
    EXPECT_FALSE(back.showIncs);
    EXPECT_TRUE(back.showMacro);
    EXPECT_EQ(back.row, 17);
}

TEST(DesktopLayout, BadItemsReadAsNothing)
{
    // An unreadable state falls back to 0, while a missing or unreadable position or size stays
    // without a value, so it can be told from a real 0. The text ends after three column widths;
    // what follows keeps its default, such as includes shown.
    const TMdiChildLayout l = ParseMdiChildValue(u"m,x,1,,abc,5,1,2,3");
    EXPECT_EQ(l.module, "m");
    EXPECT_EQ(l.state, 0);
    EXPECT_EQ(l.left, 1);
    EXPECT_FALSE(l.top.has_value());
    EXPECT_FALSE(l.height.has_value());
    EXPECT_EQ(l.width, 5);
    EXPECT_EQ(l.columnWidths[2], 3);
    EXPECT_FALSE(l.columnWidths[3].has_value());
    EXPECT_TRUE(l.showIncs);
    EXPECT_FALSE(l.row.has_value());
    // 18 items: the row; 17: none.
    EXPECT_EQ(ParseMdiChildValue(u"m,0,0,0,0,0,0,0,0,0,0,0,0,-1,-1,,,9").row, 9);
    EXPECT_FALSE(ParseMdiChildValue(u"m,0,0,0,0,0,0,0,0,0,0,0,0,-1,-1,,").row.has_value());
}

// Tool windows come back onto the screen (1280 x 1024 here): the right edge
// first, then the height (the watch window's only), then the top.
TEST(DesktopLayout, ToolWindowsBroughtOntoTheScreen)
{
    struct Case {
        TWindowBounds read;
        bool fitHeight;
        TWindowBounds shown;
    };
    // The bounds are left, top, height, width. A window at 1200 with width 200 would end at 1400,
    // so its left moves to 1280 - 200 = 1080. The same rule gives 1280 - 2000 = -720: the left
    // edge is not held at 0. Height 1100 is cut to 999 only when fitHeight is set; a height of
    // exactly 1024 is kept, even with the top at 10.
    const Case cases[] = {
        {{100, 50, 300, 200}, true, {100, 50, 300, 200}},
        {{1200, 50, 300, 200}, true, {1080, 50, 300, 200}},
        {{1080, 50, 300, 200}, true, {1080, 50, 300, 200}}, // ends at the edge
        {{100, -40, 300, 200}, false, {100, 0, 300, 200}},
        {{100, 10, 1100, 200}, true, {100, 10, 999, 200}},
        {{100, 10, 1100, 200}, false, {100, 10, 1100, 200}},
        {{100, 10, 1024, 200}, true, {100, 10, 1024, 200}}, // as high as the screen
        {{-500, -1, 400, 2000}, true, {-720, 0, 400, 2000}}, // wider than the screen
    };
    for (const Case &c : cases) {
        const TWindowBounds b = BoundsOnScreen(c.read, 1280, 1024, c.fitHeight);
        EXPECT_EQ(b, c.shown) << c.read.left << "," << c.read.top << "," << c.read.height << "," << c.read.width
                              << " -> " << b.left << "," << b.top << "," << b.height << "," << b.width;
    }
}

TEST(DesktopLayout, WatchListsFromTheSections)
{
    // The prefix matches in any case, and what follows its last underscore is the list's name as
    // written. An empty name after that underscore is still a list, unlike a section that is none.
    const struct {
        const char *section;
        const char *list; // null: not a watch list
    } cases[] = {
        {"WatchWin_Values", "_Nepojmenovaný seznam"},
        {"WATCHWIN_VALUES", "_Nepojmenovaný seznam"},
        {"watchwin_values", "_Nepojmenovaný seznam"},
        {"WatchWin_Values_Kotel", "Kotel"},
        {"WatchWin_Values_Čerpadla a ventily", "Čerpadla a ventily"},
        {"WatchWin_Values_", ""},
        {"WatchWin", nullptr},
        {"RealLimits", nullptr},
        {"MDIChild", nullptr},
    };
    for (const auto &c : cases) {
        const auto list = WatchListOfSection(QString::fromUtf8(c.section));
        EXPECT_EQ(list.has_value(), c.list != nullptr) << c.section;
        if (list && c.list) {
            EXPECT_EQ(*list, QString::fromUtf8(c.list)) << c.section;
        }
    }
    // The unnamed list is there without a section of its own, and first.
    EXPECT_EQ(WatchLists({"MDIChild", "WatchWin_Values_B", "WatchWin", "WatchWin_Values_A"}),
              QStringList({"_Nepojmenovaný seznam", "B", "A"}));
    // The unnamed list's own section, here in lower case and second, does not add it twice or move
    // it from the front; the named lists keep the order of their sections.
    EXPECT_EQ(WatchLists({"WatchWin_Values_A", "watchwin_values"}), QStringList({"_Nepojmenovaný seznam", "A"}));
    EXPECT_EQ(WatchLists({}), QStringList({"_Nepojmenovaný seznam"}));
}

// The files beside a listing are found whatever their case.
TEST(ListingPaths, SiblingsWithoutCase)
{
    QTemporaryDir dir;
    const QString listing = dir.filePath("Kotelna.lst.dbg");
    // The files stay empty, as only their names matter to the search.
    for (const char *name : {"Kotelna.lst.dbg", "KOTELNA.map", "norvik.DSK"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ListingSibling(listing, ".MAP"), dir.filePath("KOTELNA.map"));
    // No such file exists here, so the result is the listing's base name with the extension as
    // asked for.
    EXPECT_EQ(ListingSibling(listing, ".MEM"), dir.filePath("Kotelna.MEM"));
    EXPECT_EQ(ListingSiblingName(listing, ".AWL"), dir.filePath("Kotelna.AWL"));
    // Only the listing's double extension is replaced; another name keeps its own and gets the new
    // one added.
    EXPECT_EQ(ListingSiblingName("/x/a.txt", ".MAP"), "/x/a.txt.MAP");
    EXPECT_EQ(DesktopFilePath(listing), dir.filePath("norvik.DSK"));
    QTemporaryDir empty;
    // Without a desktop file in the directory the default name is returned, so the path need not
    // exist.
    EXPECT_EQ(DesktopFilePath(empty.filePath("P.LST.DBG")), empty.filePath("Norvik.dsk"));
}

} // namespace
} // namespace norvik
