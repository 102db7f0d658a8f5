#pragma once
// The simulated devices' own codec of the device frames, written from the
// documented frame tables and kept apart from the device manager's code, so
// that a test of one against the other proves the bytes.
#include <QByteArray>
#include <QtGlobal>
#include <optional>

namespace sim {

// A request frame taken from the byte stream the host sends.
struct Request {
    enum class Kind { Service, Datagram, Qox01 } kind;
    QByteArray frame;   // the whole frame as received
    QByteArray payload; // its payload
    quint8 address = 0; // datagram: byte 2
    quint8 type = 0;    // datagram: byte 3
    quint8 sequence = 0; // datagram: byte 5; QOX01: byte 2
    bool checkOk = true;
};

quint8 Xor(const QByteArray &bytes);
quint8 Sum(const QByteArray &bytes);

// Service reply "E" 02 n payload xor.
QByteArray ServiceReply(const QByteArray &payload);
// Service request "E" 01 n payload xor (what the host sends).
QByteArray ServiceRequest(const QByteArray &payload);
// Datagram reply CD; byte 3 = address of the request side, byte 5 = sequence.
QByteArray DatagramReply(quint8 address, quint8 sequence, const QByteArray &payload);
// Datagram request AB address type seq seq n payload sum.
QByteArray DatagramRequest(quint8 address, quint8 type, quint8 sequence, const QByteArray &payload);
// QOX01 frame "F" seq n payload sum (both directions).
QByteArray Qox01Frame(quint8 sequence, const QByteArray &payload);

// Flips the last byte, so that the frame fails its check.
QByteArray Corrupt(QByteArray frame);

// Gathers request frames from the stream the host writes. Bytes that start no
// known frame are skipped one at a time.
class RequestSplitter {
public:
    void Feed(const QByteArray &bytes) { buffer_ += bytes; }
    // The next complete request, if any.
    std::optional<Request> Next();
    const QByteArray &Waiting() const { return buffer_; }
    void Reset() { buffer_.clear(); }
    int SkippedBytes() const { return skipped_; }

private:
    QByteArray buffer_;
    int skipped_ = 0;
};

// The big-endian 16-bit reference CRC (polynomial 0x1021, start 0, no
// reflection, no final XOR), bit by bit.
quint16 Crc16Xmodem(const QByteArray &bytes);

} // namespace sim
