// The serial transport and the receive buffer, end to end through a real
// pseudo-terminal against the simulated devices.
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

namespace {

using kavor::test::RecordingIndicator;
using kavor::test::Reply;
using kavor::test::WaitUntil;

const QString kRejected = QStringLiteral("Přijatý datagram zahozen (chybný formát nebo kontrolní součet).");
const QString kDropped = QStringLiteral("Přijatý datagram zahozen (odpověď není na dotaz v odesílacím bufferu).");

class SerialLink : public ::testing::Test {
protected:
    SerialLink()
    {
        log.SetTraceFile({});
        log.CommOn();
        log.SetErrorBox([this](const QString &t) { errorBoxes.append(t); });
        gatherer.SetIntervalSource([this] { return rcvTimeoutMs; });
        channel.SetReplyTimeout(2000); // never a repeat while a reply is on its way
        QObject::connect(&channel, &TSendData::OnReply, &channel,
                         [this](quint8 k, const QByteArray &p) { replies.append({k, p}); });
        QObject::connect(&channel, &TSendData::OnConnectionLost, &channel, [this] { ++lost; });
    }

    void Open(TDeviceType family)
    {
        device = family == TDeviceType::QOX01 ? static_cast<sim::Device *>(&qox) : static_cast<sim::Device *>(&vonta);
        device->ClearLog();
        pty = std::make_unique<sim::PtyPort>(device);
        ASSERT_TRUE(pty->IsValid()) << pty->ErrorText().toStdString();
        port.SetPortName(pty->SlavePath());
        port.SetBaudRate(family == TDeviceType::Vonta3 ? TSerialLink::Vonta3BaudRate : TSerialLink::OtherBaudRate);
        channel.SetChannel(family, TCommType::Serial, true);
        ASSERT_TRUE(channel.IsOpen()) << port.ErrorText().toStdString();
        lost = 0;
    }

    int TraceCount(const QString &text) const
    {
        int n = 0;
        for (const QString &l : tracePane.Lines())
            n += l.mid(15) == text ? 1 : 0;
        return n;
    }
    int ReceivedLines() const
    {
        int n = 0;
        for (int i = 0; i < tracePane.LineCount(); ++i)
            n += tracePane.Styles()[i].color == QColor(Qt::darkGreen) ? 1 : 0;
        return n;
    }

    int rcvTimeoutMs = 200;
    TMemoryLogPane messagePane, tracePane;
    TLog log{&messagePane, &tracePane};
    sim::Vonta3Device vonta;
    sim::Qox01Device qox;
    sim::Device *device = nullptr;
    std::unique_ptr<sim::PtyPort> pty;
    TSerialLink port;
    TReplyGatherer gatherer{&log};
    RecordingIndicator indicator;
    TSendData channel{{&port, nullptr, nullptr}, &log, &gatherer, &indicator};
    QList<Reply> replies;
    int lost = 0;
    QStringList errorBoxes;
};

TEST_F(SerialLink, ChunkedReplyIsDeliveredOnce)
{
    Open(TDeviceType::Vonta3);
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
    rcvTimeoutMs = 5;
    channel.SetReplyTimeout(300);
    Open(TDeviceType::Vonta3);
    // Until its first expiry the receive time-out is 80 ms; one exchange first.
    channel.Enqueue(TFrameKind::ServiceFrame, "g");
    ASSERT_TRUE(WaitUntil([&] { return !replies.isEmpty(); }));
    replies.clear();
    vonta.ClearLog();
    vonta.faults().chunkSizes = {3};
    vonta.faults().chunkGapMs = 60;
    channel.Enqueue(TFrameKind::ServiceFrame, "s");
    ASSERT_TRUE(WaitUntil([&] { return TraceCount(kRejected) >= 1; }));
    EXPECT_TRUE(replies.isEmpty());
    vonta.faults().chunkSizes.clear();
    ASSERT_TRUE(WaitUntil([&] { return !replies.isEmpty(); }));
    EXPECT_GE(vonta.RequestCount(), 2);
    EXPECT_EQ(replies.size(), 1);
}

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
        ASSERT_TRUE(WaitUntil([&] { return replies.size() >= c.deliveries && TraceCount(kDropped) >= c.dropped; }));
        // Nothing else arrives later, and no corrupted payload was delivered.
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(replies.size(), c.deliveries);
        EXPECT_EQ(TraceCount(kDropped), c.dropped);
        EXPECT_EQ(TraceCount(kRejected), 0);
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
    qox.faults().lost = true;
    channel.Enqueue(TFrameKind::Qox01Frame, "\x80\x60\xFF");
    ASSERT_TRUE(WaitUntil([&] { return lost == 1; }));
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
    channel.SetReplyTimeout(600);
    Open(TDeviceType::Vonta3);
    vonta.faults().truncateNextReply = 5; // the length byte promises more
    channel.Enqueue(TFrameKind::ServiceFrame, "e");
    ASSERT_TRUE(WaitUntil([&] { return TraceCount(kRejected) == 1; }));
    EXPECT_TRUE(replies.isEmpty());
    EXPECT_TRUE(gatherer.IsEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !replies.isEmpty(); }));
    EXPECT_EQ(vonta.RequestCount(), 2);
    EXPECT_EQ(lost, 0);
}

