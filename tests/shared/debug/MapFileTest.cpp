// The map file reader on hand-written maps laid out by the column rules, and
// one real lookup of a throw in this test program through its generated map.
#include "shared/debug/Exceptions.h"
#include "shared/debug/MapFile.h"
#include "tests/shared/debug/MapLinearReference.h"
#include "tests/shared/debug/MapProbe.h"

#include <QFile>
#include <cstdio>
#include <QFileInfo>
#include <QTemporaryDir>
#include <random>
#include "tests/shared/debug/QtPrint.h"

#include <gtest/gtest.h>

namespace {

// "Main" is part of "MainForm", whose line numbers come first; a data symbol
// sits between two code publics; MainForm's lines end in a short line, Main's
// with an empty line; no public follows TMain.Stop.
const char *const Fixture =
    "\r\n"
    " Start         Length     Name                   Class\r\n"
    " 0001:00000000 00000300H .text                   CODE\r\n"
    "\r\n"
    "Detailed map of segments\r\n"
    "\r\n"
    " 0001:00000000 00000100 C=CODE     S=.text    G=(none)   M=MainForm ACBP=A9\r\n"
    " 0001:00000100 00000200 C=CODE     S=.text    G=(none)   M=Main     ACBP=A9\r\n"
    " 0002:00000000 00001000 C=DATA     S=.data    G=DGROUP   M=Data     ACBP=A9\r\n"
    "\r\n"
    "  Address             Publics by Name\r\n"
    "\r\n"
    " 0001:00000100       TMain.Run\r\n"
    "\r\n"
    "  Address             Publics by Value\r\n"
    "\r\n"
    " 0001:00000008       TMainForm.Create\r\n"
    " 0001:00000040       TMainForm.Paint\r\n"
    " 0002:00000050       DataTable\r\n"
    " 0001:00000100       TMain.Run\r\n"
    " 0001:00000180       TMain.Stop\r\n"
    "\r\n"
    "\r\n"
    "Line numbers for MainForm(MainForm.pas) segment .text\r\n"
    "\r\n"
    "    10 0001:00000000    11 0001:00000010    12 0001:00000020    20 0001:00000040\r\n"
    "    21 0001:00000060\r\n"
    "\r\n"
    "Line numbers for Main(Main.pas) segment .text\r\n"
    "\r\n"
    "     5 0001:00000100     6 0001:00000120     7 0001:00000180     8 0001:000001A0\r\n"
    "\r\n";

// Works on a copy because replace changes the string in place. Text that ends with a line end
// gives one empty string at the end of the list.
QStringList Lines(const QString &text)
{
    QStringList l = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    return l;
}

// One lookup and all it must answer. An unknown procedure goes with procedureOffset 0, and why is
// printed when a check fails.
struct Expect {
    qint64 offset;
    const char *unit;
    const char *procedure;
    qint64 procedureOffset;
    const char *line;
    const char *why;
};

} // namespace

TEST(MapFile, LookupRules)
{
    TJUXMapFile map;
    map.LoadLines(Lines(QString::fromLatin1(Fixture)), QStringLiteral("fixture.map"));
    ASSERT_TRUE(map.Loaded());
    const Expect cases[] = {
        {0x000, "MainForm", "<Unknown>", 0, "10", "offset 0 as the first lookup; before the first public"},
        {0x008, "MainForm", "TMainForm.Create", 8, "10", "a public's start, between line entries"},
        {0x010, "MainForm", "TMainForm.Create", 8, "11", "a line entry exactly"},
        {0x018, "MainForm", "TMainForm.Create", 8, "11", "between line entries"},
        {0x040, "MainForm", "TMainForm.Paint", 0x40, "20", "public start and line entry"},
        {0x040, "MainForm", "TMainForm.Paint", 0x40, "20", "the same offset twice"},
        {0x058, "MainForm", "TMainForm.Paint", 0x40, "20", "a data symbol in between is no procedure"},
        {0x070, "MainForm", "TMainForm.Paint", 0x40, "<Unknown>", "after the last entry of a short line"},
        {0x100, "Main", "TMain.Run", 0x100, "5", "Main takes its own lines, not MainForm's"},
        {0x130, "Main", "TMain.Run", 0x100, "6", "middle of a public"},
        {0x1A0, "Main", "<Unknown>", 0, "8", "inside the last public"},
        {0x1D0, "Main", "<Unknown>", 0, "<Unknown>", "after the last entry, empty line after it"},
        {0x300, "<Unknown>", "<Unknown>", 0, "<Unknown>", "beyond all code segments"},
        {0x800, "<Unknown>", "<Unknown>", 0, "<Unknown>", "inside a data segment only"},
    };
    // One reader serves all the rows in order, so a result left over from the row before would
    // show up here, above all in the rows that expect <Unknown>.
    for (const Expect &c : cases) {
        map.LookupOffset(c.offset);
        EXPECT_EQ(map.Unit(), QString::fromLatin1(c.unit)) << c.why;
        EXPECT_EQ(map.Procedure(), QString::fromLatin1(c.procedure)) << c.why;
        EXPECT_EQ(map.ProcedureOffset(), c.procedureOffset) << c.why;
        EXPECT_EQ(map.Line(), QString::fromLatin1(c.line)) << c.why;
    }
}

