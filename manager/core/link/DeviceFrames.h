#pragma once
// Byte formats of everything that travels between the device manager and a
// device, with the checks that guard them. Stateless functions over
// QByteArray. Multi-byte numbers are big-endian, except in PelvakHeader.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// The first byte of a request frame tells its kind.
enum class TFrameKind : quint8 {
    ServiceFrame = 0x45, // 'E', Vonta3 service request and reply
    PlcDatagram = 0xAB,  // PLC datagram request
    Qox01Frame = 0x46,   // 'F', QOX01 request and reply
    Mobr3 = 0xFF,        // raw Mobr3 bytes, no framing
};

// First byte of a PLC datagram reply.
inline constexpr quint8 PlcDatagramReply = 0xCD;
// First payload byte of a service request wrapped into a PLC datagram (Pelvak).
inline constexpr quint8 PelvakServicePrefix = 0xA8;

// Address and type of a PLC datagram over the serial port.
inline constexpr quint8 SerialDatagramAddress = 0x01;
inline constexpr quint8 SerialDatagramType = 0x02;
inline constexpr quint8 PelvakDatagramType = 0xFF;

// Largest payloads the length fields can carry.
inline constexpr int MaxServicePayload = 255;
inline constexpr int MaxDatagramPayload = 65535;

// Fixed parts of each frame: header bytes plus the check byte.
inline constexpr int ServiceFrameOverhead = 4;
inline constexpr int DatagramOverhead = 8;
inline constexpr int Qox01Overhead = 5;
inline constexpr int PelvakHeaderSize = 12;

// Device codes of the Pelvak header.
inline constexpr quint32 PelvakDeviceVonta3 = 5;
inline constexpr quint32 PelvakDeviceMobr3 = 1;

// XOR of all bytes; 0 for none.
quint8 XorSum(const QByteArray &bytes);
// Sum modulo 256 of all bytes.
quint8 ByteSum(const QByteArray &bytes);
// Sum modulo 256 of the bytes a text of hex pairs stands for (zero bytes
// count as zero). A malformed text sums to 0.
quint8 HexByteSum(const QString &hex);

// The area check: the upper 16 bits of the register machine run over the
// bytes; none for fewer than 4 bytes.
std::optional<quint16> DataCrc16(const QByteArray &bytes);

// Request builders. Each gives an empty result when the payload does not fit
// its length field (255 bytes for a service frame, 65535 otherwise).
QByteArray FrameE(const QByteArray &payload);
QByteArray FrameAB(quint8 address, quint8 type, quint8 sequence, const QByteArray &payload);
QByteArray FrameF(quint8 sequence, const QByteArray &payload);

// The 12 bytes in front of every packet sent through the communication
// server: node, station address and device code, each 32-bit little-endian;
// of the node and the station address only the low byte is filled.
QByteArray PelvakHeader(quint32 node, quint32 stationAddress, quint32 deviceCode);

// Reply checkers: the payload of an accepted reply (possibly empty), none
// for a rejected one.
//
// A service reply is checked as the frame its length byte delimits when
// nothing or only complete frames of its kind (merged replies, which are
// left out) stand behind it; otherwise, or when that frame fails, the whole
// string is checked as one frame.
std::optional<QByteArray> CheckReplyE(const QByteArray &frame);
// A PLC datagram reply; address is the request side's address (1 over the
// serial port, the station address over Pelvak). Checked like a service reply.
std::optional<QByteArray> CheckReplyCD(const QByteArray &frame, quint8 address);
// A QOX01 reply; it must hold its whole length, and behind it may stand only
// complete QOX01 frames (merged replies, left out).
std::optional<QByteArray> CheckReplyF(const QByteArray &frame);

// Completion of a received frame: the length of the first complete frame at
// the start of the buffer, 0 while it is incomplete or its first byte has no
// length field ('E', 'F' and 0xCD have one).
int CompleteFrameLength(const QByteArray &buffer);

// Whether the frame that CompleteFrameLength delimits at the start of the
// buffer carries a correct check byte (its addresses are not examined).
bool DelimitedFrameIntact(const QByteArray &buffer);

// How the receive buffer may hand on the frame that CompleteFrameLength
// delimits at its start: Split, on its own, when its check byte fits and
// only complete frames of its kind follow; Wait while the last of those may
// still be arriving; Whole, the buffer as one string, in every other case
// (so that a damaged length never cuts a frame short).
enum class TFrameSplit { Whole, Split, Wait };
TFrameSplit SplitDelimitedFrame(const QByteArray &buffer);

// Sequence counters. A PLC datagram counter wraps from 255 to 0; a QOX01
// counter runs 1..255 and never takes 0. Both advance before each frame.
quint8 NextPlcSequence(quint8 current);
quint8 NextQox01Sequence(quint8 current);
