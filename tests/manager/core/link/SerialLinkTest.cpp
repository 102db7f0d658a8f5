// The serial transport and the receive buffer, end to end through a real
// pseudo-terminal against the simulated devices.
#include "manager/core/link/DeviceFrames.h"
#include "manager/core/link/ReplyGatherer.h"
#include "manager/core/link/SendData.h"
#include "manager/core/link/SerialLink.h"
#include "manager/core/log/Log.h"
#include "tests/manager/core/link/LinkFixture.h"
#include "tests/sim/PtyPort.h"
#include "tests/sim/Qox01Device.h"
#include "tests/sim/SimCodec.h"
#include "tests/sim/Vonta3Device.h"

#include <QSignalSpy>
#include <utility>

namespace {

using kavor::test::RecordingIndicator;
using kavor::test::Reply;
using kavor::test::WaitUntil;

// Both texts are compared in full with what the trace pane holds, so a change of wording in the
// channel's log has to be made here too.
const QString kRejected = QStringLiteral("Přijatý datagram zahozen (chybný formát nebo kontrolní součet).");
const QString kDropped = QStringLiteral("Přijatý datagram zahozen (odpověď není na dotaz v odesílacím bufferu).");

// Wires a real serial port object, receive buffer and sending channel to a simulated device. A
// request travels channel, port, pseudo-terminal, device; the answer comes back through the
// gatherer, and the channel reports it through its signals. The tests switch faults on in the
// device, then judge by recorded replies, losses, trace lines and the device's request count.
// Everything runs on one event loop, so results are waited for with WaitUntil.
class SerialLink : public ::testing::Test {
protected:
    SerialLink()
    {
        log.SetTraceFile({});
        log.CommOn();
        log.SetErrorBox([this](const QString &t) { errorBoxes.append(t); });
        // The lambda reads the member when it is called, so a test can change rcvTimeoutMs without
        // setting the source again.
        gatherer.SetIntervalSource([this] { return rcvTimeoutMs; });
        channel.SetReplyTimeout(2000); // never a repeat while a reply is on its way
        QObject::connect(&channel, &TSendData::OnReply, &channel,
                         [this](quint8 k, const QByteArray &p) {
                             // The reply is recorded before the test's own handler runs, so a
                             // handler that enqueues or waits already finds it in the list.
                             replies.append({k, p});
                             if (onReply)
                                 onReply();
                         });
        QObject::connect(&channel, &TSendData::OnConnectionLost, &channel, [this] { ++lost; });
    }

    // Connects the channel to a simulated device of the given family through a new
    // pseudo-terminal. It may be called repeatedly in one test: the request log and the loss count
    // start from zero again, while replies, trace lines and the faults set on the device stay as
    // they are.
    void Open(TDeviceType family)
    {
        device = family == TDeviceType::QOX01 ? static_cast<sim::Device *>(&qox) : static_cast<sim::Device *>(&vonta);
        device->ClearLog();
        pty = std::make_unique<sim::PtyPort>(device);
        ASSERT_TRUE(pty->IsValid()) << pty->ErrorText().toStdString();
        // The path exists only once the pseudo-terminal has been created, and the port must have
        // its name and speed before SetChannel, which opens it.
        port.SetPortName(pty->SlavePath());
        port.SetBaudRate(family == TDeviceType::Vonta3 ? TSerialLink::Vonta3BaudRate : TSerialLink::OtherBaudRate);
        channel.SetChannel(family, TCommType::Serial, true);
        ASSERT_TRUE(channel.IsOpen()) << port.ErrorText().toStdString();
        // Reset last, so a loss signalled while the channel was being switched is not counted
        // against the test.
        lost = 0;
    }

    // Counts the trace lines whose text equals the given one. The first 15 characters of each line
    // are a prefix and are skipped; the rest must match as a whole, so a line that merely contains
    // the text does not count.
    int TraceCount(const QString &text) const
    {
        int n = 0;
        for (const QString &l : tracePane.Lines())
            n += l.mid(15) == text ? 1 : 0;
        return n;
    }
    // Received data is recognised by its dark green colour alone, so the count covers rejected and
    // dropped frames as well as delivered ones. Line i of the pane has its style at index i.
    int ReceivedLines() const
    {
        int n = 0;
        for (int i = 0; i < tracePane.LineCount(); ++i)
            n += tracePane.Styles()[i].color == QColor(Qt::darkGreen) ? 1 : 0;
        return n;
    }