TEST(MapFile, ReloadForgetsTheLastLookup)
{
    TJUXMapFile map;
    map.LoadLines(Lines(QString::fromLatin1(Fixture)), QStringLiteral("a.map"));
    map.LookupOffset(0x100);
    ASSERT_EQ(map.Procedure(), QStringLiteral("TMain.Run"));
    // The name is replaced in both lists of publics, so the two maps differ in this name and
    // nowhere else.
    QString other = QString::fromLatin1(Fixture).replace(QStringLiteral("TMain.Run"), QStringLiteral("TOther.Go"));
    map.LoadLines(Lines(other), QStringLiteral("b.map"));
    // Checked before any new lookup: loading alone must clear the old answer. The same offset is
    // then asked again, which would return the old name if the last lookup were still remembered.
    EXPECT_EQ(map.Procedure(), QStringLiteral("<Unknown>"));
    map.LookupOffset(0x100);
    EXPECT_EQ(map.Procedure(), QStringLiteral("TOther.Go"));
}

TEST(MapFile, PublicsByNameAreOptional)
{
    QString text = QString::fromLatin1(Fixture);
    // Removes the heading, its empty line and its one entry. The same public remains in the list
    // by value, from which the procedure must still be found.
    text.remove(QStringLiteral("  Address             Publics by Name\r\n\r\n 0001:00000100       TMain.Run\r\n"));
    TJUXMapFile map;
    map.LoadLines(Lines(text), QStringLiteral("x.map"));
    map.LookupOffset(0x130);
    EXPECT_EQ(map.Unit(), QStringLiteral("Main"));
    EXPECT_EQ(map.Procedure(), QStringLiteral("TMain.Run"));
    EXPECT_EQ(map.Line(), QStringLiteral("6"));
}

TEST(MapFile, Rejections)
{
    QTemporaryDir dir;
    TJUXMapFile map;
    const QString missing = dir.filePath(QStringLiteral("none.map"));
    // FAIL leaves the test at once, so the checks below run only after the exception has been
    // caught with the path in its message.
    try {
        map.Load(missing);
        FAIL() << "a missing map file loaded";
    } catch (const EMapFileException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Map soubor nenalezen: %1.").arg(missing));
    }
    map.Load(QString()); // an empty path leaves the reader unloaded
    EXPECT_FALSE(map.Loaded());

    // Each of these headings is required. One is replaced per round, in all its occurrences, so
    // both line number sections lose theirs in the last round.
    const char *required[] = {"Detailed map of segments", "  Address             Publics by Value", "Line numbers for "};
    for (const char *heading : required) {
        QString text = QString::fromLatin1(Fixture);
        text.replace(QString::fromLatin1(heading), QStringLiteral("something else "));
        const QString path = dir.filePath(QStringLiteral("bad.map"));
        QFile f(path);
        // All rounds write to the same path, so the previous round's map has to be truncated away.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        // Closed before the load, since buffered text might otherwise not be on disk when the
        // reader opens the file.
        f.close();
        TJUXMapFile bad;
        try {
            bad.Load(path);
            // Unlike FAIL above, this records the failure and carries on, so the other headings
            // are still tried.
            ADD_FAILURE() << "accepted without " << heading;
        } catch (const EMapFileException &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Chybný MAP soubor: %1.").arg(path)) << heading;
        }
        EXPECT_FALSE(bad.Loaded());
        // In the intact map this offset belongs to Main. After a failed load the reader must still
        // accept a lookup and answer it as unknown.
        bad.LookupOffset(0x100);
        EXPECT_EQ(bad.Unit(), QStringLiteral("<Unknown>"));
    }
}

