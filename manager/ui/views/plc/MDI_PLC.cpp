/*
 * Runs the operations on a project's PLC program: write, read, erase, opening the source and
 * debugging. A write asks its questions in ZapsatExecute and then goes through ZapisSoubor, which
 * the whole-project write calls directly. After a successful write the listing is copied for the
 * debugger, which is then told of the copy; LaditPLCExecute repeats a copy that failed and starts
 * the debugger program when none is registered. Questions, transfers and the wait for the debugger
 * let the event loop run, so names are copied beforehand or the node is fetched again.
 */
#include "manager/ui/views/plc/MDI_PLC.h"

#include "manager/core/project/Project.h"
#include "manager/core/project/ProjectFiles.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/core/startup/StartupRules.h"
#include "manager/core/vonta3/Vonta3Area.h"
#include "platform/shell/Shell.h"
#include "shared/debuglink/DebugLink.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/util/Shell.h"

#include <QAction>
#include <algorithm>
#include <QEventLoop>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace zambor {

namespace {

const QString kGeneral = QStringLiteral("General");

// A file beside the program's files is found also in another case, as the
// compiler's files made on Windows come.
QString existingWithoutCase(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() || path.isEmpty())
        return path;
    // The name is looked up in the path's own folder. If nothing fits, the path comes back as
    // given, so callers can test it with isFile() and show it in their message: a missing a.lst is
    // reported as a.lst.
    const QString found = prjfiles::ResolveStoredPath(info.absolutePath(), info.fileName());
    return found.isEmpty() ? path : found;
}

} // namespace

TMDI_PLC::TMDI_PLC(ZamborSession &session, INodeViewHost &host, QWidget *parent)
    : TNodeView(session, host, TNodeViewKind::PLC, true, parent)
{
    setObjectName(QStringLiteral("MDI_PLC"));
    // LaditPLC is made after the base constructor, during which a virtual call could reach only
    // the base's own ApplyActionState; from here on the override may use it.
    LaditPLC = AddViewAction(QStringLiteral("LaditPLC"), QStringLiteral("&Ladit PLC"));
    LaditPLC->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    connect(LaditPLC, &QAction::triggered, this, &TMDI_PLC::LaditPLCExecute);
    ZapsatPLC_Butt = ButtonOf(Zapsat);
    ZapsatPLC_Butt->setObjectName(QStringLiteral("ZapsatPLC_Butt"));
    Archive_LVSelectItem();
}

void TMDI_PLC::ApplyActionState(const TNodeActionState &state)
{
    TNodeView::ApplyActionState(state);
    LaditPLC->setEnabled(state.LaditPLC);
}

// ---- Write -------------------------------------------------------------------------------

void TMDI_PLC::ZapsatExecute()
{
    // Questions and transfers let the loop run: the debugger's write request
    // or a second click must not start another operation inside this one.
    const TOperation operation(*this);
    if (!operation || !Node())
        return;
    TDevices &devices = Session().Devices();
    const TDeviceType family = ChannelFamily();
    if (family == TDeviceType::QOX01)
        return;
    if (family == TDeviceType::Vonta3 && !devices.Vonta3().EnsureKernelRunning())
        return;
    // Yes means on the fly, No means a write with a restart, any other answer leaves. The flag is
    // turned round for ZapisSoubor: Yes gives onTheFly true and restart false, No gives false and
    // true.
    const int answer = CzMessageDlg(OnTheFlyQuestion(), CzConfirmation, CzYesNoCancel);
    if (answer != CzMrYes && answer != CzMrNo)
        return;
    const bool onTheFly = answer == CzMrYes;
    const QString part = onTheFly ? QStringLiteral("PLC (za letu)") : QStringLiteral("PLC");
    bool confirmed = false;
    if (family == TDeviceType::Vonta3) {
        const TVonta3_Informations &info = devices.Vonta3().Informations();
        confirmed = ConfirmWriteToDevice(part, info.Dates[3], info.Computers[3]);
    } else {
        confirmed = ConfirmWriteToDevice(part, devices.Mobr3().Informations().DeviceName, QString());
    }
    if (confirmed)
        ZapisSoubor(!onTheFly);
}

