/*
 * Exercises a registry kept in text files, one for each root key used, mostly through TRegistry
 * and for the parser alone through RegistryData. The tests write through one object and then look
 * at the raw file, at a second object or at what child processes left, so that the stored state is
 * checked and not just what one object remembers. A key has to be opened for writing before values
 * can be stored. lastError() belongs to the call just made, because a later successful call clears
 * it.
 */
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryData.h"
#include "tests/support/TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using kavor::test::TempProgramDir;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the folder first, as a test may place a file before any TRegistry has made one.
// ASSERT_TRUE leaves only this helper, so the calling test goes on after a failed open.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class RegistryTest : public ::testing::Test {
protected:
    TempProgramDir dir;
    // Asks for the path at each call instead of keeping it, so it follows KAVOR_REGISTRY_DIR when
    // a test changes that.
    QString file(RootKey root) const { return platform::RegistryFile(root); }
};

TEST_F(RegistryTest, FilesLiveInTheRegistryFolder)
{
    EXPECT_EQ(platform::RegistryFile(RootKey::HKEY_LOCAL_MACHINE), dir.registryDir() + "/HKEY_LOCAL_MACHINE.reg");
    // Without the variable the folder lies below the home folder. Opening a key with create set
    // has to make the folders on the way and the file itself, before any value is written.
    qunsetenv("KAVOR_REGISTRY_DIR");
    EXPECT_EQ(platform::RegistryFolder(), dir.homeDir() + "/.config/kavor/registry");
    {
        TRegistry reg(RootKey::HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("Software\\Kavor", true)) << reg.lastError().toStdString();
        EXPECT_TRUE(QFileInfo::exists(dir.homeDir() + "/.config/kavor/registry/HKEY_CURRENT_USER.reg"));
    }
    qputenv("KAVOR_REGISTRY_DIR", dir.registryDir().toLocal8Bit());
}

