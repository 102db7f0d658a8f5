#pragma once
// A repeating timer with the semantics the device link's handlers were
// written for: an interval of 0 or less never fires, switching on a running
// timer does not restart it, and a new interval on a running timer starts the
// full interval again. Restart() stops and starts, so that the full interval
// runs again. An integer tag is free for the owner.
#include <QObject>
#include <QTimer>

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(int intervalMs = 1000, QObject *parent = nullptr);

    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    // Switching on a running timer leaves it running as it is.
    void SetEnabled(bool on);
    void Start() { SetEnabled(true); }
    void Stop() { SetEnabled(false); }
    // Stop, then start: the full interval runs again.
    void Restart();
    // True while a shot is actually pending (switched on with an interval > 0).
    bool IsActive() const { return timer_.isActive(); }
    // Time left until the next shot in ms, -1 when none is pending.
    int RemainingMs() const { return timer_.isActive() ? timer_.remainingTime() : -1; }

    int Tag = 0;

signals:
    void Timeout();

private:
    void arm();

    QTimer timer_;
    int interval_;
    bool enabled_ = false;
};
