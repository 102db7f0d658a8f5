#pragma once
// A simulated QOX01: "F" frames answered by "F" frames that carry the
// request's sequence; frames of sequence 0 sent unasked on demand.
#include "tests/sim/Device.h"

#include <functional>

namespace sim {

class Qox01Device : public Device {
    Q_OBJECT
public:
    explicit Qox01Device(QObject *parent = nullptr);

    // The reply payload to a request payload; by default a status record
    // 0x80 0x60 answered with its data, anything else echoed.
    void SetHandler(std::function<QByteArray(const QByteArray &)> handler) { handler_ = std::move(handler); }
    // Writes a frame of sequence 0 with the payload now.
    void SendUnasked(const QByteArray &payload, int delayMs = 0);

protected:
    QList<QByteArray> Answer(const Request &request) override;

private:
    std::function<QByteArray(const QByteArray &)> handler_;
};

} // namespace sim
