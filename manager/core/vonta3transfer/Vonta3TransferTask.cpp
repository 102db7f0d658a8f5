#include "manager/core/vonta3transfer/Vonta3TransferTask.h"

#include "manager/core/link/CommTypes.h"
#include "manager/core/log/Log.h"
#include "manager/core/vonta3/Vonta3Area.h"
#include "manager/core/vonta3/Vonta3Channel.h"
#include "manager/core/vonta3transfer/Vonta3ServiceCommands.h"

#include <QLabel>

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
            finish(TTaskDialog::ResultAbort);
    });
}

void TVonta3Transfer::alive()
{
    watchdog_.start(channel_.GiveUpMs());
}

TVonta3Transfer::~TVonta3Transfer()
{
    delete window_.data();
}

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

bool TVonta3Transfer::begin(Direction direction, const QString &shownName, const QString &caption,
                            const QString &startLine)
{
    if (!channel_.IsOpen())
        return false;
    auto *w = new TDlg_ProgressWindow(host_.Owner());
    w->Prepare(TDlg_ProgressWindow::Vonta3, direction == Reading);
    w->SetDirection(direction == Reading ? QStringLiteral("Do souboru:") : QStringLiteral("Ze souboru:"));
    w->SetFileName(shownName);
    w->SetCaption(caption);
    window_ = w;
    busy_ = true;
    repeats_ = 0;
    info(startLine);
    return true;
}

bool TVonta3Transfer::waitUntilIdle(const QString &text)
{
    if (!busyWait_.Wait(text, 0)) {
        finish(TTaskDialog::ResultAbort);
        return false;
    }
    return window_ && !window_->IsFinished();
}

bool TVonta3Transfer::nestedWait(const QString &text)
{
    nestedWaiting_ = true;
    const bool ok = busyWait_.Wait(text, 0);
    nestedWaiting_ = false;
    if (!ok)
        finish(TTaskDialog::ResultAbort);
    return ok && running();
}

int TVonta3Transfer::runModal()
{
    if (!window_)
        return TTaskDialog::ResultAbort;
    if (OnWindow)
        OnWindow(window_);
    if (!window_)
        return TTaskDialog::ResultAbort;
    return window_->RunModal();
}

void TVonta3Transfer::end(int result, const QString &okLine, const QString &failureStem, bool logResult)
{
    switch (logResult ? result : -1) {
    case -1:
        break;
    case TTaskDialog::ResultOk:
        info(okLine + (window_ ? window_->ElapsedText() : QString()));
        break;
    case TTaskDialog::ResultCancel:
        info(QStringLiteral("Operace zrušena uživatelem"));
        break;
    case TTaskDialog::ResultAbort:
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
    delete window_.data();
    window_ = nullptr;
}

bool TVonta3Transfer::send(const QByteArray &payload)
{
    alive();
    if (channel_.Enqueue(Vonta3ServiceKind, payload))
        return true;
    const bool tooLong = channel_.CommType() == TCommType::Serial && payload.size() > Vonta3MaxServicePayload;
    if (!channel_.IsOpen() || tooLong || payload.isEmpty()) {
        finish(TTaskDialog::ResultAbort);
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

bool TVonta3Transfer::repeatAllowed()
{
    if (++repeats_ <= MaxRepeatsWithoutProgress)
        return true;
    finish(TTaskDialog::ResultAbort);
    return false;
}

void TVonta3Transfer::Cancel()
{
    finish(TTaskDialog::ResultAbort);
    busy_ = false;
}

void TVonta3Transfer::progress(qint64 position, qint64 maximum, const QString &unit)
{
    if (!window_)
        return;
    window_->SetProgress(position, maximum);
    window_->LABPercent->setText(QString::number(Vonta3Percent(position, maximum)) + QStringLiteral(" %"));
    window_->LABRows->setText(QString::number(position) + QStringLiteral(" z ") + QString::number(maximum) + unit);
}

void TVonta3Transfer::animate(bool on)
{
    if (!window_)
        return;
    if (window_->AnimateWrite)
        window_->AnimateWrite->SetActive(on);
    if (window_->AnimateRead)
        window_->AnimateRead->SetActive(on);
}

void TVonta3Transfer::areaUse(qint64 dataLength, qint64 areaSize)
{
    if (!window_)
        return;
    window_->LABVyuziti->setText(areaSize > 0 ? QString::number(Vonta3Percent(dataLength, areaSize)) +
                                                    QStringLiteral(" %")
                                              : QStringLiteral("? %"));
}
