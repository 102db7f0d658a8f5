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
