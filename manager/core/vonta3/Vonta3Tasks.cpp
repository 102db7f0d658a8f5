/*
 * Each task blocks its caller in a modal window while the event loop keeps delivering replies. The
 * public call queues a command through runWindow, HandleReply judges the answering record and
 * calls Finish, and the window result becomes the returned bool. window_ is set only while a run
 * is under way, so every path that may come late tests it first. The busy wait additionally
 * repeats its poll, using counters to tell live timers from outdated ones.
 */
#include "manager/core/vonta3/Vonta3Tasks.h"

#include "manager/core/vonta3/Vonta3Channel.h"
#include "shared/dialogs/Msgdlg.h"

#include <QPointer>
#include <QTimer>

namespace {

constexpr quint8 kKindE = 'E';

// A missing byte reads as 0, so short records need no special case: a bare 'g' counts as status 0,
// and a bare 'm' is not the '1' that reports success.
quint8 byteAt(const QByteArray &record, int index)
{
    return index < record.size() ? static_cast<quint8>(record[index]) : 0;
}

// Runs one wait window: created, given its text, shown modally, freed. The
// result comes from the task's Finish() (or abort when a nested run took the
// slot before it could be shown).
int runWindow(TTaskWindowHost &host, ITaskWaitWindow *&slot, const QString &text,
              const std::function<void()> &beforeShow)
{
    const std::unique_ptr<ITaskWaitWindow> w = host.CreateWaitWindow();
    w->SetText(text);
    // The slot is filled before beforeShow runs, so a command that cannot be queued can already
    // finish the window. RunModal therefore has to honour a Finish made before it.
    slot = w.get();
    if (host.OnWindow)
        host.OnWindow(w.get());
    if (beforeShow)
        beforeShow();
    const int result = slot ? w->RunModal() : ITaskWindow::ResultAbort;
    // Emptied before the window is freed on return, so that a late reply or Cancel finds null and
    // not a dangling pointer.
    slot = nullptr;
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
    // On this connection type the wait succeeds at once, with no window and no poll.
    if (channel_.CommType() == TCommType::Pelvak)
        return true;
    TFlagScope waiting(waiting_);
    TMaxTriesScope tries(channel_, 11);
    ++generation_;
    // The start value sets how many idle replies are needed. Kind 1 counts 1, 2, 3 and ends at the
    // third; any other kind goes from 254 to 255, which passes the limit at the first.
    idle_ = kind == 1 ? 0 : 254;
    polling_ = true;
    const int result = runWindow(host_, window_, text, [this] {
        // A device that stays busy does not keep the window open for ever.
        if (DeadlineMs > 0 && window_)
            QTimer::singleShot(DeadlineMs, window_->Context(), [w = window_] { w->Finish(ITaskWindow::ResultAbort); });
        poll();
    });
    polling_ = false;
    ++generation_; // a pause still pending sends nothing more
    return result == ITaskWindow::ResultOk;
}

void TWaitUntilTaskBusy::poll()
{
    // Only a closed channel aborts at once. If the channel is open but did not take the poll, the
    // give-up timer below ends the wait.
    if (!channel_.Enqueue(kKindE, QByteArrayLiteral("gs")) && !channel_.IsOpen() && window_) {
        window_->Finish(ITaskWindow::ResultAbort);
        return;
    }
    // A poll that no status record answers within the channel's give-up
    // time ends the wait.
    const quint64 poll = ++polls_;
    if (window_)
        QTimer::singleShot(channel_.GiveUpMs(), window_->Context(), [this, poll] {
            // HandleReply raises polls_ on an answer, which disarms this timer: poll 5 answered
            // makes the counter 6, so the timer holding 5 does nothing.
            if (waiting_ && poll == polls_ && window_)
                window_->Finish(ITaskWindow::ResultAbort);
        });
}

void TWaitUntilTaskBusy::HandleReply(const QByteArray &record)
{
    if (waiting_ && window_ && !record.isEmpty() && record[0] == 'n') {
        window_->Finish(ITaskWindow::ResultAbort); // the device refused the poll
        return;
    }
    if (!waiting_ || !window_ || !polling_ || record.isEmpty() || record[0] != 'g')
        return;
    ++polls_; // answered
    const quint8 st1 = byteAt(record, 1);
    bool again = true;
    // Only the two lowest bits matter: 0x04 counts as idle, 0x02 as busy. A busy reply does not
    // reset idle_, so the idle replies need not follow one another.
    if ((st1 & 0x03) == 0) {
        idle_ = quint8(idle_ + 1);
        // Below the limit even an idle reply leads to another poll, so a wait of kind 1 includes
        // at least two pauses, 800 ms.
        if (idle_ >= IdleRepliesNeeded) {
            again = false;
            polling_ = false;
            window_->Finish(ITaskWindow::ResultOk);
        }
    }
    if (again) {
        // The pause runs on the event loop, so replies and the user keep
        // being served; a finished or cancelled wait sends nothing more.
        const quint64 gen = generation_;
        // The window's context object owns the timer's life, and the generation test stops a pause
        // left over from a wait that was cancelled meanwhile.
        QTimer::singleShot(PollPauseMs, window_->Context(), [this, gen] {
            if (waiting_ && gen == generation_)
                poll();
        });
    }
}

// Only asks the window to close; Wait returns once its modal loop has ended. Calling this with no
// wait running is harmless.
void TWaitUntilTaskBusy::Cancel()
{
    if (window_)
        window_->Finish(ITaskWindow::ResultAbort);
    ++generation_;
}

// ---------------------------------------------------------------------------

TClearArea::TClearArea(IVonta3Channel &channel, TTaskWindowHost &host) : channel_(channel), host_(host) {}

TClearArea::~TClearArea() = default;

bool TClearArea::Clear(int area)
{
    TFlagScope busy(busy_);
    // Three bytes: 'm', the area and a zero, so area 2 gives 6D 02 00.
    QByteArray command("m");
    command += char(area);
    command += '\0';
    const int result = runWindow(host_, window_, QStringLiteral("Mazání ..."), [this, command] {
        if (!channel_.Enqueue(kKindE, command) && window_)
            window_->Finish(ITaskWindow::ResultAbort);
    });
    return result == ITaskWindow::ResultOk;
}

void TClearArea::HandleReply(const QByteArray &record)
{
    if (!busy_ || !window_ || record.isEmpty() || (record[0] != 'm' && record[0] != 'n'))
        return;
    // Success needs the character '1' (0x31) after 'm'. Any other value, a missing byte or the
    // refusal 'n' ends the erase as failed.
    window_->Finish(record[0] == 'm' && byteAt(record, 1) == '1' ? ITaskWindow::ResultOk : ITaskWindow::ResultAbort);
}

void TClearArea::Cancel()
{
    if (window_)
        window_->Finish(ITaskWindow::ResultAbort);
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
    const int result = runWindow(host_, window_, QStringLiteral("Kontrola stavu ..."),
                                 [this] {
                                     if (!channel_.Enqueue(kKindE, QByteArrayLiteral("p")) && window_)
                                         window_->Finish(ITaskWindow::ResultAbort);
                                 });
    return result == ITaskWindow::ResultOk;
}

void TWaitForJumperJ1IsOn::HandleReply(const QByteArray &record)
{
    if (!busy_ || !window_ || record.isEmpty() || (record[0] != 'p' && record[0] != 'n'))
        return;
    if (record[0] == 'n') {
        window_->Finish(ITaskWindow::ResultAbort);
        return;
    }
    if (byteAt(record, 1) == '1') {
        window_->Finish(ITaskWindow::ResultOk);
        return;
    }
    // The question below runs its own event loop, in which the wait can be cancelled and its
    // window freed. The local pointer is used again only after the QPointer shows that the
    // window's context still exists.
    ITaskWaitWindow *const w = window_;
    const QPointer<QObject> alive = w->Context();
    const int answer = CzMessageDlg(QStringLiteral("Pro tuto akci musí být jumper J1 zasunut!"), CzError,
                                    CzBtnAbort | CzBtnRetry);
    if (!alive || !busy_)
        return; // cancelled while the question was open
    // Retry queries the jumper again under the same open window, so the next reply comes back
    // through this method and may ask once more.
    if (answer == CzMrRetry)
        channel_.Enqueue(kKindE, QByteArrayLiteral("p"));
    else
        w->Finish(ITaskWindow::ResultAbort);
}

void TWaitForJumperJ1IsOn::Cancel()
{
    if (window_)
        window_->Finish(ITaskWindow::ResultAbort);
}
