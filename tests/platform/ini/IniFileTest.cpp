/*
 * Runs TIniFile and TIniBatch against real files in a temporary program directory and pins down
 * both what is read and the exact bytes that are written. Tests put raw code page 1250 bytes on
 * disk, act through one or more TIniFile objects, then compare return values, lastError() and the
 * file's bytes. The early tests cover reading, listing and in-place edits. The later ones use
 * inode numbers, links, file modes, resource limits, locks and forked processes to show that a
 * write replaces the file as a whole or leaves it as it was.
 */
#include "platform/ini/IniFile.h"
#include "platform/text/Cp1250.h"
#include "tests/support/TempProgramDir.h"
#include "tests/support/AsUnprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using kavor::test::TempProgramDir;
using kavor::test::asUnprivileged;

// Code page 1250 bytes of a settings file as written on Windows, with the
// oddities the profile functions must cope with.
const QByteArray kFixture =
    "; leading comment\r\n"
    "orphan=before any section\r\n"
    "[General]\r\n"
    "Name=Zambor\r\n"
    "  Spaced Key  =   spaced value   \r\n"
    "Quoted=\"  in quotes  \"\r\n"
    "Single='single'\r\n"
    "Unbalanced=\"open\r\n"
    "Mixed=\"mixed'\r\n"
    "EmptyQuotes=\"\"\r\n"
    "OneQuote=\"\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "Expr=a=b=c\r\n"
    ";Commented=1\r\n"
    "NoEquals\r\n"
    "\r\n"
    "[\xD8\xEDzen\xED] ; Czech section name\r\n"
    "\xE8\xEDslo=\xC8\xEDslo \x9Elu\x9Do\xE8k\xE9\r\n"
    "[general]\r\n"
    "Name=hidden by the first section\r\n"
    "Late=only here\r\n"
    "[LfOnly]\n"
    "A=1\n"
    "B=2\r"
    "C=3\n";

// GoogleTest builds a new fixture object for each test, so each one works with its own
// TempProgramDir and sees no file of another test.
class IniFileTest : public ::testing::Test {
protected:
    TempProgramDir dir;
    // Gives a name only and creates nothing; tests that start from a missing file pass path()
    // without writing first.
    QString path(const QString &name = QStringLiteral("Zambor.INI")) const { return dir.programFile(name); }
    // Puts the shared sample on disk before handing out its path, so a TIniFile built from the
    // result finds it there.
    QString fixture() const
    {
        dir.writeFile(QStringLiteral("Zambor.INI"), kFixture);
        return path();
    }
    // Returns the file as stored, past TIniFile, so line ends and code page bytes can be compared
    // exactly.
    QByteArray bytes(const QString &name = QStringLiteral("Zambor.INI")) const { return dir.readFile(name); }
};

// Lets expected Czech text be spelled with the same byte escapes as the files. The argument ends
// at its first zero byte.
QString cz(const char *cp1250) { return platform::cp1250::decode(QByteArray(cp1250)); }

// Names match without regard to case or surrounding blanks, one matching pair of quotes is
// stripped from a value, and only the first section of a name is searched. A lone CR also ends a
// line: "B=2\rC=3\n" gives two keys.
TEST_F(IniFileTest, ReadsWithProfileRules)
{
    TIniFile ini(fixture());
    struct Case {
        QString section, key, expected;
    } cases[] = {
        {"General", "Name", "Zambor"},
        {"GENERAL", "name", "Zambor"},
        {"  general ", " NAME ", "Zambor"},
        {"General", "Spaced Key", "spaced value"},
        {"General", "Quoted", "  in quotes  "},
        {"General", "Single", "single"},
        {"General", "Unbalanced", "\"open"},
        {"General", "Mixed", "\"mixed'"},
        {"General", "EmptyQuotes", ""},
        {"General", "OneQuote", "\""},
        {"General", "Dup", "first"},
        {"General", "Expr", "a=b=c"},
        {"General", "Late", "<default>"},           // the second [general] is hidden
        {"General", "orphan", "<default>"},         // lines before any section belong to none
        {"General", ";Commented", "<default>"},
        {"General", "NoEquals", ""},
        {cz("\xF8\xCDZEN\xCD"), cz("\xC8\xCDSLO"), cz("\xC8\xEDslo \x9Elu\x9Do\xE8k\xE9")},
        {"LfOnly", "A", "1"},
        {"LfOnly", "B", "2"},
        {"LfOnly", "C", "3"},
        {"Missing", "Name", "<default>"},
    };
    // The default differs from every stored value, which tells a missing key from an empty one:
    // NoEquals has no "=" yet reads as "", while Late falls back to "<default>".
    for (const Case &c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected)
            << c.section.toStdString() << "/" << c.key.toStdString();
    // Asking for a missing key or section is not an error, although several rows above did so.
    EXPECT_TRUE(ini.lastError().isEmpty());
}

