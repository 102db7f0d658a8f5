/*
 * Builds the commands for the PVI server and takes its answers apart, working on byte buffers
 * alone. Received bytes pass from TakeLine to ParseCount or ConnectAccepted, and a polled reply
 * then goes through SplitReply, which removes the Pelvak header and marks data meant for another
 * target.
 */
#include "manager/core/comm/PviCodec.h"

#include "manager/core/link/DeviceFrames.h"

namespace pvi {

QByteArray Line(const QByteArray &text)
{
    return text + "\r\n";
}

QByteArray ConnectCommand()
{
    return Line("ConnectToPelvak");
}

QByteArray PollCommand()
{
    return Line("GetData");
}

QByteArray SendDataCommand(const QByteArray &packet)
{
    return Line("SendData") + Line(QByteArray::number(packet.size())) + packet;
}

std::optional<QByteArray> TakeLine(QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf('\n');
    // Without a line feed the buffer stays untouched, so the caller can append more bytes and try
    // again.
    if (end < 0)
        return std::nullopt;
    QByteArray line = buffer.left(end);
    buffer.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool LineTooLong(const QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf('\n');
    // The extra byte leaves room for the CR: with a limit of 32, 33 bytes before the LF still pass
    // and 34 do not.
    return end < 0 ? buffer.size() > MaxLineLength + 1 : end > MaxLineLength + 1;
}

std::optional<int> ParseCount(const QByteArray &line)
{
    const QByteArray text = line.trimmed();
    // Nine digits at most keep the sum below within an int; the largest, 999999999, is then
    // refused by the range check.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > MaxReplyBytes)
        return std::nullopt;
    return n;
}

bool ConnectAccepted(const QByteArray &line)
{
    return line.trimmed() == "1";
}

namespace {

quint32 word(const QByteArray &data, int at)
{
    quint32 v = 0;
    // Runs from the highest byte down, so 05 00 00 00 gives 5.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(data.at(at + i));
    return v;
}

bool headerShaped(const QByteArray &data)
{
    if (data.size() < PelvakHeaderSize)
        return false;
    const quint32 node = word(data, 0), station = word(data, 4), code = word(data, 8);
    return node <= 0xFFFF && station <= 0xFF && (code == PelvakDeviceVonta3 || code == PelvakDeviceMobr3);
}

} // namespace

Reply SplitReply(const QByteArray &data, quint32 node, quint32 station, quint32 deviceCode, bool headerAlways)
{
    Reply r;
    if (headerAlways ? data.size() < PelvakHeaderSize : !headerShaped(data)) {
        r.frame = headerAlways ? QByteArray() : data;
        r.hadHeader = headerAlways;
        return r;
    }
    r.hadHeader = true;
    r.frame = data.mid(PelvakHeaderSize);
    if (headerShaped(data))
        r.foreign = word(data, 0) != node || word(data, 4) != station || word(data, 8) != deviceCode;
    return r;
}

} // namespace pvi
