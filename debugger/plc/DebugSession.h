#pragma once
// The debug session: Norvik's requests to the PLC and what their replies
// change.
//
// Requests wait in the pending list; the head is sent to the device manager
// and stays until a reply that answers it arrives. Exactly one request is in
// flight. The poll asks for the words the windows need and the status; it is
// queued only while nothing else waits, and only when it differs from the
// last poll or the PLC runs (a paused PLC costs no traffic). The watchdog
// repeats an unanswered request after 2 s over a direct link and after a
// minute over the communication server; a step or a bit toggle is never
// sent twice: unanswered, it is given up with a log line.
#include "debugger/link/LinkState.h"
#include "debugger/plc/SessionInterfaces.h"
#include "debugger/protocol/DebugActions.h"
#include "debugger/protocol/DebugRequests.h"
#include "debugger/protocol/LoopStats.h"
#include "debugger/protocol/MemoryImage.h"
#include "debugger/protocol/PendingList.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

namespace norvik {

struct TStatusRecord;
struct TBreakpointTableRecord;

class TDebugSession : public QObject {
    Q_OBJECT
public:
    // An unanswered request over the communication server is repeated (or,
    // when it must not be repeated, given up) after this long.
    static constexpr int DefaultIndirectRepeatMs = 60000;
    int IndirectRepeatMs = DefaultIndirectRepeatMs;

    explicit TDebugSession(const TLinkState &state, QObject *parent = nullptr);
    ~TDebugSession() override;

    // --- what the session needs from outside -------------------------
    // Sends one request to the device manager (dkRequest).
    std::function<void(const QByteArray &)> SendRequest;
    std::function<bool()> MainFormVisible = [] { return true; };
    std::function<bool()> ApplicationActive = [] { return true; };
    std::function<bool()> TrendRecording = [] { return false; };
    std::function<bool()> TestPageVisible = [] { return false; };
    std::function<void(const QByteArray &)> ShowTestReply;
    void SetLog(ILogSink *log) { log_ = log; }
    void SetListing(IListingModel *listing) { listing_ = listing; }
    void AddIndexSource(IWordIndexSource *source);
    void RemoveIndexSource(IWordIndexSource *source);

    // --- the queue ---------------------------------------------------
    void QueueRequest(const QByteArray &request, bool command);
    void SendNextRequest();
    void ParseDeviceReply(const QByteArray &reply);
    // Queues the breakpoint table as the breakpoint list holds it.
    void SendBreakpointTable();
    // The next poll is sent even when it is unchanged.
    void ForgetLastPoll() { lastPoll_.clear(); }

    // --- timers ------------------------------------------------------
    // 1 ms, then 10 or 500 ms from the last poll queued (the view switch sets it).
    QTimer PeriodQueryTim;
    QTimer PeriodQuery_Dog;  // 2000 ms after its last restart
    QTimer ValueWasChanged;  // 130 ms, one shot
    QTimer TimerAfterShow;   // 1 ms, one shot
    QTimer RefreshValuesTim; // 1000 ms, over the communication server
    QTimer RunPressedTim;    // 50 ms, one shot: how long "Spustit PLC" shows pressed
    void PeriodQueryTimTimer();
    void PeriodQuery_DogTimer();
    void ValueWasChangedTimer() { ForgetLastPoll(); }
    void TimerAfterShowTimer();
    void RefreshValuesTimTimer();
    int PollIntervalMs() const { return pollIntervalMs_; }
    void SetPollIntervalMs(int ms);

    // --- debug actions -----------------------------------------------
    void Menu_DBG_EnableViewExecute(bool checked);
    void Menu_DBG_DbgSwitchExecute();
    void Menu_Dbg_Inp_OnExecute();
    void Menu_Dbg_Out_OnExecute();
    void Menu_DBG_Breaks_SwitchExecute();
    void Menu_DBG_PLC_PauseExecute();
    void Menu_DBG_PLC_RunExecute();
    // Asks first (Mobr3 only).
    void Menu_DBG_PLC_StopExecute();
    void Menu_DBG_PLC_StepExecute();
    void Menu_DBG_PLC_StepIntoExecute();
    // The kind's visibility table (ConfigureForDeviceKind); false for an unknown kind.
    bool ConfigureActions(int deviceKind);
    // The application became active: the poll timer runs and the queue goes on.
    void ApplicationActivated();
    // The protocol's part of a new listing (also the same listing changed):
    // table and program counter to be adjusted again, no run-to target;
    // newPath zeroes the loop statistics.
    void ListingChanged(bool newPath);
    // A new listing has been loaded: the first status follows.
    void StartAfterLoad() { TimerAfterShow.start(); }
    // The end: the timers stop and nothing more is sent or acted on.
    void Stop();
    bool Stopped() const { return stopped_; }

    // --- state -------------------------------------------------------
    const TLinkState &State() const { return state_; }
    TMemoryImage &Memory() { return memory_; }
    const TPendingList &Pending() const { return pending_; }
    const QList<int> &Deferred() const { return deferred_; }
    const QByteArray &LastPoll() const { return lastPoll_; }
    const TDebugActions &Actions() const { return actions_; }
    const TLoopStats &LoopStats() const { return loop_; }
    const QString &ProgramCounterText() const { return pcText_; }
    bool TableAdjusted() const { return tableAdjusted_; }
    bool PcAdjusted() const { return pcAdjusted_; }
    int RunToTarget() const { return runToTarget_; }
    void SetRunToTarget(int address) { runToTarget_ = address; }
    quint8 StackByte() const { return stack_; }
    // The breakpoint list: one address per entry of the device's table, -1 for an empty one.
    const QList<int> &Breakpoints() const { return breakpoints_; }
    void SetBreakpoints(const QList<int> &addresses)
    {
        breakpoints_ = addresses;
        emit BreakpointsChanged();
    }

signals:
    void ActionsChanged();
    void MemoryChanged();
    void BreakpointsChanged();
    void StackChanged(quint8 stack);
    void LoopTimeChanged();

private:
    void send(const QByteArray &request);
    void log(const QString &text, int kind);
    void logRequest(const QString &caption);
    void queueCommand(const QByteArray &request);
    void switchExecute(TDebugSwitch which, const TActionState &action);
    void applyStatus(const TStatusRecord &status);
    void applyTable(const TBreakpointTableRecord &table);
    void repeatTableRead();
    void startPollTimer();
    QList<int> collect(IWordIndexSource::TPurpose purpose);
    QList<int> instructionAddresses() const;

    const TLinkState &state_;
    ILogSink *log_ = nullptr;
    IListingModel *listing_ = nullptr;
    QList<IWordIndexSource *> sources_;
    TMemoryImage memory_;
    TPendingList pending_;
    QList<int> deferred_;
    QByteArray lastPoll_;
    QString pcText_;
    bool tableAdjusted_ = false;
    bool pcAdjusted_ = false;
    int runToTarget_ = -1;
    TLoopStats loop_;
    TDebugActions actions_;
    TActionLogMemory logMemory_;
    QList<int> breakpoints_;
    quint8 stack_ = 0;
    bool stopped_ = false;
    int pollIntervalMs_ = 1;
    QElapsedTimer lastPollQueued_;
};

} // namespace norvik