// Lists keep the spelling and order of the file, and leave out what a lookup by name could not
// reach.
TEST_F(IniFileTest, ListsInFileOrder)
{
    TIniFile ini(fixture());
    // The second [general] is not listed again, and the text after the closing bracket of the
    // Czech section is no part of its name.
    EXPECT_EQ(ini.ReadSections(), QStringList({"General", cz("\xD8\xEDzen\xED"), "LfOnly"}));
    // "dup" is left out as a repeat of "Dup", and ";Commented" as a comment, but "NoEquals" counts
    // as a key.
    EXPECT_EQ(ini.ReadSection("general"),
              QStringList({"Name", "Spaced Key", "Quoted", "Single", "Unbalanced", "Mixed", "EmptyQuotes",
                           "OneQuote", "Dup", "Expr", "NoEquals"}));
    EXPECT_EQ(ini.ReadSectionValues("LFONLY"), QStringList({"A=1", "B=2", "C=3"}));
    EXPECT_TRUE(ini.SectionExists("lfonly"));
    EXPECT_FALSE(ini.SectionExists("Nothing"));
    // A key exists even when its value is empty, as with EmptyQuotes.
    EXPECT_TRUE(ini.ValueExists("General", "EMPTYQUOTES"));
    EXPECT_FALSE(ini.ValueExists("General", "Late"));
    EXPECT_TRUE(ini.ReadSection("Nothing").isEmpty());
}

// Integers may be decimal or hexadecimal with "0x" or "$", and text that does not parse completely
// gives the default.
TEST_F(IniFileTest, ReadsIntegersAndBooleans)
{
    struct Case {
        const char *text;
        // 77 stands for a refused text, so no accepted row may have it as its value.
        int expected; // with default 77
    } cases[] = {
        {"12", 12},          {" -5 ", -5},       {"+7", 7},         {"0x1F", 31},       {"0X1f", 31},
        {"$ff", 255},        {"-$10", -16},      {"0xFFFFFFFF", -1}, {"2147483647", 2147483647},
        {"-2147483648", INT_MIN}, {"2147483648", 77}, {"99999999999", 77}, {"12abc", 77}, {"", 77},
        {"0x", 77},          {"abc", 77},        {"1.5", 77},       {"\"42\"", 42},     {"- 1", 77},
    };
    // Each row is stored under its index, so the fourth, "0x1F", becomes the line K3=0x1F and is
    // read back by that key below.
    QByteArray file = "[N]\r\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        file += "K" + QByteArray::number(qulonglong(i)) + "=" + cases[i].text + "\r\n";
    file += "[B]\r\nOne=1\r\nZero=0\r\nMinus=-1\r\nTrue=true\r\nEmpty=\r\n";
    dir.writeFile("b.ini", file);
    TIniFile ini(path("b.ini"));
    // Hexadecimal may fill all 32 bits, so 0xFFFFFFFF wraps to -1, while decimal 2147483648 is out
    // of range and gives 77. Quotes are stripped before parsing, so "\"42\"" is 42.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.ReadInteger("N", "K" + QString::number(i), 77), cases[i].expected) << cases[i].text;
    EXPECT_EQ(ini.ReadInteger("N", "Missing", 77), 77);
    // Running with both defaults separates a real value from a fallback: "1", "0" and "-1" give
    // the same answer twice, while the word "true", an empty value and a missing key follow the
    // default.
    for (bool def : {false, true}) {
        EXPECT_TRUE(ini.ReadBool("B", "One", def));
        EXPECT_FALSE(ini.ReadBool("B", "Zero", def));
        EXPECT_TRUE(ini.ReadBool("B", "Minus", def));
        EXPECT_EQ(ini.ReadBool("B", "True", def), def);
        EXPECT_EQ(ini.ReadBool("B", "Empty", def), def);
        EXPECT_EQ(ini.ReadBool("B", "Missing", def), def);
    }
}

