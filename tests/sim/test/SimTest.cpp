// The simulators' own codec checked against the documented worked examples,
// and the engines' answers and faults.
#include "tests/sim/Qox01Device.h"
#include "tests/sim/SimCodec.h"
#include "tests/sim/Vonta3Device.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

namespace {

QByteArray H(const char *hex)
{
    return QByteArray::fromHex(hex);
}

QList<QByteArray> collect(sim::Device &d, const QByteArray &input, int expectedWrites)
{
    QList<QByteArray> out;
    auto c = QObject::connect(&d, &sim::Device::Output, [&](const QByteArray &b) { out.append(b); });
    d.Receive(input);
    QDeadlineTimer deadline(3000);
    while (out.size() < expectedWrites && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    QObject::disconnect(c);
    return out;
}

TEST(SimCodec, WorkedExamples)
{
    EXPECT_EQ(sim::ServiceRequest("se"), H("450102736550"));
    EXPECT_EQ(sim::Qox01Frame(1, {}), H("4601000047"));
    EXPECT_EQ(sim::DatagramRequest(1, 2, 2, "se"), H("ab01020202000273658c"));
    EXPECT_EQ(sim::Xor(sim::ServiceReply("anything")), 0);
    // The reference CRC's standard check value, and the documented example
    // "123456789" + four zero bytes giving 0x31C3 (zero trailer word).
    EXPECT_EQ(sim::Crc16Xmodem("123456789"), 0x31C3);
}

TEST(SimCodec, SplitterFindsRequestsInAStream)
{
    sim::RequestSplitter s;
    const QByteArray a = sim::ServiceRequest("seg");
    const QByteArray b = sim::DatagramRequest(1, 2, 9, "dbg");
    const QByteArray c = sim::Qox01Frame(7, H("8060ff"));
    s.Feed(QByteArray("\x00\x11", 2) + a + b.left(4));
    auto r1 = s.Next();
    ASSERT_TRUE(r1);
    EXPECT_EQ(r1->payload, "seg");
    EXPECT_FALSE(s.Next());
    s.Feed(b.mid(4) + sim::Corrupt(c));
    auto r2 = s.Next();
    ASSERT_TRUE(r2);
    EXPECT_EQ(r2->kind, sim::Request::Kind::Datagram);
    EXPECT_EQ(r2->sequence, 9);
    auto r3 = s.Next();
    ASSERT_TRUE(r3);
    EXPECT_FALSE(r3->checkOk);
    EXPECT_EQ(s.SkippedBytes(), 2);
}

TEST(SimDevices, AnswersAndFaults)
{
    sim::Vonta3Device v;
    EXPECT_EQ(collect(v, sim::ServiceRequest("s"), 1), QList<QByteArray>{sim::ServiceReply("s\x02")});
    // Over Pelvak a service request travels inside a datagram.
    EXPECT_EQ(collect(v, sim::DatagramRequest(7, 0xFF, 3, H("a8") + "s"), 1),
              QList<QByteArray>{sim::DatagramReply(7, 3, H("a8") + "s\x02")});
    v.faults().corruptReplies = 1;
    EXPECT_EQ(collect(v, sim::ServiceRequest("s"), 1), QList<QByteArray>{sim::Corrupt(sim::ServiceReply("s\x02"))});
    v.faults().chunkSizes = {2};
    EXPECT_EQ(collect(v, sim::ServiceRequest("s"), 3).join(), sim::ServiceReply("s\x02"));
    v.faults().chunkSizes.clear();
    v.faults().lost = true;
    EXPECT_TRUE(collect(v, sim::ServiceRequest("s"), 0).isEmpty());
    EXPECT_EQ(v.RequestCount(), 5);

    sim::Qox01Device q;
    EXPECT_EQ(collect(q, sim::Qox01Frame(5, "ab"), 1), QList<QByteArray>{sim::Qox01Frame(5, "ab")});
    q.faults().holdForNext = true;
    EXPECT_TRUE(collect(q, sim::Qox01Frame(6, "c"), 0).isEmpty());
    EXPECT_EQ(collect(q, sim::Qox01Frame(7, "d"), 1),
              QList<QByteArray>{sim::Qox01Frame(6, "c") + sim::Qox01Frame(7, "d")});
}

} // namespace

namespace {

// The hardware-test and calibration traffic: each command taken with its
// own length, each query code answered from the device's state.
TEST(SimVonta3, HardwareTestCommandsAndQueries)
{
    sim::Vonta3Device v;
    v.binaryInputs = 0x0F81;
    v.analogInputs[5] = 0x1234;
    // Outputs, a supply, an analog output, the clock: each command then its query.
    EXPECT_EQ(v.ServicePayload(QByteArray("\x12\x08", 2)), QByteArray("\x12" "1"));
    EXPECT_EQ(v.ServicePayload("H"), QByteArray("H\x08"));
    EXPECT_EQ(v.ServicePayload(QByteArray("\x1D", 1)), QByteArray("\x1D" "1"));
    EXPECT_EQ(v.ServicePayload(":"), QByteArray(":1"));
    EXPECT_EQ(v.ServicePayload(QByteArray("\x1A\xF9\x99", 3)), QByteArray("\x1A" "1"));
    EXPECT_EQ(v.ServicePayload("G"), QByteArray("G\xF9\x99"));
    EXPECT_EQ(v.ServicePayload(",23:59:58"), QByteArray(",1"));
    EXPECT_EQ(v.ServicePayload("-31.12.24"), QByteArray("-1"));
    EXPECT_EQ(v.ServicePayload("78"), QByteArray("723:59:58831.12.24"));
    // A lamp pair: the first switches on, the second off.
    EXPECT_EQ(v.ServicePayload("&A"), QByteArray("&1A1"));
    EXPECT_EQ(v.ServicePayload("'A"), QByteArray("'1A0"));
    // 'L' and 'M' set the calibrated flag that 'N' tells.
    EXPECT_EQ(v.ServicePayload("LN"), QByteArray("L1N1"));
    EXPECT_EQ(v.ServicePayload("MN"), QByteArray("M1N0"));

    // The periodic query with the test window's codes: one record each.
    QByteArray codes("\x11\x13\x14\x15\x16\x17\x18", 7);
    codes += "HQRSTU69:U;<=>?@ABCDEFG78N/";
    const QByteArray reply = v.ServicePayload("seg" + codes);
    EXPECT_TRUE(reply.contains(QByteArray("\x11\x0F\x81", 3)));
    EXPECT_TRUE(reply.contains(QByteArray("\x18\x12\x34", 3)));
    EXPECT_TRUE(reply.endsWith(QByteArray("N0/\x00", 4))) << reply.toHex().toStdString();
}

TEST(SimVonta3, ModulesByMode)
{
    sim::Vonta3Device v;
    v.SetModule(3, 0x33);
    v.SetModule(5, 0x43);
    v.modules[3].current[0] = 0x0ABC;
    QByteArray types(15, '\0');
    types[3] = '3';
    types[5] = 'C';
    EXPECT_EQ(v.ServicePayload("X"), "X" + types);
    auto data = [&](int slot) { return v.ServicePayload(QByteArray("Z") + char(slot)); };
    EXPECT_EQ(data(3).mid(1, 4), QByteArray("\x03\x33\x0A\xBC", 4)) << "measuring: the currents";
    EXPECT_EQ(v.ServicePayload(QByteArray("Y\x03", 2)), "Y");
    EXPECT_EQ(data(3).mid(3, 4), QByteArray("\x80\x00\x90\x00", 4)) << "the offsets";
    // "[" with the offsets of all channels, the block twice.
    QByteArray block;
    for (int k = 0; k < 8; ++k)
        block += char(0x80 + 0x10 * k), block += char(10 + k);
    EXPECT_EQ(v.ServicePayload(QByteArray("[\x03", 2) + block + block), "[1");
    EXPECT_EQ(v.modules[3].offset[7], 17);
    EXPECT_EQ(data(3).mid(3, 16), block);
    EXPECT_EQ(v.ServicePayload(QByteArray("Y\x01", 2)), "Y");
    EXPECT_EQ(data(3).mid(3, 2), QByteArray("\x8F\xFF", 2)) << "the scales, 4095 when new";
    // Two copies that differ are refused; the module is not touched.
    EXPECT_EQ(v.ServicePayload(QByteArray("[\x03", 2) + block + QByteArray(16, '\0')), QByteArray("n\x27", 2));
    EXPECT_EQ(v.modules[3].writes, 1);
    // VONAO output currents.
    const QByteArray currents = QByteArray("\x00\x00\x00\x00\x0F\xFF\x00\x00", 8) + QByteArray(8, '\0');
    v.ServicePayload(QByteArray("[\x05", 2) + currents + currents);
    EXPECT_EQ(v.modules[5].current[2], 4095);
}

TEST(SimVonta3, CommitCopiesTheAreaToEeprom)
{
    sim::Vonta3Device v;
    v.areas[8] = QByteArray(28, '\x11');
    EXPECT_EQ(v.ServicePayload(QByteArray("o\x08\x40", 3)), QByteArray("o\x00\x1C", 3));
    EXPECT_EQ(v.eeprom.value(8), v.areas[8]);
    v.refusedCommits = {9};
    EXPECT_EQ(v.ServicePayload(QByteArray("o\x09\x40", 3)), QByteArray("n\x24", 2));
    EXPECT_FALSE(v.eeprom.contains(9));
}

} // namespace
