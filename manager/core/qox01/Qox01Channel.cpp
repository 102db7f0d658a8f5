/*
 * Forwards to the device channel through a guarded pointer; without one, setters do nothing and
 * the hold reads false.
 */
#include "manager/core/qox01/Qox01Channel.h"

void TQox01SendDataChannel::SetReplyTimeout(int ms)
{
    if (channel_)
        channel_->SetReplyTimeout(ms);
}

bool TQox01SendDataChannel::IsHeld() const
{
    return channel_ && channel_->IsHeld();
}

void TQox01SendDataChannel::SetHeld(bool held)
{
    if (!channel_ || channel_->IsHeld() == held)
        return;
    channel_->SetHeld(held);
}
