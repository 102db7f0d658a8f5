// The project view end to end: the main window on the simulated Vonta3 (and
// QOX01) over a pseudo-terminal writes a whole project into the device and
// reads it back; the device's areas are compared with the project's files,
// the step list's rows with the steps, failures on the way with what they
// leave behind.
#include "manager/core/project/ArchiveNames.h"
#include "manager/core/project/ProjectTree.h"
#include "manager/ui/dialogs/comment/Dlg_EditComment.h"
#include "manager/ui/dialogs/project/Dlg_SelectTasksForWriteReadProject.h"
#include "manager/ui/dialogs/project/Dlg_WritingReadingProject.h"
#include "manager/ui/views/project/MDI_ProjectInfo.h"
#include "tests/manager/ui/views/node/Qox01Window.h"
#include "tests/manager/ui/views/node/Vonta3Window.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

using kavor::test::Eventually;
using kavor::test::FileData;
using kavor::test::Snapshot;
using zambor::TMDI_ProjectInfo;

// The areas the commands opened for writing, in order (but the information
// block, which every part's write brings up to date).
QList<int> writeOpens(const QList<QByteArray> &commands)
{
    QList<int> out;
    // The size check comes first because bytes 1 and 2 are read after it. Byte 1 is the area and
    // byte 2 the mode, and the modes 0x02 and 0x0A count as writing. An area opened twice is
    // listed twice, so a comparison with an expected list also catches repeated writes.
    for (const QByteArray &c : commands)
        if (c.size() >= 3 && c[0] == 'o' && (c[2] == 0x02 || c[2] == 0x0A) && quint8(c[1]) != 14)
            out << quint8(c[1]);
    return out;
}

// Column 0 gives the rows' texts, any other value their states. A null window gives an empty list,
// because the pointer is tested in the loop condition.
QStringList rowsOf(TDlg_WritingReadingProject *w, int column)
{
    QStringList out;
    for (int r = 0; w && r < w->RowCount(); ++r)
        out << (column == 0 ? w->RowText(r) : w->RowState(r));
    return out;
}

// 11 characters repeated 10 times make 110 bytes. BeforeOpen packs them into the System file, and
// ExpectProjectInDevice looks for the same bytes in area 6.
const QByteArray SystemData = QByteArray("FAT SYSTEM ").repeated(10);
const QByteArray PlcData = QByteArray("PLC PROGRAM ").repeated(12);

// Fixture with a project open and its project view in front. The using declarations make the base
// members public here, since the lambdas in the case tables below reach them through a ProjectView
// reference from outside the class.
class ProjectView : public kavor::test::Vonta3Window {
public:
    using kavor::test::ViewWindow::Answer;
    using kavor::test::ViewWindow::dir;
    using kavor::test::ViewWindow::rules;
    using kavor::test::Vonta3Window::File;
    using kavor::test::Vonta3Window::vonta;

