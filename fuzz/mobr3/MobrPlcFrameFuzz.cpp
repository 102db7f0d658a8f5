// The service link's frame reader over any byte stream from a serial port,
// arriving in pieces of any size: it never reads past its buffer, takes out
// only frames whose CRC holds and whose length fits, each exactly as the
// device would have encoded it, in the order they stand in the stream.
#include "fuzz/FuzzSupport.h"
#include "outside/mobrplc/MobrPlcFrame.h"

#include <cstdint>
#include <cstdlib>

using fuzzsupport::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets the size of the pieces the port delivers.
    const size_t piece = 1 + data[0] % 64;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    MobrPlcFrame::Reader reader;
    qsizetype searchFrom = 0;
    for (qsizetype at = 0; at < stream.size(); at += qsizetype(piece)) {
        reader.add(stream.mid(at, qsizetype(piece)));
        while (const auto frame = reader.next()) {
            require(frame->payload.size() <= MobrPlcFrame::MaxPayload);
            const QByteArray encoded = MobrPlcFrame::Encode(frame->station, frame->command, frame->payload);
            // Each frame lies in the stream after the one before it.
            const qsizetype found = stream.indexOf(encoded, searchFrom);
            require(found >= 0);
            searchFrom = found + encoded.size();
        }
    }
    // A frame encoded by the device side is read back whole.
    const QByteArray payload = stream.left(MobrPlcFrame::MaxPayload);
    MobrPlcFrame::Reader clean;
    clean.add(MobrPlcFrame::Encode(data[0], 'Q' + 0x20, payload));
    const auto back = clean.next();
    require(back && back->station == data[0] && back->command == 'Q' + 0x20 && back->payload == payload);
    require(!clean.next());
    return 0;
}
