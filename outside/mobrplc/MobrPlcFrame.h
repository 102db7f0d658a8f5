#pragma once
// Frames of the service link between ServiceComm and a Mobr3 (see
// outside/FORMATS.md): 0x02, station, command, length (2 bytes, big-endian),
// payload, CRC-16/CCITT-FALSE over station..payload (2 bytes, big-endian).
#include <QByteArray>
#include <optional>

namespace MobrPlcFrame {

constexpr quint8 Start = 0x02;
constexpr int MaxPayload = 1024;

// Commands; a reply carries the command + 0x20, or Nak with an error byte.
constexpr quint8 Query = 'Q';
constexpr quint8 PlcStart = 'S';
constexpr quint8 PlcStop = 'T';
constexpr quint8 LoadBegin = 'L';
constexpr quint8 LoadData = 'D';
constexpr quint8 LoadEnd = 'E';
constexpr quint8 LoadAbort = 'X';
constexpr quint8 Nak = 0x15;
constexpr quint8 replyTo(quint8 command) { return quint8(command + 0x20); }
constexpr int LoadBlock = 256;

quint16 Crc16(const QByteArray &bytes);
QByteArray Encode(quint8 station, quint8 command, const QByteArray &payload);

struct Frame {
    quint8 station = 0;
    quint8 command = 0;
    QByteArray payload;
};

// Gathers received bytes and takes whole frames out; bytes before a start
// byte and frames with a bad CRC or an oversized length are dropped.
class Reader {
public:
    void add(const QByteArray &bytes) { buffer_ += bytes; }
    std::optional<Frame> next();
    void clear() { buffer_.clear(); }

private:
    QByteArray buffer_;
};

} // namespace MobrPlcFrame
