#include "manager/core/vonta3service/Vonta3CommandSender.h"

#include "manager/core/vonta3/Vonta3Channel.h"

TVonta3CommandSender::TVonta3CommandSender(IVonta3Channel &channel, QObject *parent)
    : QObject(parent), channel_(channel)
{
    hold_.setSingleShot(true);
    hold_.setTimerType(Qt::PreciseTimer); // never shorter than the pause
    connect(&hold_, &QTimer::timeout, this, &TVonta3CommandSender::flush);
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
    hold_.stop();
}

void TVonta3CommandSender::flush()
{
    while (!hold_.isActive() && !waiting_.isEmpty()) {
        const TVonta3Command c = waiting_.takeFirst();
        channel_.Enqueue('E', c.payload);
        if (c.holdMs > 0)
            hold_.start(c.holdMs);
    }
}
