#pragma once
// The main window's modal wait dialog ("Moment, prosím ...") of the device
// change: a text, an optional timed progress bar that closes the dialog when
// its time is up, and the modal result. The wait windows of the device
// models' own tasks come from the task window factory
// (manager/core/tasks/TaskWindows.h).
#include <QElapsedTimer>
#include <QString>
#include <functional>

class IWaitDialog {
public:
    virtual ~IWaitDialog() = default;
    virtual void SetText(const QString &text) = 0;
    // Shows the bar with that maximum; the dialog closes when the time is up.
    virtual void StartTimed(int maximumMs) = 0;
    // Shows the dialog modally and returns its modal result.
    virtual int ShowModal() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    virtual int ModalResult() const = 0;
    virtual void SetModalResult(int result) = 0;
};

// The timed wait of the dialog: the position is the time elapsed since the
// start (on a monotonic clock), and the wait is over once it reaches the
// maximum, however late the ticks that look at it come.
class TTimedWait {
public:
    using Clock = std::function<qint64()>; // milliseconds, monotonic

    explicit TTimedWait(Clock clock = {});
    void Start(int maximumMs);
    void Stop() { running_ = false; }
    bool Running() const { return running_; }
    int Maximum() const { return maximum_; }
    // Elapsed time, at most the maximum.
    int Position() const;
    bool Finished() const;

private:
    Clock clock_;
    QElapsedTimer elapsed_;
    qint64 start_ = 0;
    int maximum_ = 0;
    bool running_ = false;
};
