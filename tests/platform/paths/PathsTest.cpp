/*
 * Tests the conversion between stored paths, written with backslashes and in any letter case, and
 * real paths on a case-sensitive file system. The fixture provides a temporary program folder and
 * home. Tests create files in known spellings, then check what the functions find, create or fall
 * back to. Several tests change environment variables or permissions, so the order of steps inside
 * a test matters.
 */
#include "platform/paths/Paths.h"
#include "tests/support/TempProgramDir.h"
#include "tests/support/AsUnprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace platform;
using kavor::test::TempProgramDir;
using kavor::test::asUnprivileged;

class PathsTest : public ::testing::Test {
protected:
    TempProgramDir dir;
    QString prog() const { return dir.programDir(); }
};

TEST_F(PathsTest, ProgramFolderFromTheEnvironmentOrTheExecutable)
{
    EXPECT_EQ(ProgramDir(), prog());
    // The trailing slash must not show up in the answer.
    qputenv("KAVOR_PROGRAM_DIR", (prog() + "/").toLocal8Bit());
    EXPECT_EQ(ProgramDir(), prog());
    qunsetenv("KAVOR_PROGRAM_DIR");
    // With the variable unset, the folder of the running executable is used. The link in /proc is
    // resolved independently here for comparison.
    const QString exe = QFileInfo("/proc/self/exe").canonicalFilePath();
    EXPECT_EQ(ProgramDir(), QFileInfo(exe).path());
    qputenv("KAVOR_PROGRAM_DIR", prog().toLocal8Bit());
}

