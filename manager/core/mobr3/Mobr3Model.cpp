/*
 * Tracks whether the device is present and sends it PLC commands and file loads as jobs of the
 * service transport. A write queues its job, then waits in a modal progress window while the
 * transport's signals drive that window through LoadProgress and LoadDone. The window's result
 * decides the closing log line and whether the load is aborted. The writing_ flag covers the whole
 * write, while window_ is set only as long as the events have a window to act on.
 */
#include "manager/core/mobr3/Mobr3Model.h"

#include "manager/core/comm/ServiceComm.h"
#include "manager/core/log/Log.h"
#include "manager/core/vonta3/Vonta3Displays.h"
#include "platform/ini/IniFile.h"
#include "platform/paths/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

bool Mobr3ReplyGoesToDebugger(const QByteArray &payload)
{
    // The cast matters: where char is signed, byte 0xA0 would read as -96 and never equal 0xA0.
    return !payload.isEmpty() && quint8(payload[0]) != 0xA0;
}

void DecodeMobr3Reply(const QByteArray &payload, IDebuggerNotify *debugger)
{
    if (debugger && Mobr3ReplyGoesToDebugger(payload))
        debugger->NotifyDebuggerData(payload);
}

TMobr3::TMobr3(IVonta3Channel &channel, TLog *log, QObject *parent) : QObject(parent), channel_(channel), log_(log)
{
}

TMobr3::~TMobr3()
{
    // A window still open here belongs to a running write, so it is told to end with an abort.
    if (window_)
        window_->Finish(ITaskWindow::ResultAbort);
}

QString TMobr3::TempProjectFile()
{
    return platform::writableProgramPath(u"Zambor", u"Temp\\$Mobr3$.PR3");
}

void TMobr3::info(const QString &text)
{
    if (log_)
        log_->AddMessage(text, TLog::Info);
}

void TMobr3::error(const QString &text)
{
    if (log_)
        log_->AddMessage(text, TLog::Error);
}

void TMobr3::SetPresent(bool present)
{
    // Runs before the check for a change, so the channel is cleared on every report of absence,
    // even a repeated one.
    if (!present)
        channel_.Clear();
    if (present == present_)
        return;
    present_ = present;
    if (present) {
        project_ = MakeDeviceTempProject(TempProjectFile(), 1, info_.DeviceName, projectFactory_);
    } else {
        project_.reset();
    }
    // Emitted last, so receivers already find present_ and the temporary project in their new
    // state.
    emit OnPresentChanged(this, present);
}

bool TMobr3::IsBusy() const
{
    return writing_ || (service_ && service_->HasJobs());
}

bool TMobr3::addJob(quint8 type, const QByteArray &data, const QString &fileName)
{
    if (service_ && service_->AddJob(type, data, fileName))
        return true;
    error(QStringLiteral("Služba komunikace s Mobr03 není spuštěna, příkaz nelze provést."));
    return false;
}

bool TMobr3::StartPlc()
{
    return addJob(ServiceJob::PlcStart);
}

bool TMobr3::StopPlc()
{
    return addJob(ServiceJob::PlcStop);
}

bool TMobr3::WriteFileToDevice(const QString &fileName, const QString &partText)
{
    // The modal window below keeps handling events, so a second write could be requested while the
    // first still waits; it is refused here.
    if (writing_)
        return false;
    writing_ = true;
    info(QStringLiteral("Zahájen zápis ") + partText + QStringLiteral(" ..."));
    TMyServiceComm *service = service_;
    // Success also proves that the service exists, which the connections below rely on.
    if (!addJob(ServiceJob::LoadFile, partText.toUtf8(), fileName)) {
        error(QStringLiteral("Zápis ") + partText + QStringLiteral(" byl přerušen !"));
        writing_ = false;
        return false;
    }

    const std::unique_ptr<IProgressWindow> window = host_.CreateProgressWindow();
    IProgressWindow *w = window.get();
    window_ = w;
    w->Prepare(IProgressWindow::Mobr3, false);
    w->SetDirection(QStringLiteral("Ze souboru:"));
    w->SetFileName(fileName);
    w->SetProgress(0, 100);
    w->SetPercent(0);
    w->SetCountVisible(false);
    w->SetCaption(QStringLiteral("Probíhá zápis ") + partText + QStringLiteral(" ..."));
    w->SetAreaUseCaptionVisible(true);
    w->SetAreaUseCaption(QStringLiteral("Probíhá zápis ..."));
    w->SetAreaUseVisible(false);
    w->SetAreaUse(IProgressWindow::UnknownPercent);
    w->SetAnimated(true);

    // Load events reach the window only while it exists; a load that goes
    // silent, or a transport that goes away, ends it.
    QObject *run = w->Context();
    QTimer silence;
    silence.setSingleShot(true);
    connect(&silence, &QTimer::timeout, run, [w] { w->Finish(ITaskWindow::ResultAbort); });
    connect(service, &TMyServiceComm::LoadProgress, run, [this, &silence](int percent) {
        // Each progress event restarts the deadline, so it limits the silence between events and
        // not the length of the load.
        silence.start(LoadSilenceMs);
        LoadProgress(percent);
    });
    connect(service, &TMyServiceComm::LoadDone, run, [this](bool done) { LoadDone(done); });
    connect(service, &TMyServiceComm::Closed, run, [w] { w->Finish(ITaskWindow::ResultAbort); });
    connect(service, &QObject::destroyed, run, [w] { w->Finish(ITaskWindow::ResultAbort); });
    // Started before the first event too: with the default 30000 ms, a load that never reports
    // ends after 30 seconds as an abort.
    silence.start(LoadSilenceMs);
    if (OnProgressWindow)
        OnProgressWindow(w);
    const int result = w->RunModal();
    silence.stop();
    window_ = nullptr;

    if (result == ITaskWindow::ResultOk) {
        info(QStringLiteral("Zápis ") + partText + QStringLiteral(" byl dokončen za ") + w->ElapsedText());
    } else {
        // Read again from the guarded pointer, because the transport may have been destroyed while
        // the window waited.
        if (service_)
            service_->AddJob(ServiceJob::AbortLoad);
        const QString line = QStringLiteral("Zápis ") + partText + QStringLiteral(" byl přerušen uživatelem !");
        if (result == ITaskWindow::ResultCancel)
            info(line);
        else
            error(line); // the device or the transport ended the load
    }
    writing_ = false;
    return result == ITaskWindow::ResultOk;
}

void TMobr3::LoadProgress(int percent)
{
    if (OnResetTimeoutBars)
        OnResetTimeoutBars();
    if (!window_)
        return; // a late event after the window has closed
    // Out-of-range values are clamped, so 130 shows as 100 and also switches the caption to the
    // CRC text.
    const int p = qBound(0, percent, 100);
    window_->SetProgress(p, 100);
    window_->SetPercent(p);
    if (p >= 100)
        window_->SetAreaUseCaption(QStringLiteral("Probíhá výpočet CRC ..."));
}

void TMobr3::LoadDone(bool done)
{
    if (window_)
        window_->Finish(done ? ITaskWindow::ResultOk : ITaskWindow::ResultAbort);
}
