// The kernel update in the running main window, offscreen, over a fixture
// "Data" folder of carried kernels and a version list, with stand-ins for
// the outside converters: the versions offered, the conversions with their
// versions, and that a refused or failed step leaves the project as it was,
// byte for byte.
#include "manager/core/project/ProjectFiles.h"
#include "manager/ui/views/kernel/Dlg_UpdateKernel.h"
#include "manager/ui/views/kernel/MDI_Jadro.h"
#include "tests/manager/ui/views/node/PartFiles.h"
#include "tests/manager/ui/views/node/ViewWindow.h"
#include "tests/support/ModalAnswer.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

using namespace kavor::test;
using zambor::TMDI_Jadro;
using zambor::TNodeViewKind;

// What a converter stand-in was called with.
struct Conversion {
    int oldStruct, oldData, newStruct, newData;
    QString file, projectFile, projectName;
};

class KernelUpdate : public ViewWindow {
protected:
    void SetUp() override
    {
        ViewWindow::SetUp();
        carriedTime = QDateTime::currentDateTime().addDays(-1);
        dir.writeFile("Data/Vonta3/KrnlVersions.INI",
                      "[Starsi]\r\nCFG_StructVersion=1\r\nCFG_DataVersion=1\r\nGSM_StructVersion=1\r\nGSM_DataVersion=1\r\n"
                      "System=FAT_1.S19\r\n"
                      "[2.00]\r\nCFG_StructVersion=1\r\nCFG_DataVersion=1\r\nGSM_StructVersion=1\r\nGSM_DataVersion=1\r\n"
                      "System=FAT_1.S19\r\n"
                      "[2.10]\r\nCFG_StructVersion=1\r\nCFG_DataVersion=2\r\nGSM_StructVersion=1\r\nGSM_DataVersion=2\r\n"
                      "System=FAT_1.S19\r\n"
                      "[2.20]\r\nCFG_StructVersion=2\r\nCFG_DataVersion=1\r\nGSM_StructVersion=1\r\nGSM_DataVersion=3\r\n"
                      "System=FAT_2.S19\r\n");
        // Carried kernels: any case of the name; a folder and other shapes are no kernels.
        for (const auto &[name, version] : {std::pair{"Jadro_2_05.S19", "2.05"}, {"Jadro_2_10.S19", "2.10"},
                                            {"jadro_2_20.s19", "2.20"}})
            carry("Data/Vonta3/" + QString::fromLatin1(name), QString::fromLatin1(version));
        QDir().mkpath(dir.programFile("Data/Vonta3/Jadro_2_40.S19"));
        dir.writeFile("Data/Vonta3/Jadro_x.S19", "S0030000FC\r\n");
        carry("Data/QOX01/Jadro_1_07.S19", "1.07");
        carry("Data/QOX01/Jadro_1_10.S19", "1.10");
        dir.writeFile("Data/QOX01/KrnlVersions.INI", "[1.00]\r\nCFG_DataVersion=1\r\n[1.10]\r\nCFG_DataVersion=2\r\n");

        WriteProject({"P/Kotelna/Kotelna.PR3", "Kotelna", 0, "S0030000FC\r\n", {}, {}});
        TIniFile(dir.programFile("P/Kotelna/Kotelna.PR3")).WriteString("GSM", "FileName", "GSM.S19");
        TIniFile(dir.programFile("P/Kotelna/Kotelna.PR3")).WriteString("GSM", "RootPath", "GSM\\");
        WriteKernel(file("Jadro/Jadro.S19"), "2.10", "01.02.2011");
        SetTime(file("Jadro/Jadro.S19"), QDateTime::currentDateTime().addDays(-30));
        WriteS19(file("Konfigurace/Konfigurace.S19"), CfgBytes(1, 2, Vonta3CfgLayout::FlagGsm));
        WriteS19(file("GSM/GSM.S19"), CfgBytes(1, 2, 0, 20, 7));
        WriteProject({"P/Vrt/Vrt.PR3", "Vrt", 1, "bin", {}, {}});
        WriteProject({"P/Q/Q.PR3", "Q", 2, "", {}, {}});
        WriteKernel(dir.programFile("P/Q/Jadro/Jadro.S19"), "1.07");
        const QString group = WriteGroup("P/Skupina.GR3", "Skupina", {"Kotelna\\Kotelna.PR3", "Vrt\\Vrt.PR3", "Q\\Q.PR3"});
        Open();
        s->w->OpenProjectGroup(group);
        ASSERT_NE(Group(), nullptr);
        project = Group()->GetProject(0);
        ASSERT_TRUE(project->GSM().HasTreeNode());
        Select(PartNode(project, "Jádro"));
        jadro = qobject_cast<TMDI_Jadro *>(Tree().NodeView(TNodeViewKind::Jadro));
        ASSERT_NE(jadro, nullptr);
        ASSERT_NE(jadro->UpdateKernelDialog(), nullptr);
        ASSERT_EQ(jadro->SelectedRowText(1), "2.10");
        ASSERT_TRUE(jadro->UpdateKernel->isEnabled());
        jadro->SetConverters(converter(cfgCalls, true), converter(gsmCalls, true));
    }
    void TearDown() override
    {
        prjfiles::SetCopyFaultHook({});
        ViewWindow::TearDown();
    }
    QString file(const QString &relative) const { return dir.programFile("P/Kotelna/" + relative); }
    void carry(const QString &relative, const QString &version)
    {
        WriteKernel(dir.programFile(relative), version);
        SetTime(dir.programFile(relative), carriedTime);
    }
    // A stand-in converter: records its call and sets the new versions into
    // the file it was given (or spoils it and refuses).
    TMDI_Jadro::TConverter converter(QList<Conversion> &calls, bool succeeds)
    {
        return [&calls, succeeds](quint8 os, quint8 od, quint8 ns, quint8 nd, const QString &f, const QString &pf,
                                  const QString &pn) {
            calls.append({os, od, ns, nd, f, pf, pn});
            QByteArray data = FileData(f);
            data[0] = char(succeeds ? ns : 0x77);
            data[1] = char(succeeds ? nd : 0x77);
            WriteS19(f, data);
            return succeeds;
        };
    }
    // Runs the update, choosing the version in the dialog (empty: the one preselected).
    void Update(const QString &choose = {})
    {
        ModalAnswer answer([this, choose](QWidget *w) {
            auto *d = qobject_cast<TDlg_UpdateKernel *>(w);
            ASSERT_NE(d, nullptr);
            for (int i = 0; i < d->Versions->count(); ++i)
                offered << d->Versions->item(i)->text();
            preselected = d->Versions->currentItem() ? d->Versions->currentItem()->text() : QString();
            changeLog = d->Butt_ShowChangeLog->isEnabled();
            if (!choose.isEmpty())
                d->Versions->setCurrentItem(d->Versions->findItems(choose, Qt::MatchExactly).value(0));
            d->OkButton->click();
        });
        jadro->UpdateKernel->trigger();
        dialogShown = answer.answered();
    }
    bool Logged(const QString &line) const { return s->log().contains(line); }

