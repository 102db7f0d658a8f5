// The service transport end to end: TSendData -> TMyServiceComm -> the
// worker with the MobrPlc ServiceComm object -> a pseudo-terminal -> the
// simulated Mobr3.
#include "tests/manager/core/comm/CommFixture.h"

#include "outside/mobrplc/MobrPlc.h"
#include "outside/mobrplc/MobrPlcRegistration.h"
#include "tests/sim/mobr3/Mobr3PeerThread.h"
#include "tests/support/TempProgramDir.h"

#include <QTemporaryFile>
#include <QThread>

using namespace kavor::test;

namespace {

// Requests go in through channel.Enqueue() and jobs through service.AddJob(), and each test then
// waits until the outcome shows up in replies, the message pane or the recorded load signals. The
// far end is a simulated device whose queries, faults and loaded image are reached through Peer().
// A test sets its timing and device faults before Open() where the exchange depends on them from
// the start. The later tests close the channel while work is running or a reply is still queued,
// and check that nothing from the old connection reaches the new one.
const QByteArray kStatus("\xA0\x03", 2);

class ServiceTest : public CommFixture {
protected:
    // Builds a working setup with the channel still closed, so a test can change timeouts, port or
    // factory before it calls Open().
    ServiceTest()
    {
        EXPECT_TRUE(peer.IsValid());
        service.SetPortName(peer.SlavePath());
        // The same number that peer is constructed with below; change both together.
        service.SetStationNumber(5);
        service.SetWaitForChar(300);
        // Creates the object directly, so no registry entry is needed;
        // ServiceObjectThatCannotBeMadeIsNoOpenChannel swaps in the registered way of creating it.
        service.SetFactory([] { return std::unique_ptr<IServiceComm>(new ServiceComm); });
        channel.SetReplyTimeout(2000);
        // The service is also the context object, so Qt runs the lambda in the thread the service
        // belongs to, whichever thread emits the signal.
        QObject::connect(&service, &TMyServiceComm::LoadProgress, &service, [this](int p) {
            progress.append(p);
            // The flag is only ever or-ed, so one delivery on a wrong thread stays visible after
            // later correct ones.
            offMainThread |= QThread::currentThread() != qApp->thread();
        });
        QObject::connect(&service, &TMyServiceComm::LoadDone, &service, [this](bool d) {
            done.append(d);
            offMainThread |= QThread::currentThread() != qApp->thread();
        });
    }

    // ASSERT_TRUE needs a void function and leaves only this helper: a failed open marks the test
    // as failed, but the caller continues.
    void Open()
    {
        channel.SetChannel(TDeviceType::Mobr3, TCommType::ServiceCom, true);
        ASSERT_TRUE(channel.IsOpen());
    }

    // Runs f on the simulated device and hands back its result. The auto return type drops
    // references, so the caller holds a copy and not a view into the device's state.
    template <class F>
    auto Peer(F f)
    {
        return peer.Call(f);
    }
    int Queries() { return Peer([](sim::Mobr3Peer &p) { return int(p.queries.size()); }); }

    // Writes size bytes, each the low eight bits of i * 7, and keeps them in image for comparison
    // with what the device received. Index 36 gives 252 and index 37 gives 259, stored as 3, so
    // the pattern repeats only after 256 bytes and a misplaced block shows up.
    QString LoadFile(int size)
    {
        file.open();
        QByteArray data;
        for (int i = 0; i < size; ++i)
            data += char(i * 7);
        file.write(data);
        // The service opens the file by its name, so buffered bytes must be on disk before the
        // name is returned.
        file.flush();
        image = data;
        return file.fileName();
    }

