// The map file writer: procedure and unit names, and that what it writes is
// read back by the reader with the right answers.
#include "shared/debug/MapFile.h"
#include "shared/debug/mapgen/MapWriter.h"

#include "tests/shared/debug/QtPrint.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Runs a table of demangled symbols through ProcedureName; a failure prints the input text.
TEST(MapWriter, ProcedureNames)
{
    // The result keeps the innermost class and the method, joined by a dot, without return type,
    // parameters or outer namespaces. Colons inside template arguments do not split the name, as
    // the map case shows. A lambda's operator() counts as the function around it, and the
    // anonymous namespace stays only where no class can take its place.
    const std::pair<const char *, const char *> cases[] = {
        {"ns::Foo::bar(int)", "Foo.bar"},
        {"TMain::Run() const", "TMain.Run"},
        {"main", "main"},
        {"_init", "_init"},
        {"helper(QString const&)", "helper"},
        {"int tf<int>(int)", "tf<int>"},
        {"QList<int>::append(int const&)", "QList<int>.append"},
        {"(anonymous namespace)::Local::go()", "Local.go"},
        {"(anonymous namespace)::go()", "(anonymous namespace).go"},
        {"Foo::operator()(int) const", "Foo.operator()"},
        {"Foo::operator<<(int)", "Foo.operator<<"},
        {"Foo::operator bool() const", "Foo.operator bool"},
        {"Foo::bar(int)::{lambda(int)#1}::operator()(int) const", "Foo.bar"},
        {"non-virtual thunk to Foo::bar()", "Foo.bar"},
        {"Foo::name[abi:cxx11]() const", "Foo.name"},
        {"Foo::bar(int) [clone .cold]", "Foo.bar"},
        {"std::map<int, std::pair<int, int> >::find(int const&)", "map<int, std::pair<int, int> >.find"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(mapgen::ProcedureName(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

// Two files named Log.cpp are told apart by their parent folder, while a name that is already
// unique stays short. A header keeps its extension, and the results stand in the order of the
// paths.
TEST(MapWriter, UnitNamesAreUnique)
{
    const auto names = mapgen::UnitNames({QStringLiteral("/src/shared/debug/Log.cpp"), QStringLiteral("/src/shared/util/Log.cpp"),
        QStringLiteral("/usr/include/qstring.h"), QStringLiteral("/src/Main.cpp"), QStringLiteral("/src/MainForm.cpp")});
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("debug/Log"), QStringLiteral("util/Log"), QStringLiteral("qstring.h"),
                         QStringLiteral("Main"), QStringLiteral("MainForm")}));
}

TEST(MapWriter, WrittenMapReadsBack)
{
    // Image base 0x400000: code at 0x401000 is offset 0. Main.cpp's function
    // calls an inline function of a header in the middle.
    mapgen::Image img;
    img.base = 0x400000;
    img.codeEnd = 0x401300;
    // The last symbol repeats address 0x401000 and stands out of order; offsets 0x000 and 0x018
    // must still give TMain.Run.
    img.symbols = {{0x401000, QStringLiteral("TMain::Run()")}, {0x401100, QStringLiteral("TMain::Stop(int)")},
        {0x401200, QStringLiteral("TMainForm::Paint()")}, {0x401000, QStringLiteral("TMain::Run() [alias]")}};
    const QString main = QStringLiteral("/src/Main.cpp"), hdr = QStringLiteral("/src/util.h"), form = QStringLiteral("/src/MainForm.cpp");
    // A row whose last field is true closes a run and carries no line. The one at 0x401180 ends
    // Main's code, so 0x180 to 0x1FF belong to no unit until MainForm starts at 0x401200.
    img.rows = {{0x401000, main, 10, false}, {0x401010, main, 11, false}, {0x401040, hdr, 300, false},
        {0x401050, main, 12, false}, {0x401100, main, 20, false}, {0x401120, main, 22, false},
        {0x401180, main, 0, true}, {0x401200, form, 5, false}, {0x401240, form, 6, false}, {0x401280, form, 0, true}};
    TJUXMapFile map;
    // The written lines go straight to the reader, with no file on disk.
    map.LoadLines(mapgen::WriteMap(img), QStringLiteral("gen.map"));
    ASSERT_TRUE(map.Loaded());

    struct C { qint64 off; const char *unit, *proc, *line; };
    const C cases[] = {
        {0x000, "Main", "TMain.Run", "10"},
        {0x018, "Main", "TMain.Run", "11"},
        {0x044, "util.h", "TMain.Run", "300"},
        {0x060, "Main", "TMain.Run", "12"},
        {0x130, "Main", "TMain.Stop", "22"},
        {0x17F, "Main", "TMain.Stop", "22"}, // the last bytes of a unit's last run
        {0x190, "<Unknown>", "TMain.Stop", "<Unknown>"}, // padding between units: no line claimed
        {0x250, "MainForm", "TMainForm.Paint", "6"},
        {0x2F0, "<Unknown>", "TMainForm.Paint", "<Unknown>"},
        {0x300, "<Unknown>", "<Unknown>", "<Unknown>"},
    };
    for (const C &c : cases) {
        map.LookupOffset(c.off);
        EXPECT_EQ(map.Unit(), QString::fromLatin1(c.unit)) << std::hex << c.off;
        EXPECT_EQ(map.Procedure(), QString::fromLatin1(c.proc)) << std::hex << c.off;
        EXPECT_EQ(map.Line(), QString::fromLatin1(c.line)) << std::hex << c.off;
    }
}

// The build tool refuses what is not a program, and writes nothing then.
TEST(MapWriter, ToolRejectsOtherFiles)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just text, long enough to hold an ELF header if it were one ........................");
    f.close();
    // A file of the wrong kind and a path that does not exist must end alike: exit code 1, a
    // message under the tool's name and no output file.
    for (const QString &input : {text, dir.filePath(QStringLiteral("missing"))}) {
        QProcess p;
        p.start(QStringLiteral(KAVOR_MAPGEN), {input, dir.filePath(QStringLiteral("out.map"))});
        // False also when the tool could not be started, so the exit code is looked at only after
        // a real run.
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_TRUE(p.readAllStandardError().startsWith("kavor_mapgen: "));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.map"))));
    }
}