    // Puts in place what a write with the kernel looks up: the System file, its entry in the
    // version list, and the PLC program.
    void BeforeOpen() override
    {
        // The section is the kernel's version and the key names its System file. The live row
        // shows kernel 2.10, so the write finds FAT_210.S19 through this entry; the NoSystemKey
        // case deletes it again.
        TIniFile(dir.programFile("Data/Vonta3/KrnlVersions.INI")).WriteString("2.10", "System", "FAT_210.S19");
        kavor::test::WriteS19(dir.programFile("Data/Vonta3/FAT_210.S19"), SystemData);
        kavor::test::WriteS19(File("PLC/Stanice.HEX"), PlcData);
    }
    void SetUp() override
    {
        Vonta3Window::SetUp();
        // The project's folder node is selected before the tree is asked for the project view. A
        // failed ASSERT in SetUp keeps the test body from running, so the tests can use the view
        // without checking it for null.
        Select(project->FolderNode());
        view = Tree().ProjectView();
        ASSERT_NE(view, nullptr) << Tree().Router().Names().join(',').toStdString() << " / " << forms.join(',').toStdString();
        ASSERT_EQ(Front(), "TMDI_ProjectInfo");
        ASSERT_EQ(view->Project(), project);
    }
    // The answers of a write that includes the kernel.
    void AnswerWithKernel()
    {
        // Answers are matched by a piece of the question's text, so one that is never asked does
        // no harm: AStoppedKernelIsAlwaysWritten registers the same-version answer and then
        // expects that question not to appear.
        Answer("Verze Jádra v VONTA03 a v projektu je stejná", CzMrYes);
        Answer("Opravdu si přejete zapsat celý projekt: \"Kotelna\" do \"VONTA03 - Stanice SIM\" ?", CzMrYes);
        Answer("Pro nahrávání projektu do VONTA03 musí být", CzMrYes);
    }
    void Write()
    {
        // A failed ASSERT here leaves this helper but not the test that called it, which goes on
        // with its own checks.
        ASSERT_TRUE(view->Zapsat->isEnabled()) << LogText().toStdString();
        // The sequence runs inside trigger(), so callers check the log, the rows and the device's
        // areas directly after Write() returns.
        view->Zapsat->trigger();
    }
    TDlg_WritingReadingProject *Steps() { return view->StepWindow(); }
    bool Logged(const QString &text) const { return LogText().contains(text); }
    // The project's files with the areas they go to.
    void ExpectProjectInDevice()
    {
        // The System file belongs to the program's data and not to the project, so area 6 is
        // compared with the constant and not with a file of the project.
        EXPECT_EQ(vonta.areas[6], SystemData);
        EXPECT_EQ(vonta.areas[2], FileData(File("Jadro/Jadro.S19")));
        EXPECT_EQ(vonta.areas[10], FileData(File("Konfigurace/Konfigurace.S19")));
        EXPECT_EQ(vonta.areas[15], FileData(File("GSM/GSM.S19")));
        // The backed-up data is one row of the step list but takes two areas, 13 and 16, each with
        // its own file.
        EXPECT_EQ(vonta.areas[13], FileData(File("ZalohovanaData/ZalData_13.S19")));
        EXPECT_EQ(vonta.areas[16], FileData(File("ZalohovanaData/ZalData_16.S19")));
        EXPECT_EQ(vonta.areas[4], PlcData);
    }

    // Null until SetUp has taken it from the tree; the fixture doesn't delete it.
    TMDI_ProjectInfo *view = nullptr;
};

TEST_F(ProjectView, TheListHasTheColumnsOfTheFamilyAndTheLiveRow)
{
    QStringList headers;
    for (int c = 0; c < view->ArchiveList->columnCount(); ++c)
        headers << view->ArchiveList->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, (QStringList{"Datum", "Jádro", "Konfigurace", "GSM", "PLC", "Zálohováná data", "Poznámka"}));
    // No archive has been made yet, so the live row stands alone. It can be read into and
    // archived, but not deleted.
    ASSERT_EQ(view->ArchiveList->rowCount(), 1);
    EXPECT_EQ(view->SelectedRowCaption(), "<Aktuální>");
    EXPECT_EQ(view->SelectedColumnText("Jádro"), "2.10");
    EXPECT_EQ(view->FileName->text(), project->FileName());
    EXPECT_TRUE(view->Vycist->isEnabled());
    EXPECT_TRUE(view->MakeArchive->isEnabled());
    EXPECT_FALSE(view->DeleteArchive->isEnabled());
}

// The whole project with the kernel: the device is stopped, erased,
// restarted, given its System file and kernel and every part, in the order
// of the rows, each row marked by its own step.
TEST_F(ProjectView, WritesTheWholeProjectWithTheKernel)
{
    // Drops the commands sent while the window was opening, so that writeOpens sees those of this
    // write alone.
    vonta.ClearCommands();
    AnswerWithKernel();
    Write();
    EXPECT_TRUE(Logged("Nahrávání projektu \"Kotelna\" do VONTA3 bylo úspěšně ukončeno. Uplynulý čas: "))
        << LogText().toStdString();
    EXPECT_EQ(Steps()->windowTitle(), "Probíhá zápis projektu do VONTA3 ...");
    // Restarts follow the erase, the System file, the backed-up data and the PLC program. These
    // four rows are the four restarts counted below.
    EXPECT_EQ(rowsOf(Steps(), 0),
              (QStringList{"Zastavit Jádro", "Vymazat VONTA03", "Restartovat VONTA03", "Zapsat Systém (FAT)",
                           "Restartovat VONTA03", "Zapsat Jádro", "Spustit Jádro", "Zapsat Konfigurace", "Zapsat GSM",
                           "Zapsat Zálohováná data", "Restartovat VONTA03", "Zapsat PLC", "Restartovat VONTA03"}));
    EXPECT_EQ(rowsOf(Steps(), 1), QStringList(13, "Hotovo"));
    ExpectProjectInDevice();
    // Seven areas for six writing rows, as the backed-up data opens both 13 and 16.
    EXPECT_EQ(writeOpens(vonta.Commands()), (QList<int>{6, 2, 10, 15, 13, 16, 4})) << LogText().toStdString();
    EXPECT_TRUE(vonta.kernelRunning);
    EXPECT_EQ(vonta.restarts, 4);
    // The device carries the project's name.
    EXPECT_EQ(vonta.InfoBlock().mid(50, 7), "Kotelna");
    // The step list may close a little after the sequence has ended, so its disappearance is
    // waited for and not checked at once.
    EXPECT_TRUE(Eventually([&] { return !Steps()->isVisible(); }));
    EXPECT_TRUE(view->Zapsat->isEnabled());
}

