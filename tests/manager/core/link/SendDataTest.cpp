// The request queue: framing per family and transport, duplicates, repeats
// and giving up, matching of replies, and handlers that change the channel
// while a reply or a loss is being reported.
#include "tests/manager/core/link/LinkFixture.h"

#include "tests/sim/SimCodec.h"

namespace {

using kavor::test::LinkFixture;
using kavor::test::WaitUntil;

QByteArray H(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// Runs the event loop for the full time. It serves tests that something does not happen, where
// WaitUntil has no condition to wait for.
void runLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The line for an intact reply that matches no pending request. Tests compare the whole line, so
// the wording must stay equal to the channel's.
const QString kDropped = QStringLiteral("Přijatý datagram zahozen (odpověď není na dotaz v odesílacím bufferu).");

// Adds nothing to the fixture; it gives the tests below their suite name.
class SendData : public LinkFixture {};

TEST_F(SendData, ServiceRequestIsAnsweredMatchedAndDelivered)
{
    Open(TDeviceType::Vonta3);
    ASSERT_TRUE(channel.Enqueue(TFrameKind::ServiceFrame, "se"));
    // The queue was empty, so Enqueue has already written the frame when it returns, before any
    // event loop runs.
    EXPECT_EQ(serial.writes, QList<QByteArray>{H("450102736550")});
    ASSERT_TRUE(WaitUntil([&] { return !replies.isEmpty(); }));
    EXPECT_EQ(replies[0].kind, 'E');
    EXPECT_EQ(replies[0].payload, vonta.ServicePayload("se"));
    // A matched reply removes the head, sets the tries back to 0 and stops the reply timer.
    EXPECT_TRUE(channel.IsIdle());
    EXPECT_EQ(channel.Tries(), 0);
    EXPECT_FALSE(channel.SndTimeOutTim.IsActive());
    // The trace holds the frame sent and the frame received.
    EXPECT_TRUE(TraceTexts().contains(QStringLiteral("(6 B) 45 01 02 73 65 50")));
}

TEST_F(SendData, SilentDeviceIsRepeatedThenGivenUp)
{
    // The shortest time-out allowed keeps the repeats quick. The setting survives Open.
    channel.SetReplyTimeout(TSendData::MinReplyTimeoutMs);
    // Runs the same course with both limits, to show that the limit is obeyed and not a fixed
    // number.
    for (quint8 maxTries : {TSendData::DefaultMaxTries, TSendData::LongOperationMaxTries}) {
        SCOPED_TRACE(int(maxTries));
        Open(TDeviceType::Vonta3);
        tracePane.Clear();
        // Open does not clear the carrier's record, so the second round would otherwise count the
        // first round's frames.
        serial.writes.clear();
        channel.SetMaxTries(maxTries);
        // The simulator leaves requests unanswered, so only the time-out moves the queue.
        vonta.faults().lost = true;
        channel.Enqueue(TFrameKind::ServiceFrame, "g");
        channel.Enqueue(TFrameKind::ServiceFrame, "s");
        ASSERT_TRUE(WaitUntil([&] { return lost == 1; }));
        // The first request went out maxTries times; the next head at once.
        EXPECT_EQ(serial.writes.count(FrameE("g")), maxTries);
        // Giving up drops "g" and sends "s" without waiting for another time-out. The one write of
        // "s" is the one try counted below.
        EXPECT_EQ(serial.writes.count(FrameE("s")), 1);
        // The log counts repeats, not sends: with a limit of 3 it shows repeats 1 and 2, then
        // reports the maximum as 2.
        for (int i = 1; i < maxTries; ++i)
            EXPECT_EQ(TraceCount(QStringLiteral("Opakované odeslání zprávy (počet opakování: %1):").arg(i)), 1) << i;
        EXPECT_EQ(TraceCount(QStringLiteral("Počet opakování dosáhl maxima: %1").arg(maxTries - 1)), 1);
        EXPECT_EQ(channel.Pending(), QList<QByteArray>{FrameE("s")});
        EXPECT_EQ(channel.Tries(), 1);
        vonta.faults().lost = false;
        channel.SetMaxTries(TSendData::DefaultMaxTries);
    }
}

TEST_F(SendData, DeviceAnsweringAfterTwoSilencesIsNotLost)
{
    channel.SetReplyTimeout(300);
    Open(TDeviceType::QOX01);
    // The first two sends get no answer and the third does: three writes, two time-outs and no
    // loss.
    qox.faults().silentRequests = 2;
    channel.Enqueue(TFrameKind::Qox01Frame, H("8060ff"));
    ASSERT_TRUE(WaitUntil([&] { return !replies.isEmpty(); }));
    EXPECT_EQ(serial.writes.size(), 3);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(indicator.timeouts, 2);
}

TEST_F(SendData, DuplicateRequestIsQueuedOnceAndNotRepeatedEarly)
{
    Open(TDeviceType::Vonta3);
    // Without an answer the first request stays at the head, so the following ones meet it in the
    // queue.
    vonta.faults().lost = true;
    EXPECT_TRUE(channel.Enqueue(TFrameKind::ServiceFrame, "seg"));
    // An equal service frame is already pending. The call returns false and neither writes again
    // nor counts a try.
    EXPECT_FALSE(channel.Enqueue(TFrameKind::ServiceFrame, "seg"));
    EXPECT_FALSE(channel.Enqueue(TFrameKind::ServiceFrame, "seg"));
    EXPECT_EQ(channel.Pending().size(), 1);
    EXPECT_EQ(serial.writes.size(), 1);
    EXPECT_EQ(channel.Tries(), 1);
    // Sequenced frames are never duplicates of each other.
    EXPECT_TRUE(channel.Enqueue(TFrameKind::PlcDatagram, "x"));
    EXPECT_TRUE(channel.Enqueue(TFrameKind::PlcDatagram, "x"));
    // The service frame and two datagrams, whose payloads are equal but whose sequence numbers
    // differ.
    EXPECT_EQ(channel.Pending().size(), 3);
}

TEST_F(SendData, EnqueueRefusals)
{
    // Closed channel: ignored without a message.
    EXPECT_FALSE(channel.Enqueue(TFrameKind::ServiceFrame, "s"));
    EXPECT_TRUE(tracePane.Lines().isEmpty());
    Open(TDeviceType::Vonta3);
    // An empty payload is refused even on an open channel.
    EXPECT_FALSE(channel.Enqueue(TFrameKind::ServiceFrame, {}));
    // A service payload the length byte cannot carry is refused, not wrapped.
    EXPECT_FALSE(channel.Enqueue(TFrameKind::ServiceFrame, QByteArray(256, 'a')));
    EXPECT_TRUE(serial.writes.isEmpty());
    EXPECT_EQ(TraceCount(QStringLiteral("Zpráva nebyla odeslána, je příliš dlouhá (počet bajtů: 256).")), 1);
    // A busy Mobr3 drops its requests silently.
    Open(TDeviceType::Mobr3, TCommType::ServiceCom);
    bool busy = true;
    // The callback reads the local flag by reference and is asked again at a later Enqueue, so
    // changing the flag is enough to let the request through.
    channel.SetMobr3Busy([&] { return busy; });
    EXPECT_FALSE(channel.Enqueue(TFrameKind::Mobr3, H("a003")));
    busy = false;
    EXPECT_TRUE(channel.Enqueue(TFrameKind::Mobr3, H("a003")));
    // Mobr3 requests are written as given, without header or check.
    EXPECT_EQ(service.writes, QList<QByteArray>{H("a003")});
}

TEST_F(SendData, FramingPerFamilyAndTransport)
{
    Open(TDeviceType::Vonta3, TCommType::Pelvak);
    channel.SetStationAddress(7);
    // Keeps the requests in the queue, where their framed bytes can be read.
    vonta.faults().lost = true;
    channel.Enqueue(TFrameKind::ServiceFrame, "se");
    channel.Enqueue(TFrameKind::PlcDatagram, H("a3"));
    ASSERT_EQ(channel.Pending().size(), 2);
    // On Pelvak a service request travels inside a datagram: A8 is put before its payload, the
    // target is the station address 7 and the sender FF.
    EXPECT_EQ(channel.Pending()[0], H("ab07ff02020003a8736538")); // first datagram carries 2
    EXPECT_EQ(channel.Pending()[1], sim::DatagramRequest(7, 0xFF, 3, H("a3")));
    Open(TDeviceType::Vonta3, TCommType::Serial);
    channel.Enqueue(TFrameKind::PlcDatagram, H("a3"));
    // On the serial port the same kind of datagram goes to 1 from 2. Its sequence is 4, after 2
    // and 3 above: opening the channel again empties the queue but does not restart the counter.
    EXPECT_EQ(channel.Pending()[0], sim::DatagramRequest(1, 2, 4, H("a3")));
    Open(TDeviceType::QOX01);
    channel.Enqueue(TFrameKind::ServiceFrame, H("8060ff")); // any kind is a QOX01 frame
    // QOX01 frames have their own counter, which starts at 2 although three datagrams went out
    // before.
    EXPECT_EQ(channel.Pending()[0], sim::Qox01Frame(2, H("8060ff")));
}

TEST_F(SendData, PelvakServiceReplyComesBackWrapped)
{
    Open(TDeviceType::Vonta3, TCommType::Pelvak);
    channel.SetStationAddress(7);
    channel.Enqueue(TFrameKind::ServiceFrame, "s");
    ASSERT_TRUE(WaitUntil([&] { return !replies.isEmpty(); }));
    EXPECT_EQ(replies[0].kind, 0xCD);
    // The reply arrives as a datagram with the A8 still in front, so the letter is the second byte
    // of the delivered payload. The explicit length 3 fixes the size of the array.
    EXPECT_EQ(replies[0].payload, QByteArray("\xA8s\x02", 3));
    // A reply of another station's address matches nothing.
    vonta.faults().wrongAddressReplies = 1;
    channel.Enqueue(TFrameKind::ServiceFrame, "g");
    ASSERT_TRUE(WaitUntil([&] { return replies.size() == 2; }));
    EXPECT_EQ(serial.writes.size() + pelvak.writes.size(), 3); // g sent twice: the first reply was rejected
}

// One reply handed to a channel whose head is given; what happens to the head.
struct MatchCase {
    const char *name;
    TDeviceType device;
    TFrameKind headKind;
    QByteArray headPayload;
    // A function rather than bytes, because the sequence number is known only after the head has
    // been queued.
    std::function<QByteArray(quint8 headSequence)> reply; // built by the simulator's codec
    // The three outcomes are independent: an error record is delivered while the head stays, and a
    // corrupt reply is neither delivered nor logged as dropped.
    bool delivered;
    bool headRemoved;
    bool droppedLine;
};

TEST_F(SendData, MatchingTable)
{
    // Replies are built from the head's sequence q.
#define R(expr) [](quint8 q) { (void)q; return QByteArray(expr); }
    // A service reply matches by its first payload byte, a datagram or QOX01 reply by its sequence
    // number, and the kind of frame must agree as well: a service reply whose letter equals the
    // datagram's sequence answers nothing. Two replies are delivered without touching the head: a
    // service reply beginning with 'n' and a QOX01 frame with sequence 0. An intact reply that
    // fits nothing leaves the dropped line; a damaged one does not get that far.
    const MatchCase cases[] = {
        {"letter match", TDeviceType::Vonta3, TFrameKind::ServiceFrame, "seg", R(sim::ServiceReply("s\x02")), true, true, false},
        {"other letter", TDeviceType::Vonta3, TFrameKind::ServiceFrame, "seg", R(sim::ServiceReply("g1234")), false, false, true},
        {"corrupt reply with the right letter", TDeviceType::Vonta3, TFrameKind::ServiceFrame, "s",
         R(sim::Corrupt(sim::ServiceReply("s\x02"))), false, false, false},
        {"error n passes unmatched", TDeviceType::Vonta3, TFrameKind::ServiceFrame, "s", R(sim::ServiceReply("n\x15")), true, false, false},
        {"sequence match", TDeviceType::Vonta3, TFrameKind::PlcDatagram, "x", R(sim::DatagramReply(1, q, "ok")), true, true, false},
        {"other sequence", TDeviceType::Vonta3, TFrameKind::PlcDatagram, "x", R(sim::DatagramReply(1, quint8(q + 1), "ok")), false, false, true},
        {"datagram with the right sequence and a bad sum", TDeviceType::Vonta3, TFrameKind::PlcDatagram, "x",
         R(sim::Corrupt(sim::DatagramReply(1, q, "ok"))), false, false, false},
        {"service reply whose letter is the datagram head's sequence", TDeviceType::Vonta3, TFrameKind::PlcDatagram, "x",
         R(sim::ServiceReply(QByteArray(1, char(q)))), false, false, true},
        {"datagram reply whose sequence is the service head's letter", TDeviceType::Vonta3, TFrameKind::ServiceFrame, "s",
         R(sim::DatagramReply(1, 's', "zz")), false, false, true},
        {"qox01 sequence match", TDeviceType::QOX01, TFrameKind::Qox01Frame, "q", R(sim::Qox01Frame(q, "r")), true, true, false},
        {"qox01 empty payload is delivered", TDeviceType::QOX01, TFrameKind::Qox01Frame, "q", R(sim::Qox01Frame(q, {})), true, true, false},
        {"qox01 unasked", TDeviceType::QOX01, TFrameKind::Qox01Frame, "q", R(sim::Qox01Frame(0, "u")), true, false, false},
        {"qox01 other sequence", TDeviceType::QOX01, TFrameKind::Qox01Frame, "q", R(sim::Qox01Frame(quint8(q + 1), "r")), false, false, true},
        {"qox01 bad sum", TDeviceType::QOX01, TFrameKind::Qox01Frame, "q", R(sim::Corrupt(sim::Qox01Frame(q, "r"))), false, false, false},
    };
#undef R
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.device);
        // Silences both simulators, so the reply handed in below is the only one the head can get.
        vonta.faults().lost = qox.faults().lost = true;
        tracePane.Clear();
        channel.Enqueue(c.headKind, c.headPayload);
        ASSERT_EQ(channel.Pending().size(), 1);
        // Taken before the reply, to show later that it neither used up a try nor caused a send.
        const quint8 triesBefore = channel.Tries();
        const quint64 sentBefore = channel.TransmitCount();
        const QByteArray head = channel.Pending().first();
        // The sequence is the second byte of a QOX01 frame and the fourth of a datagram. For a
        // service head the fourth byte is its letter, which those cases do not use.
        const quint8 sequence = quint8(c.device == TDeviceType::QOX01 ? head[1] : head[3]);
        channel.HandleReply(c.reply(sequence));
        EXPECT_EQ(!replies.isEmpty(), c.delivered);
        EXPECT_EQ(channel.IsIdle(), c.headRemoved);
        EXPECT_EQ(TraceCount(kDropped), c.droppedLine ? 1 : 0);
        if (!c.headRemoved) {
            // Neither an unasked nor a rejected frame counts as a try or repeats the head.
            EXPECT_EQ(channel.Tries(), triesBefore);
            EXPECT_EQ(channel.TransmitCount(), sentBefore);
            EXPECT_TRUE(channel.SndTimeOutTim.IsActive());
        }
        vonta.faults().lost = qox.faults().lost = false;
    }
}

