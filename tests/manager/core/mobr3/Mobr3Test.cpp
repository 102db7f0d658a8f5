// The Mobr3 model: its reply rule, its presence, and its service jobs end to
// end: TDevices -> TMobr3 -> TMyServiceComm's worker with the MobrPlc
// ServiceComm object -> a pseudo-terminal -> the simulated Mobr3.
#include "manager/core/devices/Devices.h"
#include "manager/core/link/ReplyGatherer.h"
#include "manager/core/link/SerialLink.h"
#include "manager/core/log/Log.h"
#include "manager/core/mobr3/Mobr3Model.h"
#include "manager/ui/dialogs/progress/ProgressWindow.h"
#include "manager/ui/dialogs/progress/TaskWindowFactory.h"
#include "outside/mobrplc/MobrPlc.h"
#include "tests/manager/core/devices/DevicesFixture.h"
#include "tests/manager/core/vonta3/Recorders.h"
#include "tests/sim/mobr3/Mobr3PeerThread.h"
#include "tests/support/TempProgramDir.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

using namespace kavor::test;

// Checks the Mobr3 model from its rule for replies up to whole service jobs. The first three tests
// need no device and use a recording debugger, a recording channel or a service that was never
// opened. The Mobr3Service tests talk to a simulated peer, whose counters and faults they reach
// through Peer(). WriteFileToDevice returns only when the load has ended, so faults and
// OnProgressWindow must be set before the call; the LoadProgress handlers connected there look
// into the running write or cancel it.
struct RecordingDebugger : IDebuggerNotify {
    QList<QByteArray> data;
    void NotifyDebuggerData(const QByteArray &p) override { data.append(p); }
    void NotifyDebuggerEnabled(bool) override {}
};

TEST(Mobr3Replies, StatusAnswersStayOthersGoToTheDebugger)
{
    struct Row {
        // Given with its length, because a zero byte would otherwise end the literal: A0 03 00
        // would come out as two bytes.
        QByteArray payload;
        bool toDebugger;
    } rows[] = {
        {QByteArray("\xA0\x03\x00", 3), false},
        {QByteArray("\xA0", 1), false},
        {QByteArray("\xA1\x03", 2), true},
        {QByteArray("\x00", 1), true},
        {QByteArray(), false},
    };
    RecordingDebugger debugger;
    // The first byte decides: 0xA0 stays with the model even when nothing follows it, 0xA1 and
    // 0x00 go on to the debugger, and an empty payload goes nowhere. The predicate and the decoder
    // are checked on the same row so that they cannot drift apart.
    for (const Row &r : rows) {
        debugger.data.clear();
        DecodeMobr3Reply(r.payload, &debugger);
        EXPECT_EQ(Mobr3ReplyGoesToDebugger(r.payload), r.toDebugger) << r.payload.toHex().constData();
        EXPECT_EQ(debugger.data.size(), r.toDebugger ? 1 : 0);
    }
    DecodeMobr3Reply("x", nullptr); // no debugger: nothing happens
}

TEST(Mobr3Presence, AbsentTwiceClearsTwiceAndFiresOnce)
{
    TempProgramDir dir;
    RecordingChannel channel;
    TMobr3 m(channel, nullptr);
    QList<bool> events;
    QObject::connect(&m, &TMobr3::OnPresentChanged, &m, [&](TMobr3 *, bool p) { events.append(p); });
    m.SetPresent(true);
    ASSERT_TRUE(m.TempProject());
    EXPECT_EQ(m.TempProject()->Name(), QStringLiteral("Neznámý MOBR03"));
    m.SetPresent(false);
    m.SetPresent(false);
    // Each SetPresent(false) clears the channel, even when the device is already absent, but the
    // event fires only on a change. Three calls therefore give two clears and two events.
    EXPECT_EQ(channel.calls.count("Clear"), 2);
    EXPECT_EQ(events, (QList<bool>{true, false}));
    EXPECT_FALSE(m.TempProject());
}

TEST(Mobr3Jobs, WithoutAServiceWorkerTheyFailClearly)
{
    TMemoryLogPane messages, trace;
    TLog log(&messages, &trace);
    QStringList boxes;
    log.SetErrorBox([&](const QString &t) { boxes.append(t); });
    RecordingChannel channel;
    TMobr3 m(channel, &log);
    EXPECT_FALSE(m.StartPlc());
    EXPECT_FALSE(m.StopPlc());
    // A service object that was never opened counts as no worker, just like having no service at
    // all.
    TMyServiceComm closed(&log);
    m.SetService(&closed);
    EXPECT_FALSE(m.WriteFileToDevice(QStringLiteral("/nonexistent"), QStringLiteral("PLC")));
    EXPECT_FALSE(m.IsWriting());
    const QString noWorker = QStringLiteral("Služba komunikace s Mobr03 není spuštěna, příkaz nelze provést.");
    // Start, stop and write each report the missing worker once, and the write adds its own
    // closing text, which makes four boxes.
    EXPECT_EQ(boxes, (QStringList{noWorker, noWorker, noWorker, "Zápis PLC byl přerušen !"}));
}

