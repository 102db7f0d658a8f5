// The Data folder beside the programs: for each family a new project is laid
// out from it without a missing template, and every file the version lists
// name is there and carries the versions the lists give it.
#include "manager/core/newproject/NewProjectLayout.h"
#include "manager/core/project/KernelVersions.h"
#include "outside/common/ZamborCommon.h"
#include "platform/commatext/CommaText.h"
#include "platform/ini/IniFile.h"
#include "tests/support/TempProgramDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The build must define KAVOR_DATA_DIR as a string literal, since QStringLiteral needs one at
// compile time.
const QString kData = QStringLiteral(KAVOR_DATA_DIR);

QString data(const QString &relative) { return QDir(kData).filePath(relative); }

TEST(DataFolder, NewProjectsOfEachFamilyFindAllTheirTemplates)
{
    const struct {
        int type;
        QStringList versions;
    } cases[] = {{0, {"2.10", "2.20"}}, {1, {"1.10", "1.20"}}, {2, {"3.01", "3.02"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(NewProjectKernelVersions(kData, c.type), c.versions);
        for (const QString &version : c.versions) {
            // A fresh folder for each version: every pass uses the same folder and file name, so a
            // shared one would mix the projects.
            kavor::test::TempProgramDir dir;
            TNewProjectRequest r;
            r.DataDir = kData;
            r.DeviceType = c.type;
            r.KernelVersion = version;
            r.ParentFolder = dir.root();
            r.FolderName = "Stanice";
            r.FileName = "Stanice";
            const TNewProjectResult result = LayOutNewProject(r);
            EXPECT_TRUE(result.Complete()) << version.toStdString() << ": "
                                           << (result.Errors + result.MissingTemplates).join(", ").toStdString();
            // For types 0 and 2 the version is read back from the kernel file itself, so a file
            // with the right name but the wrong content fails.
            if (c.type != 1)
                EXPECT_EQ(GetKernelVersionFromS19File(result.KernelFile), version);
            if (!result.PlcFile.isEmpty() && c.type == 0)
                EXPECT_FALSE(GetDataFromS19File(result.PlcFile).isEmpty());
        }
    }
}

// Follows the chain a version number takes: version to section, section to struct and data
// numbers, numbers to a file name, and then the file's own content, which must give the same
// numbers again.
TEST(DataFolder, VersionListsNameFilesWithTheirVersions)
{
    const TIniFile vonta3(data("Vonta3/KrnlVersions.INI"));
    ASSERT_TRUE(vonta3.lastError().isEmpty());
    // 1.00 resolves to the section "Starsi", as checked further down, so the files of that section
    // are covered too.
    for (const QString &version : {QString("2.10"), QString("2.20"), QString("1.00")}) {
        SCOPED_TRACE(version.toStdString());
        const QString section = FindKernelVersionSection(version, vonta3);
        // The GSM call below reuses these three, so the Cfg results must be checked before it.
        quint8 s = 0, d = 0, flags = 0;
        // A missing key reads as 0. With both keys missing the name would become Cfg_0_0.S19.
        const int cs = vonta3.ReadInteger(section, "CFG_StructVersion", 0), cd = vonta3.ReadInteger(section, "CFG_DataVersion", 0);
        GetCfgVersionFromS19File(data(QString("Vonta3/Cfg_%1_%2.S19").arg(cs).arg(cd)), s, d, flags);
        EXPECT_EQ(s, cs);
        EXPECT_EQ(d, cd);
        EXPECT_EQ(flags, 0) << "new projects start without GSM";
        const int gs = vonta3.ReadInteger(section, "GSM_StructVersion", 0), gd = vonta3.ReadInteger(section, "GSM_DataVersion", 0);
        GetGSMVersionFromS19File(data(QString("Vonta3/GSM_%1_%2.S19").arg(gs).arg(gd)), s, d, flags);
        EXPECT_EQ(s, gs);
        EXPECT_EQ(d, gd);
        const QString system = vonta3.ReadString(section, "System");
        // Stops the test here, because an empty name would turn the path below into the folder
        // itself.
        ASSERT_FALSE(system.isEmpty());
        EXPECT_FALSE(GetDataFromS19File(data("Vonta3/" + system)).isEmpty());
    }
    EXPECT_EQ(FindKernelVersionSection("1.00", vonta3), "Starsi");
    QString version, date;
    GetKernelVersionAndDateFromS19File(data("Vonta3/Jadro_2_20.S19"), version, date);
    EXPECT_EQ(version, "2.20");
    EXPECT_EQ(date, "04.11.2014");
    // A backed-up area: the ending of its data file and its description, one item with its blank.
    EXPECT_EQ(platform::SplitCommaText(vonta3.ReadString("2.20", "BDT_13")),
              (QStringList{"_Uziv.S19", "Uživatelská data"}));

    const TIniFile boot(data("Vonta3/BootVersions.INI"));
    // The default is false, so a missing section or key fails the test just as a stored false
    // does.
    EXPECT_TRUE(boot.ReadBool(FindBootVersionSection("1.05", boot), "WritingReadingAreaIsSupported", false));

    const TIniFile qox01(data("QOX01/KrnlVersions.INI"));
    for (const QString &version : {QString("3.01"), QString("3.02")}) {
        const int cd = qox01.ReadInteger(FindKernelVersionSection(version, qox01), "CFG_DataVersion", 0);
        const QByteArray cfg = LoadQOX01DataFromFile(data(QString("QOX01/Cfg_%1.DAT").arg(cd)));
        // Must be an ASSERT: the next check reads byte 0, which an empty array does not have.
        ASSERT_EQ(cfg.size(), 50) << version.toStdString();
        // The cast keeps a byte above 127 from comparing as a negative number where char is
        // signed.
        EXPECT_EQ(quint8(cfg[0]), cd);
    }
}

} // namespace
