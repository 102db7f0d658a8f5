// The simulated PLC: its answers by the protocol's tables, its run, pause,
// step, run-to and breakpoints, its faults and its place behind the
// simulated Vonta3 and Mobr3.
#include "tests/sim/SimCodec.h"
#include "tests/sim/Vonta3Device.h"
#include "tests/sim/mobr3/Mobr3Peer.h"
#include "tests/sim/plc/PlcCore.h"
#include "tests/sim/plc/PlcFronts.h"
#include "tests/support/Eventually.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QByteArray H(const char *hex) { return QByteArray::fromHex(hex); }
QByteArray Hex(const QByteArray &b) { return b.toHex().toUpper(); }

TEST(PlcCore, AnswersByTheTables)
{
    sim::PlcCore plc;
    plc.SetWord(10, 0x1234);
    plc.SetWord(11, 0x0001);
    plc.pc = 7;
    plc.stack = 3;
    plc.loopTimes = {12, 200};
    plc.breakpoints = {120, -1, 0};
    struct Case {
        const char *request;
        const char *reply;
    } cases[] = {
        // Words, with a byte the debugger does not read before them.
        {"A30B000A0002", "A30B000A00025A12340001"},
        // Debug functions off, PLC running, inputs and outputs connected.
        {"A611", "A611060007002C030C"},
        {"A611", "A611060007002C03C8"}, // the next loop time
        {"A60F", "A60F09007801000000000001"},
        {"A602", "A602"},
        {"A609A611", "A609A611060007000E03C8"},
        {"A70100050007A30B00050001", "A7A30B000500015A0007"},
        {"A703000A0001A30B000A0001", "A7A30B000A00015A1235"},
        {"A7020020ABCD1234A30B00200002", "A7A30B002000025AABCD1234"},
        // A command the PLC does not know ends the request.
        {"A611B0A611", "A611060007000E03C8"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Hex(plc.Reply(H(c.request))), QByteArray(c.reply)) << c.request;
}

TEST(PlcCore, RunPauseStepRunToAndBreakpoints)
{
    sim::PlcCore plc;
    plc.instructions = {0, 2, 4, 7, 10};
    plc.Tick(2);
    EXPECT_EQ(plc.pc, 4);
    // Without the debug functions it cannot be paused.
    plc.Reply(H("A609"));
    EXPECT_TRUE(plc.running);
    plc.Reply(H("A602A609"));
    EXPECT_FALSE(plc.running);
    plc.Tick(5);
    EXPECT_EQ(plc.pc, 4);
    plc.Reply(H("A60B"));
    EXPECT_EQ(plc.pc, 7);
    plc.Reply(H("A6120002"));
    EXPECT_EQ(plc.pc, 2);
    // Run to 10: runs with the run-to flag until it gets there.
    plc.Reply(H("A60C000A"));
    EXPECT_EQ(plc.Flags() & 0xA0, 0x80);
    plc.Tick(10);
    EXPECT_EQ(plc.pc, 10);
    EXPECT_FALSE(plc.running);
    // An enabled breakpoint pauses the run there; the table is written whole.
    plc.Reply(H("A61006000401000000A607A60A"));
    EXPECT_EQ(plc.breakpoints.mid(0, 3), QList<int>({4, -1, -1}));
    plc.Tick(10);
    EXPECT_EQ(plc.pc, 4);
    EXPECT_FALSE(plc.running);
    EXPECT_EQ(plc.Flags(), 0x1E);
}

// The live words change with the steps of a running PLC only, and a read
// sees them.
TEST(PlcCore, LiveWordsChangeAsTheProgramRuns)
{
    sim::PlcCore plc;
    plc.live = {16, 12, 3, 10};
    plc.Tick(19);
    EXPECT_EQ(plc.Word(16), 19);
    EXPECT_EQ(plc.Word(12), 0);
    EXPECT_EQ(plc.Word(10), 219);
    plc.Tick(1);
    EXPECT_EQ(plc.Word(12), 8);
    plc.Tick(200);
    EXPECT_EQ(plc.Word(10), 380);
    EXPECT_EQ(plc.Word(12), 8); // eleven toggles
    plc.Reply(H("A602A609"));
    plc.Tick(5);
    EXPECT_EQ(plc.Word(16), 220);
    EXPECT_EQ(plc.Reply(H("A30100100001")).toHex().toUpper().right(4), "00DC");
}

TEST(PlcCore, Mobr3AnswersEveryDebugFunctionWithItsStatus)
{
    sim::PlcCore plc(sim::PlcCore::Mobr3);
    EXPECT_EQ(Hex(plc.Reply(H("A600"))), "A60004005A");
    EXPECT_EQ(Hex(plc.Reply(H("A605"))), "A60500005A");
    EXPECT_EQ(Hex(plc.Reply(H("A601"))), "A60100025A");
    EXPECT_EQ(Hex(plc.Reply(H("A603A606"))), "A60300065A" "A60604065A");
}

TEST(PlcCore, FaultsAndJournal)
{
    sim::PlcCore plc;
    plc.faults.dropNext = 1;
    EXPECT_TRUE(plc.Handle(H("A611")).replies.isEmpty());
    plc.faults.duplicateNext = 1;
    EXPECT_EQ(plc.Handle(H("A61000")).replies, QList<QByteArray>({H("A610"), H("A610")}));
    plc.faults.cutNextAt = 4;
    EXPECT_EQ(Hex(plc.Handle(H("A611")).replies.value(0)), "A6110600");
    plc.faults.foreignNext = 1;
    EXPECT_EQ(Hex(plc.Handle(H("A609")).replies.value(0)), "5AA609");
    plc.faults.delayNextMs = 2500;
    EXPECT_EQ(plc.Handle(H("A609")).delayMs, 2500);
    EXPECT_EQ(plc.Handle(H("A609")).delayMs, 0);
    plc.faults.silent = true;
    EXPECT_TRUE(plc.Handle(H("A609")).replies.isEmpty());
    ASSERT_EQ(plc.journal.size(), 7);
    EXPECT_FALSE(plc.journal[0].answered);
    EXPECT_TRUE(plc.journal[1].answered);
    EXPECT_EQ(plc.journal[3].request, H("A609"));
}

using kavor::test::Eventually;

// Behind the simulated Vonta3: a PLC datagram comes back as a CD datagram
// with the request's address and sequence; a service payload (A8) stays
// the Vonta3's own.
TEST(PlcFronts, Vonta3AnswersPlcDatagramsWithThePlc)
{
    sim::Vonta3Device vonta;
    sim::PlcCore plc;
    sim::PlugPlcInto(vonta, plc);
    QList<QByteArray> out;
    QObject::connect(&vonta, &sim::Device::Output, [&](const QByteArray &b) { out.append(b); });
    vonta.Receive(sim::DatagramRequest(1, 2, 9, H("A60F")));
    ASSERT_TRUE(Eventually([&] { return out.size() == 1; }));
    EXPECT_EQ(out[0], sim::DatagramReply(1, 9, plc.Reply(H("A60F"))));
    vonta.Receive(sim::DatagramRequest(1, 2, 10, H("A873")));
    ASSERT_TRUE(Eventually([&] { return out.size() == 2; }));
    EXPECT_EQ(quint8(out[1][7]), 0xA8);
    EXPECT_EQ(plc.journal.size(), 1);

    // Paced: the answer is as late as its bytes on a 19200 baud line.
    sim::PlcCore paced;
    sim::Vonta3Device slow;
    sim::PlugPlcInto(slow, paced, 19200);
    QList<QByteArray> late;
    QObject::connect(&slow, &sim::Device::Output, [&](const QByteArray &b) { late.append(b); });
    QElapsedTimer clock;
    clock.start();
    const QByteArray request = sim::DatagramRequest(1, 2, 1, H("A30B000001F4")); // 500 words
    slow.Receive(request);
    ASSERT_TRUE(Eventually([&] { return late.size() == 1; }));
    const qint64 wire = (request.size() + late[0].size()) * 10 * 1000 / 19200;
    EXPECT_GE(clock.elapsed(), wire - 5);
}

TEST(PlcFronts, Mobr3AnswersItsRequestsWithThePlcAndKeepsItsStatusQuery)
{
    sim::Mobr3Peer peer;
    sim::PlcCore plc(sim::PlcCore::Mobr3);
    sim::PlugPlcInto(peer, plc);
    ASSERT_TRUE(peer.IsValid());
    // The peer's own framing, written by the host on the slave side.
    const int fd = ::open(peer.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    auto ask = [&](const QByteArray &payload, int waitMs = 2000) {
        const QByteArray frame = sim::Mobr3Peer::Frame(1, 'Q', payload);
        EXPECT_EQ(::write(fd, frame.constData(), size_t(frame.size())), frame.size());
        QByteArray in;
        Eventually([&] {
            char buf[256];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                in += QByteArray(buf, int(n));
            return in.size() >= 7 && in.size() >= 7 + ((quint8(in[3]) << 8) | quint8(in[4]));
        }, waitMs);
        return in.size() >= 7 ? in.mid(5, (quint8(in[3]) << 8) | quint8(in[4])) : QByteArray();
    };
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    EXPECT_EQ(Hex(ask(H("A003"))), "A00300");
    EXPECT_EQ(Hex(ask(H("A605"))), "A60500005A");
    plc.faults.dropNext = 1;
    EXPECT_TRUE(ask(H("A606"), 300).isEmpty()); // nothing comes
    EXPECT_EQ(plc.journal.size(), 2);
    ::close(fd);
}

} // namespace