    // The members below are built from top to bottom and destroyed in reverse. The log takes
    // pointers to the panes, and the channel takes pointers to the port, log, gatherer and
    // indicator, so these have to stay declared before their users.
    int rcvTimeoutMs = 200;
    TMemoryLogPane messagePane, tracePane;
    TLog log{&messagePane, &tracePane};
    sim::Vonta3Device vonta;
    sim::Qox01Device qox;
    // Points to vonta or qox, whichever Open chose last; null until then.
    sim::Device *device = nullptr;
    std::unique_ptr<sim::PtyPort> pty;
    TSerialLink port;
    TReplyGatherer gatherer{&log};
    RecordingIndicator indicator;
    // Of the three transports only the first, the serial port, is given; these tests select no
    // other type.
    TSendData channel{{&port, nullptr, nullptr}, &log, &gatherer, &indicator};
    QList<Reply> replies;
    // Optional hook called for every reply. A handler that captures locals by reference has to be
    // cleared before those locals go out of scope.
    std::function<void()> onReply;
    int lost = 0;
    QStringList errorBoxes;
};

TEST_F(SerialLink, ChunkedReplyIsDeliveredOnce)
{
    Open(TDeviceType::Vonta3);
    // The reply arrives in pieces of a few bytes. Each pause of 10 ms is shorter than the receive
    // time-out, so the pieces have to be joined into one frame, one trace line and one delivery,
    // with no repeat of the request.
    vonta.faults().chunkSizes = {2, 3, 4};
    vonta.faults().chunkGapMs = 10; // well below the receive time-out of 200 ms
    channel.Enqueue(TFrameKind::ServiceFrame, "seg");
    ASSERT_TRUE(WaitUntil([&] { return !replies.isEmpty(); }));
    EXPECT_EQ(replies[0].payload, vonta.ServicePayload("seg"));
    EXPECT_EQ(ReceivedLines(), 1);
    EXPECT_EQ(vonta.RequestCount(), 1);
    EXPECT_EQ(lost, 0);
}

TEST_F(SerialLink, ChunksSlowerThanTheReceiveTimeoutAreRejectedAndRepeated)
{
    // With 5 ms allowed and pauses of 60 ms, the time-out runs out after the first piece of 3
    // bytes, and that fragment is judged as if it were a whole frame.
    rcvTimeoutMs = 5;
    // Shortened from the fixture's 2000 ms because this test needs the repeat to happen.
    channel.SetReplyTimeout(300);
    Open(TDeviceType::Vonta3);
    // Until its first expiry the receive time-out is 80 ms; one exchange first.
    channel.Enqueue(TFrameKind::ServiceFrame, "g");
    // A delivered reply proves that the first expiry is over. Without it the 80 ms would bridge
    // the 60 ms pauses and nothing would be rejected.
    ASSERT_TRUE(WaitUntil([&] { return !replies.isEmpty(); }));
    replies.clear();
    vonta.ClearLog();
    vonta.faults().chunkSizes = {3};
    vonta.faults().chunkGapMs = 60;
    channel.Enqueue(TFrameKind::ServiceFrame, "s");
    ASSERT_TRUE(WaitUntil([&] { return TraceCount(kRejected) >= 1; }));
    EXPECT_TRUE(replies.isEmpty());
    // Later replies come in one piece again, so a repeat can succeed.
    vonta.faults().chunkSizes.clear();
    ASSERT_TRUE(WaitUntil([&] { return !replies.isEmpty(); }));
    // At least two, not exactly two: depending on timing, more than one try may have been answered
    // in pieces before the fault was switched off.
    EXPECT_GE(vonta.RequestCount(), 2);
    EXPECT_EQ(replies.size(), 1);
}

// Two frames that reach the port together must be split and judged one by one. An error record or
// an unasked frame is delivered although it answers no request, so those cases expect two
// deliveries. The second copy of a datagram reply finds its request already answered and is
// dropped, giving one delivery and one dropped line.
TEST_F(SerialLink, TwoFramesInOneWriteAreDeliveredApart)
{
    struct Case {
        const char *name;
        TDeviceType family;
        TFrameKind kind;
        QByteArray payload;
        std::function<void(sim::Faults &)> fault;
        int deliveries;
        int dropped;
    } cases[] = {
        {"E reply and an error record", TDeviceType::Vonta3, TFrameKind::ServiceFrame, "s",
         [](sim::Faults &f) { f.appendToNextReply = {sim::ServiceReply("n\x15")}; }, 2, 0},
        {"CD twice", TDeviceType::Vonta3, TFrameKind::PlcDatagram, "dbg",
         [](sim::Faults &f) { f.duplicateReplies = 1; }, 1, 1},
        {"F and an unasked F", TDeviceType::QOX01, TFrameKind::Qox01Frame, "\x80\x60\xFF",
         [](sim::Faults &f) { f.appendToNextReply = {sim::Qox01Frame(0, "u")}; }, 2, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        replies.clear();
        tracePane.Clear();
        Open(c.family);
        c.fault(device->faults());
        channel.Enqueue(c.kind, c.payload);
        // Both counts are awaited, since the second frame may be handled after the first has been
        // delivered.
        ASSERT_TRUE(WaitUntil([&] { return replies.size() >= c.deliveries && TraceCount(kDropped) >= c.dropped; }));
        // Nothing else arrives later, and no corrupted payload was delivered.
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(replies.size(), c.deliveries);
        EXPECT_EQ(TraceCount(kDropped), c.dropped);
        EXPECT_EQ(TraceCount(kRejected), 0);
        // Two received lines show that the frames were traced separately, also where one of them
        // was dropped afterwards.
        EXPECT_EQ(ReceivedLines(), 2);
        EXPECT_EQ(device->RequestCount(), 1);
        EXPECT_EQ(lost, 0);
        EXPECT_TRUE(channel.IsIdle());
    }
}

TEST_F(SerialLink, SilentDeviceIsRepeatedThenLost)
{
    channel.SetReplyTimeout(TSendData::MinReplyTimeoutMs);
    Open(TDeviceType::QOX01);
    // The device still logs each request but sends no answer, so the tries can be counted.
    qox.faults().lost = true;
    channel.Enqueue(TFrameKind::Qox01Frame, "\x80\x60\xFF");
    ASSERT_TRUE(WaitUntil([&] { return lost == 1; }));
    // Four requests are the first send and three repeats, which agrees with the maximum of 3 in
    // the trace text below.
    ASSERT_TRUE(WaitUntil([&] { return qox.RequestCount() == 4; }));
    // Every try carried the same frame, sequence 2.
    for (const sim::Request &r : qox.Received())
        EXPECT_EQ(r.sequence, 2);
    EXPECT_EQ(TraceCount(QStringLiteral("Počet opakování dosáhl maxima: 3")), 1);
    EXPECT_TRUE(channel.IsIdle());
    EXPECT_TRUE(port.RtsRequested()); // RTS on for a QOX01
}

TEST_F(SerialLink, BadChecksumIsRejectedThenTheRepeatIsAnswered)
{
    channel.SetReplyTimeout(500);
    Open(TDeviceType::Vonta3);
    // Only the first reply is damaged. The request therefore goes out twice: one rejection, then
    // one good answer.
    vonta.faults().corruptReplies = 1;
    channel.Enqueue(TFrameKind::ServiceFrame, "e");
    ASSERT_TRUE(WaitUntil([&] { return !replies.isEmpty(); }));
    EXPECT_EQ(TraceCount(kRejected), 1);
    EXPECT_EQ(vonta.RequestCount(), 2);
    EXPECT_EQ(replies.size(), 1);
    EXPECT_TRUE(replies[0].payload.startsWith("eVONTA3\n"));
    EXPECT_FALSE(port.RtsRequested()); // RTS off for a Vonta3
}

TEST_F(SerialLink, SilenceMidFrameIsDeliveredAtTheTimeoutAndRejected)
{
    // Longer than the receive time-out of 200 ms, so the fragment is rejected first and the
    // channel is still waiting when the test looks at the empty buffer.
    channel.SetReplyTimeout(600);
    Open(TDeviceType::Vonta3);
    vonta.faults().truncateNextReply = 5; // the length byte promises more
    channel.Enqueue(TFrameKind::ServiceFrame, "e");
    ASSERT_TRUE(WaitUntil([&] { return TraceCount(kRejected) == 1; }));
    EXPECT_TRUE(replies.isEmpty());
    // The fragment must be gone from the buffer, otherwise the reply to the repeat would be
    // appended to it and spoiled too.
    EXPECT_TRUE(gatherer.IsEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !replies.isEmpty(); }));
    EXPECT_EQ(vonta.RequestCount(), 2);
    EXPECT_EQ(lost, 0);
}