    sim::Mobr3PeerThread peer{5};
    QTemporaryFile file;
    QByteArray image;
    QList<int> progress;
    QList<bool> done;
    bool offMainThread = false;
};

TEST_F(ServiceTest, RequestReachesTheDeviceAndItsReplyTheChannel)
{
    Open();
    EXPECT_TRUE(Messages().contains(QStringLiteral("Port ") + peer.SlavePath() + QStringLiteral(" byl otevřen")));
    ASSERT_TRUE(channel.Enqueue(0xFF, kStatus));
    ASSERT_TRUE(WaitUntil([&] { return replies.size() == 1; }));
    EXPECT_EQ(replies[0].kind, 0xFF);
    EXPECT_EQ(replies[0].payload, QByteArray("\xA0\x03\x00", 3));
    // Exactly one query at the device shows that the reply came without a repeat.
    EXPECT_EQ(Peer([](sim::Mobr3Peer &p) { return p.queries; }), QList<QByteArray>{kStatus});
    EXPECT_TRUE(channel.IsIdle());
}

TEST_F(ServiceTest, EmptyReplyDeliversNothingAndTheRequestIsRepeated)
{
    Peer([](sim::Mobr3Peer &p) { p.SetAnswer([](const QByteArray &) { return QByteArray(); }); });
    // Shorter than the fixture's 2000, so the repeat comes soon; the second query seen by the
    // device is the proof that it was sent.
    channel.SetReplyTimeout(200);
    Open();
    ASSERT_TRUE(channel.Enqueue(0xFF, kStatus));
    ASSERT_TRUE(WaitUntil([&] { return Queries() >= 2; }));
    EXPECT_TRUE(replies.isEmpty());
    EXPECT_TRUE(gatherer.IsEmpty());
}

// The numbers depend on each other. The device confirms the start after 400 ms, within the 1000
// the worker waits, so the start succeeds. The channel repeats after 700, when the worker is free
// again. With a reply time-out below 400 the repeat could be dropped as well and the count of 2
// would not hold.
TEST_F(ServiceTest, RequestDuringAPlcStartIsDroppedAndRepeatedAfterTheTimeOut)
{
    Peer([](sim::Mobr3Peer &p) { p.faults().plcDelayMs = 400; });
    service.SetWaitForChar(1000);
    channel.SetReplyTimeout(700);
    Open();
    ASSERT_TRUE(service.AddJob(ServiceJob::PlcStart));
    // The device has seen the start but still holds back its answer, so the worker is busy when
    // the request is queued.
    ASSERT_TRUE(WaitUntil([&] { return Peer([](sim::Mobr3Peer &p) { return p.plcStarts; }) == 1; }));
    EXPECT_TRUE(service.HasJobs());
    ASSERT_TRUE(channel.Enqueue(0xFF, kStatus));
    // A request the service drops still counts as transmitted, which is why the channel ends at 2
    // while the device sees one query.
    EXPECT_EQ(channel.TransmitCount(), 1u);
    ASSERT_TRUE(WaitUntil([&] { return replies.size() == 1; }));
    EXPECT_EQ(channel.TransmitCount(), 2u) << "the dropped request went out again after the time-out";
    EXPECT_EQ(Queries(), 1);
    EXPECT_TRUE(Messages().contains(QStringLiteral("Zahájen start PLC ...")));
    EXPECT_TRUE(Messages().contains(QStringLiteral("PLC bylo úspěšně spuštěno")));
}

TEST_F(ServiceTest, PlcCommandsLogSuccessOnlyWhenTheDeviceConfirms)
{
    struct Case {
        quint8 job;
        bool refuse;
        QString first, success;
    } cases[] = {
        {ServiceJob::PlcStart, false, QStringLiteral("Zahájen start PLC ..."), QStringLiteral("PLC bylo úspěšně spuštěno")},
        {ServiceJob::PlcStart, true, QStringLiteral("Zahájen start PLC ..."), QStringLiteral("PLC bylo úspěšně spuštěno")},
        {ServiceJob::PlcStop, false, QStringLiteral("Zahájeno zastavení PLC ..."), QStringLiteral("PLC bylo zastaveno")},
        {ServiceJob::PlcStop, true, QStringLiteral("Zahájeno zastavení PLC ..."), QStringLiteral("PLC bylo zastaveno")},
    };
    Open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first.toStdString() + (c.refuse ? " refused" : ""));
        // Messages().first() below must belong to this case and not to the one before.
        messagePane.Clear();
        Peer([&](sim::Mobr3Peer &p) { p.faults().refusePlc = c.refuse; });
        ASSERT_TRUE(service.AddJob(c.job));
        // An empty job list is not enough, as the messages can reach the pane later than the job
        // ends; the second one carries the outcome, also for a refusal.
        ASSERT_TRUE(WaitUntil([&] { return !service.HasJobs() && Messages().size() >= 2; }));
        EXPECT_EQ(Messages().first(), c.first);
        EXPECT_EQ(Messages().contains(c.success), !c.refuse);
        // A refusal is reported in the pane and not in an error box.
        EXPECT_EQ(errorBoxes.size(), 0);
    }
}

TEST_F(ServiceTest, LoadEventsArriveOnTheMainThread)
{
    Open();
    ASSERT_TRUE(service.AddJob(ServiceJob::LoadFile, "PLC", LoadFile(1000)));
    ASSERT_TRUE(WaitUntil([&] { return !done.isEmpty(); }));
    EXPECT_EQ(done, QList<bool>{true});
    EXPECT_FALSE(offMainThread);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 100);
    // Equal neighbours are allowed; a step backwards is not.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(Peer([](sim::Mobr3Peer &p) { return p.loadedImage; }), image);
    EXPECT_EQ(Peer([](sim::Mobr3Peer &p) { return p.loadedPart; }), QStringLiteral("PLC"));
}

TEST_F(ServiceTest, AbortJobStopsARunningLoad)
{
    // The device holds the load at its third block, so the load cannot end
    // on its own before the abort arrives, however slow the machine is.
    Peer([](sim::Mobr3Peer &p) {
        p.faults().replyDelayMs = 20;
        p.faults().stallAtBlock = 2;
    });
    Open();
    ASSERT_TRUE(service.AddJob(ServiceJob::LoadFile, "PLC", LoadFile(8192)));
    // The first progress value proves that the load is running, so the abort meets a load in
    // progress and not one still waiting.
    ASSERT_TRUE(WaitUntil([&] { return !progress.isEmpty(); }));
    ASSERT_TRUE(service.AddJob(ServiceJob::AbortLoad));
    // Both conditions are needed: the load must have reported its end and the abort job must have
    // left the queue too.
    ASSERT_TRUE(WaitUntil([&] { return !done.isEmpty() && !service.HasJobs(); }));
    EXPECT_EQ(done, QList<bool>{false});
    EXPECT_LT(progress.last(), 100);
    EXPECT_TRUE(Peer([](sim::Mobr3Peer &p) { return p.loadedImage.isEmpty(); }));
    EXPECT_GE(Peer([](sim::Mobr3Peer &p) { return p.aborts; }), 1);
    EXPECT_TRUE(Messages().contains(QStringLiteral("Nahrávání z / do Mobr03 úspěšně přerušeno !")));
}

