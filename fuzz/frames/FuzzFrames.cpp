// Any bytes a device or a line may deliver: the reply checkers, the
// completion rule and the receive buffer must neither read past the input nor
// lose or invent a byte.
#include "fuzz/FuzzSupport.h"
#include "manager/core/link/DeviceFrames.h"
#include "manager/core/link/ReplyGatherer.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

using fuzzsupport::require;
using fuzzsupport::app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    app();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const int complete = CompleteFrameLength(bytes);
    require(complete >= 0 && complete <= bytes.size());
    require((complete == 0) || complete >= 4);
    if (complete == 0)
        require(!DelimitedFrameIntact(bytes));

    if (auto p = CheckReplyE(bytes))
        require(p->size() <= bytes.size() - 4 && bytes.mid(3).startsWith(*p));
    if (auto p = CheckReplyCD(bytes, bytes.isEmpty() ? 1 : quint8(bytes[0])))
        require(p->size() <= bytes.size() - 8 && bytes.mid(7).startsWith(*p));
    if (auto p = CheckReplyF(bytes)) {
        require(bytes.size() >= 5);
        require(p->size() == ((quint8(bytes[2]) << 8) | quint8(bytes[3])));
    }
    const auto crc = DataCrc16(bytes);
    require(crc.has_value() == (bytes.size() >= 4));

    // The receive buffer: chunks cut where the input says, handed on at each
    // time-out; every byte comes out once, in order.
    TReplyGatherer gatherer(nullptr);
    QByteArray out;
    QObject::connect(&gatherer, &TReplyGatherer::FrameReceived, [&](const QByteArray &f) {
        require(!f.isEmpty());
        out += f;
    });
    const int step = bytes.isEmpty() ? 1 : 1 + quint8(bytes[0]) % 17;
    for (qsizetype pos = 0; pos < bytes.size(); pos += step) {
        gatherer.Append(bytes.mid(pos, step));
        if ((pos / step) % 3 == 2)
            gatherer.Expire();
    }
    gatherer.FlushOverflow();
    gatherer.Expire();
    require(out + gatherer.Buffer() == bytes);
    return 0;
}