// A reply whose length field is damaged on the line to a smaller value, the
// byte it then points to fitting as the check by chance: it is rejected and
// the repeat brings the whole payload; no cut payload is ever delivered.
TEST_F(SerialLink, DamagedLengthIsRejectedAndTheRepeatIsAnswered)
{
    struct Case {
        const char *name;
        TDeviceType family;
        TFrameKind kind;
        int header; // bytes before the payload
        bool xorCheck;
    } cases[] = {
        {"service reply", TDeviceType::Vonta3, TFrameKind::ServiceFrame, 3, true},
        {"datagram reply", TDeviceType::Vonta3, TFrameKind::PlcDatagram, 7, false},
        {"qox01 reply", TDeviceType::QOX01, TFrameKind::Qox01Frame, 4, false},
    };
    // The damaged length. The payloads have 8 bytes, so a frame believed at this length would lose
    // 5 of them.
    constexpr int cut = 3;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        replies.clear();
        tracePane.Clear();
        channel.SetReplyTimeout(500);
        Open(c.family);
        // The payload's byte at `cut` is what the frame cut there needs as its check.
        quint8 sequence = 0;
        // Builds a payload for which the damaged frame looks valid when cut. For the service reply
        // p is "X1234567": the length becomes 3, the body is the 3 header bytes and "X12", and
        // p[3], until now '3', becomes the XOR of those 6 bytes. Writing p[3] does not disturb the
        // sum, because the body ends just before it.
        auto payloadFor = [&](const QByteArray &request) {
            QByteArray p = c.kind == TFrameKind::ServiceFrame ? request.left(1) + "1234567" : QByteArray("12345678");
            const QByteArray frame = c.kind == TFrameKind::ServiceFrame ? sim::ServiceReply(p)
                : c.kind == TFrameKind::PlcDatagram                     ? sim::DatagramReply(1, sequence, p)
                                                                        : sim::Qox01Frame(sequence, p);
            QByteArray damaged = frame;
            // The length is the last header byte, at index 2, 6 or 3 in the three cases.
            if (c.header == 3)
                damaged[2] = char(cut);
            else
                damaged[c.header - 1] = char(cut);
            const QByteArray body = damaged.left(c.header + cut);
            // Service frames are checked by XOR, the other two kinds by a byte sum.
            p[cut] = char(c.xorCheck ? XorSum(body) : ByteSum(body));
            return p;
        };
        QByteArray expected;
        // The handlers compute the payload when the request arrives, because the frame they
        // imitate contains its sequence number. A service reply has none, so its record can be set
        // beforehand.
        if (c.family == TDeviceType::QOX01)
            qox.SetHandler([&](const QByteArray &r) { return expected = payloadFor(r); });
        else if (c.kind == TFrameKind::PlcDatagram)
            vonta.SetDatagramHandler([&](const QByteArray &r) { return expected = payloadFor(r); });
        else
            vonta.SetRecord('X', payloadFor("X"));
        // Applies to the next reply only; the answer to the repeat keeps its true length.
        device->faults().nextReplyLength = cut;
        ASSERT_TRUE(channel.Enqueue(c.kind, "X"));
        // Read after Enqueue, which assigns the number, and before the wait below, during which
        // the device's handler uses it.
        sequence = c.family == TDeviceType::QOX01 ? channel.Qox01Sequence() : channel.PlcSequence();
        if (c.kind == TFrameKind::ServiceFrame)
            expected = payloadFor("X");
        ASSERT_TRUE(WaitUntil([&] { return !replies.isEmpty(); }));
        EXPECT_EQ(replies.size(), 1);
        // Compared as hex text, so a failure shows the unprintable check byte legibly.
        EXPECT_EQ(replies[0].payload.toHex().toStdString(), expected.toHex().toStdString());
        EXPECT_EQ(TraceCount(kRejected), 1);
        EXPECT_EQ(device->RequestCount(), 2);
        EXPECT_EQ(lost, 0);
    }
    // The handlers hold references to locals of a loop pass that has ended, so they must be
    // replaced before the devices handle another request.
    qox.SetHandler({});
    vonta.SetDatagramHandler([](const QByteArray &p) { return p; });
    vonta.ClearRecord('X');
}

