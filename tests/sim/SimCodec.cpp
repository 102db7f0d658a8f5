/*
 * Builds the frames of three protocols and cuts the host's byte stream back into requests. A
 * builder lays out the header, adds the payload and closes the frame with a check byte over
 * everything before it: an XOR for service frames, a byte sum for the others. The splitter gathers
 * bytes, tells the kind by the lead byte, waits until the length field is satisfied and hands the
 * frame out with the verdict of its check. Its buffer and skip count are the only state kept
 * between calls.
 */
#include "tests/sim/SimCodec.h"

namespace sim {

namespace {

// A char may be signed: without the cast 0xAB would widen to 0xFFFFFFAB and match no lead byte.
// The index must lie inside the array.
unsigned byteAt(const QByteArray &b, qsizetype i)
{
    return static_cast<unsigned char>(b[i]);
}

QByteArray withTrailer(QByteArray body, quint8 check)
{
    body.append(static_cast<char>(check));
    return body;
}

} // namespace

quint8 Xor(const QByteArray &bytes)
{
    unsigned x = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        x ^= byteAt(bytes, i);
    return static_cast<quint8>(x);
}

quint8 Sum(const QByteArray &bytes)
{
    unsigned s = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        s += byteAt(bytes, i);
    return static_cast<quint8>(s & 0xFFu);
}

// The payload "s" as a request gives 45 01 01 73, and the XOR of these four, 36, closes the frame.
static QByteArray serviceFrame(char direction, const QByteArray &payload)
{
    QByteArray body;
    body += 'E';
    body += direction;
    body += static_cast<char>(payload.size() & 0xFF);
    body += payload;
    return withTrailer(body, Xor(body));
}

QByteArray ServiceReply(const QByteArray &payload)
{
    return serviceFrame('\x02', payload);
}

QByteArray ServiceRequest(const QByteArray &payload)
{
    return serviceFrame('\x01', payload);
}

QByteArray DatagramReply(quint8 address, quint8 sequence, const QByteArray &payload)
{
    QByteArray body;
    body += '\xCD';
    body += '\0'; // not examined by the host
    body += static_cast<char>(address);
    body += '\0'; // not examined
    body += static_cast<char>(sequence);
    body += static_cast<char>((payload.size() >> 8) & 0xFF);
    body += static_cast<char>(payload.size() & 0xFF);
    body += payload;
    return withTrailer(body, Sum(body));
}

QByteArray DatagramRequest(quint8 address, quint8 type, quint8 sequence, const QByteArray &payload)
{
    QByteArray body;
    body += '\xAB';
    body += static_cast<char>(address);
    body += static_cast<char>(type);
    body += static_cast<char>(sequence);
    body += static_cast<char>(sequence);
    body += static_cast<char>((payload.size() >> 8) & 0xFF);
    body += static_cast<char>(payload.size() & 0xFF);
    body += payload;
    return withTrailer(body, Sum(body));
}

QByteArray Qox01Frame(quint8 sequence, const QByteArray &payload)
{
    QByteArray body;
    body += 'F';
    body += static_cast<char>(sequence);
    body += static_cast<char>((payload.size() >> 8) & 0xFF);
    body += static_cast<char>(payload.size() & 0xFF);
    body += payload;
    return withTrailer(body, Sum(body));
}

QByteArray Corrupt(QByteArray frame)
{
    // XOR with a nonzero value changes the byte whatever it was, so a frame that passed now fails.
    // An empty frame stays empty.
    if (!frame.isEmpty())
        frame[frame.size() - 1] = static_cast<char>(byteAt(frame, frame.size() - 1) ^ 0x5A);
    return frame;
}

std::optional<Request> RequestSplitter::Next()
{
    while (!buffer_.isEmpty()) {
        const unsigned lead = byteAt(buffer_, 0);
        qsizetype header = 0, length = 0;
        Request r{Request::Kind::Service, {}, {}, 0, 0, 0, true};
        // A lone 'E' is kept until its second byte arrives; 'E' before anything but 01 falls to
        // the last branch and is skipped.
        if (lead == 'E' && (buffer_.size() < 2 || byteAt(buffer_, 1) == 0x01)) {
            header = 3;
            if (buffer_.size() < header)
                return std::nullopt;
            length = byteAt(buffer_, 2);
        } else if (lead == 0xAB) {
            r.kind = Request::Kind::Datagram;
            header = 7;
            if (buffer_.size() < header)
                return std::nullopt;
            length = (byteAt(buffer_, 5) << 8) | byteAt(buffer_, 6);
        } else if (lead == 'F') {
            r.kind = Request::Kind::Qox01;
            header = 4;
            if (buffer_.size() < header)
                return std::nullopt;
            length = (byteAt(buffer_, 2) << 8) | byteAt(buffer_, 3);
        } else {
            buffer_.remove(0, 1);
            ++skipped_;
            continue;
        }
        const qsizetype total = header + length + 1;
        // The buffer stays untouched here, so a later call starts again at the same lead byte.
        if (buffer_.size() < total)
            return std::nullopt;
        r.frame = buffer_.left(total);
        // The frame leaves the buffer before its check is judged: a bad one is returned with
        // checkOk false and does not block those behind it.
        buffer_.remove(0, total);
        r.payload = r.frame.mid(header, length);
        const QByteArray body = r.frame.left(total - 1);
        const quint8 check = static_cast<quint8>(r.frame[total - 1]);
        switch (r.kind) {
        case Request::Kind::Service:
            r.checkOk = Xor(body) == check;
            break;
        case Request::Kind::Datagram:
            r.address = static_cast<quint8>(r.frame[1]);
            r.type = static_cast<quint8>(r.frame[2]);
            r.sequence = static_cast<quint8>(r.frame[4]);
            // A right sum is not enough: the two copies of the sequence must agree too.
            r.checkOk = Sum(body) == check && r.frame[3] == r.frame[4];
            break;
        case Request::Kind::Qox01:
            r.sequence = static_cast<quint8>(r.frame[1]);
            r.checkOk = Sum(body) == check;
            break;
        }
        return r;
    }
    return std::nullopt;
}

quint16 Crc16Xmodem(const QByteArray &bytes)
{
    quint16 crc = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Each byte enters at the top of the register. The single byte 01 gives 0x0100, seven
        // shifts make 0x8000, and the eighth leaves 0x1021.
        crc ^= static_cast<quint16>(byteAt(bytes, i) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    return crc;
}

} // namespace sim