    QDateTime carriedTime;
    TProject *project = nullptr;
    TMDI_Jadro *jadro = nullptr;
    QList<Conversion> cfgCalls, gsmCalls;
    QStringList offered;
    QString preselected;
    bool changeLog = false;
    bool dialogShown = false;
};

TEST_F(KernelUpdate, ConvertsAndCopiesTheNewerKernel)
{
    const QByteArray cfgBefore = FileData(file("Konfigurace/Konfigurace.S19"));
    Answer("Opravdu si přejete aktualizovat stávající Jádro verze: \r\n    2.10\r\nnovou verzí: \r\n    2.20", CzMrYes);
    Answer("Pro nové Jádro byla také inovována konfigurace.\r\n", CzMrYes);
    Answer("Pro nové Jádro byla také inovována konfigurace GSM.\r\n", CzMrYes);
    Update();
    ASSERT_TRUE(dialogShown);
    EXPECT_EQ(offered, (QStringList{"2.10", "2.20"}));
    EXPECT_EQ(preselected, "2.20");
    EXPECT_TRUE(changeLog);
    EXPECT_TRUE(rules.isEmpty()) << boxes.join('\n').toStdString();

    // The converters got the versions of the two kernels' sections, each on
    // a copy beside the project's file.
    ASSERT_EQ(cfgCalls.size(), 1);
    EXPECT_EQ((std::vector<int>{cfgCalls[0].oldStruct, cfgCalls[0].oldData, cfgCalls[0].newStruct, cfgCalls[0].newData}),
              (std::vector<int>{1, 2, 2, 1}));
    EXPECT_EQ(QFileInfo(cfgCalls[0].file).absolutePath(), dir.programFile("P/Kotelna/Konfigurace"));
    EXPECT_NE(QFileInfo(cfgCalls[0].file).fileName(), "Konfigurace.S19");
    EXPECT_EQ(cfgCalls[0].projectFile, project->FileName());
    EXPECT_EQ(cfgCalls[0].projectName, "Kotelna");
    ASSERT_EQ(gsmCalls.size(), 1);
    EXPECT_EQ((std::vector<int>{gsmCalls[0].oldStruct, gsmCalls[0].oldData, gsmCalls[0].newStruct, gsmCalls[0].newData}),
              (std::vector<int>{1, 2, 1, 3}));

    // The project now has the new kernel with the carried file's time and
    // the converted files; no copy is left over.
    EXPECT_EQ(Bytes(file("Jadro/Jadro.S19")), Bytes(dir.programFile("Data/Vonta3/jadro_2_20.s19")));
    EXPECT_EQ(QFileInfo(file("Jadro/Jadro.S19")).lastModified(), carriedTime);
    QByteArray cfgAfter = cfgBefore;
    cfgAfter[0] = 2;
    cfgAfter[1] = 1;
    EXPECT_EQ(FileData(file("Konfigurace/Konfigurace.S19")), cfgAfter);
    EXPECT_EQ(FileData(file("GSM/GSM.S19")).left(2), QByteArray("\x01\x03", 2));
    for (const QString &f : Snapshot(dir.programFile("P/Kotelna")).keys())
        EXPECT_FALSE(QFileInfo(f).fileName().startsWith('.')) << f.toStdString();
    EXPECT_EQ(jadro->ArchiveList->item(jadro->ArchiveList->rowCount() - 1, 1)->text(), "2.20");
    EXPECT_EQ(jadro->Lab_ReleaseDate->text(), "15.03.2012");

    // The questions and the log in their order; the new System is told.
    const QStringList log = s->log();
    const QStringList expected = {"Zahájena aktualizace Jádra z verze: 2.10 na verzi: 2.20",
                                  "Zahájena inovace konfigurace", "Inovace konfigurace byla úspěšně dokončena",
                                  "Zahájena inovace konfigurace GSM", "Inovace konfigurace GSM byla úspěšně dokončena",
                                  "Aktualizace Jádra byla úspěšně dokončena."};
    qsizetype at = 0;
    for (const QString &line : expected) {
        at = log.indexOf(line, at);
        EXPECT_GE(at, 0) << line.toStdString();
    }
    EXPECT_TRUE(boxes.filter("Pro nové Jádro byl vyvinut nový systém FAT").size() == 1);
    EXPECT_EQ(boxes.last(), "Aktualizace Jádra byla úspěšně dokončena.");
    EXPECT_EQ(Tree().NodeView(TNodeViewKind::Cfg)->SelectedArchiveName(), "<Aktuální>");
}