bool TMDI_PLC::ZapisSoubor(bool restart)
{
    TProjectNode *node = Node();
    if (!node)
        return false;
    const QString file = node->GetFileName();
    if (!QFileInfo(file).isFile())
        return false;
    TProject &project = node->Project();
    // The project's name and the selected row's text are copied before the transfer: it lets the
    // loop run, and afterwards the project may be gone or another row selected.
    const QString projectName = project.Name();
    const QString fileDate = SelectedRowText(1);
    TDevices &devices = Session().Devices();
    bool ok = false;
    if (project.DeviceType() == dtVonta3) {
        TVonta3 &vonta = devices.Vonta3();
        ok = vonta.WriteArea(file, file, Vonta3AreaPlc, QString());
        if (ok) {
            vonta.Informations().SetPlcDate(fileDate);
            Host().ShowDeviceInformations(TDeviceType::Vonta3);
            // Stop and start are decided by two rules, and PlcRunning() is asked again for the
            // second one, so it works with the state after StopPlc() and not with the one from
            // before.
            if (vonta.KernelRunning()) {
                if (PlcStopsBeforeStart(restart, true, vonta.PlcRunning()))
                    vonta.StopPlc();
                if (PlcStartsAfterWrite(restart, vonta.KernelRunning(), vonta.PlcRunning()))
                    vonta.StartPlc();
            }
            // The debugger keeps its listing until the copy below is there.
            notifyListing(QString(), projectName);
        }
    } else if (project.DeviceType() == dtMobr3) {
        // A Mobr3 gets StartPlc() after each successful write; restart decides just whether
        // StopPlc() comes first.
        TMobr3 &mobr = devices.Mobr3();
        ok = mobr.WriteFileToDevice(file, QStringLiteral("PLC"));
        if (ok) {
            if (restart)
                mobr.StopPlc();
            mobr.StartPlc();
        }
    }
    if (!ok)
        return false;
    // The project may have gone while the write let the loop run.
    const QString listing = existingWithoutCase(PlcFilesOf(file).listing);
    const QString copy = DebugListingPath(listing);
    if (Node())
        copyListing(Node()->Project(), listing, copy);
    // The debugger hears of the copy after copyListing has run, so a good copy is complete when it
    // looks. A failed copy is logged and kept on the project but does not change the result, which
    // speaks for the device write alone.
    notifyListing(copy, projectName);
    return true;
}

void TMDI_PLC::copyListing(TProject &project, const QString &listing, const QString &copy)
{
    QString why;
    const bool copied = prjfiles::CopyFileAtomic(listing, copy, &why);
    // The flag is stored for success and failure alike: LaditPLCExecute reads it and copies again
    // when it is false, so a copy that failed here gets another try there.
    project.SetListingCopied(copied);
    if (!copied)
        error(why);
}

void TMDI_PLC::notifyListing(const QString &listingPath, const QString &projectName)
{
    const TCommType comm = Session().Channel().CommType();
    // Serial and ServiceCom count as a direct link; any other channel type is passed on as not
    // direct.
    const bool direct = comm == TCommType::Serial || comm == TCommType::ServiceCom;
    Session().Debugger().NotifyDebuggerListing(listingPath, direct, ChannelFamily(), projectName);
}

// ---- Read and erase ---------------------------------------------------------------------------

void TMDI_PLC::VycistExecute()
{
    VycistSoubor(true);
}

// Holds the operation here and not in VycistExecute, because the whole-project read calls this
// method directly with ask false. When no operation can be started it gives false and reads
// nothing.
bool TMDI_PLC::VycistSoubor(bool ask)
{
    const TOperation operation(*this);
    if (!operation)
        return false;
    return ReadVonta3Area(Vonta3AreaPlc, ask, QStringLiteral("PLC"), QStringLiteral("PLC"), QStringLiteral("HEX"));
}

void TMDI_PLC::VymazatExecute()
{
    const TOperation operation(*this);
    if (!operation || !Node())
        return;
    // The question is asked while the operation is held, so a second click during it starts no
    // other transfer.
    if (AskErase())
        Session().Devices().Vonta3().EraseArea(Vonta3AreaPlc);
}

// ---- The source project ------------------------------------------------------------------------

void TMDI_PLC::EditovatExecute()
{
    if (!EnsureFileExists())
        return;
    const QString project = existingWithoutCase(PlcFilesOf(Node()->GetFileName()).sourceProject);
    if (!QFileInfo(project).isFile()) {
        CzMessageDlg(SourceProjectMissingText(project), CzError, CzOk);
        return;
    }
    if (!ShellOpen(project))
        error(QStringLiteral("Projekt: \"") + project + QStringLiteral("\" se nepodařilo otevřít."));
}

// ---- Debugging ------------------------------------------------------------------------------------

QString TMDI_PLC::DebuggerProgram() const
{
    return ComponentFile(Session().Folders().program, DebuggerProgramKey());
}

