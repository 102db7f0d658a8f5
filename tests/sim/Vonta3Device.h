#pragma once
// A simulated Vonta3: service requests "E" 01 answered by "E" 02 replies made
// of one record per request byte, and PLC datagrams AB answered by CD
// datagrams (a datagram whose payload begins with A8 carries a service
// request, as over Pelvak).
#include "tests/sim/Device.h"

#include <QMap>
#include <functional>

namespace sim {

class Vonta3Device : public Device {
    Q_OBJECT
public:
    explicit Vonta3Device(QObject *parent = nullptr);

    // The record that answers a request byte (code byte included); a byte
    // without one ends the reply.
    void SetRecord(char code, const QByteArray &record) { records_[code] = record; }
    // Identification: five lines.
    void SetIdentification(const QList<QByteArray> &lines);
    // The answer to a plain datagram payload; echoes it by default.
    void SetDatagramHandler(std::function<QByteArray(const QByteArray &)> handler) { datagram_ = std::move(handler); }

    // The payload of the service reply to a service payload.
    QByteArray ServicePayload(const QByteArray &request) const;

protected:
    QList<QByteArray> Answer(const Request &request) override;

private:
    QMap<char, QByteArray> records_;
    std::function<QByteArray(const QByteArray &)> datagram_;
};

} // namespace sim
