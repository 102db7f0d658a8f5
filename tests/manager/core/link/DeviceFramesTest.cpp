// Golden frames and checks of the device link, against hand-written bytes and
// against the simulators' own codec.
#include "manager/core/link/DeviceFrames.h"
#include "tests/sim/SimCodec.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Spaces in the literals only help the reader: fromHex skips characters that are not hex digits,
// so "8060ff 2d" gives four bytes.
QByteArray H(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// Frames are compared as spaced hex text, so a failed expectation prints the bytes in the notation
// of the tables.
std::string hex(const QByteArray &b)
{
    return b.toHex(' ').toStdString();
}

TEST(DeviceFrames, BuildersGiveTheDocumentedBytes)
{
    // The last byte of each frame is its check. A service frame carries the XOR of the bytes
    // before it: 45^01^02^73^65 = 50. Datagrams and QOX01 frames carry the low byte of the sum:
    // 46+05+00+03+80+60+ff = 22d, which leaves 2d.
    struct Case {
        const char *name;
        QByteArray built;
        QByteArray expected;
    } cases[] = {
        {"service se", FrameE("se"), H("450102736550")},
        {"service empty", FrameE({}), H("45010044")},
        {"datagram serial", FrameAB(1, 2, 2, "se"), H("ab0102020200027365 8c")},
        {"datagram pelvak, service wrapped", FrameAB(7, 0xFF, 2, H("a8") + "se"), H("ab07ff02020003a8736538")},
        {"qox01 empty", FrameF(1, {}), H("4601000047")},
        {"qox01 status", FrameF(5, H("8060ff")), H("46050003 8060ff 2d")},
        {"pelvak header node 1", PelvakHeader(1, 1, PelvakDeviceVonta3), H("010000000100000005000000")},
        {"pelvak header node 300: its low byte", PelvakHeader(300, 1, PelvakDeviceMobr3), H("2c0000000100000001000000")},
        {"pelvak header node 65535, station 255", PelvakHeader(65535, 255, PelvakDeviceVonta3), H("ff000000ff00000005000000")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hex(c.built), hex(c.expected)) << c.name;
}

TEST(DeviceFrames, BuildersRefusePayloadsTheLengthFieldCannotCarry)
{
    // A service frame has one length byte, so 255 is the longest payload; three header bytes and
    // the check make it 259. One byte more gives an empty array, not a frame with a wrapped
    // length.
    EXPECT_EQ(FrameE(QByteArray(255, 'a')).size(), 259);
    EXPECT_TRUE(FrameE(QByteArray(256, 'a')).isEmpty());
    // The length field here has two bytes: 65535 payload bytes, four of header and one check byte
    // give 65540.
    EXPECT_EQ(FrameF(1, QByteArray(65535, 'a')).size(), 65540);
    EXPECT_TRUE(FrameF(1, QByteArray(65536, 'a')).isEmpty());
    EXPECT_TRUE(FrameAB(1, 2, 3, QByteArray(65536, 'a')).isEmpty());
}

TEST(DeviceFrames, BuildersAgreeWithTheSimulatorCodec)
{
    auto *rng = QRandomGenerator::global();
    for (int i = 0; i < 200; ++i) {
        // Sizes run from 0 to 299, so they fall on both sides of the service frame's limit of 255.
        // That is why the service checks in this loop are guarded by the size while the other two
        // frame types take each payload.
        QByteArray payload(int(rng->bounded(300)), '\0');
        for (auto &c : payload)
            c = char(rng->bounded(256));
        const quint8 seq = quint8(rng->bounded(256));
        if (payload.size() <= 255) {
            EXPECT_EQ(FrameE(payload), sim::ServiceRequest(payload));
        }
        EXPECT_EQ(FrameAB(1, 2, seq, payload), sim::DatagramRequest(1, 2, seq, payload));
        EXPECT_EQ(FrameF(seq, payload), sim::Qox01Frame(seq, payload));
        // Replies built by the simulator are accepted with their payload.
        if (payload.size() <= 255) {
            // The checkers return an optional. Comparing it with a plain payload is false when it
            // is empty, so this one line tests both that the reply was accepted and that its
            // content is whole.
            EXPECT_EQ(CheckReplyE(sim::ServiceReply(payload)), payload);
        }
        // The 9 is the station address, given both to the simulator and to the checker; a
        // different value on either side would make the checker refuse the reply.
        EXPECT_EQ(CheckReplyCD(sim::DatagramReply(9, seq, payload), 9), payload);
        EXPECT_EQ(CheckReplyF(sim::Qox01Frame(seq, payload)), payload);
    }
}

TEST(DeviceFrames, XorSumAndHexByteSum)
{
    EXPECT_EQ(XorSum({}), 0);
    EXPECT_EQ(XorSum(H("450102736550")), 0); // a frame with its check byte XORs to 0
    // AB + 01 + 02 = AE: the text is read as pairs of hex digits and the pairs are added.
    EXPECT_EQ(HexByteSum(QStringLiteral("AB0102")), 0xAE);
    // Zero bytes count as zero, not as blanks.
    EXPECT_EQ(HexByteSum(QStringLiteral("000000")), 0);
    // FF + 01 = 100 hex, and the sum keeps its low byte, 0.
    EXPECT_EQ(HexByteSum(QStringLiteral("ff01")), 0);
    // A single digit makes no pair and adds nothing.
    EXPECT_EQ(HexByteSum(QStringLiteral("F")), 0);
}

// One received buffer and the verdict expected from the checker that kind selects.
struct CheckCase {
    const char *name;
    char kind; // 'E', 'C' (datagram, address given), 'F'
    QByteArray frame;
    // Read for kind 'C' alone; the other two checkers take no address.
    quint8 address;
    bool accepted;
    // Compared only when the frame is to be accepted, so rejected cases leave it empty.
    QByteArray payload;
};

TEST(DeviceFrames, ReplyCheckers)
{
    const QByteArray e = sim::ServiceReply("s\x02");
    const QByteArray e2 = sim::ServiceReply("ghij");
    // Address 1 is the third byte and sequence 0 the fourth; the payload is 55, the letter U. The
    // sum cd+00+01+00+02+00+01+55 is 126 hex, hence the check 26.
    const QByteArray cd = H("cd00010002000155 26");
    const QByteArray f0 = H("4600000046");
    // What follows the first frame decides its fate. Another complete frame behind it, even a
    // damaged one, is taken as two merged replies and the first is given. Noise, or just the
    // beginning of a frame, makes the whole buffer refused, because a damaged length can look the
    // same: in 45 02 02 61 62 46 the XOR of the first five bytes is 46 and fits, yet more payload
    // follows. A service length that promises too much is tolerated if the XOR over the bytes
    // present fits; a QOX01 frame shorter than its length is refused.
    const CheckCase cases[] = {
        {"E good", 'E', H("4502027302 34"), 0, true, "s\x02"},
        {"E wrong xor", 'E', H("4502027302 35"), 0, false, {}},
        {"E request direction", 'E', H("4501027302 35"), 0, false, {}},
        {"E empty payload", 'E', H("45020047"), 0, true, {}},
        {"E 3 bytes", 'E', H("450200"), 0, false, {}},
        {"E 0 bytes", 'E', {}, 0, false, {}},
        {"E 1 byte", 'E', H("45"), 0, false, {}},
        {"E merged pair gives the first", 'E', e + e2, 0, true, "s\x02"},
        {"E length promises more, xor over what is there", 'E', H("4502057302 33"), 0, true, "s\x02"},
        {"E length promises more, bad xor", 'E', H("4502057302 99"), 0, false, {}},
        {"CD serial good", 'C', cd, 1, true, "U"},
        {"CD wrong address, right sum", 'C', cd, 7, false, {}},
        {"CD pelvak address", 'C', sim::DatagramReply(7, 3, "xyz"), 7, true, "xyz"},
        {"CD bad sum", 'C', H("cd00010002000155 27"), 1, false, {}},
        {"CD wrong first byte", 'C', H("ab00010002000155 26"), 1, false, {}},
        {"CD 7 bytes", 'C', H("cd000100020000"), 1, false, {}},
        {"CD merged pair gives the first", 'C', cd + sim::DatagramReply(1, 3, "zz"), 1, true, "U"},
        {"F 5 bytes n=0", 'F', H("4601000047"), 0, true, {}},
        {"F sequence 0", 'F', f0, 0, true, {}},
        {"F 4 bytes", 'F', H("46010000"), 0, false, {}},
        {"F shorter than its length", 'F', H("460100025566"), 0, false, {}},
        {"F bad sum", 'F', H("4601000048"), 0, false, {}},
        {"F merged pair gives the first", 'F', f0 + sim::Qox01Frame(4, "zz"), 0, true, {}},
        {"F bytes after the frame", 'F', H("4601000047") + "garbage", 0, false, {}},
        {"F wrong first byte", 'F', H("4501000046"), 0, false, {}},
        // A length field damaged to a smaller value where the byte it points
        // to happens to fit as the check: the cut frame is not taken.
        {"E length cut, its check fitting", 'E', H("4502026162 46 646566 63"), 0, false, {}},
        {"CD length cut, its check fitting", 'C', H("cd000100020001 55 26 6162 12"), 1, false, {}},
        {"F length cut, its check fitting", 'F', H("46010001 55 9d 6162 00"), 0, false, {}},
        {"E with the start of another frame behind", 'E', e + e2.left(3), 0, false, {}},
        {"E with noise behind", 'E', e + "xy", 0, false, {}},
        {"E merged with a damaged frame gives the first", 'E', e + sim::Corrupt(e2), 0, true, "s\x02"},
    };
    for (const auto &c : cases) {
        std::optional<QByteArray> got;
        if (c.kind == 'E')
            got = CheckReplyE(c.frame);
        else if (c.kind == 'C')
            got = CheckReplyCD(c.frame, c.address);
        else
            got = CheckReplyF(c.frame);
        // Acceptance is tested apart from the content, since an accepted reply may have an empty
        // payload and must not be confused with a refusal.
        EXPECT_EQ(got.has_value(), c.accepted) << c.name;
        if (got && c.accepted) {
            EXPECT_EQ(hex(*got), hex(c.payload)) << c.name;
        }
    }
}

// Whatever value a damaged length field takes, a reply is either rejected or
// gives its whole payload: never a cut one.
TEST(DeviceFrames, DamagedLengthNeverGivesACutPayload)
{
    auto *rng = QRandomGenerator::global();
    int cutChecksFitting = 0;
    for (int i = 0; i < 3000; ++i) {
        // At least one byte, so that there is a smaller length for the damage loop to try.
        QByteArray payload(1 + int(rng->bounded(40)), '\0');
        for (auto &c : payload)
            c = char(rng->bounded(256));
        const int kind = i % 3;
        const QByteArray frame = kind == 0 ? sim::ServiceReply(payload)
            : kind == 1 ? sim::DatagramReply(1, 5, payload) : sim::Qox01Frame(5, payload);
        // Header sizes of the three frame types. The length field ends the header: one byte for
        // the service frame, two bytes, high byte first, for the others.
        const int header = kind == 0 ? 3 : kind == 1 ? 7 : 4;
        // Tries each length below the true one, while the rest of the frame and its check byte
        // stay as they were.
        for (int m = 0; m < payload.size(); ++m) {
            QByteArray damaged = frame;
            if (kind == 0) {
                damaged[2] = char(m);
            } else {
                damaged[header - 2] = char(m >> 8);
                damaged[header - 1] = char(m & 0xFF);
            }
            // The frame as the damaged length describes it. The byte at header + m is where its
            // check would be read; it exists because m is smaller than the payload size.
            const QByteArray body = damaged.left(header + m);
            const quint8 check = kind == 0 ? XorSum(body) : ByteSum(body);
            // Counts the dangerous cases, in which the cut frame looks valid on its own. A checker
            // that trusted the length would return a shortened payload here.
            cutChecksFitting += check == quint8(damaged[header + m]) ? 1 : 0;
            const auto got = kind == 0 ? CheckReplyE(damaged)
                : kind == 1 ? CheckReplyCD(damaged, 1) : CheckReplyF(damaged);
            if (got) {
                ASSERT_EQ(hex(*got), hex(payload)) << hex(damaged);
            }
        }
    }
    // About 20.5 lengths are tried per frame, some 61500 in all, and one in 256 fits by chance, so
    // roughly 240 are expected. The limit of 50 lies far below that, yet still shows that the loop
    // did not pass for lack of hard cases.
    EXPECT_GT(cutChecksFitting, 50) << "the damage the checkers must see through did occur";
}

TEST(DeviceFrames, DataCrc16DocumentedExamples)
{
    // With four bytes there is nothing to divide, and the result is the first two of them: 'a' and
    // 'b', 61 and 62.
    EXPECT_EQ(DataCrc16("abcd"), 0x6162);
    // 31C3 is the well-known XMODEM check value of "123456789". The four zeros are needed because
    // the last four bytes stay outside the division, and as zeros they leave the value unchanged.
    EXPECT_EQ(DataCrc16(QByteArray("123456789") + QByteArray(4, '\0')), 0x31C3);
    EXPECT_EQ(DataCrc16(H("beef0000")), 0xBEEF);
    // Below four bytes there is no result at all, which is different from a result of 0.
    for (int n = 0; n < 4; ++n)
        EXPECT_FALSE(DataCrc16(QByteArray(n, 'x')).has_value()) << n;
}

TEST(DeviceFrames, DataCrc16EqualsXmodemOfAllButTheLastFour)
{
    auto *rng = QRandomGenerator::global();
    for (int i = 0; i < 2000; ++i) {
        QByteArray data(4 + int(rng->bounded(64)), '\0');
        for (auto &c : data)
            c = char(rng->bounded(256));
        const qsizetype n = data.size();
        // The first two of the last four bytes, high byte first. The final two do not enter the
        // expected value.
        const quint16 word = quint16((quint8(data[n - 4]) << 8) | quint8(data[n - 3]));
        const quint16 expected = sim::Crc16Xmodem(data.left(n - 4)) ^ word;
        ASSERT_EQ(DataCrc16(data), expected) << data.toHex().toStdString();
    }
}

// The area check as the register machine that defines it, bit by bit.
quint16 DataCrc16RegisterMachine(const QByteArray &b)
{
    // Loads the first four bytes, high byte first, so the caller must pass at least four. With
    // exactly four the loop is skipped and the top half of the register is returned as it is.
    quint32 reg = quint32(quint8(b[0])) << 24 | quint32(quint8(b[1])) << 16 | quint32(quint8(b[2])) << 8
        | quint32(quint8(b[3]));
    // left counts the bytes not yet taken in, next is the index of the following one, and bits
    // counts the shifts since the last byte was taken.
    qsizetype left = b.size() - 4, next = 4;
    int bits = 0;
    while (left > 0) {
        // Shifts until a one reaches the top. After eight shifts the low byte is free and takes
        // the next input byte; the break after the last one keeps the index inside the array.
        while ((reg & 0x80000000u) == 0) {
            reg <<= 1;
            if (++bits == 8) {
                bits = 0;
                reg |= quint8(b[next++]);
                if (--left == 0)
                    break;
            }
        }
        // The constant is 11021 hex shifted left by 15, the XMODEM polynomial lined up with the
        // top bit. The XOR clears that bit, so the inner loop can move on. Once the last byte is
        // in, no further step is made, even if the top bit is set.
        if ((reg & 0x80000000u) != 0 && left != 0)
            reg ^= 0x88108000u;
    }
    return quint16(reg >> 16);
}

// Every length from 4 on, so that each split between the eight-byte steps
// and the bytes after them is met, with random bytes and with the patterns
// that keep the register's top bit set or clear for long runs.
TEST(DeviceFrames, DataCrc16EqualsTheRegisterMachineAtEveryLength)
{
    // A fixed seed, so a failing length fails again with the same bytes.
    QRandomGenerator rng(20240613);
    // An ASSERT inside the lambda leaves the lambda, not the test, so later lengths are still
    // checked after a failure.
    auto check = [](const QByteArray &data, const char *kind) {
        ASSERT_EQ(DataCrc16(data), DataCrc16RegisterMachine(data)) << kind << ", " << data.size() << " bytes";
    };
    for (int n = 4; n <= 1100; ++n) {
        for (int round = 0; round < 3; ++round) {
            QByteArray data(n, Qt::Uninitialized);
            for (auto &c : data)
                c = char(rng.bounded(256));
            check(data, "random");
        }
        check(QByteArray(n, '\0'), "zeros");
        check(QByteArray(n, '\xFF'), "0xFF");
    }
    // Longer areas, among them lengths on both sides of 65536, where a 16-bit count would wrap.
    for (int n : {4096, 4097, 65535, 65536, 65543}) {
        QByteArray data(n, Qt::Uninitialized);
        for (auto &c : data)
            c = char(rng.bounded(256));
        check(data, "random");
    }
}

TEST(DeviceFrames, CompletionAtEverySplitPoint)
{
    const QByteArray frames[] = {
        sim::ServiceReply("seg"), sim::ServiceReply({}), sim::DatagramReply(1, 5, "payload"),
        sim::DatagramReply(1, 5, {}), sim::Qox01Frame(3, "abc"), sim::Qox01Frame(0, {}),
        sim::ServiceReply(QByteArray(255, 'z')), sim::Qox01Frame(9, QByteArray(300, 'q')),
    };
    // A frame cut at any byte, the empty buffer included, has length 0, which stands for not
    // complete yet. From the last byte on the result is the frame's own size, however much
    // follows.
    for (const QByteArray &f : frames) {
        for (int cut = 0; cut < f.size(); ++cut)
            ASSERT_EQ(CompleteFrameLength(f.left(cut)), 0) << hex(f) << " cut " << cut;
        EXPECT_EQ(CompleteFrameLength(f), f.size());
        EXPECT_EQ(CompleteFrameLength(f + "more"), f.size());
        EXPECT_TRUE(DelimitedFrameIntact(f + "more"));
        // Intactness is a separate question from completeness: a damaged frame must be reported as
        // not intact.
        EXPECT_FALSE(DelimitedFrameIntact(sim::Corrupt(f)));
    }
    // Other first bytes never complete.
    EXPECT_EQ(CompleteFrameLength(H("a00301020304050607")), 0);
    EXPECT_EQ(CompleteFrameLength(H("ab010202020000ae")), 0);
}

TEST(DeviceFrames, SequenceCounters)
{
    quint8 plc = 1;
    // Starting from 1, the 254 steps give 2, 3 and so on up to 255.
    for (int i = 0; i < 254; ++i)
        plc = NextPlcSequence(plc);
    EXPECT_EQ(plc, 255);
    EXPECT_EQ(NextPlcSequence(plc), 0); // the 255th datagram after the start
    EXPECT_EQ(NextQox01Sequence(254), 255);
    // The QOX01 counter skips 0, because a frame with sequence 0 is one the device sent unasked;
    // the datagram counter passes through 0.
    EXPECT_EQ(NextQox01Sequence(255), 1);
    EXPECT_EQ(NextQox01Sequence(1), 2);
}

} // namespace