// Each part of a path is matched against the disk without regard to case, up to the first part
// that does not exist; from there the stored spelling stays, so "data\vonta3\missing\x" becomes
// Data/VONTA3/missing/x. An empty path gives the base folder, while drive and server paths give an
// empty string.
TEST_F(PathsTest, StoredPathsResolveWithoutCase)
{
    dir.writeFile("Data/VONTA3/KrnlVersions.INI", "x");
    dir.writeFile("Data/Šablony/Čtení.txt", "x");
    dir.writeFile("Help/Zambor.chm", "x");
    struct Case {
        QString stored, expected;
    } cases[] = {
        {"Data\\Vonta3\\krnlversions.ini", prog() + "/Data/VONTA3/KrnlVersions.INI"},
        {"DATA/vonta3/KRNLVERSIONS.INI", prog() + "/Data/VONTA3/KrnlVersions.INI"},
        {"data\\ŠABLONY\\čTENÍ.TXT", prog() + "/Data/Šablony/Čtení.txt"},
        {"Data\\\\Vonta3\\", prog() + "/Data/VONTA3"},
        {".\\help\\..\\Help\\zambor.CHM", prog() + "/Help/Zambor.chm"},
        {"Data\\Missing\\New File.INI", prog() + "/Data/Missing/New File.INI"},  // stored spelling kept
        {"data\\vonta3\\missing\\x", prog() + "/Data/VONTA3/missing/x"},
        {"", prog()},
        {"C:\\comm.log", ""},
        {"\\\\server\\share\\x", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResolveStoredPath(prog(), c.stored), c.expected) << c.stored.toStdString();
    EXPECT_EQ(ProgramPath(u"data\\vonta3\\krnlversions.ini"), prog() + "/Data/VONTA3/KrnlVersions.INI");
    // An absolute Linux path ignores the base folder but still has its case corrected.
    EXPECT_EQ(ResolveStoredPath("/nowhere", QString(prog() + "/DATA/vonta3")), prog() + "/Data/VONTA3");
    // "ä" and "Ä" are different names for UpperCaseCz.
    dir.writeFile("Data/ä.txt", "x");
    // As no file matches, the result keeps the stored spelling, as for a missing file.
    EXPECT_EQ(ResolveStoredPath(prog(), u"Data\\Ä.txt"), prog() + "/Data/Ä.txt");
    // When two spellings exist, the exact one wins.
    dir.writeFile("Data/vonta3/other", "x");
    // This has to come last: once Data/vonta3 exists beside Data/VONTA3, the earlier lookups
    // written with "vonta3" would find the new folder.
    EXPECT_EQ(ResolveStoredPath(prog(), u"Data\\vonta3\\other"), prog() + "/Data/vonta3/other");
}

TEST_F(PathsTest, MissingFoldersAreCreatedInTheStoredSpelling)
{
    ASSERT_TRUE(QDir().mkpath(prog() + "/PROJEKTY"));
    const QString made = CreateStoredFolder(prog(), u"projekty\\Nový projekt\\Konfigurace\\");
    EXPECT_EQ(made, prog() + "/PROJEKTY/Nový projekt/Konfigurace");
    EXPECT_TRUE(QFileInfo(made).isDir());
    // Only one folder at the top proves that the existing PROJEKTY was reused and no second
    // "projekty" appeared.
    EXPECT_EQ(QDir(prog()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList("PROJEKTY"));
    dir.writeFile("file", "x");
    // A plain file stands where a folder is needed, so creation fails with an empty result.
    EXPECT_TRUE(CreateStoredFolder(prog(), u"file\\sub").isEmpty());
    EXPECT_TRUE(CreateStoredFolder(prog(), u"D:\\x").isEmpty());
}

TEST_F(PathsTest, RelativePathsToABaseFolder)
{
    struct Case {
        QString base, target, relative;
    } cases[] = {
        {"/p/Projekty", "/p/Projekty/A/x.PR3", "A\\x.PR3"},
        {"/p/Projekty/", "/p/Projekty/x.PR3", "x.PR3"},
        {"/p/Projekty/A", "/p/Jiné/y.PR3", "..\\..\\Jiné\\y.PR3"},
        {"/p/a/b/c", "/p/a", "..\\.."},
        {"/p/a", "/p/a", ""},
        {"/p/a", "relative/x", "relative\\x"},
        {"/p/A", "/p/a/x", "..\\a\\x"}, // Linux names are exact
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ExtractRelativePath(c.base, c.target), c.relative) << c.target.toStdString();
        // Joins base and result again, which must lead back to the target. A relative target was
        // never placed under the base, so it is left out.
        if (c.target.startsWith('/')) {
            EXPECT_EQ(QDir::cleanPath(c.base + "/" + FromStoredPath(c.relative)), QDir::cleanPath(c.target));
        }
    }
}

TEST_F(PathsTest, StoredFormAtTheBoundary)
{
    EXPECT_EQ(FromStoredPath(u"Temp\\$Zambor_OI_INI.TMP"), "Temp/$Zambor_OI_INI.TMP");
    bool ok = false;
    EXPECT_EQ(ToStoredPath(u"Projekty/Řízení/x.PR3", &ok), "Projekty\\Řízení\\x.PR3");
    EXPECT_TRUE(ok);
    // Czech letters convert, as shown above; these characters cannot be stored, and only ok
    // reports that.
    ToStoredPath(u"Projekty/日本/x.PR3", &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(IsWindowsAbsolutePath(u"c:\\comm.log"));
    EXPECT_TRUE(IsWindowsAbsolutePath(u"\\\\srv\\x"));
    // One leading backslash is not enough: it takes a drive letter or two backslashes.
    EXPECT_FALSE(IsWindowsAbsolutePath(u"\\SOFTWARE"));
    EXPECT_FALSE(IsWindowsAbsolutePath(u"Data\\x"));
}

TEST_F(PathsTest, UserFoldersAndFixedLocations)
{
    EXPECT_EQ(UserDataDir(u"Zambor"), dir.homeDir() + "/.local/share/kavor/Zambor");
    EXPECT_EQ(UserStateDir(), dir.homeDir() + "/.local/state/kavor");
    EXPECT_EQ(WindowsLocationDefault(u"c:\\comm.log"), dir.homeDir() + "/.local/state/kavor/comm.log");
    // The ".." is dropped at the top, so the path cannot climb out of the state folder.
    EXPECT_EQ(WindowsLocationDefault(u"C:\\..\\Logs\\a.txt"), dir.homeDir() + "/.local/state/kavor/Logs/a.txt");
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(UserStateDir(), dir.homeDir() + "/.local/state/kavor");
}

TEST_F(PathsTest, WritableFilesMoveToTheUserFolderWhenTheProgramFolderIsReadOnly)
{
    const QString user = dir.homeDir() + "/.local/share/kavor/Zambor";
    dir.writeFile("TEMP/x", "x");
    // The third argument chooses the folder. In the program folder "Temp" matches the existing
    // TEMP; in the user folder nothing matches, so the stored spelling stays.
    EXPECT_EQ(WritablePathIn(prog(), user, true, u"Temp\\$Zambor_OI_INI.TMP"), prog() + "/TEMP/$Zambor_OI_INI.TMP");
    EXPECT_EQ(WritablePathIn(prog(), user, false, u"Temp\\$Zambor_OI_INI.TMP"), user + "/Temp/$Zambor_OI_INI.TMP");
    EXPECT_TRUE(QFileInfo(user).isDir());
    EXPECT_EQ(writableProgramPath(u"Zambor", u"Zambor.INI"), prog() + "/Zambor.INI");
}

TEST_F(PathsTest, ReadOnlyProgramFolderIsDetected)
{
    const QString user = dir.homeDir() + "/.local/share/kavor/Zambor";
    dir.writeFile("TEMP/x", "x");
    // The unprivileged user must still be able to pass through the root folder; only the program
    // folder loses its write permission.
    chmod(QFile::encodeName(dir.root()).constData(), 0755);
    ASSERT_EQ(chmod(QFile::encodeName(prog()).constData(), 0555), 0);
    const QString program = prog();
    // Root may write despite mode 0555, so the checks run without privileges. Each failed check
    // returns its own number, and 0 means that all passed.
    const int result = asUnprivileged([&] {
        if (FolderWritable(program))
            return 1;
        if (writableProgramPath(u"Zambor", u"Zambor.INI") != user + "/Zambor.INI")
            return 2;
        if (ProgramPath(u"temp\\x") != program + "/TEMP/x") // read-only content stays beside the program
            return 3;
        return 0;
    });
    EXPECT_EQ(result, 0);
    // Write permission comes back so that the folder's contents can be deleted afterwards.
    chmod(QFile::encodeName(prog()).constData(), 0755);
}

} // namespace
