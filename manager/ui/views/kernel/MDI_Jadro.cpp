/*
 * Handles the kernel file of a project: writing it to a device, reading it back, erasing it on a
 * Vonta3, and replacing it with a kernel from the data folder. Device work branches by family,
 * because a Vonta3 takes the kernel as a memory area while a QOX01 has its own kernel writer. The
 * update stages every changed file in one transaction, commits once at the end and only then
 * refreshes the versions shown in the views. The device and update commands begin with a
 * TOperation and give up when it tests false. Message boxes and the version dialog run the event
 * loop, so the update checks that the project still exists before using it again.
 */
#include "manager/ui/views/kernel/MDI_Jadro.h"

#include "manager/core/newproject/NewProjectLayout.h"
#include "manager/core/project/ArchiveNames.h"
#include "manager/core/project/FileTransaction.h"
#include "manager/core/project/KernelVersions.h"
#include "manager/core/project/Project.h"
#include "manager/core/project/ProjectFiles.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/core/vonta3/Vonta3Area.h"
#include "manager/core/vonta3/Vonta3InfoBlock.h"
#include "manager/ui/logic/KernelUpdateRules.h"
#include "manager/ui/views/kernel/Dlg_UpdateKernel.h"
#include "outside/common/ZamborCommon.h"
#include "outside/editors/Vonta3Editors.h"
#include "shared/dialogs/Msgdlg.h"

#include <QAction>
#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QStyle>

