#pragma once
// The text protocol of the PVI server: CR LF lines, numbers in decimal.
//   connect: "ConnectToPelvak"          -> "1" when PVI reached Pelvak
//   send:    "SendData", n, n bytes     -> nothing
//   poll:    "GetData"                  -> n, then exactly n bytes
// Pure functions, no sockets.
#include <QByteArray>
#include <QtGlobal>
#include <optional>

namespace pvi {

inline constexpr quint16 DefaultPort = 5655;
// Longest answer line accepted (a count or "1").
inline constexpr int MaxLineLength = 32;
// Largest reply a poll may announce: a Pelvak header and the longest
// datagram.
inline constexpr int MaxReplyBytes = 12 + 8 + 65535;

QByteArray Line(const QByteArray &text);
QByteArray ConnectCommand();
QByteArray PollCommand();
// "SendData", the length line and the packet bytes.
QByteArray SendDataCommand(const QByteArray &packet);

// Takes one CR LF (or LF) terminated line off the front of the buffer,
// without its end. None while no whole line is there.
std::optional<QByteArray> TakeLine(QByteArray &buffer);
// True when the buffer holds more than a line may be without its end.
bool LineTooLong(const QByteArray &buffer);

// The count line of a poll answer: decimal digits only, 0 .. MaxReplyBytes.
std::optional<int> ParseCount(const QByteArray &line);
// The connect answer: exactly "1" (blanks around it ignored).
bool ConnectAccepted(const QByteArray &line);

// A reply as the server hands it on may start with the 12-byte Pelvak
// header (three little-endian 32-bit words: node, station, device code).
struct Reply {
    QByteArray frame;
    bool hadHeader = false;
    bool foreign = false; // a header naming another node, station or device
};
// Splits a header off the front when one is there. headerAlways: the source
// always puts one in front (the COM server's queue); otherwise a header is
// recognised by its shape (upper bytes of the words zero, device code 1 or 5).
Reply SplitReply(const QByteArray &data, quint32 node, quint32 station, quint32 deviceCode, bool headerAlways);

} // namespace pvi
