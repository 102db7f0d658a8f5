#pragma once
// The sender of a Vonta3 service window: its requests go to the channel in
// the order the window gives them; a request with a hold keeps the ones
// after it back for that long while the event loop runs (replies are
// received and the window stays live), so that they reach the device in the
// same order and with the same spacing as if the window had paused.
#include "manager/core/vonta3service/Vonta3Commands.h"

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
    bool Holding() const { return hold_.isActive(); }
    int Waiting() const { return int(waiting_.size()); }

private:
    void flush();

    IVonta3Channel &channel_;
    TVonta3Commands waiting_;
    QTimer hold_;
};
