#include "manager/core/link/DeviceFrames.h"

#include "shared/util/HexText.h"

namespace {

quint8 at(const QByteArray &bytes, int index)
{
    return static_cast<quint8>(bytes.at(index));
}

int word(const QByteArray &bytes, int index)
{
    return (at(bytes, index) << 8) | at(bytes, index + 1);
}

void appendWord(QByteArray &out, int value)
{
    out.append(static_cast<char>((value >> 8) & 0xFF));
    out.append(static_cast<char>(value & 0xFF));
}

void appendLittle32(QByteArray &out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

// What stands behind the first `length` bytes of a buffer: nothing, only
// complete frames of the same kind (the first byte), or such frames with the
// start of one more at the end.
enum class Behind { Nothing, Frames, FramesStillArriving, Other };

Behind behind(const QByteArray &buffer, int length)
{
    if (length >= buffer.size())
        return Behind::Nothing;
    const char kind = buffer.at(0);
    QByteArray rest = buffer.mid(length);
    while (!rest.isEmpty()) {
        if (rest.at(0) != kind)
            return Behind::Other;
        const int next = CompleteFrameLength(rest);
        if (next == 0)
            return Behind::FramesStillArriving;
        rest.remove(0, next);
    }
    return Behind::Frames;
}

// A service or datagram reply: the frame its length field delimits, when its
// check fits and nothing but complete frames of its kind stand behind it
// (merged replies); otherwise the whole string as one frame. A length field
// damaged to a smaller value thus never yields a cut payload. headerSize
// counts the bytes before the payload; sum is the check of the kind.
template <typename Sum>
std::optional<QByteArray> checkDelimitedOrWhole(const QByteArray &frame, int headerSize, int length, Sum sum)
{
    const int delimited = headerSize + length + 1;
    if (frame.size() >= delimited && sum(frame.left(delimited - 1)) == at(frame, delimited - 1)) {
        const Behind rest = behind(frame, delimited);
        if (rest == Behind::Nothing || rest == Behind::Frames)
            return frame.mid(headerSize, length);
    }
    if (sum(frame.left(frame.size() - 1)) == at(frame, frame.size() - 1))
        return frame.mid(headerSize, frame.size() - headerSize - 1);
    return std::nullopt;
}

} // namespace

quint8 XorSum(const QByteArray &bytes)
{
    quint8 x = 0;
    for (char c : bytes)
        x ^= static_cast<quint8>(c);
    return x;
}

quint8 ByteSum(const QByteArray &bytes)
{
    quint8 s = 0;
    for (char c : bytes)
        s = static_cast<quint8>(s + static_cast<quint8>(c));
    return s;
}

quint8 HexByteSum(const QString &hex)
{
    return ByteSum(HexToBytes(hex, false));
}

std::optional<quint16> DataCrc16(const QByteArray &bytes)
{
    // The register machine that defines the check leaves in its upper half the
    // remainder of all bytes but the last two divided by x^16 + x^12 + x^5 + 1:
    // the CRC-16 with polynomial 0x1021, start 0 and no reflection of all bytes
    // but the last four, XORed with the big-endian word of the fourth-last and
    // third-last bytes. That CRC runs here over tables, eight bytes a step:
    // table k holds what a byte followed by k zero bytes adds.
    struct TTables {
        quint16 t[8][256];
    };
    static constexpr TTables tables = [] {
        TTables r{};
        for (int i = 0; i < 256; ++i) {
            quint16 c = quint16(i << 8);
            for (int bit = 0; bit < 8; ++bit)
                c = quint16((c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1);
            r.t[0][i] = c;
        }
        for (int k = 1; k < 8; ++k)
            for (int i = 0; i < 256; ++i) {
                const quint16 prev = r.t[k - 1][i];
                r.t[k][i] = quint16((prev << 8) ^ r.t[0][prev >> 8]);
            }
        return r;
    }();
    const qsizetype n = bytes.size();
    if (n < 4)
        return std::nullopt;
    const auto *p = reinterpret_cast<const quint8 *>(bytes.constData());
    const quint8 *const end = p + (n - 4);
    const auto &t = tables.t;
    quint32 crc = 0;
    for (; end - p >= 8; p += 8)
        crc = t[7][p[0] ^ (crc >> 8)] ^ t[6][p[1] ^ (crc & 0xFF)] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]]
            ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    for (; p < end; ++p)
        crc = ((crc << 8) & 0xFFFF) ^ t[0][(crc >> 8) ^ *p];
    return static_cast<quint16>(crc ^ ((quint32(end[0]) << 8) | end[1]));
}

QByteArray FrameE(const QByteArray &payload)
{
    if (payload.size() > MaxServicePayload)
        return {};
    QByteArray f;
    f.reserve(payload.size() + ServiceFrameOverhead);
    f.append(char(TFrameKind::ServiceFrame));
    f.append(char(0x01));
    f.append(static_cast<char>(payload.size()));
    f.append(payload);
    f.append(static_cast<char>(XorSum(f)));
    return f;
}

