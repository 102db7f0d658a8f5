/*
 * Forwards the channel calls to a TSendData and, when the QPointer is null because that object is
 * gone, answers with fixed values instead.
 */
#include "manager/core/vonta3/Vonta3Channel.h"

#include "manager/core/link/SendData.h"

bool TSendDataChannel::Enqueue(quint8 kind, const QByteArray &payload)
{
    return channel_ && channel_->Enqueue(kind, payload);
}

void TSendDataChannel::Clear()
{
    if (channel_)
        channel_->Clear();
}

void TSendDataChannel::DropHead()
{
    if (channel_)
        channel_->DropHead();
}

bool TSendDataChannel::IsOpen() const
{
    return channel_ && channel_->IsOpen();
}

bool TSendDataChannel::IsIdle() const
{
    // A missing channel counts as idle, so a wait for idle does not hang on it.
    return !channel_ || channel_->IsIdle();
}

TCommType TSendDataChannel::CommType() const
{
    return channel_ ? channel_->CommType() : TCommType::Serial;
}

quint8 TSendDataChannel::MaxTries() const
{
    // With the fallback timeout of 600, GiveUpMs() gives 4 * 600 + 2000 = 4400 ms.
    return channel_ ? channel_->MaxTries() : 4;
}

void TSendDataChannel::SetMaxTries(quint8 tries)
{
    if (channel_)
        channel_->SetMaxTries(tries);
}

int TSendDataChannel::ReplyTimeout() const
{
    return channel_ ? channel_->ReplyTimeout() : 600;
}
