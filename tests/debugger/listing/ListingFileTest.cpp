// The listing file: instruction, label, comment and directive lines, the
// macro and include blocks, the bounds of its numbers and a line that
// cannot be read.
#include "debugger/listing/ListingFile.h"
#include "debugger/listing/TextLines.h"

#include <gtest/gtest.h>

namespace norvik {
namespace {

// The fields of a line joined with tabs.
QString L(std::initializer_list<const char *> fields)
{
    QStringList f;
    for (const char *s : fields)
        f.append(QString::fromUtf8(s));
    return f.join(u'\t');
}

TListing Read(const QStringList &lines)
{
    static QStringList keep; // the views point into the texts
    keep = lines;
    QList<QStringView> views;
    for (const QString &l : keep)
        views.append(l);
    return ReadListing(views);
}

TListing ReadFixture(const char *name)
{
    const TTextFile file = ReadTextFile(QStringLiteral(KAVOR_SOURCE_ROOT_DIR "/tests/debugger/listing/fixtures/") +
                                        QString::fromLatin1(name));
    EXPECT_TRUE(file.read) << name;
    return ReadListing(file.lines);
}

// A row as code columns / values / keys / address / marker.
std::string Row(const TListing &l, int row)
{
    QStringList code, values, keys;
    for (int c = 0; c < 7; ++c)
        code.append(l.Code(row, c).toString());
    for (int i = 0; i < 3; ++i) {
        values.append(l.Value(row, i).toString());
        keys.append(l.Key(row, i).toString());
    }
    const TListingRow &r = l.rows[size_t(row)];
    return (code.join(u'/') + "|" + values.join(u'/') + "|" + keys.join(u'/') + "|" + QString::number(r.address) +
            "|" + MacroMarkerText(r.marker))
        .toStdString();
}

// One line each: what its row holds (code columns / values / keys / address / marker).
TEST(ListingFile, LinesAsTheirRowsShowThem)
{
    const struct {
        QString line;
        const char *row;
    } cases[] = {
        // an instruction with a word parameter and a comment
        {L({"120", "x", "1", "W", "7", "LD", "M1", ";", "start"}), "o//LD/M1///; start |//|W7//|120|"},
        // N = 0: the instruction alone
        {L({"5", "x", "0", "NOP"}), "o//NOP////|//|//|5|"},
        // a bit: word f4, bit f5, code columns from f6
        {L({"8", "x", "2", "BB", "12", "3", "AND", "IN", "TRUE", "konec"}),
         "o//AND/IN/TRUE//konec |//|B12.3//|8|"},
        // a constant shows the word and its unit; a literal number as it stands
        {L({"9", "x", "2", "C", "100", "MS", "LDC", "100", "MS"}), "o//LDC/100/MS//|100MS//|//|9|"},
        {L({"9", "x", "1", "N", "25", "LD", "25"}), "o//LD/25///|25//|//|9|"},
        // two parameters; commas leave the code columns
        {L({"30", "x", "2", "WT", "4", "6", "MOV", "A,1", "T6"}), "o//MOV/A1/T6//|//|W4/T6/|30|"},
        // a timer, a double word, a jump target and another letter
        {L({"31", "x", "1", "D", "40", "LD", "C"}), "o//LD/C///|//|D40//|31|"},
        {L({"32", "x", "1", "L", "120", "JMP", "Start"}), "o//JMP/Start///|//|L120//|32|"},
        {L({"33", "x", "1", "Q", "7", "LD", "Q7"}), "o//LD/Q7///|//|Q7//|33|"},
        // N is taken modulo 256
        {L({"34", "x", "257", "W", "7", "LD", "M1"}), "o//LD/M1///|//|W7//|34|"},
        // more type positions than the row has columns: the extras are not shown
        {L({"35", "x", "4", "WWWW", "1", "2", "3", "4", "OP", "a", "b", "c", "d"}),
         "o//OP/a/b/c/|//|W1/W2/W3|35|"},
        // a digit with two fields or fewer: a label
        {L({"77", "x"}), "/77\tx/////|//|//|-1|"},
        // a label line: the label up to ";", the comment from it
        {"Loop1:;wait", "/Loop1://///;wait|//|//|-1|"},
        {L({"Konec:", ";", "hotovo"}), "/Konec:\t/////; hotovo|//|//|-1|"},
        {"pauza", "/pauza/////|//|//|-1|"},
        // q .. z and other characters are no label
        {"quit", "//////|//|//|-1|"},
        {"#define", "//////|//|//|-1|"},
        // a comment keeps its fields joined with blanks
        {L({";", "řízení", "čerpadel"}), "//////; řízení čerpadel|//|//|-1|"},
        {"", "//////|//|//|-1|"},
    };
    for (const auto &c : cases) {
        const TListing listing = Read({c.line});
        ASSERT_EQ(listing.RowCount(), 1);
        EXPECT_EQ(listing.errorLine, 0) << c.line.toStdString() << ": " << listing.errorText.toStdString();
        EXPECT_EQ(Row(listing, 1), c.row) << c.line.toStdString();
    }
}

// A macro written with a blank in its call is quoted again when the fields
// are joined, and loses its quotes; without the blank the whole directive
// stays. The rows inside are marked up to and including the end row.
TEST(ListingFile, MacroBlocksMarkTheirRows)
{
    for (const bool blank : {true, false}) {
        const QString call = blank ? "\"@SUMA(A, B)\"" : "\"@SUMA(A,B)\"";
        const TListing listing = Read({L({";#MACRO", "BEGIN"}) + "\t" + call, L({"4", "x", "1", "W", "1", "LD", "A"}),
                                       ";#MACRO END @SUMA", L({"6", "x", "0", "NOP"})});
        ASSERT_EQ(listing.errorLine, 0);
        EXPECT_EQ(listing.rows[1].marker, TMacroMarker::MacroBegin);
        EXPECT_EQ(listing.Code(1, 6).toString(), blank ? "@SUMA(A, B)" : ";#MACRO BEGIN @SUMA(A,B)");
        EXPECT_EQ(listing.rows[2].marker, TMacroMarker::Macro);
        EXPECT_EQ(listing.rows[3].marker, TMacroMarker::Macro);
        EXPECT_EQ(listing.Code(3, 6).toString(), "");
        EXPECT_EQ(listing.rows[4].marker, TMacroMarker::None);
    }
    // An end that names another macro leaves the block open.
    const TListing open = Read({";#MACRO BEGIN @A(x)", ";#MACRO END @B", L({"6", "x", "0", "NOP"})});
    EXPECT_EQ(open.rows[3].marker, TMacroMarker::Macro);
    // A "(" before the "@" gives an empty name, never the rest of the text
    // (which the end line would match).
    const TListing odd = Read({";#MACRO BEGIN (x)@A", ";#MACRO END @A", L({"6", "x", "0", "NOP"})});
    EXPECT_EQ(odd.rows[3].marker, TMacroMarker::Macro);
}

// The include scan reads the raw lines (the end line with its quote); an
// include without a non-empty line is no module.
TEST(ListingFile, IncludesWithLinesBecomeModules)
{
    const TListing listing = Read({
        ";#INCLUDE BEGIN \"a.inc\"", ";uvnitř", ";#INCLUDE END \"a.inc\"",
        ";#INCLUDE BEGIN \"prazdny.inc\"", "", "   ", ";#INCLUDE END \"prazdny.inc\"",
        ";#INCLUDE BEGIN \"bez_konce.inc\"", ";x",
        // the processed form (without the quote) does not end an include
        ";#INCLUDE BEGIN \"b.inc\"", ";y", ";#INCLUDE END b.inc",
    });
    ASSERT_EQ(listing.includes.size(), 1);
    EXPECT_EQ(listing.includes[0].name, "a.inc");
    EXPECT_EQ(listing.includes[0].first, 2);
    EXPECT_EQ(listing.includes[0].last, 2);
    EXPECT_EQ(listing.Code(1, 6).toString(), "#INCLUDE BEGIN a.inc");
    EXPECT_EQ(listing.Code(3, 6).toString(), "#INCLUDE END a.inc");
}

// A line that cannot be read ends the reading there: its line is named,
// the rows before stay, the rows after stay empty.
TEST(ListingFile, AMalformedLineIsReportedAtItsLine)
{
    const struct {
        QString line;
        const char *why;
    } cases[] = {
        {L({"12", "x", "1", "W"}), "a missing word field"},
        {L({"12", "x", "1", "W", "7"}), "missing code fields"},
        {L({"12", "x", "jedna", "W", "7", "LD", "M"}), "N not a number"},
        {L({"12", "x", "-1", "W", "7", "LD", "M"}), "a negative N"},
        {L({"12", "x", "1", "W", "70000", "LD", "M"}), "an index beyond the image"},
        {L({"12", "x", "1", "T", "65280", "LD", "M"}), "a timer's state word beyond the image"},
        {L({"12", "x", "1", "D", "65535", "LD", "M"}), "a double word's second word beyond the image"},
        {L({"12", "x", "1", "W", "+7", "LD", "M"}), "a sign"},
        {L({"12", "x", "2", "B", "7", "16", "LD", "M", "X"}), "bit 16"},
        {L({"12", "x", "2", "B", "7"}), "a bit without its bit field"},
        {L({"12", "x", "5", "WW", "1", "2", "3", "4", "5", "A", "B", "C", "D", "E", "F"}), "type letters missing"},
        {L({"12", "x", "5", "WWWWW", "1", "2", "3"}), "N = 5 without its fields"},
        {"12\tx\t1\tW\t\t\tLD\tM", "a double tab moves the fields: the word is LD"},
        {L({"70000", "x", "0", "NOP"}), "an address beyond 65535"},
        {L({"1a", "x", "0", "NOP"}), "an address that is not a number"},
        {L({"12", "x", "1", "0", "7", "LD", "M"}), "a digit as the type letter"},
    };
    for (const auto &c : cases) {
        const TListing listing = Read({L({"0", "x", "1", "W", "3", "LD", "A"}), ";ok", c.line, L({"9", "x", "0", "NOP"})});
        EXPECT_EQ(listing.errorLine, 3) << c.why;
        EXPECT_FALSE(listing.errorText.isEmpty()) << c.why;
        ASSERT_EQ(listing.RowCount(), 4);
        EXPECT_EQ(listing.rows[1].address, 0) << c.why;
        EXPECT_EQ(listing.Code(2, 6).toString(), ";ok") << c.why;
        EXPECT_EQ(Row(listing, 3), "//////|//|//|-1|") << c.why;
        EXPECT_EQ(Row(listing, 4), "//////|//|//|-1|") << c.why;
        EXPECT_EQ(listing.imageWords, 4) << c.why;
    }
}

// The image: every word index + 1, a timer's + 257, a double word's + 2;
// constants and literal numbers need none; the largest allowed indexes.
TEST(ListingFile, TheImageCoversEveryWordUsed)
{
    EXPECT_EQ(Read({L({"1", "x", "1", "W", "9", "LD", "A"})}).imageWords, 10);
    EXPECT_EQ(Read({L({"1", "x", "1", "T", "9", "LD", "A"})}).imageWords, 266);
    EXPECT_EQ(Read({L({"1", "x", "1", "D", "9", "LD", "A"})}).imageWords, 11);
    EXPECT_EQ(Read({L({"1", "x", "1", "N", "9000", "LD", "A"})}).imageWords, 0);
    EXPECT_EQ(Read({L({"1", "x", "1", "W", "65535", "LD", "A"})}).imageWords, 65536);
    EXPECT_EQ(Read({L({"1", "x", "1", "T", "65279", "LD", "A"})}).imageWords, 65536);
}

// The fixture in code page 1250: Czech letters, the include module, the
// macro rows, the line ends.
TEST(ListingFile, TheFixtureReadsWithItsCzechTexts)
{
    const TListing listing = ReadFixture("Kotelna.LST.DBG");
    ASSERT_EQ(listing.errorLine, 0) << listing.errorText.toStdString();
    ASSERT_EQ(listing.RowCount(), 15);
    EXPECT_EQ(listing.Code(1, 6).toString(), ";Kotelna - řízení čerpadel");
    EXPECT_EQ(listing.Code(5, 1).toString(), "Start:\t");
    EXPECT_EQ(listing.Code(5, 6).toString(), ";začátek smyčky");
    EXPECT_EQ(Row(listing, 7), "o//AND/ČERPADLO/TRUE//|//|B12.3//|2|");
    EXPECT_EQ(listing.rows[10].marker, TMacroMarker::Macro);
    EXPECT_EQ(listing.Code(10, 6).toString(), "; zpoždění ");
    ASSERT_EQ(listing.includes.size(), 1);
    EXPECT_EQ(listing.includes[0].name, "defs.inc");
    EXPECT_EQ(listing.imageWords, 277);
    QList<int> addresses;
    for (const TListingRow &r : listing.rows)
        if (r.HasInstruction())
            addresses.append(r.address);
    EXPECT_EQ(addresses, QList<int>({0, 2, 4, 7, 10, 12, 15, 20}));
}

TEST(TextLines, EveryLineEnd)
{
    const QString text = "a\r\nb\nc\rd\r\n\r\ne";
    const QList<QStringView> lines = SplitTextLines(text);
    QStringList got;
    for (QStringView l : lines)
        got.append(l.toString());
    EXPECT_EQ(got, QStringList({"a", "b", "c", "d", "", "e"}));
    EXPECT_EQ(SplitTextLines(u"x\r\n").size(), 1);
    EXPECT_TRUE(SplitTextLines(u"").isEmpty());
}

} // namespace
} // namespace norvik