// The same kernel left out: only the parts, without the erase and without
// the service cable's question.
TEST_F(ProjectView, WritesThePartsWithoutTheKernel)
{
    vonta.ClearCommands();
    // No to this question leaves the kernel out; the confirmation that follows then has the
    // wording "mimo Jádra".
    Answer("Verze Jádra v VONTA03 a v projektu je stejná", CzMrNo);
    Answer("Opravdu si přejete zapsat celý projekt (mimo Jádra): \"Kotelna\"", CzMrYes);
    Write();
    EXPECT_TRUE(Logged("bylo úspěšně ukončeno.")) << LogText().toStdString();
    EXPECT_FALSE(boxes.join('\n').contains("Servisní kabel"));
    EXPECT_EQ(rowsOf(Steps(), 0), (QStringList{"Zapsat Konfigurace", "Zapsat GSM", "Zapsat Zálohováná data",
                                               "Restartovat VONTA03", "Zapsat PLC", "Restartovat VONTA03"}));
    EXPECT_EQ(writeOpens(vonta.Commands()), (QList<int>{10, 15, 13, 16, 4}));
    // The length is given because the command ends in a zero byte, which a plain string literal
    // would lose. Counts can't be negative, so a sum of 0 means that neither command was sent.
    EXPECT_EQ(vonta.CommandCount(QByteArray("m\x02\x00", 3)) + vonta.CommandCount("r"), 0);
    // The System file goes with the kernel: without the kernel, area 6 stays empty.
    EXPECT_TRUE(vonta.areas[6].isEmpty());
}

// A stopped kernel is always written, without the same-version question.
TEST_F(ProjectView, AStoppedKernelIsAlwaysWritten)
{
    ASSERT_TRUE(s->session->Devices().Vonta3().StopKernel());
    // The kernel was stopped through the session and not through the view, so the selection
    // handler is run again before the write.
    view->Archive_LVSelectItem();
    vonta.ClearCommands();
    AnswerWithKernel();
    Write();
    EXPECT_FALSE(boxes.join('\n').contains("je stejná"));
    // With the kernel already stopped the row "Zastavit Jádro" is left out and the list begins
    // with the erase.
    EXPECT_EQ(rowsOf(Steps(), 0).first(), "Vymazat VONTA03");
    ExpectProjectInDevice();
}

// What must hold before the device is touched: each refusal leaves the
// device as it was (nothing erased, nothing written) and shows no step list.
struct Refusal {
    // Becomes the suffix of the test's name, so it must be unique among the cases and made of
    // letters and digits.
    const char *name;
    // Runs after the window is open and the usual answers are registered, so it can take away
    // files, change the device or replace an answer.
    std::function<void(ProjectView &)> arrange;
    // A piece of the text that must turn up in one of the message boxes.
    QString shown;
};

class ProjectWriteRefusal : public ProjectView, public ::testing::WithParamInterface<Refusal> {
public:
    void Arrange() { GetParam().arrange(*this); }
};

