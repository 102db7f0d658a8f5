/*
 * Passes the devices' requests to Handle. The lambdas hold the core by reference, so it must live
 * as long as a device may call them.
 */
#include "tests/sim/plc/PlcFronts.h"

#include "tests/sim/SimCodec.h"
#include "tests/sim/Vonta3Device.h"
#include "tests/sim/mobr3/Mobr3Peer.h"
#include "tests/sim/plc/PlcCore.h"

namespace sim {

void PlugPlcInto(Vonta3Device &device, PlcCore &core, int pacedBaud)
{
    device.SetDatagramAnswer([&core, pacedBaud](const Request &request) {
        const PlcCore::Answer answer = core.Handle(request.payload);
        Vonta3Device::DatagramAnswer out{answer.replies, answer.delayMs};
        if (pacedBaud > 0) {
            qint64 bytes = request.frame.size();
            for (const QByteArray &r : answer.replies)
                bytes += DatagramReply(request.address, request.sequence, r).size();
            // Request and reply frames of 96 bytes together at 9600 baud add 100 ms to the core's
            // own delay.
            out.delayMs += int(bytes * 10 * 1000 / pacedBaud);
        }
        return out;
    });
}

void PlugPlcInto(Mobr3Peer &peer, PlcCore &core)
{
    peer.SetAnswers([&core](const QByteArray &request) -> QList<QByteArray> {
        // Answered ahead of Handle, so a status query uses up no fault and enters no journal.
        if (request.startsWith('\xA0'))
            return {QByteArray("\xA0\x03\x00", 3)};
        return core.Handle(request).replies;
    });
}

} // namespace sim