TEST_F(RegistryTest, WritesAreStoredInTheDocumentedForm)
{
    TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
    // The leading backslash means "from the root" and does not show up in CurrentPath().
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Kavor\\QVT", true)) << reg.lastError().toStdString();
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Kavor\\QVT");
    ASSERT_TRUE(reg.WriteString("PathToExe", "/opt/kavor/QVT"));
    // The empty name is the default value of the key, stored as @. The text holds one character
    // for each escape: quote, backslash, \r, \n, \t and, for another control character, \x01.
    ASSERT_TRUE(reg.WriteString("", "výchozí \"text\"\\\r\n\t\x01"));
    ASSERT_TRUE(reg.WriteInteger("Count", 26));
    ASSERT_TRUE(reg.WriteInteger("Minus", -1));
    // Integers are stored as eight hex digits: 26 is 0000001a, and -1 is ffffffff in two's
    // complement. The literal is split after \xBD because the c that follows is a hex digit and
    // would be read as part of the escape.
    EXPECT_EQ(readAll(file(RootKey::HKEY_LOCAL_MACHINE)),
              QByteArray("; Kavor registry: HKEY_LOCAL_MACHINE\n"
                         "\n[SOFTWARE\\Kavor\\QVT]\n"
                         "\"PathToExe\"=\"/opt/kavor/QVT\"\n"
                         "@=\"v\xC3\xBD" "choz\xC3\xAD \\\"text\\\"\\\\\\r\\n\\t\\x01\"\n"
                         "\"Count\"=dword:0000001a\n"
                         "\"Minus\"=dword:ffffffff\n"));
    // Only the root that was written to gets a file.
    EXPECT_FALSE(QFileInfo::exists(file(RootKey::HKEY_CURRENT_USER)));

    TRegistry other(RootKey::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(other.OpenKeyReadOnly("software\\KAVOR\\qvt"));
    EXPECT_EQ(other.ReadString(""), QString("výchozí \"text\"\\\r\n\t\x01"));
    EXPECT_EQ(other.ReadInteger("COUNT"), 26);
    EXPECT_EQ(other.ReadInteger("minus"), -1);
}

TEST_F(RegistryTest, KeysAndValuesWithoutCase)
{
    TRegistry reg(RootKey::HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("Software\\Kavor", true));
    ASSERT_TRUE(reg.OpenKey("Zambor\\Settings", true)); // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), "Software\\Kavor\\Zambor\\Settings");
    ASSERT_TRUE(reg.WriteString("Řada", "1"));
    ASSERT_TRUE(reg.WriteString("řADA", "2")); // the same value, first spelling kept
    ASSERT_TRUE(reg.WriteString("b", "x"));
    EXPECT_EQ(reg.GetValueNames(), QStringList({"Řada", "b"}));
    // Ř and ř differ outside ASCII, so a comparison folding only A to Z would fail here.
    EXPECT_EQ(reg.ReadString("ŘADA"), "2");
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\kavor\\Norvik", true));
    reg.CloseKey();

    // No key is open now, so the paths count from the root with or without a leading backslash.
    // Doubled and trailing backslashes do not matter. "Soft" checks that the beginning of a name
    // is not taken for a whole one.
    struct Case {
        QString key;
        bool exists;
    } cases[] = {
        {"Software", true}, {"\\software\\KAVOR", true}, {"SOFTWARE\\Kavor\\zambor\\SETTINGS", true},
        {"Software\\\\Kavor\\", true}, {"Software\\Other", false}, {"Soft", false}, {"Software\\Kavor\\Zambor\\Settings\\X", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(reg.KeyExists(c.key), c.exists) << c.key.toStdString();

    ASSERT_TRUE(reg.OpenKeyReadOnly("software\\kavor"));
    // Direct children only, in the order of their creation; Settings lies one level deeper and is
    // not listed.
    EXPECT_EQ(reg.GetKeyNames(), QStringList({"Zambor", "Norvik"}));
    EXPECT_FALSE(reg.OpenKey("\\Software\\Missing", false));
    // The key was opened as software\kavor, yet the path is given in the spelling it was created
    // with.
    EXPECT_EQ(reg.CurrentPath(), "Software\\Kavor"); // still open
}

TEST_F(RegistryTest, ReadOnlyKeysTypesAndDeletion)
{
    TRegistry reg(RootKey::HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.OpenKey("Zambor_PR3\\shell\\open\\command", true));
    ASSERT_TRUE(reg.WriteString("", "\"/opt/Zambor\" \"%1\""));
    ASSERT_TRUE(reg.WriteInteger("Flags", 3));
    // A value of the wrong type and a missing value both give the default. They are told apart by
    // lastError(), which is set for the wrong type and empty for the missing value.
    EXPECT_EQ(reg.ReadInteger("", 7), 7);   // a text read as an integer
    EXPECT_FALSE(reg.lastError().isEmpty());
    EXPECT_EQ(reg.ReadString("Flags", "d"), "d");
    EXPECT_FALSE(reg.lastError().isEmpty());
    EXPECT_EQ(reg.ReadString("Missing", "d"), "d");
    EXPECT_TRUE(reg.lastError().isEmpty());
    EXPECT_TRUE(reg.ValueExists("flags"));
    EXPECT_TRUE(reg.DeleteValue("FLAGS"));
    EXPECT_FALSE(reg.ValueExists("flags"));
    EXPECT_FALSE(reg.DeleteValue("flags"));

    reg.CloseKey();
    // A write needs an open key, and one that was not opened read-only; both refusals are checked
    // here.
    EXPECT_FALSE(reg.WriteString("AtRoot", "x"));
    ASSERT_TRUE(reg.OpenKeyReadOnly("zambor_pr3"));
    EXPECT_FALSE(reg.WriteString("x", "y"));
    EXPECT_FALSE(reg.lastError().isEmpty());
    EXPECT_FALSE(reg.OpenKeyReadOnly("\\Nothing"));

    // The backslash makes the path start at the root; without it .pr3 would count from the key
    // opened above and could vanish with it in the deletion below.
    ASSERT_TRUE(reg.OpenKey("\\.pr3", true));
    ASSERT_TRUE(reg.WriteString("", "Zambor_PR3"));
    reg.CloseKey();
    // Deletes the whole subtree at once, while the neighbouring key stays. Deleting it again
    // fails, as does deleting the root itself.
    EXPECT_TRUE(reg.DeleteKey("ZAMBOR_pr3"));
    EXPECT_FALSE(reg.KeyExists("Zambor_PR3\\shell\\open\\command"));
    EXPECT_FALSE(reg.KeyExists("Zambor_PR3"));
    EXPECT_TRUE(reg.KeyExists(".PR3"));
    EXPECT_FALSE(reg.DeleteKey("Zambor_PR3"));
    EXPECT_FALSE(reg.DeleteKey("\\"));
    // The file form is made of lines, so a key name with a line break could not be read back.
    EXPECT_FALSE(reg.OpenKey("bad\nname", true));
}

TEST_F(RegistryTest, AnotherObjectSeesChangesAtOnce)
{
    // Both objects have the key open before the first write. An object that kept its first reading
    // would miss the values added below.
    TRegistry a(RootKey::HKEY_LOCAL_MACHINE), b(RootKey::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(a.OpenKey("SOFTWARE\\KAVOR\\QVT\\UpdatedApplications", true));
    ASSERT_TRUE(b.OpenKeyReadOnly("SOFTWARE\\KAVOR\\QVT\\UpdatedApplications"));
    EXPECT_TRUE(b.GetValueNames().isEmpty());
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(a.WriteString("App" + QString::number(i), "/opt|http://x/" + QString::number(i)));
        EXPECT_EQ(b.GetValueNames().size(), i + 1);
        EXPECT_EQ(b.ReadString("app" + QString::number(i)), "/opt|http://x/" + QString::number(i));
    }
    ASSERT_TRUE(a.DeleteKey("\\SOFTWARE\\KAVOR\\QVT"));
    EXPECT_FALSE(b.KeyExists("\\SOFTWARE\\KAVOR\\QVT\\UpdatedApplications"));
    // The key open in b was deleted through a; it now lists no values.
    EXPECT_TRUE(b.GetValueNames().isEmpty());
}

TEST_F(RegistryTest, ParserRejectsWhatIsNotARegistryFile)
{
    // The second member is a part of the expected message: the number of the offending line, or a
    // word for faults of the bytes as a whole. dword:12 fails because eight digits are needed. The
    // NUL case gives its length, 12, because a plain C string would end before that byte. \xC3
    // opens a two-byte UTF-8 sequence that the quote does not complete.
    struct Case {
        QByteArray bytes;
        const char *why;
    } cases[] = {
        {"\"x\"=\"1\"\n", "line 1"},
        {"[A]\nname=\"1\"\n", "line 2"},
        {"[A]\n\"n\"=\"open\n", "line 2"},
        {"[A]\n\"n\"=dword:12\n", "line 2"},
        {"[A]\n\"n\"=dword:zzzzzzzz\n", "line 2"},
        {"[A]\n\"n\"=\"a\" trailing\n", "line 2"},
        {"[A]\n\"n\"=\"bad \\q escape\"\n", "line 2"},
        {"[A\n", "line 1"},
        {"[\\]\n", "line 1"},
        {"[A]\n\"\"=\"x\"\n", "line 2"},
        {QByteArray("[A]\n\"x\"=\"1\"\0", 12), "NUL"},
        {"[A]\n\"x\"=\"\xC3\"\n", "UTF-8"},
    };
    for (const Case &c : cases) {
        QString why;
        EXPECT_FALSE(platform::RegistryData::parse(c.bytes, &why).has_value()) << c.bytes.toStdString();
        EXPECT_TRUE(why.contains(c.why)) << why.toStdString();
    }
    QString why;
    // What the parser lets pass: CRLF line ends, comments, blank lines, blanks around names and
    // the equals sign, upper case hex digits, a repeated value and a repeated section.
    const auto ok = platform::RegistryData::parse("; c\r\n\r\n  [A]  \r\n \"x\" = dword:0000000A \r\n@=\"d\"\r\n"
                                                  "\"X\"=\"dup\"\r\n[a\\b]\r\n[A]\r\n\"y\"=\"\"\r\n",
                                                  &why);
    ASSERT_TRUE(ok.has_value()) << why.toStdString();
    // The second [A] continues the first, so the keys are A and a\b.
    ASSERT_EQ(ok->keys().size(), 2);
    EXPECT_EQ(ok->findKey(u"A")->values.size(), 3); // x, @ and y; the duplicate X is dropped
    // The first x wins over the later X: 0000000A is 10, while "dup" would have been a text.
    EXPECT_EQ(ok->findKey(u"A")->value(u"x")->number, 10);
    EXPECT_EQ(ok->childNames(u"a"), QStringList("b"));
    // a\b belongs below the A that came first, so the root has a single child in that spelling.
    EXPECT_EQ(ok->childNames(u""), QStringList("A"));
}

TEST_F(RegistryTest, DamagedFileReadsEmptyAndIsKept)
{
    // A readable value stands before the bad fourth line. It must not be picked out: the file
    // counts as a whole or not at all.
    const QByteArray damaged = "; Kavor registry\n[SOFTWARE\\Kavor]\n\"Good\"=\"1\"\ngarbage here\n";
    writeAll(file(RootKey::HKEY_CURRENT_USER), damaged);
    TRegistry reg(RootKey::HKEY_CURRENT_USER);
    EXPECT_FALSE(reg.KeyExists("SOFTWARE\\Kavor"));
    EXPECT_TRUE(reg.lastError().contains("line 4")) << reg.lastError().toStdString();
    // Opening without create finds no key. With create it starts afresh and succeeds, yet
    // lastError() still names the .damaged copy, so a caller can tell the user where the old
    // contents are.
    EXPECT_FALSE(reg.OpenKey("SOFTWARE\\Kavor", false));
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Kavor", true)) << reg.lastError().toStdString();
    EXPECT_TRUE(reg.lastError().contains(".damaged")) << reg.lastError().toStdString();
    EXPECT_EQ(readAll(file(RootKey::HKEY_CURRENT_USER) + ".damaged"), damaged);
    ASSERT_TRUE(reg.WriteString("New", "2"));
    EXPECT_EQ(reg.GetValueNames(), QStringList("New"));
    EXPECT_TRUE(reg.lastError().isEmpty());

    // A folder in place of the file: nothing is read, nothing written over.
    QFile::remove(file(RootKey::HKEY_CLASSES_ROOT));
    // The entry x inside shows afterwards that the folder was neither removed nor replaced.
    ASSERT_TRUE(QDir().mkpath(file(RootKey::HKEY_CLASSES_ROOT) + "/x"));
    TRegistry cls(RootKey::HKEY_CLASSES_ROOT);
    EXPECT_FALSE(cls.OpenKey(".pr3", true));
    EXPECT_FALSE(cls.lastError().isEmpty());
    EXPECT_TRUE(QFileInfo(file(RootKey::HKEY_CLASSES_ROOT) + "/x").isDir());
}

TEST_F(RegistryTest, TwoProcessesWritingLoseNothing)
{
    constexpr int kProcesses = 3;
    constexpr int kValues = 30;
    pid_t pids[kProcesses];
    for (int p = 0; p < kProcesses; ++p) {
        // Every child builds its own TRegistry after the fork, so the processes share nothing but
        // the file.
        pids[p] = fork();
        ASSERT_GE(pids[p], 0);
        if (pids[p] == 0) {
            TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
            // All children create the same key at about the same time, which is the race that
            // could give two sections.
            bool ok = reg.OpenKey("SOFTWARE\\KAVOR\\QVT\\UpdatedApplications", true);
            // Name and number both tell the writer: P2_V7 holds 2007. A value that is lost or
            // mixed up can be traced to its process.
            for (int v = 0; ok && v < kValues; ++v)
                ok = reg.WriteInteger(QStringLiteral("P%1_V%2").arg(p).arg(v), p * 1000 + v);
            // _exit() ends the child on the spot. A normal return would run the fixture's
            // destructors and the remaining tests in the child as well.
            _exit(ok ? 0 : 1);
        }
    }
    // Every child has to be over before the file is read, or values still being written would look
    // lost.
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly("SOFTWARE\\KAVOR\\QVT\\UpdatedApplications"));
    // 3 processes with 30 values each give 90. A process storing an outdated copy over the file
    // would lower that number.
    EXPECT_EQ(reg.GetValueNames().size(), kProcesses * kValues);
    for (int p = 0; p < kProcesses; ++p)
        for (int v = 0; v < kValues; ++v)
            EXPECT_EQ(reg.ReadInteger(QStringLiteral("p%1_v%2").arg(p).arg(v), -1), p * 1000 + v);
    // Only one key section although every process created it.
    EXPECT_EQ(readAll(file(RootKey::HKEY_LOCAL_MACHINE)).count("[SOFTWARE"), 1);
}

} // namespace