TEST_P(ProjectWriteRefusal, LeavesTheDeviceAsItWas)
{
    vonta.ClearCommands();
    // The usual answers are registered before Arrange, so that a case can replace them, as
    // ServiceCableDenied does.
    AnswerWithKernel();
    Arrange();
    // Taken after Arrange, so that the comparison below covers what the write attempt does and not
    // what the case prepared.
    const auto before = vonta.areas;
    view->Zapsat->trigger();
    EXPECT_TRUE(boxes.join('\n').contains(GetParam().shown)) << boxes.join('\n').toStdString();
    EXPECT_EQ(vonta.areas, before);
    EXPECT_EQ(vonta.CommandCount(QByteArray("m\x02\x00", 3)), 0);
    EXPECT_TRUE(writeOpens(vonta.Commands()).isEmpty());
    EXPECT_FALSE(Steps()->isVisible());
    // The refusal comes before the sequence is announced, so not even its starting line is in the
    // log.
    EXPECT_FALSE(Logged("bylo zahájeno"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectWriteRefusal,
    ::testing::Values(
        Refusal{"NoSystemKey",
                [](ProjectView &t) {
                    TIniFile(t.dir.programFile("Data/Vonta3/KrnlVersions.INI")).DeleteKey("2.10", "System");
                },
                "Seznam verzí jader neuvádí soubor se SYSTÉMEM (FAT) pro JÁDRO verze 2.10."},
        Refusal{"NoSystemFile", [](ProjectView &t) { QFile::remove(t.dir.programFile("Data/Vonta3/FAT_210.S19")); },
                "Nebyl nalezen soubor se SYSTÉMEM (FAT)"},
        Refusal{"JumperJ1Off",
                [](ProjectView &t) {
                    // The missing jumper makes the program ask for it; Abort gives up, and the
                    // text expected below is shown.
                    t.vonta.jumperJ1 = false;
                    t.Answer("Pro tuto akci musí být jumper J1 zasunut!", CzMrAbort);
                },
                "Zasuňte propojku na jumper J1."},
        Refusal{"ServiceCableDenied",
                [](ProjectView &t) {
                    // The Yes registered by AnswerWithKernel has to go before No is added for the
                    // same question, otherwise two answers would match it.
                    t.rules.removeIf([](const auto &r) { return r.first.contains("musí být"); });
                    t.Answer("Pro nahrávání projektu do VONTA03 musí být", CzMrNo);
                },
                "dokud není servisní kabel zapojen do COM1"},
        Refusal{"NoKernelFile", [](ProjectView &t) { QFile::remove(t.File("Jadro/Jadro.S19")); },
                "Nebyl nalezen soubor s JÁDREM."}),
    [](const auto &info) { return std::string(info.param.name); });

// A failure on the way ends the sequence at its row with the interrupted
// line; nothing is written after it and the project's files stay as they were.
struct Failure {
    const char *name;
    std::function<void(ProjectView &)> arrange;
    // The row left at "Probíhá ..." when the sequence breaks off.
    QString failedRow;
    // The areas opened for writing up to the failure, including the one that failed: a refused
    // configuration gives 6, 2, 10. For RestartNeverReports the empty list also shows that the
    // first of the equally named restart rows is meant, as the later ones come after the System
    // file.
    QList<int> written;
};

class ProjectWriteFailure : public ProjectView, public ::testing::WithParamInterface<Failure> {
public:
    void Arrange() { GetParam().arrange(*this); }
};

TEST_P(ProjectWriteFailure, EndsTheSequenceAtItsRow)
{
    // Taken before the case is arranged and compared at the end: a failed write must not change
    // the project's files.
    const auto files = Snapshot(dir.programFile("P"));
    vonta.ClearCommands();
    AnswerWithKernel();
    Arrange();
    Write();
    EXPECT_TRUE(Logged("Nahrávání projektu bylo přerušeno !")) << LogText().toStdString();
    EXPECT_FALSE(Logged("bylo úspěšně ukončeno"));
    EXPECT_FALSE(Steps()->isVisible());
    const QStringList texts = rowsOf(Steps(), 0), states = rowsOf(Steps(), 1);
    // The interrupted row keeps its running state, which is how it is found. indexOf gives -1 if
    // there is none, so the ASSERT must stand before the index is used.
    const int failed = int(states.indexOf("Probíhá ..."));
    ASSERT_GE(failed, 0) << states.join(',').toStdString();
    EXPECT_EQ(texts[failed], GetParam().failedRow);
    // Rows before the failed one are done and those after it have no state. With the configuration
    // refused, the failed row is number 7 of 13 counted from 0: seven rows read "Hotovo" and 13 -
    // 7 - 1 = 5 are empty.
    EXPECT_EQ(states.mid(0, failed), QStringList(failed, "Hotovo"));
    EXPECT_EQ(states.mid(failed + 1), QStringList(int(states.size()) - failed - 1, ""));
    EXPECT_EQ(writeOpens(vonta.Commands()), GetParam().written);
    EXPECT_EQ(Snapshot(dir.programFile("P")), files);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectWriteFailure,
    ::testing::Values(
        Failure{"RestartNeverReports", [](ProjectView &t) { t.vonta.restartSilentRequests = 1000; },
                "Restartovat VONTA03", {}},
        Failure{"RefusedErase", [](ProjectView &t) { t.vonta.refusedErases = {3}; }, "Vymazat VONTA03", {}},
        Failure{"RefusedConfiguration", [](ProjectView &t) { t.vonta.refusedAreas = {10}; }, "Zapsat Konfigurace",
                {6, 2, 10}},
        Failure{"DeviceLostInTheGsmWrite",
                [](ProjectView &t) {
                    // Looks at the recorded commands at each request and cuts the device off once
                    // area 15 has been opened for writing. The test clears the commands before
                    // Arrange, so an earlier opening can't trigger it too soon.
                    QObject::connect(&t.vonta, &sim::Device::RequestReceived, &t.vonta, [&t] {
                        if (writeOpens(t.vonta.Commands()).contains(15))
                            t.vonta.faults().lost = true;
                    });
                },
                "Zapsat GSM", {6, 2, 10, 15}}),
    [](const auto &info) { return std::string(info.param.name); });

// A device that reports its state late after a restart, within the limit.
TEST_F(ProjectView, ALateReportAfterARestartIsWaitedFor)
{
    // Unlike RestartNeverReports, the report does come, 400 ms late, and the sequence must go on
    // to its end.
    vonta.restartReportDelayMs = 400;
    AnswerWithKernel();
    Write();
    EXPECT_TRUE(Logged("bylo úspěšně ukončeno.")) << LogText().toStdString();
    ExpectProjectInDevice();
}

// While a sequence runs no second one starts.
TEST_F(ProjectView, ASecondStartIsRefusedWhileOneRuns)
{
    AnswerWithKernel();
    bool tried = false;
    QObject::connect(&vonta, &sim::Device::RequestReceived, &vonta, [&] {
        // This command shows that the sequence is under way; the flag keeps the second start to a
        // single try.
        if (!tried && vonta.CommandCount(QByteArray("m\x02\x00", 3)) > 0) {
            tried = true;
            // Put off to the event loop, so that the second start doesn't run inside the device's
            // signal. It calls the method directly, because a disabled action would swallow the
            // trigger and the refusal would never be reached.
            QTimer::singleShot(0, view, [&] { view->ZapsatExecute(); });
        }
    });
    Write();
    EXPECT_TRUE(tried);
    EXPECT_TRUE(Logged("Zápis nebo vyčítání projektu již probíhá, další nelze zahájit.")) << LogText().toStdString();
    // One starting line and, below, four restarts, the number of a single full write: the refused
    // start neither ran nor disturbed the first.
    EXPECT_EQ(LogText().count("bylo zahájeno."), 1);
    EXPECT_TRUE(Logged("bylo úspěšně ukončeno."));
    EXPECT_EQ(vonta.restarts, 4);
}

// The read offers a task per part, checked where the row has the part, reads
// them into the project's files without a question, and never the GSM part.
TEST_F(ProjectView, ReadsTheCheckedPartsIntoTheProject)
{
    vonta.areas[2] = kavor::test::KernelBytes("2.10");
    vonta.areas[10] = kavor::test::CfgBytes(1, 2, 1, 30, 5);
    // Differs from the PLC program that BeforeOpen put into the project, so the file can match the
    // device afterwards only if the read has replaced it.
    vonta.areas[4] = QByteArray("NEW PLC ").repeated(9);
    vonta.areas[13] = QByteArray("nova data ").repeated(5);
    vonta.areas[16] = QByteArray("nove hodnoty ").repeated(5);
    const QByteArray gsmBefore = kavor::test::Bytes(File("GSM/GSM.S19"));
    QStringList offered;
    QList<bool> checked;
    // Set before the trigger, because the task window holds up the trigger call until it is
    // answered. The timer fires in the meantime, notes the offered tasks and presses OK. The
    // captured locals are still alive then.
    QTimer::singleShot(0, view, [&] {
        auto *d = view->TasksWindow();
        for (int i = 0; i < d->ListView->topLevelItemCount(); ++i) {
            offered << d->ListView->topLevelItem(i)->text(0);
            checked << (d->ListView->topLevelItem(i)->checkState(0) == Qt::Checked);
        }
        d->OK->click();
    });
    Answer("Opravdu si přejete vyčíst vybrané části \"VONTA03 - Stanice SIM\" do projektu: \"Kotelna\" ?", CzMrYes);
    ASSERT_TRUE(view->Vycist->isEnabled());
    view->Vycist->trigger();
    EXPECT_EQ(offered, (QStringList{"Vyčíst Jádro", "Vyčíst Konfigurace", "Vyčíst GSM", "Vyčíst PLC",
                                    "Vyčíst Zálohováná data"}));
    EXPECT_EQ(checked, (QList<bool>{true, true, true, true, true}));
    EXPECT_EQ(view->TasksWindow()->windowTitle(), "Vyčtení projektu z VONTA03 ...");
    EXPECT_TRUE(Logged("Vyčtení VONTA03 do projektu \"Kotelna\" bylo úspěšně ukončeno.")) << LogText().toStdString();
    // The GSM part is offered and checked like the others but ends as "Nelze !", and the read goes
    // on with the parts after it. Its file is compared byte for byte below.
    EXPECT_EQ(rowsOf(Steps(), 1), (QStringList{"Hotovo", "Hotovo", "Nelze !", "Hotovo", "Hotovo"}));
    EXPECT_EQ(FileData(File("Jadro/Jadro.S19")), vonta.areas[2]);
    EXPECT_EQ(FileData(File("Konfigurace/Konfigurace.S19")), vonta.areas[10]);
    EXPECT_EQ(FileData(File("PLC/Stanice.HEX")), vonta.areas[4]);
    EXPECT_EQ(kavor::test::Bytes(File("GSM/GSM.S19")), gsmBefore);
}

TEST_F(ProjectView, AFailedReadEndsTheRead)
{
    // The refusal of an area holds for reading too, so the configuration fails after the kernel
    // has been read.
    vonta.refusedAreas = {10};
    QTimer::singleShot(0, view, [&] { view->TasksWindow()->OK->click(); });
    Answer("Opravdu si přejete vyčíst vybrané části", CzMrYes);
    view->Vycist->trigger();
    EXPECT_TRUE(Logged("Vyčítání projektu bylo přerušeno !")) << LogText().toStdString();
    // Only the first two rows are checked: the kernel is done and the configuration is left as
    // running.
    EXPECT_EQ(rowsOf(Steps(), 1).mid(0, 2), (QStringList{"Hotovo", "Probíhá ..."}));
}

// A new archive of all parts, its comment in the project's row only; the
// archive row then moves the part views to the same versions, the live row
// back to their live files.
TEST_F(ProjectView, ArchivesOfAllPartsAndTheirSelection)
{
    Answer("Opravdu si přejete zaarchivovat všechny části projektu ?", CzMrYes);
    QString caption;
    // The comment window also waits inside the trigger call, so the timer has to be set first to
    // fill it in and confirm it.
    QTimer::singleShot(0, view, [&] {
        TDlg_EditComment *d = Tree().CommentDialog();
        caption = d->windowTitle();
        d->Memo->setPlainText("celý projekt");
        d->OKButt->click();
    });
    view->MakeArchive->trigger();
    EXPECT_EQ(caption, "Vytvoření nového seznamu archívů ...");
    ASSERT_EQ(view->ArchiveList->rowCount(), 2) << LogText().toStdString();
    const int last = view->ArchiveList->columnCount() - 1;
    // The new archive stands in row 0, above the live row, which stays selected. The last column
    // is "Poznámka".
    EXPECT_EQ(view->ArchiveList->item(0, last)->text(), "celý projekt");
    EXPECT_EQ(view->SelectedRowCaption(), "<Aktuální>");
    auto *kernel = Tree().NodeView(zambor::TNodeViewKind::Jadro);
    ASSERT_EQ(kernel->ArchiveList->rowCount(), 2);
    EXPECT_EQ(kernel->ArchiveList->item(0, 2)->text(), ""); // the part's archive has no comment

    // Rows are selected by the text of their first column, which is the date for an archive and
    // "<Aktuální>" for the live row.
    view->SelectRow(view->ArchiveList->item(0, 0)->text());
    for (zambor::TNodeView *v : Tree().NodeViews())
        if (v->Project() == project && v->ArchiveList->rowCount() > 1) {
            EXPECT_FALSE(v->SelectedRowIsLive()) << v->Caption().toStdString();
        }
    // Reading and archiving work on the live files, so both are off while an archive is selected.
    EXPECT_FALSE(view->Vycist->isEnabled());
    EXPECT_FALSE(view->MakeArchive->isEnabled());
    view->SelectRow("<Aktuální>");
    for (zambor::TNodeView *v : Tree().NodeViews())
        if (v->Project() == project) {
            EXPECT_TRUE(v->SelectedRowIsLive()) << v->Caption().toStdString();
        }
}

TEST_F(ProjectView, RenameTakesOneLineAndReachesTheGroupList)
{
    // This responder answers with a text as well as a button. It adds the question to boxes
    // itself, since the last check reads it from there.
    SetCzDialogResponder([&](const CzDialogRequest &r) -> CzDialogAnswer {
        boxes << r.text;
        // The line break is removed and the text after it kept: "Kotelna", a break and "nová" give
        // "Kotelnanová", not "Kotelna".
        return {CzMrOk, "Kotelna\r\nnová"};
    });
    view->RenameProject->trigger();
    EXPECT_EQ(project->Name(), "Kotelnanová");
    EXPECT_EQ(Group()->List()->item(0, 0)->text(), "Kotelnanová");
    EXPECT_EQ(boxes.last(), "Zadejte nový název projektu:");
}

// The same setup on the other device. No case table reaches into this fixture from outside, so
// protected members are enough.
class Qox01ProjectView : public kavor::test::Qox01Window {
protected:
    void SetUp() override
    {
        Qox01Window::SetUp();
        Select(project->FolderNode());
        view = Tree().ProjectView();
        ASSERT_NE(view, nullptr);
    }
    TMDI_ProjectInfo *view = nullptr;
};

TEST_F(Qox01ProjectView, WritesTheWholeProject)
{
    Answer("Verze Jádra v QOX01 a v projektu je stejná", CzMrYes);
    Answer("Opravdu si přejete zapsat celý projekt: \"Cerpadlo\" do \"QOX01 - ", CzMrYes);
    ASSERT_TRUE(view->Zapsat->isEnabled()) << LogText().toStdString();
    view->Zapsat->trigger();
    EXPECT_TRUE(LogText().contains("Nahrávání projektu \"Cerpadlo\" do QOX01 bylo úspěšně ukončeno."))
        << LogText().toStdString() << boxes.join('\n').toStdString();
    // Compared with the Vonta3 list there is no stopping or erasing of the whole device and no
    // System file. The kernel comes first, then the backed-up area is cleared and the name written
    // before the parts.
    EXPECT_EQ(rowsOf(view->StepWindow(), 0),
              (QStringList{"Zapsat Jádro", "Vymazat zálohovanou oblast", "Zapsat název zařízení", "Restartovat QOX01",
                           "Zapsat Konfigurace", "Zapsat Zálohováná data", "Restartovat QOX01"}));
    EXPECT_EQ(rowsOf(view->StepWindow(), 1), QStringList(7, "Hotovo"));
    EXPECT_EQ(KernelImage(), FileData(File("Jadro/Jadro.S19")));
    EXPECT_EQ(qox.areas[4], cfgData);
    EXPECT_EQ(qox.areas[5], QByteArray("zalohovana oblast ").repeated(12));
    // The information block carries the project's name.
    EXPECT_TRUE(qox.areas[3].contains("Cerpadlo"));
}

// The clearing is checked: a refusal stops before the name and the parts.
TEST_F(Qox01ProjectView, ARefusedClearingEndsTheWrite)
{
    qox.refusedErases = {3};
    // value() gives an empty array if the area doesn't exist yet and doesn't create it, so the
    // comparison at the end holds in both cases.
    const QByteArray cfgBefore = qox.areas.value(4);
    // Leaving the kernel out makes the clearing the first row, which is why the first state is the
    // one checked below.
    Answer("Verze Jádra v QOX01 a v projektu je stejná", CzMrNo);
    Answer("Opravdu si přejete zapsat celý projekt (mimo Jádra)", CzMrYes);
    view->Zapsat->trigger();
    EXPECT_TRUE(LogText().contains("Nahrávání projektu bylo přerušeno !")) << LogText().toStdString();
    EXPECT_EQ(rowsOf(view->StepWindow(), 1).first(), "Probíhá ...");
    // The configuration would be written after the clearing, so its area must be the same as
    // before.
    EXPECT_EQ(qox.areas.value(4), cfgBefore);
}

} // namespace