TEST(MapFile, AddressesOutsideTheProgramAreUnknown)
{
    TJUXMapFile map;
    map.LoadLines(Lines(QString::fromLatin1(Fixture)), QStringLiteral("fixture.map"));
    // A function of the C library lies in another module.
    map.Lookup(reinterpret_cast<quintptr>(&std::fflush));
    EXPECT_EQ(map.Unit(), QStringLiteral("<Unknown>"));
    EXPECT_FALSE(TJUXMapFile::CodeOffset(reinterpret_cast<quintptr>(&std::fflush)).has_value());
    EXPECT_FALSE(TJUXMapFile::CodeOffset(0x10).has_value());
}

// The map written by the build beside this program finds the unit, the
// procedure and the line of a real throw.
TEST(MapFile, RealLookupInThisProgram)
{
    // The link leads to the running program itself, whatever the working directory; the map's name
    // is the full program name with .map added.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    TJUXMapFile map;
    map.Load(exe + QStringLiteral(".map"));

    // Stays 0 if nothing is thrown, which the assertion after the handler catches before the
    // lookup.
    quintptr raisedAt = 0;
    try {
        TProbeThrower().Fire(3);
    } catch (const EInOutError &e) {
        // Read inside the handler because the exception object does not outlive it; only the plain
        // address is carried out.
        raisedAt = RaiseAddressOf(&e);
        EXPECT_EQ(e.Message(), QStringLiteral("probe 3"));
    }
    ASSERT_NE(raisedAt, 0u);
    // The return address of the throw; one byte back lies in the call itself.
    map.Lookup(raisedAt - 1);

    // The expected line is searched for in the source by its marker, so edits to that file do not
    // break this test as long as the marker stays on the throw.
    QFile src(QStringLiteral(KAVOR_TEST_SOURCE_DIR "/MapProbe.cpp"));
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = src.readAll().split('\n');
    // Line numbers in the map start at 1, hence the i + 1 below.
    int throwLine = 0;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains("// probe: throw line"))
            throwLine = i + 1;

    EXPECT_EQ(map.Unit(), QStringLiteral("MapProbe"));
    EXPECT_EQ(map.Procedure(), QStringLiteral("TProbeThrower.Fire"));
    EXPECT_EQ(map.Line(), QString::number(throwLine));
}

namespace {

// A map with everything a lookup can meet: unsorted and overlapping ranges,
// ranges of other segments or without a unit, empty unit names, publics out
// of order and of the data segment, unreadable offsets, units whose name is
// part of another's, repeated headings, short, empty and broken entry lines.
QStringList RandomMap(std::mt19937 &rng)
{
    // Gives 0 to n - 1, so n must be above 0. The loops below that start from pick(n) may
    // therefore run zero times and leave a section empty.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const QStringList names{QStringLiteral("Main"), QStringLiteral("MainForm"), QStringLiteral("Unit1"),
                            QStringLiteral("Ma"), QString(), QStringLiteral("  ")};
    QStringList l{QStringLiteral("Detailed map of segments"), QString()};
    for (int i = pick(10); i > 0; --i) {
        // Starts reach 0x2FF and lengths 0x17F, so ranges overlap freely, and at least a third of
        // them have length 0.
        const quint32 start = quint32(pick(0x300)), length = quint32(pick(3) == 0 ? 0 : pick(0x180));
        QString line = mapformat::SegmentLine(start, length, names[pick(int(names.size()))]);
        // Three values in eight damage the line by column: another segment number, a missing ACBP
        // field, or an offset that is no longer hexadecimal. The other five leave it intact.
        switch (pick(8)) {
        case 0: line.replace(1, 4, QStringLiteral("0002")); break;
        case 1: line.remove(QStringLiteral(" ACBP=A9")); break;
        case 2: line.replace(9, 1, QStringLiteral("Z")); break;
        default: break;
        }
        l << line;
    }
    // Half the maps carry the optional heading, with no entries under it.
    if (pick(2))
        l << QString() << QString(mapformat::PublicsByNameHeading) << QString();
    l << QString() << QString(mapformat::PublicsByValueHeading) << QString();
    const QStringList procs{QStringLiteral("TMain.Run"), QStringLiteral("TForm.Paint"), QString(), QStringLiteral("Go")};
    for (int i = pick(12); i > 0; --i) {
        // Offsets go up to 0x33F and are not sorted, so publics may repeat, run backwards or lie
        // past the segments.
        QString line = mapformat::PublicLine(quint32(pick(0x340)), procs[pick(int(procs.size()))]);
        if (pick(8) == 0)
            line.replace(1, 4, QStringLiteral("0002"));
        if (pick(10) == 0)
            line.replace(12, 1, QStringLiteral("x"));
        l << line;
    }
    l << QString();
    // At least one section is written, because a map without this heading is rejected. Names come
    // from the first three only, so four sections are sure to repeat one.
    for (int h = 1 + pick(4); h > 0; --h) {
        l << mapformat::LineNumbersTitle(names[pick(3)], QStringLiteral("u.pas")) << QString();
        quint32 at = quint32(pick(0x40));
        for (int row = pick(5); row > 0; --row) {
            QString line;
            // Most rows are full with four entries; one in six is cut to between none and three,
            // like the short and empty lines that end a section in the fixture.
            const int entries = pick(6) == 0 ? pick(4) : 4;
            for (int k = 0; k < entries; ++k) {
                QString entry = mapformat::LineEntry(quint32(1 + pick(900)), at);
                if (pick(25) == 0)
                    entry.replace(3, 1, QStringLiteral("x"));
                line += entry;
                // The step may be 0, so offsets within a section never fall but can repeat.
                at += quint32(pick(0x30));
            }
            l << line;
        }
        // Without this empty line the next heading, or the end of the map, follows the last row
        // directly.
        if (pick(2))
            l << QString();
    }
    return l;
}