QByteArray FrameAB(quint8 address, quint8 type, quint8 sequence, const QByteArray &payload)
{
    if (payload.size() > MaxDatagramPayload)
        return {};
    QByteArray f;
    f.reserve(payload.size() + DatagramOverhead);
    f.append(char(TFrameKind::PlcDatagram));
    f.append(static_cast<char>(address));
    f.append(static_cast<char>(type));
    f.append(static_cast<char>(sequence));
    f.append(static_cast<char>(sequence));
    appendWord(f, int(payload.size()));
    f.append(payload);
    f.append(static_cast<char>(ByteSum(f)));
    return f;
}

QByteArray FrameF(quint8 sequence, const QByteArray &payload)
{
    if (payload.size() > MaxDatagramPayload)
        return {};
    QByteArray f;
    f.reserve(payload.size() + Qox01Overhead);
    f.append(char(TFrameKind::Qox01Frame));
    f.append(static_cast<char>(sequence));
    appendWord(f, int(payload.size()));
    f.append(payload);
    f.append(static_cast<char>(ByteSum(f)));
    return f;
}

QByteArray PelvakHeader(quint32 node, quint32 stationAddress, quint32 deviceCode)
{
    QByteArray h;
    h.reserve(PelvakHeaderSize);
    appendLittle32(h, node & 0xFF);
    appendLittle32(h, stationAddress & 0xFF);
    appendLittle32(h, deviceCode);
    return h;
}

std::optional<QByteArray> CheckReplyE(const QByteArray &frame)
{
    if (frame.size() < ServiceFrameOverhead || at(frame, 0) != quint8(TFrameKind::ServiceFrame) || at(frame, 1) != 0x02)
        return std::nullopt;
    return checkDelimitedOrWhole(frame, 3, at(frame, 2), XorSum);
}

std::optional<QByteArray> CheckReplyCD(const QByteArray &frame, quint8 address)
{
    if (frame.size() < DatagramOverhead || at(frame, 0) != PlcDatagramReply || at(frame, 2) != address)
        return std::nullopt;
    return checkDelimitedOrWhole(frame, 7, word(frame, 5), ByteSum);
}

std::optional<QByteArray> CheckReplyF(const QByteArray &frame)
{
    if (frame.size() < Qox01Overhead || at(frame, 0) != quint8(TFrameKind::Qox01Frame))
        return std::nullopt;
    const int n = word(frame, 2);
    if (frame.size() < n + Qox01Overhead)
        return std::nullopt;
    if (ByteSum(frame.left(n + 4)) != at(frame, n + 4))
        return std::nullopt;
    // Behind it only merged replies: other bytes mean a damaged length.
    const Behind rest = behind(frame, n + Qox01Overhead);
    if (rest != Behind::Nothing && rest != Behind::Frames)
        return std::nullopt;
    return frame.mid(4, n);
}

int CompleteFrameLength(const QByteArray &buffer)
{
    if (buffer.isEmpty())
        return 0;
    int need = 0;
    switch (at(buffer, 0)) {
    case quint8(TFrameKind::ServiceFrame):
        if (buffer.size() < ServiceFrameOverhead)
            return 0;
        need = at(buffer, 2) + ServiceFrameOverhead;
        break;
    case quint8(TFrameKind::Qox01Frame):
        if (buffer.size() < Qox01Overhead)
            return 0;
        need = word(buffer, 2) + Qox01Overhead;
        break;
    case PlcDatagramReply:
        if (buffer.size() < DatagramOverhead)
            return 0;
        need = word(buffer, 5) + DatagramOverhead;
        break;
    default:
        return 0;
    }
    return buffer.size() >= need ? need : 0;
}

bool DelimitedFrameIntact(const QByteArray &buffer)
{
    const int length = CompleteFrameLength(buffer);
    if (length == 0)
        return false;
    const QByteArray body = buffer.left(length - 1);
    const quint8 check = at(buffer, length - 1);
    if (at(buffer, 0) == quint8(TFrameKind::ServiceFrame))
        return XorSum(body) == check;
    return ByteSum(body) == check;
}

TFrameSplit SplitDelimitedFrame(const QByteArray &buffer)
{
    const int length = CompleteFrameLength(buffer);
    if (length == 0 || length >= buffer.size() || !DelimitedFrameIntact(buffer))
        return TFrameSplit::Whole;
    switch (behind(buffer, length)) {
    case Behind::Frames:
        return TFrameSplit::Split;
    case Behind::FramesStillArriving:
        return TFrameSplit::Wait;
    default:
        return TFrameSplit::Whole;
    }
}

quint8 NextPlcSequence(quint8 current)
{
    return static_cast<quint8>(current + 1);
}

quint8 NextQox01Sequence(quint8 current)
{
    return current >= 255 ? 1 : static_cast<quint8>(current + 1);
}
