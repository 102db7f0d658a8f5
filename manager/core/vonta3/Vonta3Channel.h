#pragma once
// What the Vonta3 model, its tasks and its decoder need of the device
// channel, with the adapter over the real TSendData and a scope that raises
// the tries of a long operation and puts the previous value back.
#include "manager/core/link/CommTypes.h"
#include "manager/core/link/SendData.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>



class IVonta3Channel {
public:
    virtual ~IVonta3Channel() = default;
    virtual bool Enqueue(quint8 kind, const QByteArray &payload) = 0;
    virtual void Clear() = 0;
    virtual void DropHead() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool IsIdle() const = 0;
    virtual TCommType CommType() const = 0;
    virtual quint8 MaxTries() const = 0;
    virtual void SetMaxTries(quint8 tries) = 0;
    virtual int ReplyTimeout() const = 0;

    // The longest a single request can stay unanswered before the channel
    // gives it up, with a margin for the reply on its way.
    int GiveUpMs() const { return int(MaxTries()) * ReplyTimeout() + 2000; }
};

class TSendDataChannel : public IVonta3Channel {
public:
    explicit TSendDataChannel(TSendData *channel) : channel_(channel) {}
    bool Enqueue(quint8 kind, const QByteArray &payload) override;
    void Clear() override;
    void DropHead() override;
    bool IsOpen() const override;
    bool IsIdle() const override;
    TCommType CommType() const override;
    quint8 MaxTries() const override;
    void SetMaxTries(quint8 tries) override;
    int ReplyTimeout() const override;

private:
    QPointer<TSendData> channel_;
};

// Raises the channel's tries for the life of the scope; the previous value
// comes back afterwards, so that a nested wait does not drop an outer
// transfer to the default.
class TMaxTriesScope {
public:
    TMaxTriesScope(IVonta3Channel &channel, quint8 tries) : channel_(channel), previous_(channel.MaxTries())
    {
        channel_.SetMaxTries(tries);
    }
    ~TMaxTriesScope() { channel_.SetMaxTries(previous_); }
    TMaxTriesScope(const TMaxTriesScope &) = delete;
    TMaxTriesScope &operator=(const TMaxTriesScope &) = delete;

private:
    IVonta3Channel &channel_;
    quint8 previous_;
};

// Sets a Boolean for the life of the scope and puts the previous value back.
class TFlagScope {
public:
    explicit TFlagScope(bool &flag, bool value = true) : flag_(flag), previous_(flag) { flag_ = value; }
    ~TFlagScope() { flag_ = previous_; }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

private:
    bool &flag_;
    bool previous_;
};
