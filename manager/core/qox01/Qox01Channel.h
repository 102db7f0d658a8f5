#pragma once
// What the QOX01 model and its tasks need of the device channel beyond the
// common requests: the reply time-out (the kernel erase waits longer) and
// the hold while the device talks to its hybrid heads.
#include "manager/core/vonta3/Vonta3Channel.h"

class IQox01Channel : public IVonta3Channel {
public:
    virtual void SetReplyTimeout(int ms) = 0;
    virtual bool IsHeld() const = 0;
    virtual void SetHeld(bool held) = 0;
    // The ticket of the request that the last successful Enqueue queued,
    // and whether that request still waits for its answer.
    virtual quint64 LastQueued() const = 0;
    virtual bool IsWaiting(quint64 ticket) const = 0;
};

class TQox01SendDataChannel : public IQox01Channel {
public:
    explicit TQox01SendDataChannel(TSendData *channel) : channel_(channel), common_(channel) {}
    bool Enqueue(quint8 kind, const QByteArray &payload) override { return common_.Enqueue(kind, payload); }
    void Clear() override { common_.Clear(); }
    void DropHead() override { common_.DropHead(); }
    bool IsOpen() const override { return common_.IsOpen(); }
    bool IsIdle() const override { return common_.IsIdle(); }
    TCommType CommType() const override { return common_.CommType(); }
    quint8 MaxTries() const override { return common_.MaxTries(); }
    void SetMaxTries(quint8 tries) override { common_.SetMaxTries(tries); }
    int ReplyTimeout() const override { return common_.ReplyTimeout(); }
    void SetReplyTimeout(int ms) override;
    bool IsHeld() const override;
    void SetHeld(bool held) override;
    quint64 LastQueued() const override { return channel_ ? channel_->LastQueued() : 0; }
    bool IsWaiting(quint64 ticket) const override { return channel_ && channel_->IsWaiting(ticket); }

private:
    QPointer<TSendData> channel_;
    TSendDataChannel common_;
};

// Keeps the channel's reply time-out for the life of the scope and puts the
// value from before back afterwards, on every path.
class TReplyTimeoutScope {
public:
    explicit TReplyTimeoutScope(IQox01Channel &channel) : channel_(channel), previous_(channel.ReplyTimeout()) {}
    ~TReplyTimeoutScope() { channel_.SetReplyTimeout(previous_); }
    int Previous() const { return previous_; }
    TReplyTimeoutScope(const TReplyTimeoutScope &) = delete;
    TReplyTimeoutScope &operator=(const TReplyTimeoutScope &) = delete;

private:
    IQox01Channel &channel_;
    int previous_;
};
