// The rows a listing window shows with its fold buttons, the breakpoint
// list's editing, stepping over a macro, the scroll into view, the
// bookmark keys and the cell colour arithmetic.
#include "debugger/listing/ShownRows.h"

#include <gtest/gtest.h>

namespace norvik {
namespace {

// A listing from short descriptions: "i<address>" an instruction, "m<address>"
// one inside a macro, "c<comment>" a comment row, "l<label>" a label row.
TListing Make(const QStringList &rows)
{
    TListing l;
    l.rows.resize(size_t(rows.size()) + 1);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        TListingRow &r = l.rows[size_t(i) + 1];
        const QString body = rows[i].mid(1);
        switch (rows[i][0].unicode()) {
        case 'i':
        case 'm':
            r.address = body.toInt();
            r.marker = rows[i][0] == u'm' ? TMacroMarker::Macro : TMacroMarker::None;
            break;
        case 'b':
            r.code[6] = l.Put(body);
            r.marker = TMacroMarker::MacroBegin;
            break;
        case 'c':
            r.code[6] = l.Put(body);
            break;
        case 'l':
            r.code[1] = l.Put(body);
            break;
        }
    }
    return l;
}

TEST(ShownRows, FoldsAsTheButtonsSay)
{
    const TListing l = Make({"lStart:", "i0", "b@M(x)", "m2", "m4", "i6", "c#INCLUDE BEGIN a.inc", "i8",
                             "c#INCLUDE BEGIN b.inc", "i9", "c#INCLUDE END b.inc", "c#INCLUDE END a.inc", "lKonec:",
                             "i10"});
    const struct {
        bool macro, incs;
        int first, last;
        std::vector<int> rows;
    } cases[] = {
        {true, true, 1, 14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {false, true, 1, 14, {1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {true, false, 1, 14, {1, 2, 3, 4, 5, 6, 7, 13, 14}},
        {false, false, 1, 14, {1, 2, 3, 6, 7, 13, 14}},
        // a module's range; an include inside it folds on its own
        {true, false, 8, 11, {8, 9}},
        // an include without its end hides the rest of the range
        {true, false, 7, 11, {7}},
        // a range beyond the listing is cut to it
        {true, true, 12, 99, {12, 13, 14}},
    };
    for (const auto &c : cases) {
        const TShownRows s = BuildShownRows(l, c.first, c.last, c.macro, c.incs);
        EXPECT_EQ(s.rows, c.rows) << c.macro << c.incs << c.first;
    }
    const TShownRows folded = BuildShownRows(l, 1, 14, true, false);
    EXPECT_EQ(folded.comments.value(6), "#Include \"a.inc\"");
    EXPECT_EQ(folded.comments.size(), 1);
    // Labels with their rows in the window (1-based).
    ASSERT_EQ(folded.labels.size(), 2);
    EXPECT_EQ(folded.labels[1], qMakePair(QString("Konec:"), 8));
}

TEST(Breakpoints, AddRemoveAndCompaction)
{
    const struct {
        QList<int> before;
        int address;
        TAddRemResult result;
        QList<int> after;
    } cases[] = {
        // removing entry 0 of three set ones moves the others up
        {{4, 7, 10}, 4, TAddRemResult::Removed, {7, 10, -1}},
        // as read from the device: empty, empty, set; adding fills entry 0 and the pass moves entry 2 up
        {{-1, -1, 10}, 4, TAddRemResult::Added, {4, 10, -1}},
        {{-1, -1, -1}, 4, TAddRemResult::Added, {4, -1, -1}},
        {{4, -1, -1}, 7, TAddRemResult::Added, {4, 7, -1}},
        {{4, 7, -1}, 7, TAddRemResult::Removed, {4, -1, -1}},
        // one pass only: gaps behind each other move up by one each
        {{-1, 5, -1, 6}, 5, TAddRemResult::Removed, {-1, -1, 6, -1}},
        // full: nothing changes
        {{4, 7}, 10, TAddRemResult::Full, {4, 7}},
        {{}, 10, TAddRemResult::Full, {}},
    };
    for (const auto &c : cases) {
        QList<int> entries = c.before;
        EXPECT_EQ(AddRemBreak(entries, c.address), c.result);
        EXPECT_EQ(entries, c.after);
    }
}

TEST(ProgramCounter, StepOverAMacro)
{
    const TListing l = Make({"i0", "b@M(x)", "m2", "m4", "c;", "i6", "i8"});
    EXPECT_EQ(StepOverTarget(l, 2), 6);
    EXPECT_EQ(StepOverTarget(l, 4), 6);
    EXPECT_EQ(StepOverTarget(l, 0), std::nullopt);
    EXPECT_EQ(StepOverTarget(l, 6), std::nullopt);
    EXPECT_EQ(StepOverTarget(l, 3), std::nullopt);  // between instructions
    EXPECT_EQ(StepOverTarget(l, 99), std::nullopt); // beyond the last
    // a macro at the end: nowhere to run to
    EXPECT_EQ(StepOverTarget(Make({"i0", "m2"}), 2), std::nullopt);
}

TEST(ProgramCounter, ScrollIntoView)
{
    const struct {
        int row, top, visible, rowCount;
        std::optional<int> target;
    } cases[] = {
        {10, 1, 30, 200, std::nullopt},  // near enough
        {23, 1, 30, 200, std::nullopt},  // exactly visible - 8 below
        {24, 1, 30, 200, 1},             // 24 + 7 - 30
        {100, 1, 30, 200, 77},
        {199, 1, 30, 200, 170},          // at most rowCount - visible
        {7, 1, 10, 8, 1},                // fewer rows than shown: the bounds cross, 1 wins
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScrollTopFor(c.row, c.top, c.visible, c.rowCount), c.target) << c.row << "/" << c.rowCount;
}

TEST(Bookmarks, TheDigitWhateverTheLayout)
{
    const struct {
        int key;
        quint32 scan;
        std::optional<int> digit;
    } cases[] = {
        {Qt::Key_1, 0, 1},     {Qt::Key_0, 0, 0},      {Qt::Key_Exclam, 0, 1}, {Qt::Key_ParenRight, 0, 0},
        {Qt::Key_Plus, 0, 1},  {0x011A, 0, 2},         {Qt::Key_Eacute, 0, 0}, {Qt::Key_Aacute, 0, 8},
        {Qt::Key_A, 10, 1},    {Qt::Key_A, 19, 0},     {Qt::Key_A, 0, std::nullopt}, {Qt::Key_A, 20, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BookmarkDigit(c.key, c.scan), c.digit) << std::hex << c.key;
}

TEST(CellColours, FontFromTheBackgroundsInteger)
{
    EXPECT_EQ(ColorToBgr(QColor(0, 255, 255)), 0xFFFF00u); // aqua
    EXPECT_EQ(FontColorOnBackground(QColor(0, 255, 255)), QColor(0, 1, 0));
    EXPECT_EQ(FontColorOnBackground(QColor(0xA6, 0xCA, 0xF0)), QColor(240, 0, 0)); // sky blue $F0CAA6
    EXPECT_EQ(FontColorOnBackground(QColor(255, 0, 0)), QColor(0, 0, 0));
    EXPECT_EQ(FontColorOnBackground(QColor(255, 255, 255)), QColor(0, 1, 0));
}

} // namespace
} // namespace norvik
