// Projects over fixture files of each family: the tree, the nodes' files,
// the GSM part, device type changes, saving under another name.
#include "ProjectFixture.h"

#include "manager/core/db/ProjectDB.h"
#include "manager/core/project/ArchiveNames.h"
#include "outside/common/ZamborCommon.h"
#include "shared/util/FileDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

using kavor::test::ProjectFixture;

namespace {

// The pointer is tested before rowCount(), so a null item gives an empty list. Only the direct
// children are listed, in row order; a test that wants a deeper level calls this again on a child.
QStringList childTexts(QStandardItem *item)
{
    QStringList out;
    for (int i = 0; item && i < item->rowCount(); ++i)
        out.append(item->child(i)->text());
    return out;
}

} // namespace

class Projects : public ProjectFixture {
protected:
    // Stanice/<file> with every part folder and file of the fixture present.
    QString makeProject(const QString &fixture, bool cfgWithGsm = false)
    {
        // The copy gets the same name and place whichever fixture is used, so the tests can spell
        // out fixed paths below Projekty/Stanice.
        const QString file = copyFixture(fixture, "Projekty/Stanice/Stanice.PR3");
        writeKernel("Projekty/Stanice/Jadro/Jadro.S19", "2.10");
        writeFile("Projekty/Stanice/Jadro/Jadro.HEX", "hex");
        writeCfg("Projekty/Stanice/Konfigurace/Konfigurace.S19", cfgWithGsm);
        writeFile("Projekty/Stanice/Konfigurace/Konfigurace.DAT", "dat");
        // Written even when cfgWithGsm is false. A project that then shows no GSM node lacks it
        // because of its configuration, not because the folder is missing.
        writeFile("Projekty/Stanice/GSM/GSM.S19", "S9030000FC\r\n");
        writeFile("Projekty/Stanice/PLC/Stanice.HEX", "plc");
        writeFile("Projekty/Stanice/PLC/Stanice.BIN", "plc");
        writeFile("Projekty/Stanice/ZalohovanaData/ZalData.BDT", "");
        return file;
    }
};

