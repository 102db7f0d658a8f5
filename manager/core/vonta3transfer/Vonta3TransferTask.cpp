/*
 * Frames one Vonta3 transfer run for the classes derived from it. begin() creates the window,
 * waitUntilIdle() lets earlier work end, runModal() blocks until the window is finished, and end()
 * logs the outcome and frees the window. Each send() on the way restarts the watchdog. finish()
 * only gives the window its result; busy_ and window_ together tell whether a run is live, so
 * running() turns false as soon as either says it is over.
 */
#include "manager/core/vonta3transfer/Vonta3TransferTask.h"

#include "manager/core/link/CommTypes.h"
#include "manager/core/log/Log.h"
#include "manager/core/vonta3/Vonta3Area.h"
#include "manager/core/vonta3/Vonta3Channel.h"
#include "manager/core/vonta3transfer/Vonta3ServiceCommands.h"

QString Vonta3TransferAreaText(int area, const QString &itemText)
{
    return Vonta3AreaName(area, 0) + QStringLiteral(" ") + itemText;
}

TVonta3Transfer::TVonta3Transfer(IVonta3Channel &channel, TTaskWindowHost &host, TWaitUntilTaskBusy &busyWait,
                                 TLog *log)
    : channel_(channel), host_(host), busyWait_(busyWait), log_(log)
{
    watchdog_.setSingleShot(true);
    watchdog_.callOnTimeout([this] {
        if (nestedWaiting_)
            alive(); // the busy-wait keeps its own deadline
        else if (running())
            finish(ITaskWindow::ResultAbort);
    });
}

void TVonta3Transfer::alive()
{
    watchdog_.start(channel_.GiveUpMs());
}

TVonta3Transfer::~TVonta3Transfer() = default;

void TVonta3Transfer::info(const QString &text)
{
    if (log_)
        log_->AddMessage(text, TLog::Info);
}

void TVonta3Transfer::error(const QString &text)
{
    if (log_)
        log_->AddMessage(text, TLog::Error);
}

// The watchdog is not started here: the first send() does that, so the wait for earlier tasks is
// not limited by it. repeats_ is cleared to give each run its full allowance.
bool TVonta3Transfer::begin(Direction direction, const QString &shownName, const QString &caption,
                            const QString &startLine)
{
    if (!channel_.IsOpen())
        return false;
    window_ = host_.CreateProgressWindow();
    window_->Prepare(IProgressWindow::Vonta3, direction == Reading);
    window_->SetDirection(direction == Reading ? QStringLiteral("Do souboru:") : QStringLiteral("Ze souboru:"));
    window_->SetFileName(shownName);
    window_->SetCaption(caption);
    busy_ = true;
    repeats_ = 0;
    info(startLine);
    return true;
}

bool TVonta3Transfer::waitUntilIdle(const QString &text)
{
    if (!busyWait_.Wait(text, 0)) {
        finish(ITaskWindow::ResultAbort);
        return false;
    }
    // The wait can succeed although the run was ended meanwhile, so the window is checked too.
    return window_ && !window_->IsFinished();
}

bool TVonta3Transfer::nestedWait(const QString &text)
{
    nestedWaiting_ = true;
    const bool ok = busyWait_.Wait(text, 0);
    // Cleared before finish(), which would otherwise cancel a wait that is already over.
    nestedWaiting_ = false;
    if (!ok)
        finish(ITaskWindow::ResultAbort);
    return ok && running();
}

int TVonta3Transfer::runModal()
{
    if (!window_)
        return ITaskWindow::ResultAbort;
    if (OnWindow)
        OnWindow(window_.get());
    // The hook may have ended the run and released the window.
    if (!window_)
        return ITaskWindow::ResultAbort;
    return window_->RunModal();
}

void TVonta3Transfer::end(int result, const QString &okLine, const QString &failureStem, bool logResult)
{
    // The value -1 selects no log line; the clean-up below runs either way. The window must live
    // until after the switch, because its elapsed time goes into the OK line.
    switch (logResult ? result : -1) {
    case -1:
        break;
    case ITaskWindow::ResultOk:
        info(okLine + (window_ ? window_->ElapsedText() : QString()));
        break;
    case ITaskWindow::ResultCancel:
        info(QStringLiteral("Operace zrušena uživatelem"));
        break;
    case ITaskWindow::ResultAbort:
        error(failureStem + QStringLiteral(" nastala chyba"));
        break;
    default:
        error(failureStem + QStringLiteral(" nastala neznámá chyba"));
        break;
    }
    animate(false);
    watchdog_.stop();
    state_ = -1;
    busy_ = false;
    window_.reset();
}

bool TVonta3Transfer::send(const QByteArray &payload)
{
    alive();
    if (channel_.Enqueue(Vonta3ServiceKind, payload))
        return true;
    // The length limit holds for the serial link only: there 255 bytes pass and 256 end the run.
    const bool tooLong = channel_.CommType() == TCommType::Serial && payload.size() > Vonta3MaxServicePayload;
    if (!channel_.IsOpen() || tooLong || payload.isEmpty()) {
        finish(ITaskWindow::ResultAbort);
        return false;
    }
    return true; // the same request is still waiting in the channel
}

void TVonta3Transfer::finish(int result)
{
    if (nestedWaiting_)
        busyWait_.Cancel();
    if (window_)
        window_->Finish(result);
}

// Eight repeats in a row pass and the ninth ends the run; progressMade() starts the count again.
bool TVonta3Transfer::repeatAllowed()
{
    if (++repeats_ <= MaxRepeatsWithoutProgress)
        return true;
    finish(ITaskWindow::ResultAbort);
    return false;
}

void TVonta3Transfer::Cancel()
{
    finish(ITaskWindow::ResultAbort);
    // This makes running() false at once; the window object itself stays until end() releases it.
    busy_ = false;
}

void TVonta3Transfer::progress(qint64 position, qint64 maximum, const QString &unit)
{
    if (!window_)
        return;
    window_->SetProgress(position, maximum);
    window_->SetPercent(Vonta3Percent(position, maximum));
    window_->SetCount(position, maximum, unit);
}

void TVonta3Transfer::animate(bool on)
{
    if (!window_)
        return;
    window_->SetAnimated(on);
}

void TVonta3Transfer::areaUse(qint64 dataLength, qint64 areaSize)
{
    if (!window_)
        return;
    // Without a known area size the window shows an unknown share rather than 0 percent.
    window_->SetAreaUse(areaSize > 0 ? Vonta3Percent(dataLength, areaSize) : IProgressWindow::UnknownPercent);
}
