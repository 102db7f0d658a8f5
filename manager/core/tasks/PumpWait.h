#pragma once
// The one way the core waits for something on the main thread: a local event
// loop that re-checks its condition whenever one of the watched objects
// reports a change (and on a coarse safety tick), and that ends at its
// deadline at the latest. Replies, timers and nested waits run meanwhile.
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <functional>

class TPumpWait : public QObject {
    Q_OBJECT
public:
    enum Result { Done, Deadline };
    // A deadline of 0 or less waits without limit (only for callers whose
    // condition itself holds a bound).
    TPumpWait(std::function<bool()> done, int deadlineMs);

    // The condition is checked again each time sender emits signal.
    template <class Sender, class Signal> TPumpWait &WakeOn(const Sender *sender, Signal signal)
    {
        connect(sender, signal, this, &TPumpWait::check);
        return *this;
    }

    Result Run();

    // Convenience: wait until done() or the deadline, woken by one object's signal.
    template <class Sender, class Signal>
    static Result Until(std::function<bool()> done, int deadlineMs, const Sender *sender, Signal signal)
    {
        TPumpWait w(std::move(done), deadlineMs);
        w.WakeOn(sender, signal);
        return w.Run();
    }

    // Safety tick of the re-check, for changes that no signal reports.
    static constexpr int RecheckMs = 50;

private:
    void check();

    std::function<bool()> done_;
    int deadlineMs_;
    QEventLoop loop_;
    QTimer deadline_;
    QTimer recheck_;
    bool expired_ = false;
};