TEST_F(ServiceTest, ClosingDuringAStalledLoadEndsTheWorkerInTime)
{
    Peer([](sim::Mobr3Peer &p) { p.faults().stallAtBlock = 1; });
    Open();
    ASSERT_TRUE(service.AddJob(ServiceJob::LoadFile, "PLC", LoadFile(4096)));
    ASSERT_TRUE(WaitUntil([&] { return !progress.isEmpty(); }));
    channel.SetChannel(TDeviceType::Mobr3, TCommType::ServiceCom, false);
    EXPECT_FALSE(service.IsOpen());
    // No events are served between closing and this check, so the closing call itself has to
    // deliver the false.
    EXPECT_EQ(done, QList<bool>{false}) << "the load window learns that the load did not complete";
    for (const QString &m : Messages())
        EXPECT_FALSE(m.contains(QStringLiteral("neukončila"))) << m.toStdString();
    WaitUntil([] { return false; }, 100); // late hand-backs of the old worker, if any
    // Still a single entry: a late report from the old worker must not be added to the one
    // delivered on closing.
    EXPECT_EQ(done, QList<bool>{false});
}

TEST_F(ServiceTest, ReplyHandedBackWhileClosingNeverReachesTheNextChannel)
{
    Open();
    ASSERT_TRUE(channel.Enqueue(0xFF, kStatus));
    // Let the worker finish the exchange without serving the main thread's
    // events: its hand-back stays queued.
    QDeadlineTimer deadline(5000);
    while (service.HasJobs() && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    ASSERT_FALSE(service.HasJobs());
    channel.SetChannel(TDeviceType::Mobr3, TCommType::ServiceCom, false);
    Open();
    // Only here are events served again, with a new channel already open; the reply queued for the
    // old one must be discarded.
    WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(replies.isEmpty());
    EXPECT_TRUE(gatherer.IsEmpty());
}

TEST_F(ServiceTest, ServiceObjectThatCannotBeMadeIsNoOpenChannel)
{
    struct Case {
        const char *name;
        std::function<void(TMyServiceComm &)> setup;
    } cases[] = {
        {"server not registered",
         [](TMyServiceComm &s) { s.SetFactory([] { return MobrPlc_CreateServiceComm(); }); }},
        {"unusable port setting", [](TMyServiceComm &s) { s.SetPortName(QStringLiteral("nic")); }},
    };
    TempProgramDir dir; // an empty registry
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        errorBoxes.clear();
        messagePane.Clear();
        c.setup(service);
        channel.SetChannel(TDeviceType::Mobr3, TCommType::ServiceCom, true);
        EXPECT_FALSE(channel.IsOpen());
        EXPECT_FALSE(service.IsOpen());
        EXPECT_EQ(errorBoxes, QStringList{TMyServiceComm::StartFailedText()}) << "one box, the service's own";
        // With no service object behind it, a request and a job are both turned down at once
        // instead of being queued for later.
        EXPECT_FALSE(channel.Enqueue(0xFF, kStatus));
        EXPECT_FALSE(service.AddJob(ServiceJob::PlcStart));
        // Restores both settings, so the next case fails for its own reason alone.
        service.SetFactory([] { return std::unique_ptr<IServiceComm>(new ServiceComm); });
        service.SetPortName(peer.SlavePath());
    }
}

TEST(ServiceCommPort, NamesAndCommParameter)
{
    TMyServiceComm s(nullptr);
    s.SetPortName(QStringLiteral("COM3"));
    EXPECT_EQ(s.Name(), QStringLiteral("COM3"));
    // A COM name yields its number, any other name the string itself. No port is opened in this
    // test.
    EXPECT_EQ(s.CommParameter(), QVariant(uint(3)));
    s.SetPortName(QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(s.Name(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(s.CommParameter(), QVariant(QStringLiteral("/dev/ttyUSB0")));
    s.SetPortName(QStringLiteral("COM4"));
    // An empty result means that the map has no entry. A mapped COM4 yields the path as a string,
    // while Name() keeps what the user chose.
    s.SetPortMap([](const QString &n) { return n == QLatin1String("COM4") ? QStringLiteral("/dev/ttyACM1") : QString(); });
    EXPECT_EQ(s.CommParameter(), QVariant(QStringLiteral("/dev/ttyACM1")));
    EXPECT_EQ(s.Name(), QStringLiteral("COM4"));
}

} // namespace
