#pragma once
// What the four Vonta3 area transfers share: the channel, the progress
// window of one run with its labels, the busy-wait before and inside a run,
// the log lines of the frame, sending with the next state already set, and
// the bound on requests repeated without progress. A run ends only through
// Finish() of its window: OK, cancel ("Storno" or a refusal) or abort (an
// error, an 'n' record, a lost device).
#include "manager/core/vonta3/Vonta3Tasks.h"

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class IVonta3Channel;
class TLog;

class TVonta3Transfer : public IVonta3Task {
public:
    // Requests sent again without anything new coming back before the run
    // gives up.
    static constexpr int MaxRepeatsWithoutProgress = 8;

    TVonta3Transfer(IVonta3Channel &channel, TTaskWindowHost &host, TWaitUntilTaskBusy &busyWait, TLog *log);
    ~TVonta3Transfer() override;

    // Closes the window with abort when one exists; busy = false.
    void Cancel() override;
    bool IsBusy() const override { return busy_; }
    int State() const { return state_; }

    // Called with each progress window before it is shown (tests answer it).
    std::function<void(IProgressWindow *)> OnWindow;

protected:
    enum Direction { Writing, Reading };

    // Steps 1-3 of a run: false (nothing shown or logged) when the channel is
    // closed; else the window exists, busy is set and the start is logged.
    bool begin(Direction direction, const QString &shownName, const QString &caption, const QString &startLine);
    // The busy-wait before the transfer; false ends the run with abort.
    bool waitUntilIdle(const QString &text);
    // Shows the window until the run ends and returns its result.
    int runModal();
    // Logs the ending line of the result (unless told not to) and frees the
    // window.
    void end(int result, const QString &okLine, const QString &failureStem, bool logResult = true);

    // Queues a payload; when the channel refuses it (closed, or too long for
    // a frame) the run ends with abort. A payload that is already waiting in
    // the channel is no failure.
    bool send(const QByteArray &payload);
    void finish(int result);
    // A request answered with nothing new: false (and the run aborted) once
    // the bound is passed.
    bool repeatAllowed();
    void progressMade() { repeats_ = 0; }
    // A record of the run has come: the watchdog starts again. It ends a run
    // that has heard nothing for longer than the channel gives a request,
    // so that no run waits for a reply that is never asked for.
    void alive();
    // Running and not yet finished.
    bool running() const { return busy_ && window_ && !window_->IsFinished(); }
    // The busy-wait inside a run (the closing CRC); false when it failed or
    // the run ended meanwhile.
    bool nestedWait(const QString &text);

    void progress(qint64 position, qint64 maximum, const QString &unit);
    void areaUse(qint64 dataLength, qint64 areaSize);
    void animate(bool on);

    void info(const QString &text);
    void error(const QString &text);

    IVonta3Channel &channel_;
    TTaskWindowHost &host_;
    TWaitUntilTaskBusy &busyWait_;
    TLog *log_;
    std::unique_ptr<IProgressWindow> window_;
    int state_ = -1;
    int area_ = 0;
    bool busy_ = false;
    int repeats_ = 0;
    bool nestedWaiting_ = false;
    QTimer watchdog_;
};

// Texts of the frame.
QString Vonta3TransferAreaText(int area, const QString &itemText);
