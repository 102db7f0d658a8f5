// The pending list in the running session: order, repeats, stale and
// repeated replies, deactivation and the loss of the device.
#include "debugger/protocol/DebugRequests.h"
#include "tests/debugger/plc/SessionFixture.h"

namespace norvik::test {
namespace {

using Queue = SessionFixture;

// Two writes to one word while a slow poll is in flight reach the PLC in
// the order they were made, after the poll: the second value stays.
TEST_F(Queue, CommandsQueuedDuringASlowPollGoOutInOrder)
{
    words.words = {5, 6};
    plc.faults.delayNextMs = 150;
    session.PeriodQueryTimTimer();
    ASSERT_EQ(sent.size(), 1);
    session.QueueRequest(WriteWordRequest(5, 1), true);
    session.QueueRequest(WriteWordRequest(5, 2), true);
    session.QueueRequest(DebugControlRequest(vonta3::DebugOn), true);
    EXPECT_EQ(sent.size(), 1); // nothing overtakes the request in flight
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Journal(), QStringList({"A30B00050002A611", "A70100050001A30B00050001", "A70100050002A30B00050001", "A602"}));
    EXPECT_EQ(plc.Word(5), 2);
    EXPECT_EQ(session.Memory().Word(5), 2);
    EXPECT_TRUE(log.lines.contains("1 Proměnná změněna."));
}

// The same toggle twice, the first answer arriving twice: each toggle goes
// out once, so the bit is back where it was, and the image shows it.
TEST_F(Queue, ARepeatedReplyNeverSendsAToggleTwice)
{
    plc.SetWord(12, 0x0008);
    plc.faults.duplicateNext = 1;
    const QByteArray toggle = ToggleBitRequest(12, 3);
    session.QueueRequest(toggle, true);
    session.QueueRequest(toggle, true);
    ASSERT_TRUE(Idle());
    Settle(20);
    EXPECT_EQ(Count(toggle), 2);
    EXPECT_EQ(plc.Word(12), 0x0008);
    EXPECT_EQ(session.Memory().Word(12), 0x0008);
}

// A reply with a foreign first byte answers nothing: its records still
// update the image, the request stays until the watchdog repeats it.
TEST_F(Queue, AForeignReplyRemovesNothingAndTheRepeatIsAnswered)
{
    words.words = {20};
    plc.SetWord(20, 77);
    plc.faults.foreignNext = 1;
    session.PeriodQueryTimTimer();
    ASSERT_TRUE(kavor::test::Eventually([&] { return session.Memory().Word(20) == 77; }));
    Settle(20);
    EXPECT_EQ(session.Pending().Size(), 1);
    EXPECT_EQ(sent.size(), 1);
    session.PeriodQuery_DogTimer(); // 2 s without an answer over a direct link
    EXPECT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], sent[1]);
    ASSERT_TRUE(Idle());
}

// A step or a toggle that is not answered in time is given up, never sent
// again; a read is repeated.
TEST_F(Queue, TheWatchdogRepeatsReadsButNeverAStepOrAToggle)
{
    struct Case {
        QByteArray request;
        int sends;
    } cases[] = {
        {DebugControlRequest(vonta3::Step), 1},
        {ToggleBitRequest(30, 0), 1},
        {MemoryReadRequest(30, 1), 2},
        {WriteWordRequest(30, 4), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request.toHex().toStdString());
        plc.journal.clear();
        log.lines.clear();
        plc.faults.delayNextMs = 400; // later than the watchdog
        session.QueueRequest(c.request, true);
        session.PeriodQuery_DogTimer();
        EXPECT_EQ(Count(c.request), c.sends);
        EXPECT_EQ(log.lines.contains("0 Zařízení nepotvrdilo příkaz, příkaz se neopakuje."), c.sends == 1);
        ASSERT_TRUE(Idle());
        Settle(450); // the late answers arrive and change nothing
        EXPECT_EQ(Count(c.request), c.sends);
        EXPECT_TRUE(session.Pending().IsEmpty());
    }
}

