// The main window's side of the device channel: the status bar's LED and
// reply time-out bars, the communication commands, the status display of
// the connected device, and what the connected-devices logic asks of the
// window.
#include "manager/ui/mainwindow/Hlavni.h"

#include "manager/ui/dialogs/comm/Dlg_CommConfig.h"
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
    const bool markChanged = bars.labelMarked != bars_.labelMarked;
    bars_ = bars;
    auto show = [](QProgressBar *p, const TBar &b) {
        if (p->maximum() != b.maximum)
            p->setMaximum(b.maximum);
        if (p->value() != b.value)
            p->setValue(b.value);
    };
    show(SndTimeOut_Progess, bars.tryBar);
    show(SndTimeOutTotal_Progess, bars.totalBar);
    if (markChanged || SndTimeOut_LAB->property("marked").toBool() != bars.labelMarked) {
        SndTimeOut_LAB->setProperty("marked", bars.labelMarked);
        SndTimeOut_LAB->setStyleSheet(bars.labelMarked ? QStringLiteral("color: red;") : QStringLiteral("color: grey;"));
    }
}

void THlavni::SndOutTim_4VisualTimer()
{
    const TSendData &channel = session_.Channel();
    TChannelTiming t;
    t.channelOpen = channel.IsOpen();
    t.waiting = channel.SndTimeOutTim.Enabled() || session_.Devices().Mobr3().IsBusy();
    t.tries = channel.Tries();
    t.maxTries = channel.MaxTries();
    t.replyTimeoutMs = channel.ReplyTimeout();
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
    ShowBars(BarsAfterTimeout(bars_, lastTry));
}

void THlavni::ReplyArrived()
{
    ShowBars(BarsAfterReply());
}

// ---- Communication commands ---------------------------------------------------------

void THlavni::SetCommConfig(TDlg_CommConfig *dialog)
{
    commConfig_ = dialog;
    if (!commConfig_)
        return;
    commConfig_->SetStatusUpdate([this] { UpdateDeviceStatus(); });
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
    channel.SetChannel(channel.DeviceType(), channel.CommType(), !channel.IsOpen());
    UpdateDeviceStatus();
}

// ---- Status display -------------------------------------------------------------------

void THlavni::UpdateDeviceStatus()
{
    TDevices &devices = session_.Devices();
    TDeviceStatusInput in;
    in.family = devices.GetDeviceType();
    in.channelOpen = session_.Channel().IsOpen();
    in.present = devices.IsDevicePresent();
    in.deviceName = devices.GetDeviceName();
    switch (in.family) {
    case TDeviceType::Vonta3: {
        const TVonta3 &v = devices.Vonta3();
        in.busy = v.IsBusy();
        in.serialNumber = v.Identification().IdentificationText;
        in.version = v.Identification().KernelVersion;
        in.date = v.Identification().KernelDate;
        in.kernelRunning = v.KernelRunning();
        in.plcRunning = v.PlcRunning();
        if (in.present)
            devices.Vonta3().CurrentKernelVersion = in.kernelRunning ? in.version : QStringLiteral("0.00");
        break;
    }
    case TDeviceType::QOX01: {
        const TQOX01 &q = devices.Qox01();
        in.busy = q.IsBusy();
        in.serialNumber = q.Identification().IdentificationText;
        in.version = q.Identification().KernelVersion;
        in.date = q.Identification().KernelDate;
        in.kernelRunning = q.KernelRunning();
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
    const TDeviceStatusPanels p = DeviceStatusPanels(in);
    if (p.device)
        StatusPanels[0]->setText(*p.device);
    if (p.details)
        StatusPanels[1]->setText(*p.details);
    StatusPanels[2]->setText(p.kernel);
    StatusPanels[3]->setText(p.plc);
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
    // The connected device's node carries the name from its information
    // block; the information views show the rest.
    TDevices &devices = session_.Devices();
    QString name;
    IVonta3TempProject *project = nullptr;
    if (family == TDeviceType::Vonta3) {
        name = devices.Vonta3().Informations().DeviceName;
        project = devices.Vonta3().TempProject();
    } else if (family == TDeviceType::QOX01) {
        name = devices.Qox01().Informations().DeviceName;
        project = devices.Qox01().TempProject();
    }
    if (project && !name.trimmed().isEmpty())
        project->SetName(name.trimmed());
}

bool THlavni::HasCurrentProject() const
{
    const TProjectGroup *group = session_.ProjectGroup();
    return group && group->GetCurrentProject();
}

// ---- What the debugger link asks of the window ----------------------------------------

void THlavni::BringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

} // namespace zambor