int TMDI_PLC::DebuggerStartTimeoutMs() const
{
    const int ms = Session().Settings().ReadInteger(kGeneral, QStringLiteral("DebuggerStartTimeout"),
                                                    DefaultDebuggerStartTimeoutMs);
    // Keeps the setting between 500 and 300000 ms: 0 or a negative value becomes 500, 600000
    // becomes 300000, and the default 20000 passes unchanged. A zero would otherwise end the wait
    // at once.
    return std::clamp(ms, 500, 300000);
}

// Starts the program and waits in a local event loop until it registers or the deadline fires.
// When this returns false the user has already been told why. The caller keeps starting_ set
// around the call, since the loop lets another click on LaditPLC through.
bool TMDI_PLC::startDebugger()
{
    const QString program = DebuggerProgram();
    if (!QFileInfo(program).isFile()) {
        CzMessageDlg(DebuggerNotStartedText(program, QStringLiteral("soubor nebyl nalezen.")), CzError, CzOk);
        return false;
    }
    TDebuggerLink &link = Session().Debugger();
    if (!platform::startDetached(program, {DebuggerArgument()})) {
        CzMessageDlg(DebuggerNotStartedText(program, QStringLiteral("program se nepodařilo spustit.")), CzError, CzOk);
        return false;
    }
    info(QStringLiteral("Spuštěn program ladění PLC \"") + program + QStringLiteral("\"."));
    // The window stays usable while the debugger comes up; the wait ends
    // with its registration or at the deadline.
    const int timeout = DebuggerStartTimeoutMs();
    QEventLoop wait;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &wait, &QEventLoop::quit);
    const auto registered = connect(&link, &TDebuggerLink::DebuggerRegistered, &wait, &QEventLoop::quit);
    deadline.start(timeout);
    // The signal is connected before this test, so a registration is caught either by the test or
    // by the loop. The test has to come before exec(), because a quit() sent to a loop that is not
    // yet running is lost.
    if (!link.IsDebuggerRegistered())
        wait.exec();
    disconnect(registered);
    // The result is read from the link and not from what ended the loop, so a registration that
    // arrives together with the deadline still counts.
    if (link.IsDebuggerRegistered())
        return true;
    CzMessageDlg(DebuggerSilentText(program, timeout), CzError, CzOk);
    return false;
}

void TMDI_PLC::LaditPLCExecute()
{
    if (starting_) {
        info(QStringLiteral("Program ladění PLC se již spouští."));
        return;
    }
    if (!EnsureFileExists())
        return;
    TProjectNode *node = Node();
    TProject &project = node->Project();
    const QString listing = existingWithoutCase(PlcFilesOf(node->GetFileName()).listing);
    if (!QFileInfo(listing).isFile()) {
        CzMessageDlg(ListingMissingText(listing), CzError, CzOk);
        return;
    }
    const QString copy = DebugListingPath(listing);
    if (!project.ListingCopied())
        copyListing(project, listing, copy);
    // The file and the flag are both asked: an old copy may lie on the disk after a failed
    // attempt, and the flag may still be true although the copy was removed.
    if (!QFileInfo(copy).isFile() || !project.ListingCopied()) {
        CzMessageDlg(DebugCopyMissingText(copy), CzError, CzOk);
        return;
    }
    // What the debugger is told is taken now: the wait below lets the user
    // go on, and the project may change meanwhile.
    const QString projectName = project.Name();
    TDebuggerLink &link = Session().Debugger();
    // Stays false when the enabled state has to be sent after the start: no debugger was
    // registered, or the registered one gave no answer. Any other result counts as sent and is not
    // repeated.
    bool stateSent = false;
    if (link.IsDebuggerRegistered()) {
        // A debugger that ended without saying so is still registered: its
        // silence (the handle is then forgotten) starts it anew.
        stateSent = link.NotifyDebuggerEnabled(LaditPLC->isEnabled()) != TDebuggerLink::TSendResult::NoAnswer;
    }
    if (!link.IsDebuggerRegistered()) {
        starting_ = true;
        const bool started = startDebugger();
        // Cleared before the failure return, so that a failed start can be tried again.
        starting_ = false;
        if (!started)
            return;
    }
    if (!stateSent)
        link.NotifyDebuggerEnabled(LaditPLC->isEnabled());
    // The debugger gets its enabled state first, then the listing and last the start, so it knows
    // what to work on when it is started.
    notifyListing(copy, projectName);
    link.NotifyDebuggerStart();
}

} // namespace zambor
