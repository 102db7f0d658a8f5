/*
 * Checks what the program enters in the registry at its start: file types, the QVT entry and the
 * list of PLC include folders. Each test calls the registration functions on a temporary program
 * folder and reads the keys back through TRegistry. The functions report through a TRegistryStep,
 * whose ok, error and logLines are checked beside the stored values. The last test redirects the
 * registry folder to a place that cannot be created, to show that failures are reported and later
 * steps still run.
 */
#include "manager/core/startup/StartupRegistry.h"
#include "platform/registry/DesktopEntries.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempProgramDir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Returns "<missing>" for a key that cannot be opened, so that an absent key differs from one
// whose value is empty.
QString defaultValue(RootKey root, const QString &key)
{
    TRegistry reg(root);
    if (!reg.OpenKeyReadOnly(key))
        return QStringLiteral("<missing>");
    return reg.ReadString(QString());
}

TEST(RegisterFileType, WritesTheKeysAndTheDesktopFiles)
{
    kavor::test::TempProgramDir dir;
    const QString exe = QStringLiteral("/opt/my apps/Zambor");
    // Leading dots are reduced to one: "..PR3" is stored under ".PR3".
    const TRegistryStep step = RegisterFileType("..PR3", "Zambor_PR3", "Projekt Zambor", exe, exe + ",1");
    EXPECT_TRUE(step.ok) << step.error.toStdString();
    EXPECT_EQ(defaultValue(RootKey::HKEY_CLASSES_ROOT, "\\.PR3"), "Zambor_PR3");
    EXPECT_EQ(defaultValue(RootKey::HKEY_CLASSES_ROOT, "Zambor_PR3"), "Projekt Zambor");
    EXPECT_EQ(defaultValue(RootKey::HKEY_CLASSES_ROOT, "Zambor_PR3\\DefaultIcon"), exe + ",1");
    // The program path is quoted: a blank in it cannot start another program.
    EXPECT_EQ(defaultValue(RootKey::HKEY_CLASSES_ROOT, "Zambor_PR3\\shell\\open\\command"),
              "\"/opt/my apps/Zambor\" \"%1\"");
    EXPECT_TRUE(QFileInfo::exists(platform::desktop::MimePackagePath("Zambor_PR3")));

    // Without a type name it is made from the extension, "XYZ_auto_file", and without an icon no
    // DefaultIcon key is written.
    EXPECT_TRUE(RegisterFileType("XYZ", "", "Něco", exe, "").ok);
    EXPECT_EQ(defaultValue(RootKey::HKEY_CLASSES_ROOT, ".XYZ"), "XYZ_auto_file");
    EXPECT_EQ(defaultValue(RootKey::HKEY_CLASSES_ROOT, "XYZ_auto_file\\DefaultIcon"), "<missing>");
    // Nothing at all for an empty extension or program.
    EXPECT_TRUE(RegisterFileType("..", "T", "d", exe, "").ok);
    // Skipping counts as success: ok is true although no key is created.
    EXPECT_TRUE(RegisterFileType("ABC", "T2", "d", "", "").ok);
    EXPECT_EQ(defaultValue(RootKey::HKEY_CLASSES_ROOT, "T"), "<missing>");
    EXPECT_EQ(defaultValue(RootKey::HKEY_CLASSES_ROOT, ".ABC"), "<missing>");
}

TEST(StartupRegistry, QvtEntryAndIncludeFolders)
{
    kavor::test::TempProgramDir dir;
    const QString program = dir.programDir() + "/";
    {
        // The block ends this TRegistry before the functions under test open the same key.
        TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(kIncludeDirectoryKey, true));
        ASSERT_TRUE(reg.WriteString(QString(), "/usr/share/a;/usr/Share/B"));
        ASSERT_TRUE(reg.WriteString("PLC_Makra_Kavor", "/srv/makra"));
    }
    EXPECT_TRUE(WriteQvtEntry(program, "https://x.example", true).ok);
    const TRegistryStep inc = MaintainIncludeDirectory(program);
    EXPECT_TRUE(inc.ok);
    // One line covers both system folders, the other the macro folder.
    EXPECT_EQ(inc.logLines.size(), 2);
    TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(kQvtApplicationsKey));
    EXPECT_EQ(reg.ReadString("Zambor"), program + "|https://x.example/software/QVTDefFiles/Zambor2Beta.QVT");
    // Existing items keep their order and spelling; the program's folders follow, then the macro
    // folder, and the list ends in a separator.
    EXPECT_EQ(defaultValue(RootKey::HKEY_LOCAL_MACHINE, kIncludeDirectoryKey),
              "/usr/share/a;/usr/Share/B;" + program + "PLC_INCs/Vonta3/;" + program + "PLC_INCs/Mobr3/;/srv/makra;");
    // A second start changes nothing.
    const TRegistryStep again = MaintainIncludeDirectory(program);
    EXPECT_TRUE(again.ok);
    EXPECT_TRUE(again.logLines.isEmpty());
}

TEST(StartupRegistry, ARefusedWriteSkipsNoOtherStep)
{
    kavor::test::TempProgramDir dir;
    // A registry folder below a plain file can be written by nobody, root included.
    dir.writeFile("blocker", "x");
    const QByteArray saved = qgetenv("KAVOR_REGISTRY_DIR");
    // The checks below are EXPECTs, which do not leave the test on failure, so the saved folder is
    // always put back at the end.
    qputenv("KAVOR_REGISTRY_DIR", dir.programFile("blocker/registry").toLocal8Bit());
    const TRegistryStep qvt = WriteQvtEntry(dir.programDir(), "https://x", false);
    EXPECT_FALSE(qvt.ok);
    EXPECT_FALSE(qvt.error.isEmpty());
    const TRegistryStep inc = MaintainIncludeDirectory(dir.programDir());
    EXPECT_FALSE(inc.ok);
    // The merge was still worked out and reported.
    EXPECT_EQ(inc.logLines.size(), 1);
    qputenv("KAVOR_REGISTRY_DIR", saved);
}

} // namespace
