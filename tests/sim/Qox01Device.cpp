#include "tests/sim/Qox01Device.h"

namespace sim {

Qox01Device::Qox01Device(QObject *parent) : Device(parent)
{
    handler_ = [](const QByteArray &payload) {
        if (payload.startsWith(QByteArray("\x80\x60", 2)))
            return QByteArray("\x80\x60\x01\x02\xFF", 5);
        return payload;
    };
}

void Qox01Device::SendUnasked(const QByteArray &payload, int delayMs)
{
    WriteRaw(Qox01Frame(0, payload), delayMs);
}

QList<QByteArray> Qox01Device::Answer(const Request &request)
{
    if (request.kind != Request::Kind::Qox01)
        return {};
    return {Qox01Frame(request.sequence, handler_(request.payload))};
}

} // namespace sim