TEST_F(SendData, LateReplyAnswersTheRepeatAndTheSecondIsDropped)
{
    channel.SetReplyTimeout(200);
    Open(TDeviceType::Vonta3);
    // With a time-out of 200 ms and a delay of 300 ms, the repeat goes out at about 200. The reply
    // to the first send comes at 300 and is taken for the pending request; the reply to the repeat
    // comes at about 500, finds the queue empty and is dropped.
    vonta.faults().replyDelayMs = 300;
    channel.Enqueue(TFrameKind::ServiceFrame, "s");
    ASSERT_TRUE(WaitUntil([&] { return TraceCount(kDropped) == 1; }));
    EXPECT_EQ(replies.size(), 1);
    EXPECT_EQ(serial.writes.size(), 2);
    EXPECT_EQ(lost, 0);
    EXPECT_TRUE(channel.IsIdle());
}

TEST_F(SendData, LateReplyIsDropped)
{
    Open(TDeviceType::Vonta3);
    // Nothing was asked, so even an intact reply is not delivered and leaves the dropped line.
    channel.HandleReply(sim::ServiceReply("s\x02"));
    EXPECT_TRUE(replies.isEmpty());
    EXPECT_EQ(TraceCount(kDropped), 1);
    // An error record with nothing pending is delivered without the line.
    channel.HandleReply(sim::ServiceReply("n\x05"));
    EXPECT_EQ(replies.size(), 1);
    EXPECT_EQ(TraceCount(kDropped), 1);
}

