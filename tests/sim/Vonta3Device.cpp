#include "tests/sim/Vonta3Device.h"

namespace sim {

Vonta3Device::Vonta3Device(QObject *parent) : Device(parent)
{
    records_['s'] = QByteArray("s\x02", 2); // kernel running
    records_['g'] = QByteArray("g\x00\x00\x00\x20", 5);
    records_['X'] = QByteArray("X") + QByteArray(15, '\0');
    records_['Y'] = QByteArray("Y");
    SetIdentification({"VONTA3", "SIM", "1.00", "01.01.2026", "0001"});
    datagram_ = [](const QByteArray &payload) { return payload; };
}

void Vonta3Device::SetIdentification(const QList<QByteArray> &lines)
{
    QByteArray record("e");
    for (const QByteArray &line : lines)
        record += line + '\n';
    records_['e'] = record;
}

QByteArray Vonta3Device::ServicePayload(const QByteArray &request) const
{
    QByteArray reply;
    for (char code : request) {
        const auto it = records_.find(code);
        if (it == records_.end())
            break;
        reply += *it;
    }
    if (reply.isEmpty())
        reply = QByteArray("n\x15", 2); // unknown command
    return reply;
}

QList<QByteArray> Vonta3Device::Answer(const Request &request)
{
    switch (request.kind) {
    case Request::Kind::Service:
        return {ServiceReply(ServicePayload(request.payload))};
    case Request::Kind::Datagram:
        if (!request.payload.isEmpty() && static_cast<quint8>(request.payload[0]) == 0xA8)
            return {DatagramReply(request.address, request.sequence,
                                  QByteArray(1, '\xA8') + ServicePayload(request.payload.mid(1)))};
        return {DatagramReply(request.address, request.sequence, datagram_(request.payload))};
    case Request::Kind::Qox01:
        return {};
    }
    return {};
}

} // namespace sim