// Over the communication server a lost answer is asked again only after
// the long deadline, not by every watchdog tick.
TEST_F(Queue, OverTheServerALostAnswerIsRepeatedAfterTheLongDeadline)
{
    state.direct = false;
    session.IndirectRepeatMs = 300;
    plc.faults.dropNext = 1;
    session.QueueRequest(DebugControlRequest(vonta3::Status), true);
    session.PeriodQuery_DogTimer();
    EXPECT_EQ(sent.size(), 1);
    ASSERT_TRUE(kavor::test::Eventually([&] {
        session.PeriodQuery_DogTimer();
        return sent.size() == 2;
    }, 3000));
    ASSERT_TRUE(Idle());
}

// While another application is active the polls are left out, but what the
// user asked for is sent; the dropped poll is not taken for sent.
TEST_F(Queue, InactiveNorvikSendsCommandsAndPollsAgainWhenActive)
{
    plc.debug = true;
    plc.running = false; // a paused PLC: an unchanged poll is not repeated
    words.words = {3};
    active = false;
    session.PeriodQueryTimTimer();
    EXPECT_TRUE(sent.isEmpty());
    session.QueueRequest(WriteWordRequest(3, 9), true);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Journal(), QStringList({"A70100030009A30B00030001"}));
    active = true;
    session.SetPollIntervalMs(1);
    session.ApplicationActivated();
    ASSERT_TRUE(kavor::test::Eventually([&] { return Count(H("A30B00030001A611")) == 1; }));
    session.PeriodQueryTim.stop();
}

// Without the device the queue is emptied and the user told; the first
// breakpoint table read is asked again once the device is back.
TEST_F(Queue, LostDeviceDropsWithALineAndTheTableReadComesBack)
{
    session.ListingChanged(false);
    state.connected = false;
    session.QueueRequest(DebugControlRequest(vonta3::ReadBreakpoints), true);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(session.Pending().IsEmpty());
    EXPECT_EQ(log.lines, QStringList({"0 Požadavek nebyl odeslán, není spojení se zařízením."}));
    state.connected = true;
    session.PeriodQueryTimTimer();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Count(H("A60F")), 1);
    EXPECT_TRUE(session.TableAdjusted());
    // Answered: not asked again.
    session.PeriodQueryTimTimer();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Count(H("A60F")), 1);
}

// A poll of many words never holds a command back for more than one
// reply; the words left over are asked by the next poll.
TEST_F(Queue, TheBudgetNeverStarvesACommand)
{
    session.Memory().Resize(5000);
    for (int i = 1000; i < 3000; ++i)
        words.words.insert(i);
    session.PeriodQueryTimTimer();
    EXPECT_FALSE(session.Deferred().isEmpty());
    session.QueueRequest(DebugControlRequest(vonta3::DebugOn), true);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(plc.journal.size(), 2);
    EXPECT_EQ(plc.journal[1].request, H("A602"));
    // The next poll takes the deferred words.
    const int first = session.Deferred().first();
    session.PeriodQueryTimTimer();
    ASSERT_TRUE(Idle());
    EXPECT_EQ((quint8(plc.journal[2].request[2]) << 8) | quint8(plc.journal[2].request[3]), first);
}

// A poll that finds a request waiting is not queued and keeps the deferred
// words for the poll after it.
TEST_F(Queue, APollThatWaitsKeepsTheDeferredWords)
{
    session.Memory().Resize(5000);
    for (int i = 1000; i < 3000; ++i)
        words.words.insert(i);
    session.PeriodQueryTimTimer();
    ASSERT_TRUE(Idle());
    const QList<int> deferred = session.Deferred();
    ASSERT_FALSE(deferred.isEmpty());
    plc.faults.delayNextMs = 100;
    session.QueueRequest(DebugControlRequest(vonta3::DebugOn), true);
    session.PeriodQueryTimTimer(); // the command is in flight
    EXPECT_EQ(session.Deferred(), deferred);
    ASSERT_TRUE(Idle());
}

// An empty poll (no words shown, a Mobr3 asks no status) does not stop the
// poll.
TEST_F(Queue, AnEmptyPollKeepsThePollGoing)
{
    state.deviceKind = 1;
    plc.kind = sim::PlcCore::Mobr3;
    session.Menu_DBG_EnableViewExecute(false);
    session.PeriodQueryTim.stop();
    session.PeriodQueryTimTimer();
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(session.Pending().IsEmpty());
    EXPECT_TRUE(session.PeriodQueryTim.isActive());
    EXPECT_EQ(session.PollIntervalMs(), 500);
    session.PeriodQueryTim.stop();
}

} // namespace
} // namespace norvik::test