TEST_F(SerialLink, MissingPortCannotBeOpened)
{
    // SetChannel is called directly because Open would assert that the port opens. The failure is
    // reported as one lost connection, one error box and an unlit indicator.
    port.SetPortName(QStringLiteral("/nonexistent/ttyZ9"));
    channel.SetChannel(TDeviceType::Vonta3, TCommType::Serial, true);
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_EQ(lost, 1);
    const QString text = QStringLiteral("Port /nonexistent/ttyZ9 nelze otevřít, asi je otevřen jiným programem / službou.");
    EXPECT_EQ(errorBoxes, QStringList{text});
    EXPECT_EQ(indicator.hint2, QStringLiteral("Po kliknutí se otevře."));
    EXPECT_FALSE(indicator.led);
}

// What the device sends while requests wait, and what must go out next. The
// device answers nothing by itself here; each case writes its bytes through
// the pseudo-terminal at one moment: as the answer to the head, before the
// head has gone out (the requests are queued while the bytes are being
// received), or across the give-up of a head that the device answers too
// late. Every case ends with the next request on the wire, sent at once or,
// where the head is still waiting for its answer, at its reply time-out; the
// channel then answers a fresh request, and nothing but genuine payloads is
// delivered.
TEST_F(SerialLink, EveryReceptionEndsWithTheNextRequestOnTheWire)
{
    // The moment at which the device's bytes are written, relative to the life of the first queued
    // request.
    enum When { AnswerToHead, BeforeTheHeadGoesOut, AcrossTheGiveUp };
    using Bytes = std::function<QByteArray(const sim::Request &head)>;
    struct Case {
        const char *name;
        TDeviceType family;
        TFrameKind kind;
        QList<QByteArray> queue;
        When when;
        Bytes bytes;
        QByteArray next; // the request that goes out next
        bool atOnce;     // before any reply time-out
        QList<QByteArray> delivered;
        QByteArray queuedOnReply = {}; // queued by the handler of the first reply
        bool handlerWaits = false;      // which then waits in a nested event loop until it has gone out
    };
    const QByteArray s = QByteArray("s\x02", 2), g = QByteArray("g\x01\x02\x03\x04", 5);
    auto E = [](const QByteArray &p) { return sim::ServiceReply(p); };
    auto F = [](quint8 seq, const QByteArray &p) { return sim::Qox01Frame(seq, p); };
    // The length is given because the data contains zero bytes, at which a plain C string would
    // end. The literal is split after \x01 because the A would otherwise be read as another hex
    // digit.
    const QByteArray idn("\x80\x61\x01" "A\0B\0C\0D\0E\0\xFF", 14);
    const QByteArray identify("\x80\x60\xFF", 3), info("\x80\x70\xFF", 3);
    // The cases differ in what the surplus bytes may do. Copies and replies to nothing are
    // dropped, while error records and frames with sequence 0 are delivered without answering the
    // head. Noise behind a good reply keeps the whole string from being accepted, so this is the
    // one case where the head itself is repeated at its time-out and nothing is delivered.
    const Case cases[] = {
        {"service reply twice, another letter behind", TDeviceType::Vonta3, TFrameKind::ServiceFrame, {"s", "g"},
         AnswerToHead, [&](const sim::Request &) { return E(s) + E(s); }, "g", true, {s}},
        {"service reply twice, another letter queued on the reply", TDeviceType::Vonta3, TFrameKind::ServiceFrame,
         {"s"}, AnswerToHead, [&](const sim::Request &) { return E(s) + E(s); }, "g", true, {s}, "g"},
        {"service reply twice, the same letter behind", TDeviceType::Vonta3, TFrameKind::ServiceFrame, {"s", "se"},
         AnswerToHead, [&](const sim::Request &) { return E(s) + E(s); }, "se", true, {s}},
        {"datagram reply twice", TDeviceType::Vonta3, TFrameKind::PlcDatagram, {"a", "b"}, AnswerToHead,
         [](const sim::Request &h) { return sim::DatagramReply(1, h.sequence, "ok") + sim::DatagramReply(1, h.sequence, "ok"); },
         "b", true, {"ok"}},
        {"qox01 reply twice, the next queued on the reply", TDeviceType::QOX01, TFrameKind::Qox01Frame, {identify},
         AnswerToHead, [&](const sim::Request &h) { return F(h.sequence, idn) + F(h.sequence, idn); }, info, true,
         {idn}, info},
        {"qox01 reply twice, the handler waits for the next to go out", TDeviceType::QOX01,
         TFrameKind::Qox01Frame, {identify}, AnswerToHead,
         [&](const sim::Request &h) { return F(h.sequence, idn) + F(h.sequence, idn); }, info, true, {idn}, info, true},
        {"service reply twice, the handler waits for the next to go out", TDeviceType::Vonta3,
         TFrameKind::ServiceFrame, {"s"}, AnswerToHead, [&](const sim::Request &) { return E(s) + E(s); }, "g", true,
         {s}, "g", true},
        {"qox01 reply three times", TDeviceType::QOX01, TFrameKind::Qox01Frame, {identify, info}, AnswerToHead,
         [&](const sim::Request &h) { return F(h.sequence, idn).repeated(3); }, info, true, {idn}},
        {"reply and a damaged frame", TDeviceType::QOX01, TFrameKind::Qox01Frame, {identify}, AnswerToHead,
         [&](const sim::Request &h) { return F(h.sequence, idn) + sim::Corrupt(F(h.sequence, idn)); }, info, true,
         {idn}, info},
        {"reply and an unasked frame", TDeviceType::QOX01, TFrameKind::Qox01Frame, {identify}, AnswerToHead,
         [&](const sim::Request &h) { return F(h.sequence, idn) + F(0, "\xFE"); }, info, true, {idn, "\xFE"}, info},
        {"reply and a reply to nothing", TDeviceType::QOX01, TFrameKind::Qox01Frame, {identify, info}, AnswerToHead,
         [&](const sim::Request &h) { return F(h.sequence, idn) + F(quint8(h.sequence + 7), "x"); }, info, true,
         {idn}},
        {"reply and an error record", TDeviceType::Vonta3, TFrameKind::ServiceFrame, {"s"}, AnswerToHead,
         [&](const sim::Request &) { return E(s) + E("n\x15"); }, "g", true, {s, "n\x15"}, "g"},
        {"reply with noise behind it: repeated at its time-out", TDeviceType::QOX01, TFrameKind::Qox01Frame,
         {identify, info}, AnswerToHead, [&](const sim::Request &h) { return F(h.sequence, idn) + "\x01\x02"; },
         identify, false, {}},
        {"unasked frame", TDeviceType::QOX01, TFrameKind::Qox01Frame, {identify}, BeforeTheHeadGoesOut,
         [&](const sim::Request &) { return F(0, "\xFE"); }, identify, true, {"\xFE"}},
        {"damaged frame", TDeviceType::QOX01, TFrameKind::Qox01Frame, {identify}, BeforeTheHeadGoesOut,
         [&](const sim::Request &) { return sim::Corrupt(F(0, "\xFE")); }, identify, true, {}},
        {"reply to nothing", TDeviceType::QOX01, TFrameKind::Qox01Frame, {identify}, BeforeTheHeadGoesOut,
         [&](const sim::Request &) { return F(9, idn); }, identify, true, {}},
        {"service reply before its request went out", TDeviceType::Vonta3, TFrameKind::ServiceFrame, {"g", "s"},
         BeforeTheHeadGoesOut, [&](const sim::Request &) { return E(g); }, "g", true, {}},
        {"error record", TDeviceType::Vonta3, TFrameKind::ServiceFrame, {"g"}, BeforeTheHeadGoesOut,
         [&](const sim::Request &) { return E("n\x15"); }, "g", true, {"n\x15"}},
        {"noise without a length", TDeviceType::Vonta3, TFrameKind::ServiceFrame, {"g"}, BeforeTheHeadGoesOut,
         [&](const sim::Request &) { return QByteArray("\x01\x02\x03\x04", 4); }, "g", true, {}},
        {"late service reply", TDeviceType::Vonta3, TFrameKind::ServiceFrame, {"s", "g"}, AcrossTheGiveUp,
         [&](const sim::Request &) { return E(s); }, "g", true, {}},
        {"late qox01 reply", TDeviceType::QOX01, TFrameKind::Qox01Frame, {identify, info}, AcrossTheGiveUp,
         [&](const sim::Request &h) { return F(h.sequence, idn); }, info, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        replies.clear();
        tracePane.Clear();
        indicator.timeouts = 0;
        // Short where the head has to use up its tries; otherwise 1000 ms, long enough to tell a
        // request sent at once from one sent by a time-out.
        channel.SetReplyTimeout(c.when == AcrossTheGiveUp ? 100 : 1000);
        Open(c.family);
        // The simulated device logs requests but stays silent, so the bytes on the line are those
        // written by the case.
        device->faults().lost = true;
        // The number of requests the device must have seen before its bytes are written: all tries
        // of a head that is given up, otherwise just the first.
        const int headTries = c.when == AcrossTheGiveUp ? TSendData::DefaultMaxTries : 1;
        QByteArray written;
        if (c.when == BeforeTheHeadGoesOut) {
            // The first bytes are in the receive buffer when the requests are queued.
            written = c.bytes({});
            // Two bytes are too few for a complete frame, so the reception is still open when the
            // requests are queued.
            device->WriteRaw(written.left(2));
            ASSERT_TRUE(WaitUntil([&] { return !gatherer.IsEmpty(); }));
        }
        bool queuedOnReply = false;
        bool handlerWaitEnded = false;
        onReply = [&] {
            // Only the first reply queues a request. std::exchange sets the flag before Enqueue,
            // so a reply delivered inside the nested wait below does not queue it again.
            if (c.queuedOnReply.isEmpty() || std::exchange(queuedOnReply, true))
                return;
            const int sentBefore = device->RequestCount();
            channel.Enqueue(c.kind, c.queuedOnReply);
            // The wait runs an event loop inside the reply signal, so the second copy of the reply
            // can be processed while the handler for the first is still on the stack. The channel
            // must be able to send from there.
            if (c.handlerWaits)
                handlerWaitEnded = WaitUntil([&] { return device->RequestCount() > sentBefore; }, 3000);
        };
        for (const QByteArray &p : c.queue)
            ASSERT_TRUE(channel.Enqueue(c.kind, p));
        if (c.when == BeforeTheHeadGoesOut) {
            EXPECT_EQ(device->RequestCount(), 0) << "nothing goes out during a reception";
            device->WriteRaw(written.mid(2));
        } else {
            ASSERT_TRUE(WaitUntil([&] { return device->RequestCount() == headTries; }));
            // The first try serves for a head that was repeated too, as repeats keep the sequence
            // number.
            written = c.bytes(device->Received().first());
            if (c.when == AcrossTheGiveUp) {
                // Part of the answer before the last try has run out, the rest after.
                device->WriteRaw(written.left(3));
                // The receive buffer holds 3 bytes of the answer when the head is given up. The
                // completed frame then belongs to no waiting request and must not be taken for an
                // answer to the next one.
                ASSERT_TRUE(WaitUntil([&] { return lost == 1; }));
                device->WriteRaw(written.mid(3));
            } else {
                device->WriteRaw(written);
            }
        }
        // Taken after the give-up, so the time-outs of the old head are not blamed on the next
        // request.
        const int timeoutsBefore = indicator.timeouts;
        // Also the index of the next request in the device's log: after one try of the head, entry
        // 0 is the head and entry 1 is what followed.
        const int before = c.when == BeforeTheHeadGoesOut ? 0 : headTries;
        ASSERT_TRUE(WaitUntil([&] { return device->RequestCount() > before; }, 8000)) << "the channel stalled";
        const sim::Request sent = device->Received()[before];
        EXPECT_EQ(sent.payload, c.next);
        // Compares two truth values: a request expected at once must come without a new time-out,
        // and one expected later must come with at least one.
        EXPECT_EQ(indicator.timeouts == timeoutsBefore, c.atOnce) << indicator.timeouts - timeoutsBefore;
        QList<QByteArray> delivered;
        for (const Reply &r : replies)
            delivered.append(r.payload);
        // Order counts as well as content, so an extra, missing or swapped delivery fails here.
        EXPECT_EQ(delivered, c.delivered);
        EXPECT_TRUE(gatherer.IsEmpty());
        if (c.handlerWaits) {
            EXPECT_TRUE(handlerWaitEnded) << "the next request went out from the handler's own wait";
        }

        // The channel keeps sending: what is queued is answered.
        onReply = nullptr;
        device->faults().lost = false;
        channel.SetReplyTimeout(100); // what went out unanswered is repeated soon
        replies.clear();
        // The queue is emptied first, so the fresh request below is judged alone.
        ASSERT_TRUE(WaitUntil([&] { return channel.IsIdle(); }, 8000));
        const QByteArray fresh = c.family == TDeviceType::QOX01 ? QByteArray("\x80\x60\xFF", 3) : QByteArray("e");
        ASSERT_TRUE(channel.Enqueue(c.family == TDeviceType::QOX01 ? TFrameKind::Qox01Frame : TFrameKind::ServiceFrame,
                                    fresh));
        ASSERT_TRUE(WaitUntil([&] { return !replies.isEmpty() && channel.IsIdle(); }));
        // The device itself supplies the expected answer, independently of the link.
        if (c.family == TDeviceType::QOX01)
            EXPECT_EQ(replies.last().payload, qox.Handle(fresh));
        else
            EXPECT_EQ(replies.last().payload, vonta.ServicePayload(fresh));
        channel.SetChannel(c.family, TCommType::Serial, false);
    }
}

TEST(SerialLinkNames, ComNamesMapToDevices)
{
    EXPECT_EQ(TSerialLink::DefaultDevicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS1"));
    // The prefix is matched without regard to case and the number is kept; a name that is already
    // a path passes unchanged.
    EXPECT_EQ(TSerialLink::DefaultDevicePath(QStringLiteral("com12")), QStringLiteral("/dev/ttyS12"));
    EXPECT_EQ(TSerialLink::DefaultDevicePath(QStringLiteral("/dev/pts/4")), QStringLiteral("/dev/pts/4"));
    TSerialLink link;
    link.SetPortName(QStringLiteral("COM3"));
    // The map wins over the default rule, which would turn a COM name into a ttyS path.
    link.SetPortMap([](const QString &n) { return n == QLatin1String("COM3") ? QStringLiteral("/dev/ttyUSB0") : QString(); });
    EXPECT_EQ(link.DevicePath(), QStringLiteral("/dev/ttyUSB0"));
}

// The receive buffer on its own.
class Gatherer : public ::testing::Test {
protected:
    // Collects the frames handed on by a gatherer that has no channel or port behind it. Tests
    // feed it with Append and mostly call Expire themselves, so they need not wait for the timer.
    Gatherer()
    {
        log.SetTraceFile({});
        log.CommOn();
        QObject::connect(&gatherer, &TReplyGatherer::FrameReceived, &gatherer,
                         [this](const QByteArray &f) { frames.append(f); });
    }
    TMemoryLogPane messagePane, tracePane;
    TLog log{&messagePane, &tracePane};
    TReplyGatherer gatherer{&log};
    QList<QByteArray> frames;
};

TEST_F(Gatherer, IntervalFollowsCompletion)
{
    gatherer.SetIntervalSource([] { return 70; });
    // The first interval applies although the source says 70; the configured value is used only
    // after the first expiry.
    gatherer.Append("\xA0");
    EXPECT_EQ(gatherer.RcvTimeOut().Interval(), TReplyGatherer::FirstIntervalMs);
    gatherer.Expire();
    EXPECT_EQ(frames, QList<QByteArray>{"\xA0"});
    gatherer.Append("\xA0\x03");
    EXPECT_EQ(gatherer.RcvTimeOut().Interval(), 70);
    EXPECT_TRUE(gatherer.RcvTimeOut().IsActive());
    gatherer.Expire();
    const QByteArray e = sim::ServiceReply("s\x02");
    // Three bytes are the full header, but the payload is missing, so the longer interval stays.
    // The interval drops only when the last byte completes the frame.
    gatherer.Append(e.left(3));
    EXPECT_EQ(gatherer.RcvTimeOut().Interval(), 70);
    gatherer.Append(e.mid(3));
    EXPECT_EQ(gatherer.RcvTimeOut().Interval(), TReplyGatherer::CompleteIntervalMs);
    gatherer.Expire();
    EXPECT_EQ(frames.last(), e);
    // A setting of 0 or below becomes 1 ms, never a timer of 0.
    gatherer.SetIntervalSource([] { return 0; });
    EXPECT_EQ(gatherer.ConfiguredInterval(), 1);
    gatherer.SetIntervalSource([] { return -5; });
    EXPECT_EQ(gatherer.ConfiguredInterval(), 1);
}

TEST_F(Gatherer, FramesAreSplitAndTheRestIsKept)
{
    const QByteArray a = sim::ServiceReply("s\x02");
    const QByteArray b = sim::ServiceReply("g\x01\x02\x03\x04");
    gatherer.Append(a + b);
    gatherer.Expire();
    EXPECT_EQ(frames, (QList<QByteArray>{a, b}));
    EXPECT_TRUE(gatherer.IsEmpty());
    // Merged frames whose last one is still arriving wait for its rest.
    frames.clear();
    // The third frame has only its first two bytes. Expiry then delivers nothing, not even the two
    // complete frames, and starts the timer again for the rest.
    gatherer.Append(a + b + b.left(2));
    gatherer.Expire();
    EXPECT_TRUE(frames.isEmpty());
    EXPECT_EQ(gatherer.Buffer(), a + b + b.left(2));
    EXPECT_TRUE(gatherer.RcvTimeOut().IsActive());
    gatherer.Append(b.mid(2));
    gatherer.Expire();
    EXPECT_EQ(frames, (QList<QByteArray>{a, b, b}));
    EXPECT_TRUE(gatherer.IsEmpty());
    // When the rest never comes, the next time-out hands everything on as
    // one string: nothing is taken apart on a guess.
    frames.clear();
    gatherer.Append(a + b.left(2));
    gatherer.Expire();
    EXPECT_TRUE(frames.isEmpty());
    // The second expiry in a row, with no bytes added in between, ends the waiting.
    gatherer.Expire();
    EXPECT_EQ(frames, QList<QByteArray>{a + b.left(2)});
    EXPECT_TRUE(gatherer.IsEmpty());
    // A frame whose length byte was damaged to a smaller value, its cut
    // check byte fitting by chance: never handed on cut short.
    frames.clear();
    // The check is worked out for the damaged header 45 02 02 and the payload "ab": 45 ^ 02 ^ 02 ^
    // 61 ^ 62 is 46, the letter F. The payload is "abFdef", and with length 2 its F stands exactly
    // where the check is expected.
    const QByteArray payload = QByteArray("ab") + char(0x45 ^ 0x02 ^ 0x02 ^ 'a' ^ 'b') + "def";
    QByteArray damaged = sim::ServiceReply(payload);
    damaged[2] = 2; // 6 on the line
    // Makes sure the trap works: the cut frame really does pass the check on its own.
    ASSERT_TRUE(DelimitedFrameIntact(damaged));
    gatherer.Append(damaged);
    gatherer.Expire();
    EXPECT_EQ(frames, QList<QByteArray>{damaged});
    EXPECT_FALSE(CheckReplyE(damaged).has_value());
    // A delimited frame that fails its check: everything goes on as one string.
    frames.clear();
    // The intact second frame is not rescued, because after a failed check the boundary between
    // the two is no longer certain.
    gatherer.Append(sim::Corrupt(a) + b);
    gatherer.Expire();
    EXPECT_EQ(frames, QList<QByteArray>{sim::Corrupt(a) + b});
    // Only an incomplete frame: handed on whole at the time-out.
    frames.clear();
    // Unlike an incomplete tail behind complete frames, a lone fragment gets no second waiting
    // period.
    gatherer.Append(b.left(4));
    gatherer.Expire();
    EXPECT_EQ(frames, QList<QByteArray>{b.left(4)});
}

TEST_F(Gatherer, HandBackIsDeliveredAfterOneMillisecond)
{
    // Returned bytes get the short interval even though they are no complete frame, and are
    // delivered by the running timer without a further Append.
    gatherer.HandBack("\xA0\x03\x01");
    EXPECT_EQ(gatherer.RcvTimeOut().Interval(), TReplyGatherer::CompleteIntervalMs);
    ASSERT_TRUE(WaitUntil([&] { return !frames.isEmpty(); }));
    EXPECT_EQ(frames[0], "\xA0\x03\x01");
}

TEST_F(Gatherer, NoiseWithoutPausesIsHandedOnWhenTheBufferIsFull)
{
    const QByteArray noise(1000, '\x55');
    // The loop appends 70000 bytes without returning to the event loop, so the timer cannot expire
    // in between. Only the size limit can make the gatherer hand data on.
    for (int i = 0; i < 70; ++i)
        gatherer.Append(noise);
    EXPECT_LT(gatherer.Buffer().size(), TReplyGatherer::MaxBufferSize);
    ASSERT_TRUE(WaitUntil([&] { return !frames.isEmpty(); }));
    EXPECT_GE(frames[0].size(), TReplyGatherer::MaxBufferSize);
    // Nothing is lost: what is not handed on yet waits in the buffer.
    qsizetype total = gatherer.Buffer().size();
    // Adds the pieces already handed on to what is still buffered; the sum must equal the 70 times
    // 1000 bytes put in.
    for (const QByteArray &f : frames)
        total += f.size();
    EXPECT_EQ(total, 70000);
}

} // namespace