TEST_F(SerialLink, MissingPortCannotBeOpened)
{
    port.SetPortName(QStringLiteral("/nonexistent/ttyZ9"));
    channel.SetChannel(TDeviceType::Vonta3, TCommType::Serial, true);
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_EQ(lost, 1);
    const QString text = QStringLiteral("Port /nonexistent/ttyZ9 nelze otevřít, asi je otevřen jiným programem / službou.");
    EXPECT_EQ(errorBoxes, QStringList{text});
    EXPECT_EQ(indicator.hint2, QStringLiteral("Po kliknutí se otevře."));
    EXPECT_FALSE(indicator.led);
}

TEST(SerialLinkNames, ComNamesMapToDevices)
{
    EXPECT_EQ(TSerialLink::DefaultDevicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(TSerialLink::DefaultDevicePath(QStringLiteral("com12")), QStringLiteral("/dev/ttyS12"));
    EXPECT_EQ(TSerialLink::DefaultDevicePath(QStringLiteral("/dev/pts/4")), QStringLiteral("/dev/pts/4"));
    TSerialLink link;
    link.SetPortName(QStringLiteral("COM3"));
    link.SetPortMap([](const QString &n) { return n == QLatin1String("COM3") ? QStringLiteral("/dev/ttyUSB0") : QString(); });
    EXPECT_EQ(link.DevicePath(), QStringLiteral("/dev/ttyUSB0"));
}

// The receive buffer on its own.
class Gatherer : public ::testing::Test {
protected:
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
    gatherer.Append("\xA0");
    EXPECT_EQ(gatherer.RcvTimeOut().Interval(), TReplyGatherer::FirstIntervalMs);
    gatherer.Expire();
    EXPECT_EQ(frames, QList<QByteArray>{"\xA0"});
    gatherer.Append("\xA0\x03");
    EXPECT_EQ(gatherer.RcvTimeOut().Interval(), 70);
    EXPECT_TRUE(gatherer.RcvTimeOut().IsActive());
    gatherer.Expire();
    const QByteArray e = sim::ServiceReply("s\x02");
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
    gatherer.Append(a + b + b.left(2));
    gatherer.Expire();
    EXPECT_EQ(frames, (QList<QByteArray>{a, b}));
    EXPECT_EQ(gatherer.Buffer(), b.left(2)); // the start of the next frame waits for its rest
    EXPECT_TRUE(gatherer.RcvTimeOut().IsActive());
    gatherer.Append(b.mid(2));
    gatherer.Expire();
    EXPECT_EQ(frames.last(), b);
    EXPECT_TRUE(gatherer.IsEmpty());
    // A delimited frame that fails its check: everything goes on as one string.
    frames.clear();
    gatherer.Append(sim::Corrupt(a) + b);
    gatherer.Expire();
    EXPECT_EQ(frames, QList<QByteArray>{sim::Corrupt(a) + b});
    // Only an incomplete frame: handed on whole at the time-out.
    frames.clear();
    gatherer.Append(b.left(4));
    gatherer.Expire();
    EXPECT_EQ(frames, QList<QByteArray>{b.left(4)});
}

TEST_F(Gatherer, HandBackIsDeliveredAfterOneMillisecond)
{
    gatherer.HandBack("\xA0\x03\x01");
    EXPECT_EQ(gatherer.RcvTimeOut().Interval(), TReplyGatherer::CompleteIntervalMs);
    ASSERT_TRUE(WaitUntil([&] { return !frames.isEmpty(); }));
    EXPECT_EQ(frames[0], "\xA0\x03\x01");
}

TEST_F(Gatherer, NoiseWithoutPausesIsHandedOnWhenTheBufferIsFull)
{
    const QByteArray noise(1000, '\x55');
    for (int i = 0; i < 70; ++i)
        gatherer.Append(noise);
    EXPECT_LT(gatherer.Buffer().size(), TReplyGatherer::MaxBufferSize);
    ASSERT_TRUE(WaitUntil([&] { return !frames.isEmpty(); }));
    EXPECT_GE(frames[0].size(), TReplyGatherer::MaxBufferSize);
    // Nothing is lost: what is not handed on yet waits in the buffer.
    qsizetype total = gatherer.Buffer().size();
    for (const QByteArray &f : frames)
        total += f.size();
    EXPECT_EQ(total, 70000);
}

} // namespace