// Loads the same lines into the plain reference and into the real reader and compares all four
// answers for each offset. An ASSERT here leaves only this helper, so the caller goes on with its
// next map.
void ExpectSameAsReadingInOrder(const QStringList &lines, const std::vector<qint64> &offsets, const char *what)
{
    maptest::TMapLinearReference reference;
    ASSERT_TRUE(reference.Load(lines)) << what;
    TJUXMapFile map;
    map.LoadLines(lines, QStringLiteral("x.map"));
    // Both readers are reused for all offsets, so the order of the offsets also tests what one
    // lookup leaves for the next.
    for (qint64 offset : offsets) {
        map.LookupOffset(offset);
        const maptest::TLinearResult want = reference.Lookup(offset);
        // The whole map is printed with the failure, since a random one is not stored anywhere.
        ASSERT_EQ(map.Unit(), want.unit) << what << " at " << offset << "\n" << lines.join(u'\n').toStdString();
        ASSERT_EQ(map.Procedure(), want.procedure) << what << " at " << offset << "\n" << lines.join(u'\n').toStdString();
        ASSERT_EQ(map.ProcedureOffset(), want.procedureOffset) << what << " at " << offset;
        ASSERT_EQ(map.Line(), want.line) << what << " at " << offset << "\n" << lines.join(u'\n').toStdString();
    }
}

} // namespace

// The index built at the load answers every lookup as reading the lines of
// each section in order does, on odd maps and on the real map of this program.
TEST(MapFile, IndexGivesWhatReadingTheLinesInOrderGives)
{
    // Runs from just below the first offset to past the end of any random range: the furthest is
    // 0x2FF + 0x17F = 0x47E.
    std::vector<qint64> every;
    for (qint64 o = -1; o <= 0x4C0; ++o)
        every.push_back(o);
    // The fixed seed makes a failing round come back on the next run; the generator is carried
    // through all rounds, so the maps differ.
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round)
        ExpectSameAsReadingInOrder(RandomMap(rng), every, "random map");
    ExpectSameAsReadingInOrder(Lines(QString::fromLatin1(Fixture)), every, "fixture");

    QFile f(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget() + QStringLiteral(".map"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList real = QString::fromUtf8(f.readAll()).split(u'\n');
    std::vector<qint64> offsets;
    // Keeps lines of the code segment with text after the offset; the eight hex digits start at
    // column 6.
    for (const QString &l : real)
        if (l.startsWith(QStringLiteral(" 0001:")) && l.size() > 14)
            offsets.push_back(l.mid(6, 8).toLongLong(nullptr, 16));
    // Spread over the program: publics and their neighbours.
    std::vector<qint64> probes;
    // The step grows with the list so that at most 100 offsets are taken: with 25000 it is 251,
    // which gives 100 offsets and 300 probes. The neighbours one below and one above test both
    // sides of each boundary.
    for (size_t i = 0; i < offsets.size() && probes.size() < 300; i += 1 + offsets.size() / 100)
        for (qint64 d : {-1, 0, 1})
            probes.push_back(offsets[i] + d);
    ExpectSameAsReadingInOrder(real, probes, "this program's map");
}
