/*
 * Builds frames for the service link and recovers them from a byte stream that may arrive in
 * pieces or damaged. Encode and Reader::next compute the same CRC over the same bytes, leaving out
 * the start byte. Callers add received bytes to a Reader, then call next until it returns nothing.
 */
#include "outside/mobrplc/MobrPlcFrame.h"

namespace MobrPlcFrame {

// Works from the top bit down; "123456789" gives 0x29B1 and empty input 0xFFFF.
quint16 Crc16(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= quint16(quint8(c)) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QByteArray Encode(quint8 station, quint8 command, const QByteArray &payload)
{
    QByteArray body;
    body.append(char(station)).append(char(command));
    // High byte first: 300 bytes of payload give 0x01, 0x2C.
    body.append(char(payload.size() >> 8)).append(char(payload.size() & 0xFF));
    body.append(payload);
    const quint16 crc = Crc16(body);
    return QByteArray(1, char(Start)) + body + char(crc >> 8) + char(crc & 0xFF);
}

std::optional<Frame> Reader::next()
{
    for (;;) {
        const qsizetype at = buffer_.indexOf(char(Start));
        if (at < 0) {
            buffer_.clear();
            return std::nullopt;
        }
        buffer_.remove(0, at);
        if (buffer_.size() < 5)
            return std::nullopt;
        const int length = quint8(buffer_[3]) << 8 | quint8(buffer_[4]);
        if (length > MaxPayload) {
            // Dropping just one byte lets a real frame that begins inside the rejected bytes still
            // be found.
            buffer_.remove(0, 1);
            continue;
        }
        // Start, four header bytes, payload and CRC: a 3-byte payload makes 10. An incomplete
        // frame stays buffered for the next add.
        const qsizetype total = 1 + 4 + length + 2;
        if (buffer_.size() < total)
            return std::nullopt;
        const QByteArray body = buffer_.mid(1, 4 + length);
        const quint16 crc = quint16(quint8(buffer_[total - 2]) << 8 | quint8(buffer_[total - 1]));
        if (Crc16(body) != crc) {
            buffer_.remove(0, 1); // resynchronise on the next start byte
            continue;
        }
        buffer_.remove(0, total);
        return Frame{quint8(body[0]), quint8(body[1]), body.mid(4)};
    }
}

} // namespace MobrPlcFrame
