#include "manager/core/vonta3/Vonta3Tasks.h"

#include "manager/core/vonta3/Vonta3Channel.h"
#include "shared/dialogs/Msgdlg.h"

#include <QTimer>

namespace {

constexpr quint8 kKindE = 'E';

quint8 byteAt(const QByteArray &record, int index)
{
    return index < record.size() ? static_cast<quint8>(record[index]) : 0;
}

// Runs one wait window: created, given its text, shown modally, freed. The
// result comes from the task's Finish() (or abort when it was cancelled
// before it could be shown).
int runWindow(TTaskWindowHost &host, QPointer<TTaskWaitWindow> &slot, const QString &text,
              int tag, const std::function<void()> &beforeShow)
{
    auto *w = new TTaskWaitWindow(host.Owner());
    w->SetText(text);
    w->Tag = tag;
    slot = w;
    if (host.OnWindow)
        host.OnWindow(w);
    if (beforeShow)
        beforeShow();
    const int result = slot ? w->RunModal() : TTaskDialog::ResultAbort;
    slot = nullptr;
    delete w;
    return result;
}

} // namespace

// ---------------------------------------------------------------------------

TWaitUntilTaskBusy::TWaitUntilTaskBusy(IVonta3Channel &channel, TTaskWindowHost &host)
    : channel_(channel), host_(host)
{
}

TWaitUntilTaskBusy::~TWaitUntilTaskBusy() = default;

bool TWaitUntilTaskBusy::Wait(const QString &text, int kind)
{
    if (!channel_.IsOpen())
        return false;
    if (channel_.CommType() == TCommType::Pelvak)
        return true;
    TFlagScope waiting(waiting_);
    TMaxTriesScope tries(channel_, 11);
    ++generation_;
    idle_ = kind == 1 ? 0 : 254;
    const int result = runWindow(host_, window_, text, 1, [this] {
        // A device that stays busy does not keep the window open for ever.
        if (DeadlineMs > 0)
            QTimer::singleShot(DeadlineMs, window_, [w = window_] { w->Finish(TTaskDialog::ResultAbort); });
        poll();
    });
    ++generation_; // a pause still pending sends nothing more
    return result == TTaskDialog::ResultOk;
}

void TWaitUntilTaskBusy::poll()
{
    if (!channel_.Enqueue(kKindE, QByteArrayLiteral("gs")) && !channel_.IsOpen() && window_) {
        window_->Finish(TTaskDialog::ResultAbort);
        return;
    }
    // A poll that no status record answers within the channel's give-up
    // time ends the wait.
    const quint64 poll = ++polls_;
    if (window_)
        QTimer::singleShot(channel_.GiveUpMs(), window_, [this, poll] {
            if (waiting_ && poll == polls_ && window_)
                window_->Finish(TTaskDialog::ResultAbort);
        });
}

void TWaitUntilTaskBusy::HandleReply(const QByteArray &record)
{
    if (waiting_ && window_ && !record.isEmpty() && record[0] == 'n') {
        window_->Finish(TTaskDialog::ResultAbort); // the device refused the poll
        return;
    }
    if (!waiting_ || !window_ || window_->Tag != 1 || record.isEmpty() || record[0] != 'g')
        return;
    ++polls_; // answered
    const quint8 st1 = byteAt(record, 1);
    bool again = true;
    if ((st1 & 0x03) == 0) {
        idle_ = quint8(idle_ + 1);
        if (idle_ >= IdleRepliesNeeded) {
            again = false;
            window_->Tag = 0;
            window_->Finish(TTaskDialog::ResultOk);
        }
    }
    if (again) {
        // The pause runs on the event loop, so replies and the user keep
        // being served; a finished or cancelled wait sends nothing more.
        const quint64 gen = generation_;
        QTimer::singleShot(PollPauseMs, window_, [this, gen] {
            if (waiting_ && gen == generation_)
                poll();
        });
    }
}

void TWaitUntilTaskBusy::Cancel()
{
    if (window_)
        window_->Finish(TTaskDialog::ResultAbort);
    ++generation_;
}

// ---------------------------------------------------------------------------

TClearArea::TClearArea(IVonta3Channel &channel, TTaskWindowHost &host) : channel_(channel), host_(host) {}

TClearArea::~TClearArea() = default;

bool TClearArea::Clear(int area)
{
    TFlagScope busy(busy_);
    QByteArray command("m");
    command += char(area);
    command += '\0';
    const int result = runWindow(host_, window_, QStringLiteral("Mazání ..."), 0, [this, command] {
        if (!channel_.Enqueue(kKindE, command) && window_)
            window_->Finish(TTaskDialog::ResultAbort);
    });
    return result == TTaskDialog::ResultOk;
}

void TClearArea::HandleReply(const QByteArray &record)
{
    if (!busy_ || !window_ || record.isEmpty() || (record[0] != 'm' && record[0] != 'n'))
        return;
    window_->Finish(record[0] == 'm' && byteAt(record, 1) == '1' ? TTaskDialog::ResultOk : TTaskDialog::ResultAbort);
}

void TClearArea::Cancel()
{
    if (window_)
        window_->Finish(TTaskDialog::ResultAbort);
}

// ---------------------------------------------------------------------------

TWaitForJumperJ1IsOn::TWaitForJumperJ1IsOn(IVonta3Channel &channel, TTaskWindowHost &host)
    : channel_(channel), host_(host)
{
}

TWaitForJumperJ1IsOn::~TWaitForJumperJ1IsOn() = default;

bool TWaitForJumperJ1IsOn::Check()
{
    TFlagScope busy(busy_);
    const int result = runWindow(host_, window_, QStringLiteral("Kontrola stavu ..."), 0,
                                 [this] {
                                     if (!channel_.Enqueue(kKindE, QByteArrayLiteral("p")) && window_)
                                         window_->Finish(TTaskDialog::ResultAbort);
                                 });
    return result == TTaskDialog::ResultOk;
}

void TWaitForJumperJ1IsOn::HandleReply(const QByteArray &record)
{
    if (!busy_ || !window_ || record.isEmpty() || (record[0] != 'p' && record[0] != 'n'))
        return;
    if (record[0] == 'n') {
        window_->Finish(TTaskDialog::ResultAbort);
        return;
    }
    if (byteAt(record, 1) == '1') {
        window_->Finish(TTaskDialog::ResultOk);
        return;
    }
    QPointer<TTaskWaitWindow> w = window_;
    const int answer = CzMessageDlg(QStringLiteral("Pro tuto akci musí být jumper J1 zasunut!"), CzError,
                                    CzBtnAbort | CzBtnRetry);
    if (!w || !busy_)
        return; // cancelled while the question was open
    if (answer == CzMrRetry)
        channel_.Enqueue(kKindE, QByteArrayLiteral("p"));
    else
        w->Finish(TTaskDialog::ResultAbort);
}

void TWaitForJumperJ1IsOn::Cancel()
{
    if (window_)
        window_->Finish(TTaskDialog::ResultAbort);
}