namespace zambor {

namespace {

const QString kKernelWord = QStringLiteral("JÁDRO");

// The modification time of the file, not a date read from its content; after a write it becomes
// the kernel date in the device's informations.
QString shortDateTime(const QString &file)
{
    return Vonta3InfoBlock::FormatShortDateTime(QFileInfo(file).lastModified());
}

} // namespace

TMDI_Jadro::TMDI_Jadro(ZamborSession &session, INodeViewHost &host, QWidget *parent)
    : TNodeView(session, host, TNodeViewKind::Jadro, false, parent), convertCfg_(&Vonta3_UpdateCfg),
      convertGsm_(&Vonta3_UpdateGSM)
{
    setObjectName(QStringLiteral("MDI_Jadro"));
    UpdateKernel = AddViewAction(QStringLiteral("UpdateKernel"), QStringLiteral("&Aktualizovat Jádro ..."));
    UpdateKernel->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    connect(UpdateKernel, &QAction::triggered, this, &TMDI_Jadro::UpdateKernelExecute);

    // Under the buttons: the release date of the shown kernel.
    auto *dates = new QWidget(ButtonPanel->parentWidget());
    auto *row = new QHBoxLayout(dates);
    row->setContentsMargins(4, 0, 0, 0);
    Lab_ReleaseDateCaption = new QLabel(QStringLiteral("Datum zveřejnění aktuálního jádra:"), dates);
    Lab_ReleaseDateCaption->setObjectName(QStringLiteral("Lab_ReleaseDateCaption"));
    Lab_ReleaseDate = new QLabel(dates);
    Lab_ReleaseDate->setObjectName(QStringLiteral("Lab_ReleaseDate"));
    for (QLabel *l : {Lab_ReleaseDateCaption, Lab_ReleaseDate})
        l->setStyleSheet(QStringLiteral("color: grey;"));
    row->addWidget(Lab_ReleaseDateCaption);
    row->addWidget(Lab_ReleaseDate);
    row->addStretch(1);
    // The cast relies on the button panel's parent having a box layout. The date row goes directly
    // below the panel: with the panel at index 0 it is inserted at index 1.
    auto *upper = static_cast<QBoxLayout *>(ButtonPanel->parentWidget()->layout());
    upper->insertWidget(upper->indexOf(ButtonPanel) + 1, dates);
    Archive_LVSelectItem();
}

void TMDI_Jadro::SetUpdateKernelDialog(TDlg_UpdateKernel *dialog) { dialog_ = dialog; }

TDlg_UpdateKernel *TMDI_Jadro::UpdateKernelDialog() const { return dialog_; }

// Replaces both converters at once. An empty function is tolerated here, but an update that needs
// it ends as a failed conversion.
void TMDI_Jadro::SetConverters(TConverter cfg, TConverter gsm)
{
    convertCfg_ = std::move(cfg);
    convertGsm_ = std::move(gsm);
}

void TMDI_Jadro::ApplyActionState(const TNodeActionState &state)
{
    TNodeView::ApplyActionState(state);
    UpdateKernel->setEnabled(state.UpdateKernel);
}

// The date stays empty without a node, for a Mobr3 project, for a missing file and for an
// unreadable header; an empty date also hides the caption, so no label stands without a value.
void TMDI_Jadro::AfterSelection()
{
    QString date;
    const TProjectNode *node = Node();
    if (node && ProjectFamily() != TDeviceType::Mobr3) {
        const QString file = node->GetFileName();
        try {
            QString version;
            if (QFileInfo(file).isFile())
                GetKernelVersionAndDateFromS19File(file, version, date);
        } catch (const std::exception &) {
            date.clear(); // a kernel without a readable header has no date to show
        }
    }
    Lab_ReleaseDate->setText(date);
    Lab_ReleaseDateCaption->setVisible(!date.isEmpty());
}

// ---- Write -------------------------------------------------------------------------------

void TMDI_Jadro::ZapsatExecute()
{
    // Lives until the method returns, so it spans both the question and the write in ZapisSoubor.
    const TOperation operation(*this);
    if (!operation || !Node())
        return;
    TDevices &devices = Session().Devices();
    bool confirmed = false;
    // The question is built from the informations of the family on the channel, while ZapisSoubor
    // picks the writer by the project's family. For a Mobr3 confirmed stays false and nothing is
    // written.
    switch (ChannelFamily()) {
    case TDeviceType::Vonta3:
        confirmed = ConfirmWriteToDevice(kKernelWord, devices.Vonta3().CurrentKernelVersion,
                                         devices.Vonta3().Informations().Computers[0]);
        break;
    case TDeviceType::QOX01:
        confirmed = ConfirmWriteToDevice(kKernelWord, devices.Qox01().CurrentKernelVersion,
                                         devices.Qox01().Informations().KernelComputer);
        break;
    case TDeviceType::Mobr3: break;
    }
    if (confirmed)
        ZapisSoubor();
}

bool TMDI_Jadro::ZapisSoubor()
{
    const QString file = ExistingFile();
    if (file.isEmpty())
        return false;
    switch (ProjectFamily()) {
    case TDeviceType::Vonta3: return writeVonta3(file);
    case TDeviceType::QOX01: return writeQox01(file);
    case TDeviceType::Mobr3: break;
    }
    return false;
}

bool TMDI_Jadro::writeVonta3(const QString &file)
{
    TVonta3 &vonta = Session().Devices().Vonta3();
    // Remembered before the stop, since afterwards the device can no longer tell it; a kernel that
    // was not running is not started after the write.
    const bool ran = vonta.KernelRunning();
    if (ran && !vonta.StopKernel())
        return false;
    // The device takes the kernel only once it tells its mode again.
    if (!vonta.WaitKernelMode()) {
        error(QStringLiteral("VONTA03 nesdělil, zda běží jádro nebo zavaděč, JÁDRO nelze zapsat."));
        return false;
    }
    if (!vonta.WriteArea(file, file, Vonta3AreaKernel, QString()))
        return false;
    // Set only after a successful write, and before the host redraws the informations, so that the
    // new date is what appears.
    vonta.Informations().SetKernelDate(shortDateTime(file));
    Host().ShowDeviceInformations(TDeviceType::Vonta3);
    // A kernel that does not start is the model's to report; the write is done.
    if (ran)
        vonta.StartKernel();
    return true;
}

bool TMDI_Jadro::writeQox01(const QString &file)
{
    TQOX01 &qox = Session().Devices().Qox01();
    // The chain ends at the first step that fails. Unlike for the Vonta3, the kernel is started
    // after the write even if it was not running before, and a failed start makes the whole write
    // count as failed. The host redraws the informations in either case.
    bool ok = !qox.KernelRunning() || qox.StopKernel();
    ok = ok && qox.KernelWriter().WriteKernel(file) && qox.StartKernel();
    if (ok)
        qox.Informations().SetKernelDate(shortDateTime(file));
    Host().ShowDeviceInformations(TDeviceType::QOX01);
    return ok;
}

// ---- Read and erase ------------------------------------------------------------------------

void TMDI_Jadro::VycistExecute() { VycistSoubor(true); }

bool TMDI_Jadro::VycistSoubor(bool ask)
{
    const TOperation operation(*this);
    if (!operation)
        return false;
    return ReadVonta3Area(Vonta3AreaKernel, ask, kKernelWord, kKernelWord, QStringLiteral("S19"));
}

void TMDI_Jadro::VymazatExecute()
{
    const TOperation operation(*this);
    if (!operation || !Node() || !AskErase())
        return;
    Session().Devices().Vonta3().EraseArea(Vonta3AreaKernel);
}

// ---- Kernel update -------------------------------------------------------------------------

void TMDI_Jadro::selectLive(TNodeViewKind kind, TProject &project)
{
    // The host may have no view of this kind, or the view may show another project; its selection
    // is then left alone.
    TNodeView *view = Host().NodeView(kind);
    if (view && view->Project() == &project)
        view->SelectArchiveRow(ArchiveCurrentName);
}

void TMDI_Jadro::refreshProjectVersions(TProject &project)
{
    // The kernel's version is read from the new file even when it carries
    // the time of the old one.
    project.Jadro().SetVersionText(QString());
    const std::pair<TNodeViewKind, TProjectNode *> parts[] = {
        {TNodeViewKind::Jadro, &project.Jadro()}, {TNodeViewKind::Cfg, &project.Cfg()},
        {TNodeViewKind::GSM, &project.GSM()},     {TNodeViewKind::PLC, &project.PLC()},
        {TNodeViewKind::BckData, &project.BckData()},
    };
    for (const auto &[kind, node] : parts) {
        // For the kernel part this view is used directly instead of asking the host. A view's list
        // is passed on only if the view shows this very node; otherwise the version is refreshed
        // with a null list, so rows of another project are not touched.
        TNodeView *view = kind == TNodeViewKind::Jadro ? this : Host().NodeView(kind);
        node->RefreshVersion(view && view->Node() == node ? view->ArchiveList : nullptr);
    }
    Archive_LVSelectItem();
    Host().CheckProjectButtons();
}

// Runs in a fixed order: choose a version, check that there is something to update, confirm,
// convert copies of the configurations (Vonta3 only), stage the new kernel, commit, refresh. A
// return before the commit leaves the project's files as they were.
void TMDI_Jadro::UpdateKernelExecute()
{
    const TOperation operation(*this);
    TProjectNode *node = Node();
    if (!operation || !node)
        return;
    // A plain reference cannot show that the project is gone, so test alive after each question
    // before using project or node.
    TProject &project = node->Project();
    // Questions let the loop run: the project may go meanwhile.
    const QPointer<const QObject> alive = project.Identity();
    const TDeviceType family = ProjectFamily();
    if (family == TDeviceType::Mobr3) {
        CzMessageDlg(UpdateNotAvailableText(DeviceTypeName(int(family))), CzInformation, CzOk);
        return;
    }
    const bool vonta = family == TDeviceType::Vonta3;
    const QString dataDir = Session().Folders().data;
    const QString current = SelectedRowText(1);
    const QStringList candidates = KernelCandidates(NewProjectKernelVersions(dataDir, int(family)), current);
    // Without candidates the dialog is skipped and the current version itself is the choice. The
    // update then goes on only if the carried file exists and its time differs from that of the
    // project's kernel file.
    QString chosen = current;
    if (!candidates.isEmpty()) {
        if (!dialog_)
            return;
        dialog_->SetChangeLogAction(Host().MainAction(QStringLiteral("Menu_Napoveda_Vonta3_HistJadra")));
        // The history button is enabled for Vonta3 projects only.
        const std::optional<QString> answer = dialog_->Execute(candidates, vonta);
        if (!answer || !alive)
            return;
        chosen = *answer;
    }
    const QString carried = prjfiles::ResolveStoredPath(
        dataDir, (vonta ? QStringLiteral("Vonta3\\") : QStringLiteral("QOX01\\")) + CarriedKernelFileName(chosen));
    const QString kernelFile = node->GetCurrentFileName();
    // The same version again only when the carried file is another one; and
    // a version the program does not carry (a project without a kernel) has
    // nothing to update to.
    if (!QFileInfo(carried).isFile()
        || (SameKernelVersion(chosen, current)
            && SameFileTime(QFileInfo(carried).lastModified(), QFileInfo(kernelFile).lastModified()))) {
        CzMessageDlg(NoNewerKernelText(), CzInformation, CzOk);
        return;
    }
    if (CzMessageDlg(UpdateKernelQuestion(current, chosen), CzConfirmation, CzYesNo) != CzMrYes || !alive)
        return;
    info(UpdateKernelStartedText(current, chosen));

    // Nothing of the project changes before every step has succeeded: the
    // conversions work on copies, which take the place of the files
    // together with the new kernel.
    TFileTransaction update;
    // Set once a copy has been converted. Only then does stop report that the project is
    // unchanged, because the log already holds a message of a finished conversion.
    bool converted = false;
    const auto stop = [&] {
        if (converted && alive)
            info(ProjectUnchangedText());
    };
    // Asks, stages a copy of the configuration and converts that copy in place; false ends the
    // update. A refusal is answered with its own message and changes nothing. The version numbers
    // are narrowed to quint8, so they have to lie between 0 and 255.
    const auto convert = [&](TCfgPart part, TNodeViewKind kind, const TProjectNode &cfg, const TConverter &converter,
                             int oldStruct, int oldData, int newStruct, int newData) {
        const TConversionTexts texts = ConversionTexts(part);
        if (CzMessageDlg(texts.question, CzConfirmation, CzYesNo) != CzMrYes) {
            CzMessageDlg(texts.refusal, CzError, CzOk);
            return false;
        }
        if (!alive)
            return false;
        info(texts.started);
        selectLive(kind, project);
        QString why;
        const QString file = cfg.GetCurrentFileName();
        // Stage takes the file to be replaced first and the source of the copy second. Here both
        // are the same file; for the kernel below, the source is the carried file.
        const QString staged = update.Stage(file, file, &why);
        if (staged.isEmpty() || !converter
            || !converter(quint8(oldStruct), quint8(oldData), quint8(newStruct), quint8(newData), staged,
                          project.FileName(), project.Name())) {
            if (!why.isEmpty())
                info(why);
            if (alive)
                error(texts.failed);
            return false;
        }
        info(texts.done);
        converted = true;
        // Even a successful conversion ends the update if the project has gone meanwhile, as the
        // following steps use it again.
        return alive != nullptr;
    };
    if (vonta) {
        TIniFile &list = Session().Vonta3KrnlVersions();
        // The formats of the old and the new kernel come from the version list; the plan compares
        // them and also needs to know whether the project has a GSM configuration file at all.
        const TKernelFormats from = ReadKernelFormats(list, FindKernelVersionSection(current, list));
        const TKernelFormats to = ReadKernelFormats(list, FindKernelVersionSection(chosen, list));
        const QString gsmFile = project.GSM().GetCurrentFileName();
        const TKernelUpdatePlan plan = KernelUpdatePlan(from, to, !gsmFile.isEmpty() && QFileInfo(gsmFile).isFile());
        if (plan.convertCfg
            && !convert(TCfgPart::Cfg, TNodeViewKind::Cfg, project.Cfg(), convertCfg_, from.cfgStruct, from.cfgData,
                        to.cfgStruct, to.cfgData)) {
            stop();
            return;
        }
        // If this conversion fails after the configuration was converted, the method returns
        // without a commit, so the converted configuration copy does not replace the project's
        // file either.
        if (plan.convertGsm
            && !convert(TCfgPart::GSM, TNodeViewKind::GSM, project.GSM(), convertGsm_, from.gsmStruct, from.gsmData,
                        to.gsmStruct, to.gsmData)) {
            stop();
            return;
        }
        // Only a warning with an OK button: the update goes on afterwards unless the project was
        // closed while it was shown.
        if (plan.systemChanged) {
            CzMessageDlg(SystemChangedWarning(), CzWarning, CzOk);
            if (!alive)
                return;
        }
    }
    QString why;
    // The commit runs only if the kernel was staged, and puts the converted configurations and the
    // kernel in place together; why then holds the reason from whichever of the two steps failed.
    if (update.Stage(kernelFile, carried, &why).isEmpty() || !update.Commit(&why)) {
        info(why);
        error(KernelCopyFailedText());
        stop();
        return;
    }
    // Has to follow the commit, since the versions are read from the files now in place. It also
    // precedes the closing message box, after which project is not used again and needs no further
    // check.
    refreshProjectVersions(project);
    info(KernelUpdatedText());
    CzMessageDlg(KernelUpdatedText(), CzInformation, CzOk);
}

} // namespace zambor
