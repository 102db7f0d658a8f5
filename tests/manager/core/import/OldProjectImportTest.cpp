// Import of an old project end to end: the paths of the old file, the laid
// out folder, the keys of the new project file, the archives of one date and
// the archive row, an import without a PLC file, importing twice, and the
// failures that end an import without its success line.
#include "tests/manager/core/import/support/ImportFixture.h"

#include "manager/core/project/ArchiveNames.h"
#include "platform/commatext/CommaText.h"
#include "manager/core/project/ProjectFiles.h"
#include "outside/common/ZamborCommon.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFileInfo>

using kavor::test::ImportFixture;

namespace {

class Import : public ImportFixture {
protected:
    // Runs Check and, only if it agrees, Run on the same importer with a fixed clock. A false
    // result does not tell which of the two refused, so callers look at the boxes, the log or the
    // files.
    bool run(const TOldProject &old, const QDateTime &date)
    {
        TOldProjectImport import(*host_, log_.get());
        import.SetClock([date] { return date; });
        return import.Check(old) && import.Run(old);
    }
    // The seconds are always 37, yet archive names stop at the minute: at(5, 9, 5) becomes
    // "2024_03_05-09_05".
    static QDateTime at(int day, int hour, int minute) { return QDateTime(QDate(2024, 3, day), QTime(hour, minute, 37)); }
    // The entries of the project's archive list: key -> items.
    static QMap<QString, QStringList> rows(const TIniFile &pr3)
    {
        // QMap sorts by key, so keys() does not depend on the order in the file.
        QMap<QString, QStringList> out;
        for (const QString &key : pr3.ReadSection("ListOfArchives"))
            out.insert(key, platform::SplitCommaText(pr3.ReadString("ListOfArchives", key)));
        return out;
    }
    // Lists folders along with files, sorted by name, so an archive folder shows up beside the
    // copies. A folder that does not exist gives an empty list.
    static QStringList files(const QString &folder)
    {
        QStringList out = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        return out;
    }
};

TEST_F(Import, TheOldFileProposesNameProjectAndFullPaths)
{
    const TOldProject old = ReadOldProject(writeOldProject());
    EXPECT_EQ(old.OldFile, path("Stare/Stanice.CFG"));
    EXPECT_EQ(old.Name, "Stanice");
    EXPECT_EQ(old.ProjectFile, path("Stare/Stanice.PR3"));
    // The old file says "jadro\KRNL.S19"; the result carries the spelling found on disk, since a
    // case-sensitive file system would not open the other one.
    EXPECT_EQ(old.KernelFile, path("Stare/Jadro/krnl.s19"));
    // "..\Spolecne\cfg.s19" is resolved from the folder of the old file, one level up from
    // "Stare".
    EXPECT_EQ(old.CfgFile, path("Spolecne/Cfg.S19"));
    EXPECT_EQ(old.PlcFile, path("Stare/plc/Program.HEX"));

    writeFile("Stare/Win.CFG", "[Program]\r\nFile=C:\\VONTA3\\jadro.s19\r\n");
    const TOldProject windows = ReadOldProject(path("Stare/Win.CFG"));
    // A path with a drive letter is not joined to the old file's folder and keeps its backslashes.
    EXPECT_EQ(windows.KernelFile, "C:\\VONTA3\\jadro.s19");
    EXPECT_TRUE(windows.PlcFile.isEmpty());
}

TEST_F(Import, AnImportLaysOutCopiesArchivesAndOpensANewGroup)
{
    TOldProject old = ReadOldProject(writeOldProject());
    // The target lies outside "Stare", so each file found there must have been copied. The
    // accented letters also pass through folder names and the project file.
    old.ProjectFile = path("Nove/Čerpadlo/Čerpadlo.PR3");
    old.Name = "Čerpací stanice";
    ASSERT_TRUE(run(old, at(5, 9, 5))) << log().toStdString();

    const QString pr = "Nove/Čerpadlo/";
    // Kernel and configuration get fixed names in the new project whatever the source was called,
    // while the PLC files keep theirs.
    EXPECT_EQ(readFile(pr + "Jadro/Jadro.S19"), readFile("Stare/Jadro/krnl.s19"));
    EXPECT_EQ(readFile(pr + "Konfigurace/Konfigurace.S19"), readFile("Spolecne/Cfg.S19"));
    // The old file names only Program.HEX; its AWL and SYM neighbours are copied too. The dated
    // folder is the archive made in the same run.
    EXPECT_EQ(files(path(pr + "PLC")), (QStringList{"2024_03_05-09_05", "Program.AWL", "Program.HEX", "Program.SYM"}));
    EXPECT_TRUE(QFileInfo(path(pr + "ZalohovanaData")).isDir());

    const TIniFile pr3(path(pr + "Čerpadlo.PR3"));
    EXPECT_EQ(pr3.ReadString("General", "ProjectName"), "Čerpací stanice");
    EXPECT_EQ(pr3.ReadInteger("General", "DeviceType", -1), 0);
    EXPECT_EQ(pr3.ReadString("Jádro", "FileName"), "Jadro.S19");
    EXPECT_EQ(pr3.ReadString("Jádro", "RootPath"), "Jadro\\");
    EXPECT_EQ(pr3.ReadString("Konfigurace", "FileName"), "Konfigurace.S19");
    EXPECT_EQ(pr3.ReadString("PLC", "FileName"), "Program.HEX");
    EXPECT_EQ(pr3.ReadString("PLC", "RootPath"), "PLC\\");

    // One date for every archive and the row.
    const QString name = "2024_03_05-09_05";
    const QString comment = "Projekt byl naimportován z programu \"Vonta03\"";
    for (const char *part : {"Jadro", "Konfigurace", "PLC"})
        EXPECT_TRUE(QFileInfo(path(pr + part + "/" + name)).isDir()) << part;
    // "2.10" comes from the header of the kernel file that writeOldProject makes, not from the old
    // project's text.
    EXPECT_EQ(platform::SplitCommaText(pr3.ReadString("Jádro_ARC", name)), (QStringList{"2.10", comment}));
    EXPECT_EQ(platform::SplitCommaText(pr3.ReadString("PLC_ARC", name)).value(1), comment);
    const auto list = rows(pr3);
    ASSERT_EQ(list.keys(), QStringList{name});
    const QStringList row = list.value(name);
    // Stops here on a short row, because the lines below index up to row[5].
    ASSERT_EQ(row.size(), 6);
    EXPECT_EQ(row[0], "2.10");
    EXPECT_EQ(row[2], "Není"); // no GSM
    EXPECT_NE(row[3], "Není"); // the PLC's archive
    EXPECT_EQ(row[4], "Není"); // no backed-up data
    EXPECT_EQ(row[5], comment);

    // The group holds only the project, under the default name.
    ASSERT_TRUE(host_->group);
    EXPECT_EQ(host_->group->ProjectCount(), 1);
    EXPECT_EQ(host_->group->Name(), "Nová skupina projektů");
    EXPECT_EQ(host_->lastGroupFile, path("program/Temp/$NewProjectGroup.GR3"));
    EXPECT_EQ(host_->recent, QStringList{path(pr + "Čerpadlo.PR3")});
    // An exact count: adding or removing a ProcessEvents call during an import changes it.
    EXPECT_EQ(host_->pumped, 3);
    EXPECT_EQ(host_->archives.rowCount(), 2); // the row and "<Aktuální>"
    EXPECT_TRUE(log().contains("Zahájen import projektu ze souboru: " + path("Stare/Stanice.CFG")));
    EXPECT_TRUE(log().contains("Import projektu \"Čerpací stanice\" byl úspěšně dokončen."));
    EXPECT_TRUE(errorBoxes_.isEmpty()) << errorBoxes_.join("\n").toStdString();
}

TEST_F(Import, WithoutAPlcFileThePlcIsNotArchivedAndTheRowSaysNeni)
{
    // Two ways to have no PLC: no [PLC] section at all, and a section naming a file that is not on
    // disk.
    const QList<QString> plcs{QString(), QStringLiteral("PLC\\Chybi.HEX")};
    for (const QString &plc : plcs) {
        SCOPED_TRACE(plc.toStdString());
        TOldProject old = ReadOldProject(writeOldProject(plc));
        old.ProjectFile = path("Bez/Bez.PR3");
        // An existing project would raise a second question, and only one answer is queued.
        QFile::remove(old.ProjectFile);
        answer({CzMrYes});
        ASSERT_TRUE(run(old, at(6, 10, 0))) << log().toStdString();
        EXPECT_TRUE(asked_.last().startsWith("Importovaný soubor s PLC nebyl nalezen."));
        const TIniFile pr3(old.ProjectFile);
        EXPECT_EQ(pr3.ReadString("PLC", "FileName"), "");
        EXPECT_TRUE(pr3.ReadSection("PLC_ARC").isEmpty());
        EXPECT_TRUE(files(path("Bez/PLC")).isEmpty()); // nothing copied from the old folder
        EXPECT_EQ(rows(pr3).value("2024_03_06-10_00").value(3), "Není");
        // Drop the group holding this project before its folder is deleted. The null pointer also
        // lets the "No" case below prove that no new group was opened.
        host_->group.reset();
        QDir(path("Bez")).removeRecursively();
    }
    // "No" stops before anything is made.
    const TOldProject old = ReadOldProject(writeOldProject(QString()));
    answer({CzMrNo});
    EXPECT_FALSE(run(old, at(6, 10, 0)));
    EXPECT_FALSE(QFileInfo::exists(old.ProjectFile));
    EXPECT_FALSE(host_->group);
}

TEST_F(Import, ImportingTwiceAsksAndReplacesTheProjectWithNewArchives)
{
    const TOldProject old = ReadOldProject(writeOldProject());
    ASSERT_TRUE(run(old, at(5, 9, 5)));
    // New content and version 2.20 replace the bytes 0x22 and version 2.10, so the checks can tell
    // which import a copy came from.
    MakeS19FileWithHeader(path("Stare/Jadro/krnl.s19"), QByteArray(48, '\x33'),
                          KernelS19Header(QStringLiteral("2.20"), QStringLiteral("01.02.2013")));

    answer({CzMrNo}); // an existing project stays unless the user agrees
    EXPECT_FALSE(run(old, at(7, 14, 30)));
    EXPECT_TRUE(asked_.last().startsWith("Projekt \"" + old.ProjectFile + "\" již existuje."));
    // After "No" the project still has the kernel of the first import, which now differs from the
    // source.
    EXPECT_NE(readFile("Stare/Jadro/Jadro.S19"), readFile("Stare/Jadro/krnl.s19"));

    answer({CzMrYes});
    ASSERT_TRUE(run(old, at(7, 14, 30))) << log().toStdString();
    EXPECT_EQ(readFile("Stare/Jadro/Jadro.S19"), readFile("Stare/Jadro/krnl.s19"));
    const TIniFile pr3(old.ProjectFile);
    // Only the new row is left: the project file is started afresh, although the folder of the
    // earlier archive stays on disk.
    EXPECT_EQ(rows(pr3).keys(), QStringList{"2024_03_07-14_30"});
    EXPECT_EQ(rows(pr3).value("2024_03_07-14_30").value(0), "2.20");
    EXPECT_EQ(pr3.ReadSection("Jádro_ARC"), QStringList{"2024_03_07-14_30"});
    EXPECT_TRUE(QFileInfo(path("Stare/Jadro/2024_03_05-09_05")).isDir()); // the old archive's files stay
    EXPECT_EQ(host_->group->ProjectCount(), 1);
    // The PLC folder of the old file is the new project's own "PLC" (other
    // case): the copies onto themselves are skipped.
    EXPECT_EQ(QDir(path("Stare/plc")).entryList(QDir::Files).size(), 3);
    // Relies on a case-sensitive file system, where "PLC" would be a second folder beside "plc".
    EXPECT_FALSE(QFileInfo::exists(path("Stare/PLC")));
}

TEST_F(Import, MissingSourcesStopBeforeAnythingIsMade)
{
    const TOldProject good = ReadOldProject(writeOldProject());
    // The member pointer lets one loop spoil a different path in each pass.
    struct Case {
        QString TOldProject::*field;
        const char *box;
    };
    const Case cases[] = {
        {&TOldProject::KernelFile, "Importovaný soubor s Jádrem nebyl nalezen. Import nemůže začít!"},
        {&TOldProject::CfgFile, "Importovaný soubor s Konfiguraci nebyl nalezen. Import nemůže začít!"},
    };
    for (const Case &c : cases) {
        // Starts from the good project each time, so exactly one source is missing.
        TOldProject old = good;
        old.*c.field = path("Stare/nic.S19");
        answer({CzMrOk});
        EXPECT_FALSE(run(old, at(5, 9, 5)));
        EXPECT_EQ(asked_.last(), c.box);
    }
    EXPECT_FALSE(QFileInfo::exists(good.ProjectFile));
    EXPECT_FALSE(QFileInfo::exists(path("Stare/Konfigurace")));
    // The start line is absent, so the import ended before its work began.
    EXPECT_FALSE(log().contains("Zahájen import"));
}

TEST_F(Import, AFailedCopyEndsTheImportWithoutTheSuccessLine)
{
    const char *targets[] = {"Jadro.S19", "Konfigurace.S19", "Program.SYM"};
    for (const char *target : targets) {
        SCOPED_TRACE(target);
        // The passes share one fixture; without clearing, the box of an earlier pass would break
        // the count of one below.
        messages_.Clear();
        errorBoxes_.clear();
        TOldProject old = ReadOldProject(writeOldProject());
        old.ProjectFile = path("Nove/Nova.PR3");
        const QString wanted = QString::fromLatin1(target);
        // Returning false makes that copy fail. The leading slash matches the whole file name, so
        // "/Jadro.S19" fits ".../Jadro/Jadro.S19" but not a longer name ending the same way.
        prjfiles::SetCopyFaultHook([wanted](const QString &t) { return !t.endsWith("/" + wanted); });
        TOldProjectImport import(*host_, log_.get());
        // Run is called without Check, so the failure can only come from the import itself.
        EXPECT_FALSE(import.Run(old));
        EXPECT_FALSE(log().contains("úspěšně dokončen"));
        ASSERT_EQ(errorBoxes_.size(), 1);
        EXPECT_TRUE(errorBoxes_[0].contains(wanted)) << errorBoxes_[0].toStdString();
        // Holds for the late PLC copy as well: a failed import leaves no project file behind.
        EXPECT_FALSE(QFileInfo::exists(old.ProjectFile));
        EXPECT_FALSE(host_->group); // the open group was left alone
        // The hook outlives the importer. A failed ASSERT above would skip this line, and TearDown
        // then clears it.
        prjfiles::SetCopyFaultHook({});
    }
}

} // namespace