// A refused or failed step, at any point, leaves every file of the project
// as it was: the converted copies are dropped with the kernel not copied.
TEST_F(KernelUpdate, ARefusedStepLeavesTheProjectByteIdentical)
{
    const FolderSnapshot before = Snapshot(dir.programFile("P"));

    // The GSM converter refuses after the configuration was converted.
    jadro->SetConverters(converter(cfgCalls, true), converter(gsmCalls, false));
    Answer("Opravdu si přejete aktualizovat", CzMrYes);
    Answer("inovována konfigurace.\r\n", CzMrYes);
    Answer("inovována konfigurace GSM.\r\n", CzMrYes);
    Update("2.20");
    EXPECT_EQ(cfgCalls.size(), 1);
    EXPECT_EQ(gsmCalls.size(), 1);
    EXPECT_TRUE(Logged("Inovace konfigurace GSM nebyla provedena, aktualizace Jádra nemůže pokračovat !"));
    EXPECT_TRUE(Logged("Aktualizace Jádra byla ukončena, soubory projektu zůstaly beze změny."));
    EXPECT_EQ(Snapshot(dir.programFile("P")), before);

    // The user declines the conversion of the configuration.
    Answer("Opravdu si přejete aktualizovat", CzMrYes);
    Answer("inovována konfigurace.\r\n", CzMrNo);
    Update("2.20");
    EXPECT_EQ(cfgCalls.size(), 1);
    EXPECT_EQ(boxes.last(), "Aktualizace Jádra nemůže pokračovat bez inovace konfigurace !");
    EXPECT_EQ(Snapshot(dir.programFile("P")), before);

    // Both converted, then the kernel cannot be copied.
    jadro->SetConverters(converter(cfgCalls, true), converter(gsmCalls, true));
    prjfiles::SetCopyFaultHook([](const QString &target) { return !target.contains("Jadro.S19"); });
    Answer("Opravdu si přejete aktualizovat", CzMrYes);
    Answer("inovována konfigurace.\r\n", CzMrYes);
    Answer("inovována konfigurace GSM.\r\n", CzMrYes);
    Update("2.20");
    EXPECT_EQ(gsmCalls.size(), 2);
    EXPECT_TRUE(Logged("Při kopírování Jádra nastala chyba !"));
    EXPECT_EQ(Snapshot(dir.programFile("P")), before);

    // The first question declined: nothing asked further.
    Answer("Opravdu si přejete aktualizovat", CzMrNo);
    Update();
    EXPECT_EQ(cfgCalls.size(), 2);
    EXPECT_EQ(Snapshot(dir.programFile("P")), before);
    EXPECT_TRUE(rules.isEmpty());
}