TEST_F(SendData, ErrorRecordThatDropsTheHeadSendsTheNext)
{
    Open(TDeviceType::Vonta3);
    vonta.faults().lost = true;
    channel.Enqueue(TFrameKind::ServiceFrame, "s");
    channel.Enqueue(TFrameKind::ServiceFrame, "g");
    // An error record does not remove the head by itself; the handler decides that. Here it drops
    // "s" while the reply is still being reported.
    onReply = [&](quint8, const QByteArray &p) {
        if (p.startsWith('n'))
            channel.DropHead();
    };
    channel.HandleReply(sim::ServiceReply("n\x05"));
    EXPECT_EQ(channel.Pending(), QList<QByteArray>{FrameE("g")});
    // The channel notices that the head has changed and sends the new one itself, with its tries
    // counted from 1 again.
    EXPECT_EQ(serial.writes.last(), FrameE("g"));
    EXPECT_EQ(channel.Tries(), 1);
}

TEST_F(SendData, HandlersThatChangeTheChannelDuringAReply)
{
    struct Case {
        const char *name;
        std::function<void(TSendData &)> handler;
        // The first write is "s" itself. With "enqueue", "g" goes out next and "X" waits behind
        // it: two writes, two pending. With "clear", nothing follows: one write, none pending.
        int expectedWrites; // after the reply to "s", with "g" queued behind it
        int expectedPending;
    } cases[] = {
        {"enqueue", [](TSendData &c) { c.Enqueue(TFrameKind::ServiceFrame, "X"); }, 2, 2},
        {"clear", [](TSendData &c) { c.Clear(); }, 1, 0},
        {"clear and enqueue", [](TSendData &c) {
             c.Clear();
             c.Enqueue(TFrameKind::ServiceFrame, "X");
         }, 2, 1},
        {"close", [](TSendData &c) { c.SetChannel(TDeviceType::Vonta3, TCommType::Serial, false); }, 1, 0},
        // A nested reply for "g" before "g" went out answers nothing; "g"
        // goes out once.
        {"nested reply", [](TSendData &c) { c.HandleReply(sim::ServiceReply("g1234")); }, 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Open(TDeviceType::Vonta3);
        // "g" and "X" stay unanswered, so the counts read below are not changed by later replies.
        vonta.faults().lost = true;
        serial.writes.clear();
        channel.Enqueue(TFrameKind::ServiceFrame, "s");
        channel.Enqueue(TFrameKind::ServiceFrame, "g");
        // Lets the handler act once per case; without it a reply reported from inside the handler
        // would start it again.
        bool inside = false;
        onReply = [&](quint8, const QByteArray &) {
            if (inside)
                return;
            inside = true;
            c.handler(channel);
        };
        channel.HandleReply(sim::ServiceReply("s\x02"));
        // The handler refers to locals of this round and must not outlive it.
        onReply = nullptr;
        EXPECT_EQ(serial.writes.size(), c.expectedWrites);
        EXPECT_EQ(channel.Pending().size(), c.expectedPending);
        // Whatever went out last went out once, with one try counted.
        if (!channel.IsIdle()) {
            EXPECT_EQ(channel.Tries(), 1);
        }
        vonta.faults().lost = false;
    }
}

TEST_F(SendData, ReplyHandledWhileAnErrorBoxWaits)
{
    Open(TDeviceType::Vonta3);
    // The handler of the first reply shows a box: a nested event loop that
    // lasts until the next reply has been handled inside it.
    log.SetErrorBox([&](const QString &) { ASSERT_TRUE(WaitUntil([&] { return replies.size() == 2; })); });
    // Set before the message is added, because the second reply is handled while that call is
    // still running and must not open another box.
    bool boxShown = false;
    onReply = [&](quint8, const QByteArray &) {
        if (!boxShown) {
            boxShown = true;
            log.AddMessage(QStringLiteral("Chyba"), TLog::Error);
        }
    };
    // For the box to end in time, "g" has to be sent and answered while the handler of "s" has not
    // yet returned.
    channel.Enqueue(TFrameKind::ServiceFrame, "s");
    channel.Enqueue(TFrameKind::ServiceFrame, "g");
    ASSERT_TRUE(WaitUntil([&] { return replies.size() == 2 && boxShown; }));
    // Gives the outer call time to do harm after the nested one is finished: a second send of "g"
    // would appear in the writes below.
    runLoopFor(3 * TSendData::MinReplyTimeoutMs);
    EXPECT_EQ(serial.writes, (QList<QByteArray>{FrameE("s"), FrameE("g")}));
    EXPECT_TRUE(channel.IsIdle());
    EXPECT_EQ(lost, 0);
}

TEST_F(SendData, LossHandlerThatEmptiesTheList)
{
    channel.SetReplyTimeout(TSendData::MinReplyTimeoutMs);
    Open(TDeviceType::Vonta3);
    vonta.faults().lost = true;
    channel.Enqueue(TFrameKind::ServiceFrame, "s");
    channel.Enqueue(TFrameKind::ServiceFrame, "g");
    // Clears the queue from inside the loss report. The report comes before the next head is sent,
    // so "g" must not go out, unlike in SilentDeviceIsRepeatedThenGivenUp, where the handler
    // leaves the queue alone.
    onLost = [&] { channel.Clear(); };
    ASSERT_TRUE(WaitUntil([&] { return lost == 1; }));
    EXPECT_TRUE(channel.IsIdle());
    EXPECT_EQ(serial.writes.count(FrameE("g")), 0);
    // With the queue empty there is no reply to wait for, and a running timer would later report a
    // time-out for nothing.
    EXPECT_FALSE(channel.SndTimeOutTim.IsActive());
}

TEST_F(SendData, HeldChannelSendsNothingAndIgnoresTimeouts)
{
    channel.SetReplyTimeout(TSendData::MinReplyTimeoutMs);
    Open(TDeviceType::QOX01);
    qox.faults().lost = true;
    channel.Enqueue(TFrameKind::Qox01Frame, "a");
    ASSERT_EQ(serial.writes.size(), 1);
    // Holds the channel while "a" is out and unanswered, so its time-out falls into the hold.
    channel.SetHeld(true);
    // Neither a new request nor a direct SendNext gets past the hold.
    channel.Enqueue(TFrameKind::Qox01Frame, "b");
    channel.SendNext();
    // Several time-outs pass without a send or a loss.
    const int before = indicator.timeouts;
    runLoopFor(TSendData::MinReplyTimeoutMs * 6);
    EXPECT_EQ(serial.writes.size(), 1);
    EXPECT_EQ(indicator.timeouts, before);
    EXPECT_EQ(lost, 0);
    // Releasing the hold is enough: sending goes on without another Enqueue, and no loss was
    // counted for the time spent waiting.
    channel.SetHeld(false);
    ASSERT_TRUE(WaitUntil([&] { return serial.writes.size() == 2; }));
}

TEST_F(SendData, TransmitResults)
{
    // The channel is still closed here, so the empty frame is judged first: -1 for empty, -3 for
    // closed.
    EXPECT_EQ(channel.Transmit({}), -1);
    EXPECT_EQ(channel.Transmit("E"), -3);
    EXPECT_TRUE(tracePane.Lines().isEmpty()); // nothing traced on a closed channel
    Open(TDeviceType::Vonta3);
    // Success gives the number of bytes written: three of header, the letter and the check.
    EXPECT_EQ(channel.Transmit(FrameE("s")), 5);
    // Affects one write. The carrier takes fewer bytes than given, which results in -2 and a line
    // in the trace.
    serial.shortWrites = 1;
    EXPECT_EQ(channel.Transmit(FrameE("s")), -2);
    EXPECT_EQ(TraceCount(QStringLiteral("Chyba při odesílání !")), 1);
    Open(TDeviceType::Vonta3, TCommType::Pelvak);
    // On Pelvak the same frame results in 0 instead of a byte count.
    EXPECT_EQ(channel.Transmit(FrameE("s")), 0);
}

TEST_F(SendData, ShortWriteIsRepeatedByTheTimeout)
{
    channel.SetReplyTimeout(300);
    Open(TDeviceType::Vonta3);
    // The failed first write leaves the request at the head with its timer running, so the
    // ordinary time-out sends it again. The carrier records both writes, hence 2.
    serial.shortWrites = 1;
    channel.Enqueue(TFrameKind::ServiceFrame, "s");
    ASSERT_TRUE(WaitUntil([&] { return !replies.isEmpty(); }));
    EXPECT_EQ(serial.writes.size(), 2);
}

// One call of SetChannel with the texts, lamp state and loss count expected after it.
struct ChannelCase {
    const char *name;
    TCommType comm;
    bool open;
    // Makes the serial carrier refuse to open; the other two carriers are not affected.
    bool fail;
    // Left empty where the message pane is to hold the error text instead.
    QString message;
    QString hint1, hint2;
    bool led;
    // A failed open counts as a loss, just as a close does.
    int lost;
    QString error;
};

TEST_F(SendData, SetChannelTextsAndHints)
{
    // The cases run in order on one channel and build on each other. "serial close" follows the
    // failed open, so it closes a channel that is already closed and still gives its message and
    // one loss.
    const ChannelCase cases[] = {
        {"serial open", TCommType::Serial, true, false, "Port COM1 byl otevřen", "Port COM1 je otevřen",
         "Po kliknutí se zavře.", true, 0, {}},
        {"serial failure", TCommType::Serial, true, true, {}, "Port COM1 je zavřen", "Po kliknutí se otevře.", false, 1,
         "Port COM1 nelze otevřít, asi je otevřen jiným programem / službou."},
        {"serial close", TCommType::Serial, false, false, "Port COM1 byl zavřen", "Port COM1 je zavřen",
         "Po kliknutí se otevře.", false, 1, {}},
        {"pelvak open", TCommType::Pelvak, true, false, "Zahájena komunikace s \"Pelvak\"",
         "Komunikace s \"Pelvak\" je aktivní", "Po kliknutí se ukončí.", true, 0, {}},
        {"pelvak close", TCommType::Pelvak, false, false, "Ukončena komunikace s \"Pelvak\"",
         "Komunikace s \"Pelvak\" není aktivní", "Po kliknutí se zahájí.", false, 1, {}},
        {"service open", TCommType::ServiceCom, true, false, "Port COM3 byl otevřen", "Port COM3 je otevřen",
         "Po kliknutí se zavře.", true, 0, {}},
        {"service close", TCommType::ServiceCom, false, false, "Port COM3 byl zavřen", "Port COM3 je zavřen",
         "Po kliknutí se otevře.", false, 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messagePane.Clear();
        errorBoxes.clear();
        // Open is not used here, so the count has to be reset by hand for each case.
        lost = 0;
        serial.failOpen = c.fail;
        channel.SetChannel(TDeviceType::Vonta3, c.comm, c.open);
        EXPECT_EQ(channel.IsOpen(), c.open && !c.fail);
        const QStringList messages = Messages();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messages, QStringList{c.message});
        }
        EXPECT_EQ(indicator.hint1, c.hint1);
        EXPECT_EQ(indicator.hint2, c.hint2);
        EXPECT_EQ(indicator.led, c.led);
        EXPECT_EQ(lost, c.lost);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(errorBoxes.isEmpty());
        } else {
            EXPECT_EQ(errorBoxes, QStringList{c.error});
            // An error goes to the box and also to the message pane, as the only line there.
            EXPECT_EQ(messages, QStringList{c.error});
        }
    }
    serial.failOpen = false;
    // The serial port's RTS follows the family.
    channel.SetChannel(TDeviceType::QOX01, TCommType::Serial, true);
    EXPECT_TRUE(serial.rts);
    channel.SetChannel(TDeviceType::Vonta3, TCommType::Serial, true);
    EXPECT_FALSE(serial.rts);
}

