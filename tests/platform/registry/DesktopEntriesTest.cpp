/*
 * Checks the desktop entries and the MIME package by reading the written files back from a
 * temporary home folder. The first test pins Exec lines and MIME type names as plain string
 * results; the later ones look for such strings inside the files. Tests that register something
 * declare a TempProgramDir first, since the expected paths start at its homeDir(). They then
 * repeat the same call to see Result::changed turn false.
 */
#include "platform/registry/DesktopEntries.h"
#include "tests/support/TempProgramDir.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

using namespace platform::desktop;
using kavor::test::TempProgramDir;

// A file that cannot be opened reads as empty bytes, so a missing file shows up as a failed
// contains() in the caller.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DesktopEntries, ExecLinesFollowTheDesktopEntryRules)
{
    // In these cases the program is quoted every time, an argument only when it holds a space, a
    // semicolon or an apostrophe, or is empty. A percent sign is doubled, as a single one would
    // start a field code such as %f.
    struct Case {
        QString program;
        QStringList args;
        QString field;
        QString exec;
    } cases[] = {
        {"/opt/kavor/Zambor", {}, "%f", "\"/opt/kavor/Zambor\" %f"},
        {"/opt/my apps/Zambor", {"-minimize"}, {}, "\"/opt/my apps/Zambor\" -minimize"},
        {"/opt/a\"b$c`d\\e", {}, {}, "\"/opt/a\\\"b\\$c\\`d\\\\e\""},
        {"/opt/Zambor", {"FindDirInPrjManager-", "100%", "two words", ""}, "%f",
         "\"/opt/Zambor\" FindDirInPrjManager- 100%% \"two words\" \"\" %f"},
        {"/opt/Zambor", {"a;b", "it's"}, {}, "\"/opt/Zambor\" \"a;b\" \"it's\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExecLine(c.program, c.args, c.field), c.exec) << c.exec.toStdString();
    EXPECT_EQ(MimeTypeFor("Zambor_PR3"), "application/x-zambor_pr3");
    // The space and the ů both turn into a dash, which is why the result ends in one.
    EXPECT_EQ(MimeTypeFor("Skupina projektů"), "application/x-skupina-projekt-");
}

TEST(DesktopEntries, FileTypeWritesMimeTypeAndHandlerOnlyWhenChanged)
{
    TempProgramDir dir;
    const QString data = dir.homeDir() + "/.local/share";
    // Here the suffix comes with a dot, in the repeated call without it. Both have to lead to the
    // glob *.pr3, or the repetition would count as a change.
    const Result first = RegisterFileType(".PR3", "Zambor_PR3", "Projekt Zambor", "/opt/kavor dir/Zambor");
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_TRUE(first.changed);
    const QByteArray xml = readAll(data + "/mime/packages/kavor-zambor_pr3.xml");
    EXPECT_TRUE(xml.contains("<mime-type type=\"application/x-zambor_pr3\">")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<glob pattern=\"*.pr3\"/>"));
    EXPECT_TRUE(xml.contains("<comment>Projekt Zambor</comment>"));
    const QByteArray entry = readAll(DesktopFilePath("Zambor_PR3"));
    EXPECT_EQ(DesktopFilePath("Zambor_PR3"), data + "/applications/kavor-zambor_pr3.desktop");
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/kavor dir/Zambor\" %f\n"));
    EXPECT_TRUE(entry.contains("\nMimeType=application/x-zambor_pr3;\n"));
    EXPECT_TRUE(entry.contains("\nName=Projekt Zambor\n"));
    // This file is generated from the package by update-mime-database, so it can be expected only
    // where that tool is installed.
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        EXPECT_TRUE(QFileInfo::exists(data + "/mime/application/x-zambor_pr3.xml"));
    }

    // The same registration again writes nothing.
    const QDateTime stamp = QFileInfo(data + "/mime/packages/kavor-zambor_pr3.xml").lastModified();
    const Result again = RegisterFileType("PR3", "Zambor_PR3", "Projekt Zambor", "/opt/kavor dir/Zambor");
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(QFileInfo(data + "/mime/packages/kavor-zambor_pr3.xml").lastModified(), stamp);
    // A new description rewrites both.
    const Result changed = RegisterFileType("PR3", "Zambor_PR3", "Projekt <Zambor> & spol.", "/opt/Zambor");
    EXPECT_TRUE(changed.ok && changed.changed);
    // The description goes into XML text, so <, > and & must come out as entities or the package
    // would not parse.
    EXPECT_TRUE(readAll(data + "/mime/packages/kavor-zambor_pr3.xml").contains("Projekt &lt;Zambor&gt; &amp; spol."));

    // A suffix of dots alone leaves no letters for a glob, and an empty program leaves nothing to
    // start.
    EXPECT_FALSE(RegisterFileType("...", "X", "d", "/opt/Zambor").ok);
    EXPECT_FALSE(RegisterFileType("PR3", "X", "d", "").ok);
}

TEST(DesktopEntries, FolderCommandAndAutostart)
{
    TempProgramDir dir;
    const Result folder = RegisterFolderCommand("Zambor-PrjManager", "Zambor - Zobrazit v seznamu objektů",
                                                "/opt/Zambor", {"FindDirInPrjManager-"});
    ASSERT_TRUE(folder.ok) << folder.error.toStdString();
    const QByteArray entry = readAll(DesktopFilePath("Zambor-PrjManager"));
    EXPECT_TRUE(entry.contains("\nMimeType=inode/directory;\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/Zambor\" FindDirInPrjManager- %f\n"));
    EXPECT_TRUE(entry.contains(QString("\nName=Zambor - Zobrazit v seznamu objektů\n").toUtf8()));

    const Result start = RegisterAutostart("QVT", "QVT", "/opt/QVT/QVT", {"-minimize"});
    ASSERT_TRUE(start.ok && start.changed);
    EXPECT_EQ(AutostartFilePath("QVT"), dir.homeDir() + "/.config/autostart/kavor-qvt.desktop");
    EXPECT_TRUE(readAll(AutostartFilePath("QVT")).contains("\nExec=\"/opt/QVT/QVT\" -minimize\n"));
    // Same arguments as above, so the existing entry already matches and nothing changes.
    EXPECT_FALSE(RegisterAutostart("QVT", "QVT", "/opt/QVT/QVT", {"-minimize"}).changed);
    EXPECT_TRUE(RemoveAutostart("QVT").changed);
    EXPECT_FALSE(QFileInfo::exists(AutostartFilePath("QVT")));
    // Removing an entry that is already gone reports no change.
    EXPECT_FALSE(RemoveAutostart("QVT").changed);
}

} // namespace
