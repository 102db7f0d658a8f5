/*
 * Drives the exchange with the PLC as a loop: the poll timer builds a request from the words its
 * sources want, the queue sends it, and the parsed reply updates memory, breakpoints and actions
 * before the next request leaves. User commands enter the same queue, and the poll timer starts
 * again once a reply leaves it empty. The watchdog timer picks the loop up when no reply comes.
 * Flags reset by a new listing make the first breakpoint table and the first status adjust their
 * addresses to it.
 */
#include "debugger/plc/DebugSession.h"

#include "debugger/protocol/DebugRequests.h"
#include "debugger/protocol/PollBuilder.h"
#include "debugger/protocol/ReplyParser.h"
#include "shared/dialogs/Msgdlg.h"

#include <algorithm>
#include <set>

namespace norvik {

namespace {

// Joins the lambdas' call operators into one overload set, so std::visit picks the handler by
// record type and a record type that no handler accepts does not compile.
template <class... F>
struct Visitor : F... {
    using F::operator()...;
};
template <class... F>
Visitor(F...) -> Visitor<F...>;

} // namespace

// The link state is held by reference, so it must outlive the session. The timers are only
// configured and connected here; none is started.
TDebugSession::TDebugSession(const TLinkState &state, QObject *parent)
    : QObject(parent), state_(state), actions_(InitialDebugActions())
{
    PeriodQueryTim.setInterval(pollIntervalMs_);
    PeriodQuery_Dog.setInterval(2000);
    ValueWasChanged.setInterval(130);
    ValueWasChanged.setSingleShot(true);
    TimerAfterShow.setInterval(1);
    TimerAfterShow.setSingleShot(true);
    RefreshValuesTim.setInterval(1000);
    RunPressedTim.setInterval(50);
    RunPressedTim.setSingleShot(true);
    connect(&PeriodQueryTim, &QTimer::timeout, this, &TDebugSession::PeriodQueryTimTimer);
    connect(&PeriodQuery_Dog, &QTimer::timeout, this, &TDebugSession::PeriodQuery_DogTimer);
    connect(&ValueWasChanged, &QTimer::timeout, this, &TDebugSession::ValueWasChangedTimer);
    connect(&TimerAfterShow, &QTimer::timeout, this, &TDebugSession::TimerAfterShowTimer);
    connect(&RefreshValuesTim, &QTimer::timeout, this, &TDebugSession::RefreshValuesTimTimer);
    // The second half of the run command, 50 ms after the button press. The check mark is taken
    // back first, so that from here on the reported status decides it.
    connect(&RunPressedTim, &QTimer::timeout, this, [this] {
        if (stopped_)
            return;
        actions_.run.checked = false;
        emit ActionsChanged();
        queueCommand(DebugControlRequest(vonta3::Run));
        ForgetLastPoll();
        runToTarget_ = -1;
    });
}

TDebugSession::~TDebugSession() = default;

void TDebugSession::AddIndexSource(IWordIndexSource *source)
{
    // A source is registered once even if added twice. The session does not own its sources, so
    // one must be removed before it is destroyed.
    if (source && !sources_.contains(source))
        sources_.append(source);
}

void TDebugSession::RemoveIndexSource(IWordIndexSource *source) { sources_.removeAll(source); }

void TDebugSession::send(const QByteArray &request)
{
    if (SendRequest)
        SendRequest(request);
}

void TDebugSession::log(const QString &text, int kind)
{
    if (log_)
        log_->AddMessage(text, kind);
}

void TDebugSession::logRequest(const QString &caption)
{
    log(QStringLiteral("Požadavek na: \"%1\"").arg(caption), 0);
}

void TDebugSession::queueCommand(const QByteArray &request)
{
    if (!request.isEmpty())
        QueueRequest(request, true);
}

void TDebugSession::QueueRequest(const QByteArray &request, bool command)
{
    if (stopped_)
        return;
    pending_.Queue(request, command);
    // With a request in flight the new one just waits for the reply. Without a connection the send
    // step is called all the same, because it empties the queue and logs that.
    if (!pending_.InFlight() || !state_.connected)
        SendNextRequest();
}

void TDebugSession::SendNextRequest()
{
    if (stopped_)
        return;
    if (!state_.connected) {
        if (!pending_.DropAll().isEmpty())
            log(QStringLiteral("Požadavek nebyl odeslán, není spojení se zařízením."), 0);
        // Forgetting the last poll keeps the first poll after a reconnect from being taken for an
        // unchanged one and held back.
        lastPoll_.clear();
        PeriodQuery_Dog.start();
        return;
    }
    const bool polling = ApplicationActive() || TrendRecording();
    if (!polling) {
        // Polls wait for the application; what the user asked for goes out.
        if (pending_.DropPolls() > 0)
            lastPoll_.clear();
        PeriodQuery_Dog.start();
    }
    // Noted before taking, because the take can empty the queue without giving anything to send.
    const bool hadEntries = !pending_.IsEmpty();
    if (const TPendingList::TEntry *next = pending_.TakeNextToSend()) {
        send(next->bytes);
        return;
    }
    // Only empty requests were waiting: the poll goes on.
    if (hadEntries && pending_.IsEmpty() && polling)
        startPollTimer();
}

// The set removes words wanted by several sources and puts the indexes in ascending order.
QList<int> TDebugSession::collect(IWordIndexSource::TPurpose purpose)
{
    std::set<int> indexes;
    for (IWordIndexSource *s : std::as_const(sources_))
        s->CollectWordIndexes(indexes, purpose);
    return QList<int>(indexes.begin(), indexes.end());
}

void TDebugSession::PeriodQueryTimTimer()
{
    if (stopped_)
        return;
    // The timer is left running here, so the check repeats at each tick until the form is visible
    // and a listing is loaded.
    if (!MainFormVisible() || state_.listingPath.isEmpty())
        return;
    PeriodQueryTim.stop();
    // Words left over from the previous poll go first; the sources are asked again only when none
    // are left.
    const QList<int> indexes = deferred_.isEmpty() ? collect(IWordIndexSource::TPurpose::Poll) : deferred_;
    const TPoll poll = BuildPoll(indexes, actions_.enableView.checked, state_.deviceKind);
    // Must come before the queue is tested below: a table read queued here makes the poll wait,
    // and the deferred words stay as they were.
    repeatTableRead();
    if (poll.request != lastPoll_ || actions_.run.checked || TrendRecording()) {
        if (pending_.IsEmpty()) {
            // The deferred words are taken only by a poll that goes out.
            deferred_ = poll.deferred;
            lastPoll_ = poll.request;
            lastPollQueued_.start();
            QueueRequest(poll.request, false);
        }
    } else {
        deferred_ = poll.deferred;
        // Nothing new to ask: the next look after a whole interval.
        if (pending_.IsEmpty())
            PeriodQueryTim.start(pollIntervalMs_);
    }
    PeriodQuery_Dog.start();
}

void TDebugSession::repeatTableRead()
{
    // The first table read of a listing is asked again until it is answered.
    const QByteArray read = DebugControlRequest(vonta3::ReadBreakpoints);
    // Without a connection the read would be dropped and logged on every round. The search of the
    // pending list keeps a second copy from piling up behind an unanswered one.
    if (state_.deviceKind == DeviceVonta3 && state_.connected && !tableAdjusted_ && !pending_.Contains(read))
        QueueRequest(read, true);
}

void TDebugSession::PeriodQuery_DogTimer()
{
    if (stopped_)
        return;
    if (!MainFormVisible())
        return;
    // Nothing is waiting for an answer, so there is nothing to repeat. Over a direct link the
    // queue and the poll are set going again.
    if (!pending_.InFlight() || !state_.connected) {
        if (state_.direct) {
            SendNextRequest();
            startPollTimer();
        }
        return;
    }
    const TPendingList::TEntry &head = pending_.Head();
    // The watchdog still ticks every 2 s over the server, but the head is left alone until its own
    // age reaches the longer limit.
    if (!state_.direct && head.sentAt.elapsed() < IndirectRepeatMs)
        return;
    if (IsRepeatable(head.bytes, state_.deviceKind)) {
        if (const TPendingList::TEntry *again = pending_.ResendHead())
            send(again->bytes);
    } else {
        log(QStringLiteral("Zařízení nepotvrdilo příkaz, příkaz se neopakuje."), 0);
        // The unanswered head has to go, since it would block everything queued behind it.
        pending_.DropHead();
        SendNextRequest();
    }
    startPollTimer();
}

void TDebugSession::TimerAfterShowTimer()
{
    if (stopped_)
        return;
    if (state_.deviceKind == DeviceVonta3)
        queueCommand(DebugControlRequest(vonta3::Status));
    else if (state_.deviceKind == DeviceMobr3)
        queueCommand(DebugControlRequest(mobr3::Query));
    startPollTimer();
}

// The collected indexes are not used; the call is made for what the sources do when asked with
// this purpose.
void TDebugSession::RefreshValuesTimTimer() { collect(IWordIndexSource::TPurpose::Refresh); }

QList<int> TDebugSession::instructionAddresses() const
{
    return listing_ ? listing_->InstructionAddresses() : QList<int>();
}

void TDebugSession::ParseDeviceReply(const QByteArray &reply)
{
    if (stopped_)
        return;
    // The destructor runs after everything below, when the answered head has left the queue.
    // Commands queued while the records are applied therefore wait behind that head and go out
    // from here.
    struct Finally {
        TDebugSession *s;
        ~Finally() { s->SendNextRequest(); }
    } finally{this};

    if (TestPageVisible() && ShowTestReply)
        ShowTestReply(reply);
    const TParsedReply parsed = norvik::ParseDeviceReply(reply, state_.deviceKind);
    bool memoryChanged = false;
    bool status = false;
    for (const TReplyRecord &record : parsed.records) {
        status |= std::holds_alternative<TStatusRecord>(record) || std::holds_alternative<TMobr3StatusRecord>(record);
        std::visit(Visitor{
                       [&](const TMemoryRecord &r) {
                           // A changed word only sets a flag, so a reply with many words gives one
                           // MemoryChanged, after all its records are applied.
                           for (qsizetype i = 0; i < r.words.size(); ++i)
                               memoryChanged |= memory_.SetWord(qint64(r.start) + i, r.words[i]);
                       },
                       [&](const TBreakpointTableRecord &r) { applyTable(r); },
                       [&](const TTableWrittenRecord &) {},
                       [&](const TStatusRecord &r) { applyStatus(r); },
                       [&](const TMobr3StatusRecord &r) { ApplyMobr3Status(actions_, r.run, r.switches); },
                       [&](const TWriteAckRecord &) { log(QStringLiteral("Proměnná změněna."), 1); },
                   },
                   record);
    }
    if (memoryChanged)
        emit MemoryChanged();
    ApplySwitchCaptions(actions_);
    // Only a status tells the device's state; before the first one the
    // actions show the form's defaults, which are not logged as the device's.
    if (status)
        for (const QString &line : ActionStateLogLines(actions_, logMemory_))
            log(line, 1);
    emit ActionsChanged();

    // Stopped so that no poll is built while requests still wait; it is started again below only
    // when the queue is empty.
    PeriodQueryTim.stop();
    PeriodQuery_Dog.start();
    // Read before the head is removed, because afterwards the head is another entry or none.
    const bool command = pending_.InFlight() && pending_.Head().command;
    // After a command the next poll goes out even when it is unchanged: the
    // status shows what the command did (a step of a paused PLC, a switch).
    if (pending_.RemoveAnsweredHead(reply, state_.deviceKind) && command)
        ForgetLastPoll();
    if (pending_.IsEmpty())
        startPollTimer();
}

// Takes over the device's table. The first one after a listing change is also adjusted to the
// instructions and written back, even if no address moved.
void TDebugSession::applyTable(const TBreakpointTableRecord &table)
{
    breakpoints_ = table.addresses;
    if (!tableAdjusted_) {
        // Addresses between instructions move to the next instruction.
        const QList<int> rows = instructionAddresses();
        for (int &address : breakpoints_) {
            if (address < 0 || rows.contains(address))
                continue;
            // Relies on the rows being in ascending order. With instructions at 10 and 14, address
            // 12 becomes 14; an address beyond the last instruction stays as it is, and negative
            // entries are skipped above.
            const auto next = std::find_if(rows.begin(), rows.end(), [address](int row) { return row > address; });
            if (next != rows.end())
                address = *next;
        }
    }
    emit BreakpointsChanged();
    if (!tableAdjusted_) {
        tableAdjusted_ = true;
        SendBreakpointTable();
    }
}

void TDebugSession::applyStatus(const TStatusRecord &status)
{
    ApplyVonta3Status(actions_, status.flags);
    const bool running = StatusRunning(status.flags);
    // The text is empty while the PLC runs. When it is paused and the counter has moved, the last
    // poll is forgotten so that the values are asked for again at the new position.
    const QString pc = running ? QString() : QString::number(status.pc);
    if (!running && pc != pcText_)
        ForgetLastPoll();
    pcText_ = pc;
    if (!pcAdjusted_ && !pcText_.isEmpty()) {
        // A program counter between instructions moves to the next one.
        int next = -1;
        bool exact = false;
        for (int row : instructionAddresses()) {
            if (row == status.pc) {
                exact = true;
                break;
            }
            // With rows 10 and 14 and a counter of 12 the search stops at 14, which is then
            // requested. Beyond the last row next stays -1 and nothing is sent.
            if (row > status.pc) {
                next = row;
                break;
            }
        }
        if (!exact && next >= 0)
            queueCommand(SetProgramCounterRequest(next));
    }
    // Set even if the PLC was running, so only the first status after a listing change can move
    // the program counter.
    pcAdjusted_ = true;
    if (listing_)
        listing_->ShowProgramCounter(pcText_);
    if (status.stack != stack_) {
        stack_ = status.stack;
        emit StackChanged(stack_);
    }
    if (actions_.run.checked) {
        loop_.Add(status.loopTime);
        emit LoopTimeChanged();
    }
}

void TDebugSession::SendBreakpointTable() { queueCommand(WriteBreakpointTableRequest(breakpoints_)); }

void TDebugSession::Menu_DBG_EnableViewExecute(bool checked)
{
    actions_.enableView.checked = checked;
    SetPollIntervalMs(checked ? 10 : 500);
    emit ActionsChanged();
}

// Sends the action's checked state as it stands and does not alter it here.
void TDebugSession::switchExecute(TDebugSwitch which, const TActionState &action)
{
    logRequest(action.caption);
    queueCommand(SwitchRequest(which, state_.deviceKind, action.checked));
}

void TDebugSession::Menu_DBG_DbgSwitchExecute() { switchExecute(TDebugSwitch::DebugFunctions, actions_.dbgSwitch); }

void TDebugSession::Menu_Dbg_Inp_OnExecute() { switchExecute(TDebugSwitch::Inputs, actions_.inpOn); }

void TDebugSession::Menu_Dbg_Out_OnExecute() { switchExecute(TDebugSwitch::Outputs, actions_.outOn); }

void TDebugSession::Menu_DBG_Breaks_SwitchExecute() { switchExecute(TDebugSwitch::Breakpoints, actions_.breaksSwitch); }

void TDebugSession::Menu_DBG_PLC_PauseExecute()
{
    logRequest(actions_.pause.caption);
    queueCommand(DebugControlRequest(vonta3::Pause));
}

void TDebugSession::Menu_DBG_PLC_RunExecute()
{
    logRequest(actions_.run.caption);
    if (state_.deviceKind == DeviceMobr3) {
        queueCommand(DebugControlRequest(mobr3::Run));
        return;
    }
    // A second press within the 50 ms is ignored, so one run request goes out.
    if (RunPressedTim.isActive())
        return;
    // The button shows pressed for a moment; the request follows.
    actions_.run.checked = true;
    emit ActionsChanged();
    RunPressedTim.start();
}

void TDebugSession::Menu_DBG_PLC_StopExecute()
{
    if (state_.deviceKind != DeviceMobr3)
        return;
    if (CzMessageDlg(QStringLiteral("Opravdu si přejete zastavit PLC v Mobr03 ?"), CzWarning, CzYesNo) != CzMrYes)
        return;
    logRequest(actions_.stop.caption);
    queueCommand(DebugControlRequest(mobr3::Stop));
}

void TDebugSession::Menu_DBG_PLC_StepExecute()
{
    // Both step commands send the same request; only this flag in the listing tells them apart,
    // and it is set before the request is queued.
    if (listing_)
        listing_->SetStepOver(true);
    queueCommand(DebugControlRequest(vonta3::Step));
}

void TDebugSession::Menu_DBG_PLC_StepIntoExecute() { queueCommand(DebugControlRequest(vonta3::Step)); }

bool TDebugSession::ConfigureActions(int deviceKind)
{
    if (!ConfigureActionsForDeviceKind(actions_, deviceKind))
        return false;
    emit ActionsChanged();
    return true;
}

void TDebugSession::ApplicationActivated()
{
    // Polls dropped while the application was inactive are not restored; the timer builds a fresh
    // one.
    if (stopped_)
        return;
    startPollTimer();
    SendNextRequest();
}

void TDebugSession::ListingChanged(bool newPath)
{
    // Clearing this also makes the poll timer ask for the breakpoint table again, until a table
    // arrives.
    tableAdjusted_ = false;
    pcAdjusted_ = false;
    runToTarget_ = -1;
    if (newPath)
        loop_.Reset();
}

void TDebugSession::SetPollIntervalMs(int ms)
{
    pollIntervalMs_ = ms;
    // Setting the interval of a running QTimer would restart its wait. A running one finishes its
    // current wait, and the new value counts from the next start.
    if (!PeriodQueryTim.isActive())
        PeriodQueryTim.setInterval(ms);
}

void TDebugSession::startPollTimer()
{
    // The interval runs from the last poll queued: a round trip that took
    // longer than the interval is not followed by a further wait.
    const qint64 since = lastPollQueued_.isValid() ? lastPollQueued_.elapsed() : 0;
    // With an interval of 500 ms and the last poll 120 ms ago the wait is 380 ms; after 700 ms it
    // is 0. Before the first poll the whole interval is used.
    PeriodQueryTim.start(int(std::clamp<qint64>(pollIntervalMs_ - since, 0, pollIntervalMs_)));
}

void TDebugSession::Stop()
{
    // Final, as nothing sets it back. Replies, queued requests and the poll and watchdog handlers
    // test it, so a late call after the timers stop has no effect there.
    stopped_ = true;
    PeriodQueryTim.stop();
    PeriodQuery_Dog.stop();
    ValueWasChanged.stop();
    TimerAfterShow.stop();
    RefreshValuesTim.stop();
    RunPressedTim.stop();
}

} // namespace norvik