class Mobr3Service : public ::testing::Test {
protected:
    Mobr3Service()
    {
        EXPECT_TRUE(peer.IsValid());
        log.SetTraceFile({});
        log.SetErrorBox([this](const QString &t) { errorBoxes.append(t); });
        gatherer.SetIntervalSource([] { return 5; });
        service.SetPortName(peer.SlavePath());
        // The same 5 that the simulated peer is built with below.
        service.SetStationNumber(5);
        service.SetWaitForChar(300);
        service.SetFactory([] { return std::unique_ptr<IServiceComm>(new ServiceComm); });
        devices.SetDebugger(&debugger);
        devices.Channel().SetReplyTimeout(2000);
        // Comes after the service has its port, station, wait and factory, since this call opens
        // it.
        devices.Channel().SetChannel(TDeviceType::Mobr3, TCommType::ServiceCom, true);
        EXPECT_TRUE(devices.Channel().IsOpen());
        m().OnResetTimeoutBars = [this] { ++barResets; };
    }
    // The body runs while all members still exist: the periodic query is stopped first, so that it
    // does not ask over a channel that is being closed.
    ~Mobr3Service() override
    {
        devices.COM_PeriodQuery.Tag = 1;
        devices.COM_PeriodQuery.Stop();
        devices.Channel().SetChannel(TDeviceType::Mobr3, TCommType::ServiceCom, false);
    }
    TMobr3 &m() { return devices.Mobr3(); }
    // The tests' way to the simulated device: f receives the Mobr3Peer, and what f returns is
    // handed back.
    template <class F> auto Peer(F f) { return peer.Call(f); }
    QStringList Messages() const
    {
        QStringList out;
        // The stamp "12:34:56.789 - " is 12 + 3 = 15 characters long; cutting it off leaves text
        // that does not depend on the time.
        for (const QString &l : messagePane.Lines())
            out.append(l.mid(15));
        return out;
    }
    // Fills the file with the low byte of i * 7 (0, 7, 14, ..., and 259 wraps to 3 at i = 37) and
    // keeps the same bytes in image for comparison with what the peer received. The file must be
    // opened before fileName() has a name to give, and flushed because the load reads it through
    // another handle. It appends to image, so it is meant for one call per test.
    QString LoadFile(int size)
    {
        file.open();
        for (int i = 0; i < size; ++i)
            image += char(i * 7);
        file.write(image);
        file.flush();
        return file.fileName();
    }
    int Aborts() { return Peer([](sim::Mobr3Peer &p) { return p.aborts; }); }

    // Members are destroyed in reverse order, so devices goes before the gatherer, service, serial
    // link and log it was built with, and peer outlives them all.
    sim::Mobr3PeerThread peer{5};
    TempProgramDir dir;
    // The real progress window, offscreen.
    TTaskWindowFactoryScope windows{UiTaskWindowFactory()};
    TMemoryLogPane messagePane, tracePane;
    TLog log{&messagePane, &tracePane};
    TSerialLink serial;
    TMyServiceComm service{&log};
    TReplyGatherer gatherer{&log};
    TDevices devices{{&serial, nullptr, &service}, &log, &gatherer, nullptr};
    RecordingDebugger debugger;
    QTemporaryFile file;
    QByteArray image;
    QStringList errorBoxes;
    int barResets = 0;
};

TEST_F(Mobr3Service, PlcStartAndStopAreServiceJobs)
{
    ASSERT_TRUE(m().StartPlc());
    // A true result from StartPlc only says that the job was accepted; the peer's counter shows
    // that it arrived, so it is polled.
    ASSERT_TRUE(Eventually([&] { return Peer([](sim::Mobr3Peer &p) { return p.plcStarts; }) == 1; }));
    ASSERT_TRUE(m().StopPlc());
    ASSERT_TRUE(Eventually([&] { return Peer([](sim::Mobr3Peer &p) { return p.plcStops; }) == 1; }));
    EXPECT_TRUE(Eventually([&] { return !m().IsBusy() && Messages().contains(QStringLiteral("PLC bylo zastaveno")); }));
}