// Each row gives the bytes before, one change and the bytes after. A real change writes the whole
// file with CRLF, ends an unfinished last line and puts a blank line before a new section;
// deleting a missing key leaves even LF line ends alone. WriteSection writes a bare "1" as "1=",
// and with no lines it empties an existing section but does not create a missing one.
TEST_F(IniFileTest, WritesInPlaceWithProfileRules)
{
    struct Case {
        const char *what;
        // A null array means that the file does not exist, while "" means an empty file that does.
        QByteArray before;
        std::function<bool(TIniFile &)> change;
        QByteArray after;
    } cases[] = {
        {"new file", {}, [](TIniFile &i) { return i.WriteString("Sec", "Key", "Val"); }, "[Sec]\r\nKey=Val\r\n"},
        {"key keeps its place and spelling", "[S]\r\nkEy=1\r\nother=2\r\n",
         [](TIniFile &i) { return i.WriteInteger("s", "KEY", -5); }, "[S]\r\nkEy=-5\r\nother=2\r\n"},
        {"new key after the last line of its section", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n",
         [](TIniFile &i) { return i.WriteBool("a", "z", true); }, "[A]\r\nx=1\r\nz=1\r\n\r\n[B]\r\ny=2\r\n"},
        {"new key in an empty last section", "[A]\r\n", [](TIniFile &i) { return i.WriteBool("A", "f", false); },
         "[A]\r\nf=0\r\n"},
        {"new section at the end, LF and comments kept", "; c\n[A]\nx=1",
         [](TIniFile &i) { return i.WriteString("B", "k", "v"); }, "; c\r\n[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        {"first duplicate changes", "[A]\r\nd=1\r\nD=2\r\n", [](TIniFile &i) { return i.WriteString("A", "d", "9"); },
         "[A]\r\nd=9\r\nD=2\r\n"},
        {"delete removes every duplicate", "[A]\r\nd=1\r\nx=0\r\nD=2\r\n[B]\r\nd=3\r\n",
         [](TIniFile &i) { return i.DeleteKey("A", "D"); }, "[A]\r\nx=0\r\n[B]\r\nd=3\r\n"},
        {"erase removes every section of the name", "[A]\r\na=1\r\n[B]\r\nb=1\r\n[a]\r\nc=1\r\n",
         [](TIniFile &i) { return i.EraseSection("A"); }, "[B]\r\nb=1\r\n"},
        {"Czech text in code page 1250", "[A]\r\n",
         [](TIniFile &i) { return i.WriteString(cz("\xC8\xE1st"), "K", cz("\xF8\xEDzen\xED")); },
         "[A]\r\n\r\n[\xC8\xE1st]\r\nK=\xF8\xEDzen\xED\r\n"},
        {"quotes are written as given", "", [](TIniFile &i) { return i.WriteString("A", "q", "\"x\""); },
         "[A]\r\nq=\"x\"\r\n"},
        {"delete of a missing key", "[A]\nx=1\n", [](TIniFile &i) { return i.DeleteKey("A", "y"); }, "[A]\nx=1\n"},
        {"section rewrite: listed keys keep place and spelling, new ones appended, others removed",
         "[A]\r\nOne=1\r\n; note\r\ntwo=2\r\ngone=x\r\n\r\n[B]\r\ngone=stays\r\n",
         [](TIniFile &i) { return i.WriteSection("a", {"TWO=b=c", "three=3", "one=\"1\""}); },
         "[A]\r\nOne=\"1\"\r\n; note\r\ntwo=b=c\r\nthree=3\r\n\r\n[B]\r\ngone=stays\r\n"},
        {"section rewrite of a missing section and file", {},
         [](TIniFile &i) { return i.WriteSection("Projects", {"0=a\\P.PR3", "1", "2=..\\b\\Q.PR3"}); },
         "[Projects]\r\n0=a\\P.PR3\r\n1=\r\n2=..\\b\\Q.PR3\r\n"},
        {"section rewrite with no lines empties the section", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n",
         [](TIniFile &i) { return i.WriteSection("A", {}) && i.WriteSection("C", {}); }, "[A]\r\n[B]\r\ny=2\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // All rows use the same path, so the result of the previous row must go first, or a "new
        // file" row would start from old content.
        QFile::remove(path());
        if (!c.before.isNull())
            dir.writeFile("Zambor.INI", c.before);
        TIniFile ini(path());
        EXPECT_TRUE(c.change(ini)) << ini.lastError().toStdString();
        EXPECT_TRUE(ini.lastError().isEmpty()) << ini.lastError().toStdString();
        EXPECT_EQ(bytes(), c.after);
    }
}

// A write puts a new file in place of the old one, which changes the inode number. An equal st_ino
// therefore shows that nothing was written.
TEST_F(IniFileTest, WriteIsReadBackAndUnchangedValueIsNotRewritten)
{
    TIniFile ini(path());
    ASSERT_TRUE(ini.WriteString("General", "Path", cz("C:\\Projekty\\\xD8\xEDzen\xED")));
    EXPECT_EQ(ini.ReadString("GENERAL", "path"), cz("C:\\Projekty\\\xD8\xEDzen\xED"));
    struct stat before {}, after {};
    ASSERT_EQ(stat(QFile::encodeName(path()).constData(), &before), 0);
    // Section and key differ in case from the first write, so the comparison with the stored value
    // has to find the entry by the same rules as a read.
    ASSERT_TRUE(ini.WriteString("general", "PATH", cz("C:\\Projekty\\\xD8\xEDzen\xED")));
    ASSERT_EQ(stat(QFile::encodeName(path()).constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    // Nor is a section rewritten with what it holds.
    ASSERT_TRUE(ini.WriteSection("GENERAL", ini.ReadSectionValues("general")));
    // ReadSectionValues returns "key=value" lines, the form WriteSection takes, so passing them
    // straight back must count as no change.
    ASSERT_EQ(stat(QFile::encodeName(path()).constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

// Refuses text that code page 1250 cannot hold, such as U+4E2D or U+00C5, and names that would
// read back as something else: "a=b" would become key "a", "[x" a section line and ";x" a comment.
// Blank names and values with line breaks are refused too.
TEST_F(IniFileTest, RefusesWhatCannotBeWritten)
{
    dir.writeFile("Zambor.INI", "[A]\r\nx=1\r\n");
    TIniFile ini(path());
    struct Case {
        QString section, key, value;
    } cases[] = {
        {"A", "x", QStringLiteral("\u4E2D")}, {QStringLiteral("\u00C5"), "x", "1"}, {"A", "x", "two\r\nlines"},
        {"A", "a=b", "1"},  {"A]", "x", "1"},  {"", "x", "1"}, {"A", " ", "1"}, {"A", "[x", "1"}, {"A", ";x", "1"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.key.toStdString();
        EXPECT_FALSE(ini.lastError().isEmpty());
    }
    // One line that cannot be written keeps the whole section as it was.
    for (const QStringList &lines : {QStringList{"x=2", "y=two\nlines"}, QStringList{"x=2", QStringLiteral("y=\u4E2D")},
                                     QStringList{"x=2", "=1"}, QStringList{"x=2", "[y=1"}}) {
        // The first line, "x=2", is valid in each list, so a rewrite that applied lines as it went
        // would already have changed x.
        EXPECT_FALSE(ini.WriteSection("A", lines)) << lines.join('|').toStdString();
        EXPECT_FALSE(ini.lastError().isEmpty());
    }
    // One comparison at the end covers every refused call above, since none of them may have
    // changed the file.
    EXPECT_EQ(bytes(), QByteArray("[A]\r\nx=1\r\n"));
}

// A batch: every change in one rewrite, in order; a value that cannot be
// written keeps the file as it was.
TEST_F(IniFileTest, ABatchIsOneWrite)
{
    // The original [A] stands before [B], so its place in the result shows whether the erase ran
    // before the write.
    dir.writeFile("Zambor.INI", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nk=v\r\n");
    TIniFile ini(path());
    struct stat before {}, after {};
    ASSERT_EQ(stat(QFile::encodeName(path()).constData(), &before), 0);
    TIniBatch batch;
    // Erasing [A] first drops x and y; the next write then has to create the section again, at the
    // end of the file.
    batch.EraseSection("a");
    batch.WriteString("A", "z", cz("\xE8"));
    batch.WriteInteger("C", "n", 7);
    batch.WriteBool("B", "k", true);
    ASSERT_TRUE(ini.Apply(batch));
    // [B] keeps its place with k changed from "v" to "1", the recreated [A] follows with only z,
    // and [C] comes last.
    EXPECT_EQ(bytes(), QByteArray("[B]\r\nk=1\r\n\r\n[A]\r\nz=\xE8\r\n\r\n[C]\r\nn=7\r\n"));
    ASSERT_EQ(stat(QFile::encodeName(path()).constData(), &after), 0);
    // The new file is made while the old one still exists, so the two cannot share an inode
    // number.
    EXPECT_NE(before.st_ino, after.st_ino);

    TIniBatch bad;
    // The erase is valid and comes before the refused value, so it would show in the file if
    // changes were written one by one.
    bad.EraseSection("B");
    bad.WriteString("A", "z", "two\r\nlines");
    EXPECT_FALSE(ini.Apply(bad));
    EXPECT_EQ(bytes(), QByteArray("[B]\r\nk=1\r\n\r\n[A]\r\nz=\xE8\r\n\r\n[C]\r\nn=7\r\n"));
}

// A long-lived reader must notice changes made by others without being opened again.
TEST_F(IniFileTest, SecondReaderSeesTheWritersChange)
{
    dir.writeFile("Zambor.INI", "[A]\r\nx=1\r\n");
    TIniFile reader(path());
    TIniFile writer(path());
    // Reads once before any change, so that anything the reader keeps in memory is already out of
    // date in the loop.
    EXPECT_EQ(reader.ReadString("A", "x"), "1");
    // The values 2 to 5 are all one digit, so the file keeps its size and a change of size cannot
    // give the write away. The loop leaves x=5 for the next step.
    for (int i = 2; i < 6; ++i) {
        ASSERT_TRUE(writer.WriteInteger("A", "x", i));
        EXPECT_EQ(reader.ReadInteger("A", "x", 0), i);
    }
    // Another program rewriting the file in place with the same size at once.
    QFile f(path());
    // Writing into the open file keeps both inode and size. A reader that compared only those two
    // would still answer 5.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray now = f.readAll();
    QByteArray changed = now;
    changed.replace("x=5", "x=7");
    // Makes sure the replacement matched; otherwise the read below would prove nothing.
    ASSERT_NE(changed, now);
    // readAll() left the position at the end, so without this the new bytes would be appended.
    f.seek(0);
    f.write(changed);
    // Closing flushes QFile's buffer, so the bytes are in the file before the reader looks.
    f.close();
    EXPECT_EQ(reader.ReadInteger("A", "x", 0), 7);
    QFile::remove(path());
    // A file that has vanished reads as empty: the default comes back and lastError() stays empty.
    EXPECT_EQ(reader.ReadInteger("A", "x", 0), 0);
    EXPECT_TRUE(reader.lastError().isEmpty());
}

// As a write swaps in a new file, the mode has to be carried over and the link resolved first.
// Otherwise the link itself would be replaced and real.ini would keep its old content.
TEST_F(IniFileTest, WriteKeepsModeAndFollowsLinks)
{
    dir.writeFile("real.ini", "[A]\r\nx=1\r\n");
    ASSERT_EQ(chmod(QFile::encodeName(path("real.ini")).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(path("real.ini"), path("link.ini")));
    TIniFile ini(path("link.ini"));
    ASSERT_TRUE(ini.WriteString("A", "y", "2"));
    EXPECT_TRUE(QFileInfo(path("link.ini")).isSymLink());
    EXPECT_EQ(bytes("real.ini"), QByteArray("[A]\r\nx=1\r\ny=2\r\n"));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path("real.ini")).constData(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // No temporary files are left behind.
    EXPECT_EQ(QDir(dir.programDir()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

// Makes a write fail partway through a file size limit. The old content is 10 bytes, and the new
// line adds 207 (5 for "long=", 200 for the value, 2 for CRLF), giving 217 against a limit of 64.
TEST_F(IniFileTest, FailedWriteKeepsTheOldFile)
{
    const QByteArray old = "[A]\r\nx=1\r\n";
    dir.writeFile("Zambor.INI", old);
    TIniFile ini(path());
    // Files may not grow beyond 64 bytes: the new content cannot be written.
    struct sigaction ignore {}, saved {};
    // By default SIGXFSZ ends the process. While it is ignored, the write call fails with an error
    // that the code can handle.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &saved);
    rlimit limit {}, savedLimit {};
    getrlimit(RLIMIT_FSIZE, &savedLimit);
    limit = savedLimit;
    // Only the soft limit is lowered, so the process may raise it again without privileges.
    limit.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool written = ini.WriteString("A", "long", QString(200, u'z'));
    // The limit holds for the whole process, so it is lifted before any expectation can produce
    // output.
    setrlimit(RLIMIT_FSIZE, &savedLimit);
    sigaction(SIGXFSZ, &saved, nullptr);
    EXPECT_FALSE(written);
    EXPECT_FALSE(ini.lastError().isEmpty());
    EXPECT_EQ(bytes(), old);
    // The failed value must not linger in the object either: a read gives what the disk holds.
    EXPECT_EQ(ini.ReadString("A", "long", "none"), "none");
    EXPECT_EQ(QDir(dir.programDir()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList("Zambor.INI"));
    // Into a folder that does not exist.
    TIniFile nowhere(dir.programFile("no/such/folder/x.ini"));
    EXPECT_FALSE(nowhere.WriteString("A", "x", "1"));
    EXPECT_FALSE(nowhere.lastError().isEmpty());
}

// Zero bytes mark the whole file as damaged, so even the intact "x=1" before them is not used and
// the read gives 5.
TEST_F(IniFileTest, DamagedFileGivesDefaultsAndIsKept)
{
    QByteArray damaged = "[A]\r\nx=1\r\n";
    damaged += QByteArray(40, '\0');
    dir.writeFile("Zambor.INI", damaged);
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadInteger("A", "x", 5), 5);
    EXPECT_TRUE(ini.lastError().contains("damaged")) << ini.lastError().toStdString();
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    // Nothing to erase: the damaged file is left alone.
    EXPECT_TRUE(ini.DeleteKey("A", "x"));
    EXPECT_EQ(bytes(), damaged);
    // A write keeps the damaged bytes beside the new file.
    EXPECT_TRUE(ini.WriteInteger("A", "y", 2));
    EXPECT_TRUE(ini.lastError().contains("Zambor.INI.damaged")) << ini.lastError().toStdString();
    EXPECT_EQ(bytes("Zambor.INI.damaged"), damaged);
    // The new file starts empty, so x from the damaged one is not carried over.
    EXPECT_EQ(bytes(), QByteArray("[A]\r\ny=2\r\n"));
    EXPECT_EQ(ini.ReadInteger("A", "y", 0), 2);
    EXPECT_TRUE(ini.lastError().isEmpty());
    // A second damage goes beside the first copy.
    dir.writeFile("Zambor.INI", damaged + "2");
    EXPECT_TRUE(ini.WriteInteger("A", "z", 3));
    EXPECT_EQ(bytes("Zambor.INI.damaged"), damaged);
    EXPECT_EQ(bytes("Zambor.INI.damaged-2"), damaged + "2");
}

TEST_F(IniFileTest, UnreadableFileGivesDefaultsAndIsNotWrittenOver)
{
    // A folder where the file should be.
    ASSERT_TRUE(QDir().mkpath(path("Folder.INI") + "/inside"));
    TIniFile folder(path("Folder.INI"));
    EXPECT_EQ(folder.ReadString("A", "x", "def"), "def");
    EXPECT_FALSE(folder.lastError().isEmpty());
    EXPECT_FALSE(folder.WriteString("A", "x", "1"));
    EXPECT_FALSE(folder.lastError().isEmpty());
    EXPECT_TRUE(QFileInfo(path("Folder.INI") + "/inside").isDir());
}

TEST_F(IniFileTest, FileWithoutReadPermissionIsNotWrittenOver)
{
    // The folder may be written by anyone: only the unreadable file stops the write.
    chmod(QFile::encodeName(dir.root()).constData(), 0755);
    chmod(QFile::encodeName(dir.programDir()).constData(), 0777);
    dir.writeFile("Locked.INI", "[A]\r\nx=1\r\n");
    // Mode 0200 allows writing but not reading, so a writer that skipped the read could destroy
    // content it never saw. Root ignores these bits, which is why the calls run through
    // asUnprivileged.
    ASSERT_EQ(chmod(QFile::encodeName(path("Locked.INI")).constData(), 0200), 0);
    const QString file = path("Locked.INI");
    // The result names the failed step: 1 for the read, 2 for the write, 0 when both behaved as
    // expected.
    const int result = asUnprivileged([&] {
        TIniFile locked(file);
        if (locked.ReadInteger("A", "x", 9) != 9 || locked.lastError().isEmpty())
            return 1;
        if (locked.WriteString("A", "y", "2") || locked.lastError().isEmpty())
            return 2;
        return 0;
    });
    EXPECT_EQ(result, 0);
    // Gives read permission back so that the bytes can be compared.
    chmod(QFile::encodeName(file).constData(), 0600);
    EXPECT_EQ(bytes("Locked.INI"), QByteArray("[A]\r\nx=1\r\n"));
}

// Four processes add 25 keys each to the same file. Each write reads, changes and replaces all of
// it, so a writer working from an outdated copy would drop keys of another, and one of the 100
// reads at the end would give -1.
TEST_F(IniFileTest, WritersOfSeveralProcessesLoseNothing)
{
    constexpr int kProcesses = 4;
    constexpr int kKeys = 25;
    pid_t pids[kProcesses];
    for (int p = 0; p < kProcesses; ++p) {
        pids[p] = fork();
        ASSERT_GE(pids[p], 0);
        if (pids[p] == 0) {
            TIniFile ini(path());
            // The write stands before "&& ok" below, so a failure is remembered but the remaining
            // keys are still written.
            bool ok = true;
            for (int k = 0; k < kKeys; ++k)
                ok = ini.WriteInteger("P" + QString::number(p), "K" + QString::number(k), p * 100 + k) && ok;
            // _exit ends the child without running the fixture's destructor or flushing output
            // buffers inherited from the parent.
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TIniFile ini(path());
    // Each value is unique to its process and key, for example 207 for K7 of P2, so mixed-up
    // entries show as well as lost ones.
    for (int p = 0; p < kProcesses; ++p)
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(ini.ReadInteger("P" + QString::number(p), "K" + QString::number(k), -1), p * 100 + k);
}

// Temporaries of the file that a killed writer left are removed by the next
// writer of that file; one that a live writer holds, and every other file,
// stays.
TEST_F(IniFileTest, NextWriterRemovesStaleTemporariesOfItsFile)
{
    dir.writeFile("Zambor.INI", "[A]\r\nx=1\r\n");
    // A temporary is named ".Zambor.INI." plus six letters or digits. Each name here breaks that
    // in one way: too short, no leading dot, another file, a hyphen, or seven characters.
    const QStringList kept{".Zambor.INI.bak", ".Zambor.INI.aB3dE", "Zambor.INI.aB3dE9", ".Other.INI.aB3dE9",
                           ".Zambor.INI.ab-de9", ".Zambor.INI.aB3dE9x"};
    for (const QString &name : kept + QStringList{".Zambor.INI.aB3dE9", ".Zambor.INI.Zz0000"})
        dir.writeFile(name, "old bytes");
    // The name fits the pattern, but it is a directory and must stay.
    ASSERT_TRUE(QDir(dir.programDir()).mkdir(".Zambor.INI.Dir123"));
    // A writer that is still at work holds its temporary locked.
    dir.writeFile(".Zambor.INI.Held01", "in progress");
    const int held = ::open(QFile::encodeName(dir.programFile(".Zambor.INI.Held01")).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the open file description, so it also blocks a separate open within
    // this same process. It must be held until the write below has returned.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    TIniFile ini(path());
    ASSERT_TRUE(ini.WriteString("A", "y", "2"));
    ::close(held);
    // Only the two unlocked files with matching names, ending in aB3dE9 and Zz0000, are missing
    // from this list.
    QStringList expected = kept + QStringList{".Zambor.INI.Dir123", ".Zambor.INI.Held01", "Zambor.INI"};
    QStringList present = QDir(dir.programDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    expected.sort();
    present.sort();
    EXPECT_EQ(present, expected);
    EXPECT_EQ(bytes(), QByteArray("[A]\r\nx=1\r\ny=2\r\n"));
    EXPECT_EQ(bytes(".Zambor.INI.bak"), QByteArray("old bytes"));
}

// Writers killed at any moment of their write leave at most temporaries
// that the next write removes, and the file itself is always whole.
TEST_F(IniFileTest, WritersKilledMidWriteLeaveNoTemporaryBehind)
{
    dir.writeFile("Zambor.INI", "[A]\r\nn=0\r\n");
    auto temporaries = [&] {
        return QDir(dir.programDir()).entryList({".Zambor.INI.*"}, QDir::Files | QDir::Hidden | QDir::System);
    };
    // The delay before the kill runs from 200 to 3199 microseconds and changes each round (200,
    // then 597), so the kills land at different points of a write.
    for (int round = 0; round < 100; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child never leaves this block; it writes rising numbers until it is killed.
        if (pid == 0) {
            TIniFile ini(path());
            for (int n = 1;; ++n)
                ini.WriteInteger("A", "n", n);
        }
        ::usleep(useconds_t(200 + (round * 397) % 3000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        TIniFile reader(path());
        // -1 would mean a missing or damaged file or a lost key. 0 is valid, since a child may be
        // killed before its first write finishes.
        ASSERT_GE(reader.ReadInteger("A", "n", -1), 0) << "round " << round << ": " << bytes().toStdString();
    }
    TIniFile ini(path());
    // Adds a new key, because a write that changes nothing would not replace the file.
    ASSERT_TRUE(ini.WriteString("A", "end", "1"));
    EXPECT_EQ(temporaries(), QStringList());
    EXPECT_EQ(ini.ReadString("A", "end"), "1");
}

} // namespace
