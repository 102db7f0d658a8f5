/*
 * Passes waiting requests to the channel in order and pauses after those with a hold, without
 * blocking the event loop. While the phase is Free, flush empties the queue; a held request
 * switches to Delivering, where a repeating timer polls the channel, and then to Holding, where a
 * single-shot timer frees the phase and calls flush again.
 */
#include "manager/core/vonta3service/Vonta3CommandSender.h"

#include "manager/core/vonta3/Vonta3Channel.h"

TVonta3CommandSender::TVonta3CommandSender(IVonta3Channel &channel, QObject *parent)
    : QObject(parent), channel_(channel)
{
    settle_.setInterval(SettleCheckMs);
    connect(&settle_, &QTimer::timeout, this, &TVonta3CommandSender::delivered);
    hold_.setSingleShot(true);
    hold_.setTimerType(Qt::PreciseTimer); // never shorter than the pause
    connect(&hold_, &QTimer::timeout, this, [this] {
        phase_ = Phase::Free;
        flush();
    });
}

void TVonta3CommandSender::Send(const QByteArray &payload, int holdMs)
{
    Send(TVonta3Commands{{payload, holdMs}});
}

void TVonta3CommandSender::Send(const TVonta3Commands &commands)
{
    waiting_ += commands;
    flush();
}

void TVonta3CommandSender::Clear()
{
    waiting_.clear();
    // Both timers must stop along with the reset, or an old time-out could cut short the hold of a
    // later request.
    settle_.stop();
    hold_.stop();
    phase_ = Phase::Free;
}

void TVonta3CommandSender::flush()
{
    while (phase_ == Phase::Free && !waiting_.isEmpty()) {
        const TVonta3Command c = waiting_.takeFirst();
        channel_.Enqueue('E', c.payload);
        if (c.holdMs > 0) {
            holdMs_ = c.holdMs;
            phase_ = Phase::Delivering;
            settling_.start();
            // Checked at once, so an idle channel starts the pause without waiting for a poll. The
            // phase is no longer Free, which ends the loop.
            delivered();
        }
    }
}

void TVonta3CommandSender::delivered()
{
    // The held request is out of the channel once it is idle again (or once
    // the channel would have given it up).
    if (!channel_.IsIdle() && settling_.elapsed() < channel_.GiveUpMs()) {
        if (!settle_.isActive())
            settle_.start();
        return;
    }
    settle_.stop();
    phase_ = Phase::Holding;
    hold_.start(holdMs_);
}