// Opens a project of each family inside a group node, checks what the tree shows, and compares the
// project file byte for byte with its state before opening. A changed default or an extra key
// written on opening makes the last comparison fail.
TEST_F(Projects, FamiliesShowTheirPartsAndKeepTheirFiles)
{
    // The parts are written as shownParts() gives them, a nested node with its parent in front, as
    // in "Konfigurace/GSM". The row without a stored type expects type 0, which opening then
    // writes into the file.
    struct Case {
        QString fixture;
        bool gsm;
        int type;
        QString name;
        QStringList parts;
        QByteArray addedLine; // what opening adds to the file
    } cases[] = {
        {"vonta3.PR3", true, 0, "Čerpací stanice Příbram",
         {"Jádro", "Konfigurace", "Konfigurace/GSM", "PLC", "Zálohováná data"}, {}},
        {"vonta3-notype.PR3", false, 0, "Úpravna vody Žďár", {"Jádro", "Konfigurace", "PLC", "Zálohováná data"},
         "DeviceType=0\r\n"},
        {"mobr3.PR3", false, 1, "Mobr stanice", {"Jádro", "PLC"}, {}},
        {"qox01.PR3", false, 2, "QOX stanice", {"Jádro", "Konfigurace", "Zálohováná data"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture.toStdString());
        const QString file = makeProject(c.fixture, c.gsm);
        const QByteArray before = readFile("Projekty/Stanice/Stanice.PR3");
        {
            // Declared before the project, so it is destroyed after it. The project's destructor
            // still has to take its branch out of this node.
            QStandardItem group("skupina");
            TProject project(file, log_.get(), &tree_, &group, true, context());
            EXPECT_EQ(project.Name(), c.name);
            EXPECT_EQ(project.DeviceType(), c.type);
            EXPECT_EQ(project.DeviceTypeName(), DeviceTypeName(c.type));
            EXPECT_EQ(shownParts(project), c.parts);
            EXPECT_EQ(project.ProjectNode()->text(), c.name);
            EXPECT_EQ(project.FolderNode()->text(), "Stanice");
            EXPECT_EQ(project.FolderNode()->data(ImageIndexRole).toInt(), ProjectImages::FolderNode(c.type, true));
            EXPECT_EQ(childTexts(project.ProjectNode()), (QStringList{"Stanice", "Ostatní složky"}));
            EXPECT_EQ(project.SelectedProjectArchive(), ArchiveCurrentName);
            for (TProjectNode *node : project.Nodes())
                EXPECT_TRUE(node->GetFileName().startsWith(path("Projekty/Stanice/"))) << node->Caption().toStdString();
            // The Mobr type (1) keeps its kernel in the HEX file, the other two types in the S19
            // file. makeProject() writes both, so a wrong choice shows in the path and not as a
            // missing file.
            EXPECT_EQ(project.Jadro().GetFileName(),
                      path(c.type == 1 ? "Projekty/Stanice/Jadro/Jadro.HEX" : "Projekty/Stanice/Jadro/Jadro.S19"));
            // The group node took the project's branch and gives it back.
            EXPECT_EQ(group.rowCount(), 1);
        }
        QByteArray expected = before;
        if (!c.addedLine.isEmpty()) {
            // Finds the end of the ProjectName line and steps over its two-byte line break. With
            // "[General]\r\nProjectName=X\r\n" the key starts at 11, the break is at 24 and the
            // new line goes in at 26, directly below the name.
            const int at = expected.indexOf("\r\n", expected.indexOf("ProjectName=")) + 2;
            expected.insert(at, c.addedLine);
        }
        // Read after the project is destroyed, so that anything written on closing is compared as
        // well.
        EXPECT_EQ(readFile("Projekty/Stanice/Stanice.PR3"), expected);
        EXPECT_TRUE(messages_.Lines().isEmpty()) << log().toStdString();
        // The next fixture is built at the same paths and must not find folders of this one.
        QDir(path("Projekty")).removeRecursively();
    }
}

TEST_F(Projects, UnsupportedOrDamagedFilesAreNotOpened)
{
    // A type above the known range, a negative one, one that is not a number, and a file with zero
    // bytes in it. The last array needs its explicit length: without it QByteArray would end at
    // the first zero byte, after 24 bytes.
    for (const QByteArray &bytes :
         {QByteArray("[General]\r\nProjectName=X\r\nDeviceType=7\r\n"), QByteArray("[General]\r\nDeviceType=-1\r\n"),
          QByteArray("[General]\r\nDeviceType=dva\r\n"), QByteArray("[General]\r\nProjectName=X\0\0\r\n", 29)}) {
        writeFile("P/p.PR3", bytes);
        // The constructor itself throws, so no destructor of TProject runs afterwards. The checks
        // below hold it to having left no row in the tree, no changed byte and no further file
        // beside the project.
        EXPECT_THROW(TProject(path("P/p.PR3"), log_.get(), &tree_, nullptr, false, context()), EProjectError);
        EXPECT_EQ(tree_.rowCount(), 0);
        EXPECT_EQ(readFile("P/p.PR3"), bytes);
        EXPECT_EQ(QDir(path("P")).entryList(QDir::Files), QStringList{"p.PR3"});
    }
    copyFixture("badtype.PR3", "Q/badtype.PR3");
    EXPECT_THROW(TProject(path("Q/badtype.PR3"), log_.get(), &tree_, nullptr, true, context()), EProjectError);
}

// Opens the same file with the fifth argument true and then false. Only the first hides parts
// whose folder cannot be found, and neither may write the result back to the file.
TEST_F(Projects, PartsWithoutTheirFolderOrWithWindowsRootsHaveNoNode)
{
    const QString file = copyFixture("windows-root.PR3", "P/W/w.PR3");
    // The one part folder that exists, hence the one node expected from the first opening.
    QDir().mkpath(path("P/W/Konfigurace"));
    const QByteArray before = readFile("P/W/w.PR3");
    {
        TProject project(file, log_.get(), &tree_, nullptr, true, context());
        // Jádro: "D:\..." cannot resolve; PLC: empty root; GSM, backed-up data: no folder.
        EXPECT_EQ(shownParts(project), QStringList{"Konfigurace"});
        EXPECT_EQ(project.Jadro().GetFileName(), QString());
        // The stored root stays readable as it was written even though it leads to no file here.
        // Clearing it would lose the path for the machine it belongs to.
        EXPECT_EQ(project.Jadro().RootPath(), "D:\\Projekty\\Jadro\\");
        // Outside a group nothing is pruned but the device type's parts.
        TProject temp(file, log_.get(), &tree_, nullptr, false, context());
        EXPECT_EQ(shownParts(temp), (QStringList{"Jádro", "Konfigurace", "PLC", "Zálohováná data"}));
    }
    EXPECT_EQ(readFile("P/W/w.PR3"), before);
}

// Paths go in absolute and are stored relative to the project's folder with Windows separators;
// GetFileName() turns them back into absolute ones.
TEST_F(Projects, SetFileNameStoresRelativePathsAndAnEmptyPathHidesThePart)
{
    const QString file = makeProject("vonta3-notype.PR3");
    TProject project(file, log_.get(), &tree_, nullptr, true, context());
    writeFile("Spolecne/PLC/Jiny.HEX", "x");
    project.PLC().SetFileName(path("Spolecne/PLC/Jiny.HEX"));
    EXPECT_EQ(project.PLC().FileName(), "Jiny.HEX");
    // From Projekty/Stanice two levels up reach the common folder, then Spolecne and PLC lead
    // down, which gives "..\\..\\Spolecne\\PLC\\".
    EXPECT_EQ(project.PLC().RootPath(), "..\\..\\Spolecne\\PLC\\");
    EXPECT_EQ(project.ProjectFile().ReadString("PLC", "RootPath"), "..\\..\\Spolecne\\PLC\\");
    EXPECT_EQ(project.PLC().GetFileName(), path("Spolecne/PLC/Jiny.HEX"));
    project.BckData().SetFileName(path("Projekty/Stanice/Data.BDT"));
    // A file directly in the project's folder gets the root ".\\" and not an empty one, because an
    // empty root stands for a part without a folder.
    EXPECT_EQ(project.BckData().RootPath(), ".\\");
    EXPECT_EQ(project.BckData().GetRootDir(), path("Projekty/Stanice") + '/');
    project.Cfg().SetFileName(QString());
    // The default "x" tells a key stored with an empty value from a missing key, which would
    // return "x".
    EXPECT_EQ(project.ProjectFile().ReadString("Konfigurace", "FileName", "x"), "");
    EXPECT_EQ(project.ProjectFile().ReadString("Konfigurace", "RootPath", "x"), "");
    // Opened while the first project still exists, so the changes must already be in the file and
    // not wait for its destructor.
    TProject again(file, log_.get(), &tree_, nullptr, true, context());
    EXPECT_EQ(again.Cfg().RootPath(), "");
    // The Konfigurace folder is still on disk; the emptied path alone hides the part.
    EXPECT_EQ(shownParts(again), (QStringList{"Jádro", "PLC", "Zálohováná data"}));
}

TEST_F(Projects, OtherFoldersSkipTheProjectsNameDotFoldersAndLinks)
{
    const QString file = makeProject("qox01.PR3");
    // A folder with the name of the project's own folder is left out at deeper levels too, and
    // Hluboko below it goes with it.
    QDir().mkpath(path("Projekty/Archiv/Stanice/Hluboko"));
    QDir().mkpath(path("Projekty/Archiv/2004"));
    QDir().mkpath(path("Projekty/.git/objects"));
    QDir().mkpath(path("Projekty/čistírna"));
    QDir().mkpath(path("Projekty/Dokumenty"));
    // The link leads back to Projekty, above itself. A walk that followed it would pass through
    // the same folders again and again.
    ASSERT_EQ(::symlink(path("Projekty").toLocal8Bit().constData(), path("Projekty/Archiv/Smycka").toLocal8Bit().constData()), 0);
    writeFile("Projekty/soubor.txt", "x");
    TProject project(file, log_.get(), &tree_, nullptr, true, context());
    QStandardItem *other = project.OtherFoldersNode();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->text(), "Ostatní složky");
    EXPECT_EQ(other->data(ImageIndexRole).toInt(), 21);
    EXPECT_EQ(other->data(FolderPathRole).value<TFolderPath>().Path, path("Projekty"));
    // In the order of their upper-cased names, as the Windows file system lists them.
    EXPECT_EQ(childTexts(other), (QStringList{"Archiv", "Dokumenty", "čistírna"}));
    QStandardItem *archiv = other->child(0);
    // Stanice and the link Smycka lie in the same folder and must both be absent.
    EXPECT_EQ(childTexts(archiv), QStringList{"2004"});
    EXPECT_EQ(archiv->child(0)->data(FolderPathRole).value<TFolderPath>().Path, path("Projekty/Archiv/2004"));
    EXPECT_EQ(archiv->child(0)->data(ImageIndexRole).toInt(), 22);
    EXPECT_EQ(archiv->child(0)->data(SelectedImageRole).toInt(), 23);
}

