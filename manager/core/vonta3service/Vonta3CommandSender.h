#pragma once
// The sender of a Vonta3 service window: its requests go to the channel in
// the order the window gives them; a request with a hold keeps the ones
// after it back while the event loop runs (replies are received and the
// window stays live): until the channel has delivered it, then for the
// hold's time, so that the next request reaches the device at least that
// long after it, whatever else the channel had to send first.
#include "manager/core/vonta3service/Vonta3Commands.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class IVonta3Channel;

class TVonta3CommandSender : public QObject {
    Q_OBJECT
public:
    explicit TVonta3CommandSender(IVonta3Channel &channel, QObject *parent = nullptr);

    void Send(const QByteArray &payload, int holdMs = 0);
    void Send(const TVonta3Commands &commands);
    // Drops the requests that still wait (the device is gone).
    void Clear();
    bool Holding() const { return phase_ != Phase::Free; }
    int Waiting() const { return int(waiting_.size()); }

    // How often the channel is looked at while a held request waits in it.
    static constexpr int SettleCheckMs = 10;

private:
    enum class Phase { Free, Delivering, Holding };
    void flush();
    void delivered();

    IVonta3Channel &channel_;
    TVonta3Commands waiting_;
    Phase phase_ = Phase::Free;
    int holdMs_ = 0;
    QTimer settle_;
    QElapsedTimer settling_;
    QTimer hold_;
};