TEST_F(SendData, BrokenTransportClosesTheChannel)
{
    Open(TDeviceType::Vonta3);
    channel.Enqueue(TFrameKind::ServiceFrame, "s");
    // The pending request is discarded, not kept for a later opening, and the loss is reported
    // once. This has happened by the time Break returns, so no wait is needed.
    serial.Break(QStringLiteral("device removed"));
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_TRUE(channel.IsIdle());
    EXPECT_EQ(lost, 1);
}

TEST_F(SendData, ReplyTimeoutsPerFamilyWithASoundMinimum)
{
    EXPECT_EQ(TSendData::ReplyTimeoutFor(TDeviceType::Vonta3, TCommType::Serial, 0), 600);
    EXPECT_EQ(TSendData::ReplyTimeoutFor(TDeviceType::QOX01, TCommType::Serial, 0), 1000);
    EXPECT_EQ(TSendData::ReplyTimeoutFor(TDeviceType::Mobr3, TCommType::ServiceCom, 0), 5000);
    // On Pelvak the third argument is the time-out in milliseconds, kept between the minimum and
    // 65535: 20000 passes unchanged, 0 is raised and 99999 is cut.
    EXPECT_EQ(TSendData::ReplyTimeoutFor(TDeviceType::Vonta3, TCommType::Pelvak, 20000), 20000);
    EXPECT_EQ(TSendData::ReplyTimeoutFor(TDeviceType::Mobr3, TCommType::Pelvak, 0), TSendData::MinReplyTimeoutMs);
    EXPECT_EQ(TSendData::ReplyTimeoutFor(TDeviceType::Mobr3, TCommType::Pelvak, 99999), 65535);
    // The setter keeps to the same minimum, so a time-out of 0 cannot make the channel repeat
    // requests without pause.
    channel.SetReplyTimeout(0);
    EXPECT_EQ(channel.ReplyTimeout(), TSendData::MinReplyTimeoutMs);
}

} // namespace
