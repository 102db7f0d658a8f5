// The main window's side of the device channel: the status bar's LED and
// reply time-out bars, the communication commands, the status display of
// the connected device, and what the connected-devices logic asks of the
// window.
#include "manager/ui/mainwindow/Hlavni.h"

#include "manager/ui/dialogs/comm/Dlg_CommConfig.h"
#include "manager/ui/mainwindow/HlavniDevices.h"
#include "manager/ui/service/status/Frm_Vonta03_Status.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/ui/startup/WaitDialogForm.h"
#include "shared/widgets/Led.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>

namespace zambor {

// ---- Status bar -----------------------------------------------------------------------

void THlavni::ShowBars(const TChannelBars &bars)
{
    // The comparison comes before the assignment because bars_ still holds the previous state
    // here; made afterwards, it would be false on each call.
    const bool markChanged = bars.labelMarked != bars_.labelMarked;
    bars_ = bars;
    // The maximum goes first because QProgressBar ignores a value outside its range. Going from
    // maximum 100 to maximum 3000 with value 2000, the opposite order would drop the 2000 and
    // leave the bar at its old value.
    auto show = [](QProgressBar *p, const TBar &b) {
        if (p->maximum() != b.maximum)
            p->setMaximum(b.maximum);
        if (p->value() != b.value)
            p->setValue(b.value);
    };
    show(SndTimeOut_Progess, bars.tryBar);
    show(SndTimeOutTotal_Progess, bars.totalBar);
    // The "marked" property records the colour the label was last given, so the style sheet is set
    // only on a change. A property not set yet reads as false, so an unmarked first state leaves
    // the label's own style alone.
    if (markChanged || SndTimeOut_LAB->property("marked").toBool() != bars.labelMarked) {
        SndTimeOut_LAB->setProperty("marked", bars.labelMarked);
        SndTimeOut_LAB->setStyleSheet(bars.labelMarked ? QStringLiteral("color: red;") : QStringLiteral("color: grey;"));
    }
}

void THlavni::SndOutTim_4VisualTimer()
{
    // Each tick takes a fresh sample of the channel and derives the next bars from the ones shown
    // now, so bars_ has to be the state that ShowBars last displayed.
    const TSendData &channel = session_.Channel();
    TChannelTiming t;
    t.channelOpen = channel.IsOpen();
    // A busy Mobr3 counts as waiting even while the channel's own time-out timer is off.
    t.waiting = channel.SndTimeOutTim.Enabled() || session_.Devices().Mobr3().IsBusy();
    t.tries = channel.Tries();
    t.maxTries = channel.MaxTries();
    t.replyTimeoutMs = channel.ReplyTimeout();
    // elapsed() of a QElapsedTimer that was not started is undefined, so a clock without a start
    // counts as 0 ms.
    t.sinceCurrentTryMs = channel.CurrentTryClock().isValid() ? channel.CurrentTryClock().elapsed() : 0;
    t.sinceFirstTryMs = channel.FirstTryClock().isValid() ? channel.FirstTryClock().elapsed() : 0;
    ShowBars(NextChannelBars(bars_, t));
}

void THlavni::SetLed(bool on)
{
    ComOpenedLed->SetOn(on);
}

void THlavni::SetLedHint(const QString &firstLine, const QString &secondLine)
{
    ComOpenedLed->setToolTip(secondLine.isEmpty() ? firstLine : firstLine + QLatin1Char('\n') + secondLine);
}

void THlavni::ReplyTimedOut(bool lastTry)
{
    // A time-out continues from the bars shown now, whereas ReplyArrived starts from a state that
    // does not depend on them.
    ShowBars(BarsAfterTimeout(bars_, lastTry));
}

void THlavni::ReplyArrived()
{
    ShowBars(BarsAfterReply());
}

// ---- Communication commands ---------------------------------------------------------

void THlavni::SetCommConfig(TDlg_CommConfig *dialog)
{
    // The window only keeps the pointer and does not delete the dialog. Null is accepted and
    // leaves the communication command without effect. Both callbacks capture the window, so the
    // dialog must not call them once the window is gone.
    commConfig_ = dialog;
    if (!commConfig_)
        return;
    commConfig_->SetStatusUpdate([this] { UpdateDeviceStatus(); });
    // The group is looked up at each call and not captured, so the list follows a replaced group;
    // without a group it is empty.
    commConfig_->SetStationSource([this] {
        QList<TCommStation> stations;
        if (const TProjectGroup *group = session_.ProjectGroup())
            for (int i = 0; i < group->ProjectCount(); ++i)
                stations.append({group->GetProject(i)->Name(), group->GetProject(i)->FileName()});
        return stations;
    });
}

void THlavni::Menu_Nastaveni_KomunikaceExecute()
{
    if (commConfig_)
        commConfig_->exec();
}

void THlavni::Menu_Nastaveni_ConnectDisconnectCommExecute()
{
    TSendData &channel = session_.Channel();
    // Device type and communication type are passed back unchanged and only the open state is
    // inverted. The display is then read from the channel again, so it shows the state reached,
    // not the one requested.
    channel.SetChannel(channel.DeviceType(), channel.CommType(), !channel.IsOpen());
    UpdateDeviceStatus();
}

// ---- Status display -------------------------------------------------------------------

void THlavni::UpdateDeviceStatus()
{
    // The work has three stages: the state of session and views is collected into a snapshot,
    // ComputeDeviceStatus decides from it alone, and the decisions are carried out. A new rule
    // about what to show needs its input added to the snapshot first.
    TDevices &devices = session_.Devices();
    TDeviceSnapshot s;
    TDeviceStatusInput &in = s.status;
    in.family = devices.GetDeviceType();
    in.channelOpen = session_.Channel().IsOpen();
    in.present = devices.IsDevicePresent();
    in.deviceName = devices.GetDeviceName();
    s.comm = session_.Channel().CommType();
    s.identificationReceived = devices.Flags().IdentificationReceived();
    s.rememberedKernelState = devices.Flags().RememberedKernelState;
    THlavniDevices &views = DeviceViews();
    s.areaListKernelState = views.AreaListKernelState(in.family);
    s.areaListVersion = views.AreaListVersion(in.family);
    // Each family fills just the fields it has. QOX01 leaves the PLC fields at their defaults, and
    // Mobr3 leaves everything set in this switch at its default.
    switch (in.family) {
    case TDeviceType::Vonta3: {
        TVonta3 &v = devices.Vonta3();
        in.busy = v.IsBusy();
        in.serialNumber = v.Identification().IdentificationText;
        in.version = v.Identification().KernelVersion;
        in.date = v.Identification().KernelDate;
        in.kernelRunning = v.KernelRunning();
        in.plcRunning = v.PlcRunning();
        s.plcLoaded = v.PlcLoaded();
        s.infoAvailable = v.Informations().IsLoaded();
        s.infoBootVersion = v.Informations().BootVersion;
        s.infoBootDate = v.Informations().BootDate;
        s.infoDeviceName = v.Informations().DeviceName;
        break;
    }
    case TDeviceType::QOX01: {
        TQOX01 &q = devices.Qox01();
        in.busy = q.IsBusy();
        in.serialNumber = q.Identification().IdentificationText;
        in.version = q.Identification().KernelVersion;
        in.date = q.Identification().KernelDate;
        in.kernelRunning = q.KernelRunning();
        s.infoAvailable = q.Informations().IsLoaded();
        s.infoDeviceName = q.Informations().DeviceName;
        // A present device without a running kernel counts as version "0.00": "2.10" is stored as
        // "2.10" while the kernel runs and as "0.00" otherwise. An absent device keeps the value
        // stored last.
        if (in.present)
            devices.Qox01().CurrentKernelVersion = in.kernelRunning ? in.version : QStringLiteral("0.00");
        // The device windows need the kernel.
        if (in.present && !in.kernelRunning)
            CloseDeviceForms();
        break;
    }
    case TDeviceType::Mobr3:
        break;
    }
    const TDeviceStatusView v = ComputeDeviceStatus(s);
    const TDeviceStatusPanels &p = v.panels;
    // An unset device or details text means that the panel keeps what it shows; the kernel and PLC
    // panels are rewritten each time.
    if (p.device)
        StatusPanels[0]->setText(*p.device);
    if (p.details)
        StatusPanels[1]->setText(*p.details);
    StatusPanels[2]->setText(p.kernel);
    StatusPanels[3]->setText(p.plc);

    // For QOX01 a version decided here replaces the one stored in the switch above; without one,
    // that value stays.
    if (in.present && v.currentKernelVersion) {
        if (in.family == TDeviceType::Vonta3)
            devices.Vonta3().CurrentKernelVersion = *v.currentKernelVersion;
        else if (in.family == TDeviceType::QOX01)
            devices.Qox01().CurrentKernelVersion = *v.currentKernelVersion;
    }
    views.Apply(v, in.family);
    // Stored before the closing, rebuilding and event processing below, so that a status update
    // started from within them compares with the new kernel state and does not repeat the same
    // reaction.
    devices.Flags().RememberedKernelState = v.rememberedKernelState;
    if (v.closeDeviceForms)
        CloseDeviceForms();
    if (v.rebuildAreaList)
        views.RefreshBackupAreaList(in.family);
    if (v.showInformations)
        ShowVonta3Informations();
    // Pending messages run, except inside a decoder: the reply handler must
    // not pump the loop it was called from.
    if (!devices.Flags().Decoding())
        QCoreApplication::processEvents();
}

// ---- What the connected-devices logic asks of the window ----------------------------

void THlavni::SetMainWindowEnabled(bool on)
{
    setEnabled(on);
}

void THlavni::ShowWaitDialog(const QString &text)
{
    if (!waitDialog_)
        return;
    // The device change waits by letting the loop run until the device has
    // answered: the dialog must not run a loop of its own under that wait,
    // or the wait could not end before the dialog does. It blocks the other
    // windows as a modal one would.
    waitDialog_->SetText(text);
    // The modality has to be set before show(), since Qt does not apply a change to a window that
    // is already visible. show() returns at once, which leaves the caller in charge of the
    // waiting.
    waitDialog_->setWindowModality(Qt::ApplicationModal);
    waitDialog_->show();
}

void THlavni::HideWaitDialog()
{
    if (waitDialog_)
        waitDialog_->Hide();
}

bool THlavni::WaitDialogVisible() const
{
    return waitDialog_ && waitDialog_->Visible();
}

void THlavni::ShowDeviceInformations(TDeviceType family)
{
    if (family == TDeviceType::Vonta3)
        ShowVonta3Informations();
    else if (family == TDeviceType::QOX01)
        ShowQOX01Informations();
}

void THlavni::ShowVonta3Informations()
{
    DeviceViews().ShowVonta3Informations();
}

void THlavni::ShowQOX01Informations()
{
    DeviceViews().ShowQOX01Informations();
}

void THlavni::SetConfigViewRead(TDeviceType family, bool read)
{
    DeviceViews().SetConfigViewRead(family, read);
}

void THlavni::SetGsmViewRead(TDeviceType family, bool read)
{
    DeviceViews().SetGsmViewRead(family, read);
}

void THlavni::RefreshBackupAreaList(TDeviceType family)
{
    DeviceViews().RefreshBackupAreaList(family);
}

void THlavni::SetGsmPageVisible(bool visible)
{
    // Without a status window the request is dropped; it is not remembered for a window created
    // later.
    if (TFrm_Vonta03_Status *status = DeviceViews().StatusWindow())
        status->SetGsmPageVisible(visible);
}

bool THlavni::HasCurrentProject() const
{
    const TProjectGroup *group = session_.ProjectGroup();
    return group && group->GetCurrentProject();
}

// ---- What the debugger link asks of the window ----------------------------------------

void THlavni::BringToFront()
{
    // Raising and activating do not restore a minimised window, so it is restored first.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

} // namespace zambor