TEST_F(Projects, OtherFoldersWalkIsBounded)
{
    const QString file = makeProject("mobr3.PR3");
    QString deep = "Projekty";
    // Builds a single chain d0/d1/.../d11, twelve levels deep, well beyond the limit set below.
    for (int i = 0; i < 12; ++i)
        deep += QStringLiteral("/d%1").arg(i);
    QDir().mkpath(path(deep));
    TProjectContext c = context();
    c.OtherFoldersDepth = 3;
    TProject project(file, log_.get(), &tree_, nullptr, true, c);
    int depth = 0;
    // Steps down through the first child until a node has no rows. The project's own folder is not
    // listed, so the chain is the only branch: with a limit of 3 the nodes are d0, d1 and d2.
    for (QStandardItem *item = project.OtherFoldersNode(); item->rowCount(); item = item->child(0))
        ++depth;
    EXPECT_EQ(depth, 3);
}

// Switching the GSM part on shows its node in all four cases. What differs is whether a template
// is copied, whether the keys are stored and whether the user sees an error.
TEST_F(Projects, GsmPartFollowsTheConfiguration)
{
    // Supplies the data folder with the GSM template that the copied file is compared with below.
    writeDataFolder();
    struct Case {
        const char *what;
        QString kernelVersion; // empty: no kernel file; "bad": unreadable
        bool expectFile;
        bool expectKeys;
        bool expectError;
    } cases[] = {
        {"kernel missing", "", false, false, false},
        {"kernel, section and template", "2.10", true, true, false},
        {"template missing", "2.05", false, true, false},
        {"unreadable kernel", "bad", false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one path and one set of message lists, so files, log lines and error
        // boxes of the previous case must go first.
        QDir(path("P")).removeRecursively();
        messages_.Clear();
        errorBoxes_.clear();
        writeFile("P/S/s.PR3", "[General]\r\nProjectName=S\r\n");
        writeCfg("P/S/Konfigurace/Konfigurace.S19", false);
        if (c.kernelVersion == "bad")
            writeFile("P/S/Jadro/Jadro.S19", "S1 nesmysl\r\n");
        else if (!c.kernelVersion.isEmpty())
            writeKernel("P/S/Jadro/Jadro.S19", c.kernelVersion);
        // Opened with the fifth argument false, so that PLC and the backed-up data stay in the
        // tree although this case makes no folders for them.
        TProject project(path("P/S/s.PR3"), log_.get(), &tree_, nullptr, false, context());
        project.Jadro().SetFileName(path("P/S/Jadro/Jadro.S19"));
        project.Cfg().SetFileName(path("P/S/Konfigurace/Konfigurace.S19"));
        EXPECT_FALSE(project.GSM().Present());
        EXPECT_EQ(shownParts(project), (QStringList{"Jádro", "Konfigurace", "PLC", "Zálohováná data"}));

        project.GSM().SetPresent(true);
        EXPECT_TRUE(project.GSM().Present());
        EXPECT_EQ(shownParts(project),
                  (QStringList{"Jádro", "Konfigurace", "Konfigurace/GSM", "PLC", "Zálohováná data"}));
        EXPECT_TRUE(project.Cfg().TreeNode()->data(ExpandedRole).toBool());
        EXPECT_EQ(QFileInfo::exists(path("P/S/GSM/GSM.S19")), c.expectFile);
        if (c.expectFile) {
            EXPECT_EQ(readFile("P/S/GSM/GSM.S19"), readFile("Data/Vonta3/GSM_3_4.S19"));
        }
        // The default is an empty string here, so "no keys" also matches a key stored empty.
        EXPECT_EQ(project.ProjectFile().ReadString("GSM", "FileName"), c.expectKeys ? "GSM.S19" : "");
        EXPECT_EQ(!errorBoxes_.isEmpty(), c.expectError) << log().toStdString();

        project.GSM().SetPresent(false);
        EXPECT_EQ(shownParts(project), (QStringList{"Jádro", "Konfigurace", "PLC", "Zálohováná data"}));
        // The pointer must be reset together with the removal, otherwise the part would keep the
        // address of a deleted item.
        EXPECT_EQ(project.GSM().TreeNode(), nullptr);
    }
}

// First builds a project from a file that does not exist yet, then deletes the GSM folder and
// opens the project again.
TEST_F(Projects, NewVonta3ProjectGetsItsGsmPartAndAReopenedOneGetsItBack)
{
    writeDataFolder();
    writeKernel("P/Nova/Jadro/Jadro.S19", "2.10");
    writeCfg("P/Nova/Konfigurace/Konfigurace.S19", true);
    const QString file = path("P/Nova/Nova.PR3");
    {
        // As the main window makes a new project: a fresh file, then the parts.
        QStandardItem group("g");
        TProject project(file, log_.get(), &tree_, &group, true, context());
        // The PLC and backed-up data folders do not exist yet, but a fresh project shows those
        // parts all the same. Opening a stored project would hide them.
        EXPECT_EQ(shownParts(project), (QStringList{"Jádro", "Konfigurace", "PLC", "Zálohováná data"}));
        // The kernel is set before the configuration, so its version can already be read when the
        // configuration brings in the GSM part and a template has to be chosen.
        project.Jadro().SetFileName(path("P/Nova/Jadro/Jadro.S19"));
        project.Cfg().SetFileName(path("P/Nova/Konfigurace/Konfigurace.S19"));
        EXPECT_EQ(shownParts(project),
                  (QStringList{"Jádro", "Konfigurace", "Konfigurace/GSM", "PLC", "Zálohováná data"}));
        EXPECT_EQ(readFile("P/Nova/GSM/GSM.S19"), readFile("Data/Vonta3/GSM_3_4.S19"));
    }
    QDir(path("P/Nova/GSM")).removeRecursively();
    // Without these two folders the reopened project would hide PLC and the backed-up data, and
    // the list of parts below would differ for a reason unrelated to GSM.
    QDir().mkpath(path("P/Nova/PLC"));
    QDir().mkpath(path("P/Nova/ZalohovanaData"));
    QStandardItem group("g");
    TProject project(file, log_.get(), &tree_, &group, true, context());
    EXPECT_EQ(shownParts(project), (QStringList{"Jádro", "Konfigurace", "Konfigurace/GSM", "PLC", "Zálohováná data"}));
    // The folder was deleted above, so the file can only be here because opening restored it.
    EXPECT_TRUE(QFileInfo(path("P/Nova/GSM/GSM.S19")).isFile());
}

TEST_F(Projects, ChangingTheDeviceTypeReachesKernelAndParts)
{
    writeFile("P/M/Jadro/Jadro.HEX", "hex");
    const QString file = path("P/M/m.PR3");
    TProject project(file, log_.get(), &tree_, nullptr, false, context());
    project.Jadro().SetFileName(path("P/M/Jadro/Jadro.HEX"));
    // Empties the stored path. The part still comes back with a later device type, because this
    // project was opened without hiding parts that lack a folder.
    project.Cfg().SetFileName(QString());
    project.SetDeviceType(dtMobr3);
    EXPECT_EQ(project.ProjectFile().ReadInteger("General", "DeviceType", -1), 1);
    EXPECT_EQ(shownParts(project), (QStringList{"Jádro", "PLC"}));
    EXPECT_EQ(project.Jadro().DeviceType(), dtMobr3);
    EXPECT_EQ(project.FolderNode()->data(ImageIndexRole).toInt(), 12);
    project.Jadro().RefreshVersion();
    // For this type the version text is the date of the kernel file, cut to its first ten
    // characters.
    EXPECT_EQ(project.Jadro().VersionText(), FileDateText(path("P/M/Jadro/Jadro.HEX")).left(10));
    project.SetDeviceType(dtQOX01);
    EXPECT_EQ(shownParts(project), (QStringList{"Jádro", "Konfigurace", "Zálohováná data"}));
    project.SetDeviceType(dtVonta3);
    EXPECT_EQ(shownParts(project), (QStringList{"Jádro", "Konfigurace", "PLC", "Zálohováná data"}));
    // The first value past the three known types 0, 1 and 2.
    EXPECT_THROW(project.SetDeviceType(3), EProjectError);
}

// The GSM node is a child of the Konfigurace node, and QStandardItem deletes its children with
// itself. Removing the parent must therefore clear the GSM part's pointer as well.
TEST_F(Projects, RemovingTheConfigurationNodeLeavesNoDanglingGsmNode)
{
    const QString file = makeProject("vonta3.PR3", true);
    TProject project(file, log_.get(), &tree_, nullptr, false, context());
    ASSERT_TRUE(project.GSM().TreeNode());
    project.RemoveTreeItem(project.Cfg().TreeNode());
    EXPECT_EQ(project.Cfg().TreeNode(), nullptr);
    EXPECT_EQ(project.GSM().TreeNode(), nullptr);
    EXPECT_FALSE(project.GSM().Present());
    project.GSM().SetPresent(true); // nowhere to hang it: stays absent
    EXPECT_EQ(project.GSM().TreeNode(), nullptr);
    project.GSM().SetPresent(false);
    EXPECT_EQ(shownParts(project), (QStringList{"Jádro", "PLC", "Zálohováná data"}));
}

TEST_F(Projects, VersionsFollowEveryChangeOfTheLiveFile)
{
    const QString file = makeProject("vonta3.PR3", true);
    TProject project(file, log_.get(), &tree_, nullptr, false, context());
    // Row 0 stands for the live file and column 1 for its version; RefreshVersion() replaces the
    // "?" there.
    QStandardItemModel list;
    list.appendRow({new QStandardItem("<Aktuální>"), new QStandardItem("?")});
    project.Jadro().RefreshVersion(&list);
    EXPECT_EQ(project.Jadro().VersionText(), "2.10");
    EXPECT_EQ(project.Jadro().KernelDate(), "10.05.2004");
    EXPECT_EQ(list.item(0, 1)->text(), "2.10");
    // A second save within the same two seconds is still seen.
    QFile kernel(path("Projekty/Stanice/Jadro/Jadro.S19"));
    // Taken before the rewrite, as the base for the time that is set by hand below.
    const QDateTime first = QFileInfo(kernel).lastModified();
    writeKernel("Projekty/Stanice/Jadro/Jadro.S19", "2.20");
    // setFileTime() needs an open file. ReadWrite does not truncate, so the newly written kernel
    // stays intact.
    ASSERT_TRUE(kernel.open(QIODevice::ReadWrite));
    // Puts the new file exactly one second after the old one, whatever the clock did between the
    // two writes. A comparison in steps of two seconds could miss the change and keep "2.10".
    ASSERT_TRUE(kernel.setFileTime(first.addSecs(1), QFileDevice::FileModificationTime));
    kernel.close();
    project.Jadro().RefreshVersion();
    EXPECT_EQ(project.Jadro().VersionText(), "2.20");

    project.PLC().RefreshVersion();
    EXPECT_EQ(project.PLC().VersionText(),
              prjfiles::VersionDateText(QFileInfo(path("Projekty/Stanice/PLC/Stanice.HEX")).lastModified()));
    // Stanice.BIN stays in the folder but does not count: the PLC version follows the HEX file
    // that the part names.
    QFile::remove(path("Projekty/Stanice/PLC/Stanice.HEX"));
    QFile::remove(path("Projekty/Stanice/Jadro/Jadro.S19"));
    project.PLC().RefreshVersion();
    // The version and date read earlier must be dropped, not kept, once the file is gone.
    project.Jadro().RefreshVersion();
    EXPECT_EQ(project.PLC().VersionText(), "Není");
    EXPECT_EQ(project.Jadro().VersionText(), "Není");
    EXPECT_EQ(project.Jadro().KernelDate(), "");
}

TEST_F(Projects, TemporaryProjectMovesUnderTheDeviceNodeAndLeavesWithIt)
{
    QDir().mkpath(path("Temp"));
    // On the heap because the model takes ownership with appendRow().
    QStandardItem *device = new QStandardItem("Připojené zařízení");
    tree_.appendRow(device);
    {
        TVonta3Tree temp(path("Temp/$Vonta3$.PR3"), log_.get(), &tree_, nullptr, false, context());
        ASSERT_EQ(tree_.rowCount(), 2);
        EXPECT_EQ(temp.FolderNode()->text(), "Nový projekt");
        EXPECT_EQ(temp.FolderNode()->data(ImageIndexRole).toInt(), 6);
        EXPECT_EQ(temp.ProjectNode(), nullptr);
        EXPECT_EQ(temp.OtherFoldersNode(), nullptr);
        EXPECT_EQ(temp.ProjectFile().ReadInteger("General", "DeviceType", -1), 0);
        // takeRow() releases the items without deleting them, so the project's pointer to its
        // folder node stays valid under the new parent.
        device->appendRow(tree_.takeRow(temp.FolderNode()->row()));
        EXPECT_EQ(tree_.rowCount(), 1);
        EXPECT_EQ(device->rowCount(), 1);
        temp.SetName("Vonta03 - stanice 12");
        EXPECT_EQ(device->child(0)->text(), "Vonta03 - stanice 12");
    }
    // The project's destructor removes its node from the parent it has now, not from the top level
    // where it was created. The device node itself stays.
    EXPECT_EQ(device->rowCount(), 0);
    EXPECT_EQ(tree_.rowCount(), 1);
}

TEST_F(Projects, SaveAsSwitchesOnlyWhenTheCopySucceeded)
{
    const QString file = makeProject("vonta3.PR3", true);
    TProject project(file, log_.get(), &tree_, nullptr, true, context());
    ASSERT_TRUE(project.Database());
    // makeProject() writes no MDB file, so this one came from the project. Its bytes are the
    // reference for the copy made later.
    const QByteArray db = readFile("Projekty/Stanice/Stanice.MDB");
    EXPECT_FALSE(db.isEmpty());
    const QString kernel = project.Jadro().GetFileName();

    writeFile("Soubor", "x"); // a file where the folder should be
    EXPECT_FALSE(project.SaveAs(path("Soubor/Kopie.PR3")));
    EXPECT_EQ(project.FileName(), file);
    // Renaming after the failed save shows where the project writes now: it must still be the old
    // file.
    project.SetName("Po chybě");
    EXPECT_EQ(TIniFile(file).ReadString("General", "ProjectName"), "Po chybě");
    EXPECT_FALSE(QFileInfo::exists(path("Soubor/Kopie.PR3")));

    QDir().mkpath(path("Jinde"));
    ASSERT_TRUE(project.SaveAs(path("Jinde/Kopie.PR3")));
    EXPECT_EQ(project.FileName(), path("Jinde/Kopie.PR3"));
    EXPECT_EQ(project.Jadro().GetFileName(), kernel);
    // The copy lies one folder away, so the stored root is recalculated from "Jadro\\" while the
    // absolute kernel path stays the same. The parts are not copied.
    EXPECT_EQ(project.Jadro().RootPath(), "..\\Projekty\\Stanice\\Jadro\\");
    EXPECT_EQ(TIniFile(path("Jinde/Kopie.PR3")).ReadString("Jádro", "RootPath"), "..\\Projekty\\Stanice\\Jadro\\");
    EXPECT_EQ(TIniFile(file).ReadString("Jádro", "RootPath"), "Jadro\\");
    EXPECT_EQ(readFile("Jinde/Kopie.MDB"), db);
    ASSERT_TRUE(project.Database());
    EXPECT_EQ(project.Database()->FileName(), path("Jinde/Kopie.MDB"));
    project.SetName("Kopie");
    EXPECT_EQ(TIniFile(path("Jinde/Kopie.PR3")).ReadString("General", "ProjectName"), "Kopie");
    // The later rename must reach the copy only; the old file keeps the name it got after the
    // failed save.
    EXPECT_EQ(TIniFile(file).ReadString("General", "ProjectName"), "Po chybě");
    // The copy opens with its parts where they were.
    TProject reopened(path("Jinde/Kopie.PR3"), log_.get(), &tree_, nullptr, true, context());
    EXPECT_EQ(shownParts(reopened), shownParts(project));
}

TEST_F(Projects, AnInterruptedSaveLeavesTheOldFile)
{
    const QString file = makeProject("qox01.PR3");
    writeFile("Cil/Cil.PR3", "[General]\r\nProjectName=Starý obsah\r\n");
    const QByteArray old = readFile("Cil/Cil.PR3");
    TProject project(file, log_.get(), &tree_, nullptr, false, context());

    // The process ends between the temporary file and the rename.
    EXPECT_EXIT(
        {
            prjfiles::SetCopyFaultHook([](const QString &) -> bool { ::_exit(3); });
            project.SaveAs(path("Cil/Cil.PR3"));
        },
        ::testing::ExitedWithCode(3), "");
    // EXPECT_EXIT runs its block in a child process, so the hook set there does not exist here.
    // Exit code 3 shows that the hook was reached, and _exit() ran no destructors that could have
    // tidied up.
    EXPECT_EQ(readFile("Cil/Cil.PR3"), old);

    // A failure at the same place: the old file, no temporary file left.
    prjfiles::SetCopyFaultHook([](const QString &) { return false; });
    EXPECT_FALSE(project.SaveAs(path("Cil/Cil.PR3")));
    // The hook is shared by the whole process. Left in place, it would make the save below and
    // those of later tests fail.
    prjfiles::SetCopyFaultHook({});
    EXPECT_EQ(readFile("Cil/Cil.PR3"), old);
    EXPECT_EQ(project.FileName(), file);
    // Only the interrupted process may have left its temporary file behind.
    EXPECT_EQ(QDir(path("Cil")).entryList({"*.PR3"}, QDir::Files | QDir::Hidden), QStringList{"Cil.PR3"});
    // The same target as in the two failed attempts; now the old content is replaced.
    ASSERT_TRUE(project.SaveAs(path("Cil/Cil.PR3")));
    EXPECT_EQ(TIniFile(path("Cil/Cil.PR3")).ReadString("General", "ProjectName"), "QOX stanice");
    EXPECT_EQ(project.Jadro().GetFileName(), path("Projekty/Stanice/Jadro/Jadro.S19"));
}
