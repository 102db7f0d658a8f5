/*
 * Keeps the wanted state apart from the QTimer and applies it in arm(), which stops first, so an
 * interval of 0 leaves the timer enabled but idle.
 */
#include "manager/core/link/Timer.h"

TTimer::TTimer(int intervalMs, QObject *parent) : QObject(parent), interval_(intervalMs)
{
    timer_.setSingleShot(false);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TTimer::Timeout);
}

void TTimer::arm()
{
    timer_.stop();
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
}

void TTimer::SetInterval(int ms)
{
    if (ms == interval_)
        return;
    interval_ = ms;
    arm();
}

void TTimer::SetEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    arm();
}

void TTimer::Restart()
{
    enabled_ = true;
    arm();
}