TEST_F(Mobr3Service, FileLoadWithProgressToTheEnd)
{
    const QString path = LoadFile(2000);
    QList<int> percents;
    QString textAt100;
    bool droppedWhileBusy = false;
    m().OnProgressWindow = [&](IProgressWindow *pw) {
        auto *w = dynamic_cast<TDlg_ProgressWindow *>(pw);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Probíhá zápis PLC ..."));
        // With w as the context object, Qt drops this connection when the window is destroyed.
        QObject::connect(&service, &TMyServiceComm::LoadProgress, w, [&, w](int p) {
            // The first progress report is a moment when the write is certainly running. A request
            // made now must be dropped, while a reply that is not a status answer must still reach
            // the debugger.
            if (percents.isEmpty()) {
                droppedWhileBusy = !devices.Channel().Enqueue(0xFF, QByteArray("\xA0\x03", 2));
                devices.DeviceReply(0xFF, QByteArray("\x42\x01", 2)); // a debugger reply during the write
            }
            percents.append(p);
            // Read inside the handler, because the window is no longer there to ask once the write
            // has returned.
            if (p == 100)
                textAt100 = w->Lab_PopisVyuzitiOblasti->text();
        });
    };
    ASSERT_TRUE(m().WriteFileToDevice(path, QStringLiteral("PLC")));
    EXPECT_FALSE(m().IsWriting());
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.last(), 100);
    EXPECT_EQ(textAt100, QStringLiteral("Probíhá výpočet CRC ..."));
    // Every progress report resets the timeout bars at least once, so a long load does not look
    // like a silent device.
    EXPECT_GE(barResets, percents.size());
    EXPECT_TRUE(droppedWhileBusy) << "Mobr3 requests are dropped while a write runs";
    EXPECT_EQ(debugger.data, QList<QByteArray>{QByteArray("\x42\x01", 2)});
    EXPECT_EQ(Peer([](sim::Mobr3Peer &p) { return p.loadedImage; }), image);
    EXPECT_TRUE(Messages().contains(QStringLiteral("Zahájen zápis PLC ...")));
    // The duration differs from run to run, so only the form of the closing line is fixed.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Zápis PLC byl dokončen za \\d+ sec$")).match(Messages().last()).hasMatch())
        << Messages().join('\n').toStdString();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
}

TEST_F(Mobr3Service, DeviceSideFailureEndsTheLoadWithAnAbort)
{
    const QString path = LoadFile(2000);
    Peer([](sim::Mobr3Peer &p) { p.faults().failAtBlock = 3; }); // at about 40 %
    EXPECT_FALSE(m().WriteFileToDevice(path, QStringLiteral("PLC")));
    // The text is the one used for a user's abort, but here it comes through the error box. When
    // the user really cancels, it is only a message.
    EXPECT_EQ(errorBoxes, QStringList{"Zápis PLC byl přerušen uživatelem !"});
    EXPECT_TRUE(Eventually([&] { return Aborts() >= 2; })) << "the server's own abort and job 5";
    // The blocks that arrived before the failure do not count as a loaded image.
    EXPECT_TRUE(Peer([](sim::Mobr3Peer &p) { return p.loadedImage.isEmpty(); }));
}

TEST_F(Mobr3Service, StornoAbortsTheLoad)
{
    const QString path = LoadFile(2000);
    // Lets the load start and report progress, then holds it, so that it cannot finish before the
    // window is rejected.
    Peer([](sim::Mobr3Peer &p) { p.faults().stallAtBlock = 2; });
    m().OnProgressWindow = [&](IProgressWindow *pw) {
        auto *w = dynamic_cast<TDlg_ProgressWindow *>(pw);
        ASSERT_TRUE(w);
        QObject::connect(&service, &TMyServiceComm::LoadProgress, w, [w](int) { w->reject(); });
    };
    EXPECT_FALSE(m().WriteFileToDevice(path, QStringLiteral("PLC")));
    EXPECT_TRUE(Messages().contains(QStringLiteral("Zápis PLC byl přerušen uživatelem !")));
    EXPECT_TRUE(errorBoxes.isEmpty()) << "the user's own choice is no error";
    EXPECT_TRUE(Eventually([&] { return Aborts() >= 1 && !m().IsBusy(); }));
}

TEST_F(Mobr3Service, UnreadableFileEndsTheLoad)
{
    EXPECT_FALSE(m().WriteFileToDevice(dir.root() + QStringLiteral("/missing.bin"), QStringLiteral("PLC")));
    // A file that cannot be read ends in the same closing text as a failure on the device.
    EXPECT_EQ(errorBoxes, QStringList{"Zápis PLC byl přerušen uživatelem !"});
    EXPECT_FALSE(m().IsWriting());
}

TEST_F(Mobr3Service, SilentLoadEndsAtItsDeadline)
{
    const QString path = LoadFile(2000);
    service.SetWaitForChar(3000); // the server itself would wait longer
    // Called again after the new wait is set, in the same order as in the constructor.
    devices.Channel().SetChannel(TDeviceType::Mobr3, TCommType::ServiceCom, true);
    Peer([](sim::Mobr3Peer &p) { p.faults().stallAtBlock = 1; });
    // A tenth of the wait given to the server above, so it is the model's own deadline that ends
    // the load.
    m().LoadSilenceMs = 300;
    EXPECT_FALSE(m().WriteFileToDevice(path, QStringLiteral("PLC")));
    EXPECT_EQ(errorBoxes, QStringList{"Zápis PLC byl přerušen uživatelem !"});
}

} // namespace