// The current version again: copied when the carried file is another one,
// refused when it is the same.
TEST_F(KernelUpdate, TheSameVersionOnlyWhenTheFileDiffers)
{
    Answer("Opravdu si přejete aktualizovat stávající Jádro verze: \r\n    2.10\r\nnovou verzí: \r\n    2.10", CzMrYes);
    Update("2.10");
    EXPECT_TRUE(cfgCalls.isEmpty());
    EXPECT_EQ(QFileInfo(file("Jadro/Jadro.S19")).lastModified(), carriedTime);
    EXPECT_EQ(boxes.last(), "Aktualizace Jádra byla úspěšně dokončena.");

    const FolderSnapshot before = Snapshot(dir.programFile("P"));
    Update("2.10");
    EXPECT_EQ(boxes.last(), "Novější verze jádra není v tuto chvíli k dispozici.\r\nAktualizaci nelze provést.");
    EXPECT_EQ(Snapshot(dir.programFile("P")), before);

    // Nothing of the version or newer carried: no dialog, nothing to update to.
    QFile::remove(dir.programFile("Data/Vonta3/jadro_2_20.s19"));
    QFile::remove(dir.programFile("Data/Vonta3/Jadro_2_10.S19"));
    Update();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(offered, (QStringList{"2.10", "2.20", "2.10", "2.20"}));
    EXPECT_EQ(boxes.last(), "Novější verze jádra není v tuto chvíli k dispozici.\r\nAktualizaci nelze provést.");
}

// A project without its kernel file is offered every carried kernel.
TEST_F(KernelUpdate, AProjectWithoutAKernelIsOfferedEveryKernel)
{
    QFile::remove(file("Jadro/Jadro.S19"));
    project->Jadro().RefreshVersion(jadro->ArchiveList);
    ASSERT_EQ(jadro->SelectedRowText(1), "Není");
    Answer("Opravdu si přejete aktualizovat stávající Jádro verze: \r\n    Není\r\n", CzMrYes);
    Update();
    EXPECT_EQ(offered, (QStringList{"2.05", "2.10", "2.20"}));
    // From the oldest kernels' formats: the conversion is asked for, here declined.
    EXPECT_TRUE(cfgCalls.isEmpty());
    EXPECT_EQ(boxes.last(), "Aktualizace Jádra nemůže pokračovat bez inovace konfigurace !");
    EXPECT_TRUE(rules.isEmpty());
}

TEST_F(KernelUpdate, QOX01AndMobr3)
{
    // A QOX01 kernel is copied without any configuration question; the new
    // version shows also when the old file had the same time.
    SetTime(dir.programFile("P/Q/Jadro/Jadro.S19"), carriedTime);
    TProject *q = Group()->GetProject(2);
    Select(PartNode(q, "Jádro"));
    ASSERT_EQ(jadro->Project(), q);
    ASSERT_EQ(jadro->SelectedRowText(1), "1.07");
    Answer("Opravdu si přejete aktualizovat", CzMrYes);
    Update();
    EXPECT_EQ(offered, (QStringList{"1.07", "1.10"}));
    EXPECT_FALSE(changeLog);
    EXPECT_EQ(Bytes(dir.programFile("P/Q/Jadro/Jadro.S19")), Bytes(dir.programFile("Data/QOX01/Jadro_1_10.S19")));
    EXPECT_EQ(jadro->SelectedRowText(1), "1.10");
    EXPECT_TRUE(cfgCalls.isEmpty());
    EXPECT_EQ(boxes.filter("inovována").size(), 0);

    // A Mobr3 project has no update.
    TProject *vrt = Group()->GetProject(1);
    Select(PartNode(vrt, "Jádro"));
    EXPECT_FALSE(jadro->UpdateKernel->isEnabled());
    jadro->UpdateKernelExecute();
    EXPECT_EQ(boxes.last(), "Pro zařízení: \"Mobr03\" není tato funkce k dispozici.");
}

} // namespace
