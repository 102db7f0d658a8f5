// The device manager's side of the debugger link against a debugger in a
// process of its own (debugger_peer), over the real blocks and window
// messages, with the real device channel leading to the simulated devices.
#include "manager/core/debuglink/DebuggerLink.h"
#include "manager/core/link/SerialLink.h"
#include "tests/manager/core/link/LinkFixture.h"
#include "tests/platform/runtime/PeerProcess.h"
#include "tests/sim/PtyPort.h"
#include "tests/support/TempProgramDir.h"

#include "platform/messages/MessageWire.h"
#include "platform/runtime/RuntimeDir.h"
#include "shared/util/HexText.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using kavor::test::PeerProcess;
using kavor::test::WaitUntil;
using R = TDebuggerLink::TSendResult;

struct RecordingView : IDebuggerPlcView {
    QStringList calls;
    QStringList openProjects;
    std::function<void()> duringWrite;
    void BringToFront() override { calls.append("front"); }
    bool SelectProjectPlc(const QString &name) override
    {
        calls.append("select " + name);
        return openProjects.contains(name);
    }
    void WritePlc() override
    {
        calls.append("write");
        if (duringWrite)
            duringWrite();
        calls.append("written");
    }
    void StartDebugging() override { calls.append("debug"); }
};

// The simulated Vonta3's answer to a memory read: the command, then the words.
QByteArray MemoryReply(const QByteArray &request)
{
    if (request.startsWith("\xA3"))
        return request + QByteArray::fromHex("12AB00FF");
    return request;
}

class DebuggerLinkTest : public kavor::test::LinkFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link.CreateSharedMemory()) << Messages().join("\n").toStdString();
        link.SetPlcView(&view);
        // As the reply decoders do: every reply that belongs to the debugger goes back to it.
        onReply = [this](quint8 kind, const QByteArray &payload) {
            if (TDebuggerLink::IsDebuggerReply(channel.DeviceType(), kind, payload))
                link.NotifyDebuggerData(payload);
        };
        vonta.SetDatagramHandler(MemoryReply);
    }

    // Starts the debugger's side; it finds this manager in "Zambor_Handle".
    platform::WindowHandle StartNorvik(PeerProcess &peer)
    {
        EXPECT_TRUE(peer.start(DEBUGGER_PEER, {"norvik"}));
        const auto handle = static_cast<platform::WindowHandle>(peer.expect("window=").toULong());
        EXPECT_EQ(peer.expect("manager=").toULong(), link.WindowHandle());
        return handle;
    }
    platform::WindowHandle StartRegistered()
    {
        const platform::WindowHandle h = StartNorvik(norvik);
        norvik.send("register");
        EXPECT_EQ(norvik.expect("sent="), "Sent");
        EXPECT_EQ(link.DebuggerHandle(), h);
        return h;
    }
    QByteArray NextRecv(PeerProcess &peer) { return peer.expect("recv="); }

    kavor::test::TempProgramDir dir;
    RecordingView view;
    TDebuggerLink link{&channel, &log};
    PeerProcess norvik;
};

TEST_F(DebuggerLinkTest, RegistrationThenEveryNotificationArrivesWithItsText)
{
    QSignalSpy registered(&link, &TDebuggerLink::DebuggerRegistered);
    EXPECT_EQ(link.NotifyDebuggerEnabled(true), R::NoTarget); // before any registration: lost
    StartRegistered();
    EXPECT_EQ(registered.count(), 1);

    EXPECT_EQ(link.NotifyDebuggerEnabled(true), R::Sent);
    EXPECT_EQ(NextRecv(norvik), "2:-1");
    EXPECT_EQ(link.NotifyDebuggerEnabled(false), R::Sent);
    EXPECT_EQ(NextRecv(norvik), "2:0");
    EXPECT_EQ(link.NotifyDebuggerListing("/home/technik/Projekty/Čerpací stanice, \"A\"/PLC.LST.DBG", true,
                                         TDeviceType::Mobr3, "Čerpací stanice"),
              R::Sent);
    EXPECT_EQ(QString::fromUtf8(NextRecv(norvik)),
              "0:\"/home/technik/Projekty/Čerpací stanice, \"\"A\"\"/PLC.LST.DBG\",-1,1,\"Čerpací stanice\"");
    EXPECT_EQ(link.NotifyDebuggerListing("", false, TDeviceType::Vonta3, "Kotelna"), R::Sent);
    EXPECT_EQ(NextRecv(norvik), "0:,0,0,Kotelna");
    EXPECT_EQ(link.NotifyDebuggerStart(), R::Sent);
    EXPECT_EQ(NextRecv(norvik), "3:");
    EXPECT_EQ(link.NotifyDebuggerClose(), R::Sent);
    EXPECT_EQ(NextRecv(norvik), "4:");
}

// A debug request reaches the Vonta3 as the payload of a PLC datagram, over
// the serial port and through the communication server, and the device's
// answer comes back to the debugger as upper-case hex.
TEST_F(DebuggerLinkTest, RequestTravelsToTheVonta3AndItsReplyBackAsUpperCaseHex)
{
    StartRegistered();
    for (TCommType comm : {TCommType::Serial, TCommType::Pelvak}) {
        SCOPED_TRACE(int(comm));
        Open(TDeviceType::Vonta3, comm);
        vonta.ClearLog();
        norvik.send("request a30b00000002");
        EXPECT_EQ(norvik.expect("sent="), "Sent");
        EXPECT_EQ(NextRecv(norvik), "1:A30B0000000212AB00FF");
        ASSERT_EQ(vonta.RequestCount(), 1);
        const sim::Request &r = vonta.Received().first();
        EXPECT_EQ(r.kind, sim::Request::Kind::Datagram);
        EXPECT_EQ(r.payload, QByteArray::fromHex("A30B00000002"));
        EXPECT_TRUE(r.checkOk);
        EXPECT_TRUE(TraceTexts().contains("Norvik_SendData"));
    }
}

// The same through a real pseudo-terminal with the serial transport, and a
// manager whose link was created after another's (its handle is the one found).
TEST_F(DebuggerLinkTest, RequestTravelsOverARealSerialPort)
{
    sim::Vonta3Device device;
    device.SetDatagramHandler(MemoryReply);
    sim::PtyPort pty(&device);
    ASSERT_TRUE(pty.IsValid()) << pty.ErrorText().toStdString();
    TSerialLink port;
    port.SetPortName(pty.SlavePath());
    port.SetBaudRate(TSerialLink::Vonta3BaudRate);
    TReplyGatherer serialGatherer{&log};
    serialGatherer.SetIntervalSource([] { return 20; });
    TSendData serialChannel({&port, nullptr, nullptr}, &log, &serialGatherer, nullptr);
    serialChannel.SetReplyTimeout(2000);
    TDebuggerLink zambor(&serialChannel, &log);
    ASSERT_TRUE(zambor.CreateSharedMemory());
    QObject::connect(&serialChannel, &TSendData::OnReply, &serialChannel, [&](quint8 kind, const QByteArray &p) {
        if (TDebuggerLink::IsDebuggerReply(TDeviceType::Vonta3, kind, p))
            zambor.NotifyDebuggerData(p);
    });
    serialChannel.SetChannel(TDeviceType::Vonta3, TCommType::Serial, true);
    ASSERT_TRUE(serialChannel.IsOpen()) << port.ErrorText().toStdString();

    ASSERT_TRUE(norvik.start(DEBUGGER_PEER, {"norvik"}));
    norvik.expect("window=");
    EXPECT_EQ(norvik.expect("manager=").toULong(), zambor.WindowHandle());
    norvik.send("register");
    EXPECT_EQ(norvik.expect("sent="), "Sent");
    norvik.send("request A30B00000002");
    EXPECT_EQ(NextRecv(norvik), "1:A30B0000000212AB00FF");
    ASSERT_EQ(device.RequestCount(), 1);
    EXPECT_EQ(device.Received().first().kind, sim::Request::Kind::Datagram);
    EXPECT_EQ(link.DebuggerHandle(), 0u); // the other manager was never registered with
}

// Several requests before the send timer runs all reach the device, in order.
TEST_F(DebuggerLinkTest, RequestsArrivingTogetherAreAllSentInOrder)
{
    Open(TDeviceType::Vonta3);
    link.DebuggerMessage(dkRequest, QString("A611"));
    link.DebuggerMessage(dkRequest, QString("A30B00100001"));
    link.DebuggerMessage(dkRequest, QString("A60F"));
    EXPECT_EQ(link.PendingRequests().size(), 3);
    ASSERT_TRUE(WaitUntil([&] { return vonta.RequestCount() == 3; }));
    EXPECT_EQ(vonta.Received()[0].payload, QByteArray::fromHex("A611"));
    EXPECT_EQ(vonta.Received()[1].payload, QByteArray::fromHex("A30B00100001"));
    EXPECT_EQ(vonta.Received()[2].payload, QByteArray::fromHex("A60F"));
    EXPECT_TRUE(link.PendingRequests().isEmpty());
}

// A Mobr3 gets the request's bytes as they are; its status answer (A0 ...)
// stays with the manager, every other reply goes to the debugger.
TEST_F(DebuggerLinkTest, Mobr3GetsTheRawBytesAndOnlyItsDebugRepliesGoBack)
{
    StartRegistered();
    service.SetDevice(nullptr);
    Open(TDeviceType::Mobr3, TCommType::ServiceCom);
    norvik.send("request 0A0102");
    EXPECT_EQ(norvik.expect("sent="), "Sent");
    ASSERT_TRUE(WaitUntil([&] { return !service.writes.isEmpty(); }));
    EXPECT_EQ(service.writes.first(), QByteArray::fromHex("0A0102"));

    emit service.PacketReceived(QByteArray::fromHex("A00301"));
    ASSERT_TRUE(WaitUntil([&] { return replies.size() == 1; }));
    EXPECT_TRUE(channel.Enqueue(TFrameKind::PlcDatagram, QByteArray::fromHex("0B")));
    emit service.PacketReceived(QByteArray::fromHex("0b7f00"));
    EXPECT_EQ(NextRecv(norvik), "1:0B7F00"); // the status answer before it was not handed on
}

// Service replies carried through the communication server (CD A8 ...) are
// the manager's own; the debugger sees only the replies after them.
TEST_F(DebuggerLinkTest, ServiceRepliesThroughTheServerNeverReachTheDebugger)
{
    StartRegistered();
    vonta.SetRecord('s', QByteArray::fromHex("730201"));
    Open(TDeviceType::Vonta3, TCommType::Pelvak);
    ASSERT_TRUE(channel.Enqueue(TFrameKind::ServiceFrame, "s"));
    ASSERT_TRUE(WaitUntil([&] { return replies.size() == 1; }));
    EXPECT_EQ(quint8(replies.first().payload.at(0)), 0xA8);
    norvik.send("request A611");
    EXPECT_EQ(NextRecv(norvik), "1:A611");
}

TEST_F(DebuggerLinkTest, RequestThatIsNotHexSendsNothing)
{
    StartRegistered();
    Open(TDeviceType::Vonta3);
    for (const char *request : {"request A3B", "request ZZ", "request "}) {
        norvik.send(request);
        EXPECT_EQ(norvik.expect("sent="), "Sent");
    }
    ASSERT_TRUE(WaitUntil([&] { return TraceCount("Norvik_SendData") == 3; }));
    EXPECT_EQ(vonta.RequestCount(), 0);
    EXPECT_TRUE(channel.IsIdle());
    EXPECT_EQ(channel.TransmitCount(), 0u);
}

TEST_F(DebuggerLinkTest, RequestWhileAQox01IsConnectedIsRefusedWithALogLine)
{
    StartRegistered();
    Open(TDeviceType::QOX01);
    norvik.send("request A30B00000002");
    EXPECT_EQ(norvik.expect("sent="), "Sent");
    ASSERT_TRUE(WaitUntil([&] { return TraceCount("Norvik_SendData") == 1; }));
    EXPECT_EQ(qox.RequestCount(), 0);
    EXPECT_EQ(channel.TransmitCount(), 0u);
    ASSERT_FALSE(Messages().isEmpty());
    EXPECT_TRUE(Messages().last().contains("QOX01")) << Messages().last().toStdString();
    EXPECT_TRUE(errorBoxes.isEmpty());
}

TEST_F(DebuggerLinkTest, WritePlcRequestWritesAnOpenProjectOrSaysItIsNotOpen)
{
    StartRegistered();
    view.openProjects = {"Kotelna Ústí"};
    struct Case {
        const char *project;
        QStringList calls;
        QStringList errors;
    } cases[] = {
        {"Kotelna Ústí", {"front", "select Kotelna Ústí", "write", "written", "debug"}, {}},
        {"Vodárna", {"front", "select Vodárna", "debug"},
         {"Projekt: Vodárna není otevřen, zápis PLC nemůže být zahájen!"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.project);
        view.calls.clear();
        errorBoxes.clear();
        norvik.send(QByteArray("writeplc ") + c.project);
        EXPECT_EQ(norvik.expect("sent="), "Sent");
        ASSERT_TRUE(WaitUntil([&] { return view.calls.contains("debug"); }));
        EXPECT_EQ(view.calls, c.calls);
        EXPECT_EQ(errorBoxes, c.errors);
    }
}

// The write's questions run modal event loops; a second request from the
// debugger meanwhile waits until the first write has ended.
TEST_F(DebuggerLinkTest, WritePlcRequestDuringAWriteRunsAfterIt)
{
    view.openProjects = {"A", "B"};
    view.duringWrite = [&] {
        view.duringWrite = nullptr;
        link.DebuggerMessage(dkWritePLC, QString("B"));
        // As a question's event loop would: the timer comes due meanwhile.
        EXPECT_TRUE(WaitUntil([&] { return !link.Norvik_WritePLCTim.IsActive(); }));
    };
    link.DebuggerMessage(dkWritePLC, QString("A"));
    ASSERT_TRUE(WaitUntil([&] { return view.calls.count("debug") == 2; }));
    EXPECT_EQ(view.calls, QStringList({"front", "select A", "write", "written", "debug", "front", "select B", "write",
                                       "written", "debug"}));
}

// A text of 9999 bytes fits a block; one of 10000 is not cut but refused,
// and the sender is told. The same holds for the manager's replies.
TEST_F(DebuggerLinkTest, TextsThatDoNotFitABlockAreRefusedNotCut)
{
    StartRegistered();
    norvik.send("sendlong 1 9999");
    EXPECT_EQ(norvik.expect("sent="), "Sent");
    ASSERT_TRUE(WaitUntil([&] { return view.calls.contains("debug"); }));
    EXPECT_EQ(link.WritePlcProject(), QString(9999, 'A'));
    norvik.send("sendlong 1 10000");
    EXPECT_EQ(norvik.expect("sent="), "TextRefused");
    EXPECT_EQ(link.WritePlcProject().size(), 9999);

    EXPECT_EQ(link.NotifyDebuggerData(QByteArray(5000, '\x5A')), R::TextRefused); // 10000 hex digits
    EXPECT_TRUE(TraceTexts().last().contains("10000")) << TraceTexts().last().toStdString();
    EXPECT_NE(link.DebuggerHandle(), 0u); // a refused text is no lost debugger
    EXPECT_EQ(link.NotifyDebuggerData(QByteArray(4999, '\x5A')), R::Sent);
    const QByteArray got = NextRecv(norvik);
    EXPECT_EQ(got, "1:" + QByteArray("5A").repeated(4999));
}

TEST_F(DebuggerLinkTest, UnregisteringSilencesEveryLaterNotificationUntilTheNextRegistration)
{
    QSignalSpy unregistered(&link, &TDebuggerLink::DebuggerUnregistered);
    const platform::WindowHandle h = StartRegistered();
    norvik.send("send 2 12x"); // not a handle: ignored
    EXPECT_EQ(norvik.expect("sent="), "Sent");
    EXPECT_EQ(link.DebuggerHandle(), h);
    norvik.send("unregister");
    EXPECT_EQ(norvik.expect("sent="), "Sent");
    EXPECT_EQ(link.DebuggerHandle(), 0u);
    EXPECT_EQ(unregistered.count(), 1);
    EXPECT_EQ(link.NotifyDebuggerEnabled(true), R::NoTarget);
    EXPECT_EQ(link.NotifyDebuggerData("\x01"), R::NoTarget);
    norvik.send("register");
    EXPECT_EQ(norvik.expect("sent="), "Sent");
    EXPECT_EQ(link.NotifyDebuggerEnabled(false), R::Sent);
    EXPECT_EQ(NextRecv(norvik), "2:0"); // nothing of the silent time came through
}

TEST_F(DebuggerLinkTest, ADebuggerThatVanishedIsForgottenAtTheNextSend)
{
    QSignalSpy unregistered(&link, &TDebuggerLink::DebuggerUnregistered);
    StartRegistered();
    norvik.send("die");
    EXPECT_EQ(norvik.finish(), -1);
    EXPECT_EQ(link.NotifyDebuggerEnabled(true), R::NoAnswer);
    EXPECT_EQ(link.DebuggerHandle(), 0u);
    EXPECT_EQ(unregistered.count(), 1);
    EXPECT_EQ(link.NotifyDebuggerEnabled(true), R::NoTarget);
}

// At the end of the program the close message waits a few seconds at most:
// a debugger that does not answer in time (stopped, not gone) is no lost
// debugger, one that has ended is.
TEST_F(DebuggerLinkTest, CloseWaitsBoundedAndTellsALateDebuggerFromAGoneOne)
{
    QSignalSpy unregistered(&link, &TDebuggerLink::DebuggerUnregistered);
    StartRegistered();
    ASSERT_EQ(::kill(pid_t(norvik.pid()), SIGSTOP), 0);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(link.NotifyDebuggerClose(), R::TimedOut);
    EXPECT_LT(clock.elapsed(), TDebuggerLink::CloseTimeoutMs + 2000);
    EXPECT_GE(clock.elapsed(), TDebuggerLink::CloseTimeoutMs - 100);
    EXPECT_NE(link.DebuggerHandle(), 0u);
    EXPECT_EQ(unregistered.count(), 0);
    EXPECT_TRUE(TraceTexts().last().contains(QStringLiteral("neodpovědělo"))) << TraceTexts().last().toStdString();
    ASSERT_EQ(::kill(pid_t(norvik.pid()), SIGCONT), 0);
    EXPECT_EQ(NextRecv(norvik), "4:") << "the late close still arrives";
    norvik.send("die");
    EXPECT_EQ(norvik.finish(), -1);
    clock.restart();
    EXPECT_EQ(link.NotifyDebuggerClose(), R::NoAnswer);
    EXPECT_LT(clock.elapsed(), 1000) << "a debugger that has gone is known at once";
    EXPECT_EQ(unregistered.count(), 1);
}

// The debugger registers every millisecond while the manager sends replies:
// the two sides send to each other at the same moment without a deadlock,
// and nothing is lost.
TEST_F(DebuggerLinkTest, BothSidesSendingAtOnceNeitherBlocksNorLoses)
{
    StartRegistered();
    norvik.send("autoregister 1");
    constexpr int n = 200;
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(link.NotifyDebuggerData(QByteArray::fromHex("A3") + QByteArray::number(i)), R::Sent) << i;
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(NextRecv(norvik), "1:A3" + QByteArray::number(i).toHex().toUpper()) << i;
    EXPECT_NE(link.DebuggerHandle(), 0u);
}

// A manager that crashed while a debugger held the blocks open leaves its
// handle behind: without a listener it is recognised as "not running".
TEST_F(DebuggerLinkTest, HandleOfACrashedManagerCountsAsNotRunning)
{
    PeerProcess manager;
    ASSERT_TRUE(manager.start(DEBUGGER_PEER, {"manager"}));
    const QByteArray handle = manager.expect("window=");
    TDebugBlock handleBlock;
    ASSERT_TRUE(handleBlock.Open(ZamborHandleBlock));
    EXPECT_EQ(handleBlock.ReadText(), QString(handle));
    EXPECT_EQ(LiveManagerHandle(handleBlock), handle.toULong());
    manager.kill();
    EXPECT_EQ(handleBlock.ReadText(), QString(handle)); // still there
    EXPECT_EQ(LiveManagerHandle(handleBlock), 0u);

    PeerProcess late;
    ASSERT_TRUE(late.start(DEBUGGER_PEER, {"norvik"}));
    EXPECT_EQ(late.expect("manager="), "0");
}

TEST_F(DebuggerLinkTest, ManagerClearsItsHandleWhenItEnds)
{
    TDebugBlock handleBlock;
    ASSERT_TRUE(handleBlock.Open(ZamborHandleBlock));
    {
        TDebuggerLink second(&channel, &log);
        ASSERT_TRUE(second.CreateSharedMemory());
        EXPECT_EQ(handleBlock.ReadText(), WindowHandleText(second.WindowHandle()));
    }
    EXPECT_EQ(handleBlock.ReadText(), QString());
}

// A block that holds no terminating zero within its 10000 bytes holds no
// text the debugger wrote by the rules: the message is dropped with a trace line.
TEST_F(DebuggerLinkTest, MessageWithAnUnterminatedBlockIsDropped)
{
    Open(TDeviceType::Vonta3);
    TDebugBlock snd;
    ASSERT_TRUE(snd.Open(NorvikToZamborBlock));
    std::memset(snd.Data(), 'A', DebugBlockSize);
    EXPECT_EQ(platform::SendMessage(link.WindowHandle(), WM_DEBUGGER_TO_MANAGER, dkRequest, 0), 1);
    EXPECT_TRUE(link.PendingRequests().isEmpty());
    ASSERT_FALSE(TraceTexts().isEmpty());
    EXPECT_TRUE(TraceTexts().last().contains("není platný"));
    // Codes the manager does not know are answered and ignored.
    snd.WriteText("1234");
    EXPECT_EQ(platform::SendMessage(link.WindowHandle(), WM_DEBUGGER_TO_MANAGER, 7, 0), 1);
    EXPECT_EQ(link.DebuggerHandle(), 0u);
}

// Another user's process can neither reach the blocks (mode 0600) nor be
// heard by the manager's window (peer user id).
TEST_F(DebuggerLinkTest, AProcessOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    // Names and blocks first: the runtime folder opened to others below is
    // no longer one that this user's objects are looked up in.
    const QByteArray socket = platform::wire::socketPath(link.WindowHandle());
    const QString sndObject = QString::fromLatin1(platform::SharedMemory::posixName(NorvikToZamborBlock));
    const QString rcvObject = QString::fromLatin1(platform::SharedMemory::posixName(ZamborToNorvikBlock));
    TDebugBlock snd;
    ASSERT_TRUE(snd.Open(NorvikToZamborBlock));
    ASSERT_EQ(snd.WriteText("4242"), TBlockTextError::None);
    // Let the other user reach the socket file at all; the peer check must refuse it.
    const QString runtime = platform::runtimeDir();
    for (QString p = runtime; p != QFileInfo(dir.root()).path(); p = QFileInfo(p).path())
        ::chmod(QFile::encodeName(p).constData(), 0711);
    ::chmod(socket.constData(), 0666);
    auto asUser = [&](uid_t uid, const QStringList &args) {
        PeerProcess p;
        EXPECT_TRUE(p.start(DEBUGGER_PEER, QStringList{"asuser", QString::number(uid)} + args));
        const QByteArray line = p.readLine();
        p.finish();
        return line;
    };
    const QStringList registerMe = {"send", QFile::decodeName(socket), QString::number(link.WindowHandle()),
                                    QString::number(WM_DEBUGGER_TO_MANAGER), QString::number(dkRegister)};
    const uid_t other = 65534, me = ::geteuid();
    EXPECT_EQ(asUser(other, registerMe), "result=none");
    EXPECT_EQ(link.DebuggerHandle(), 0u);
    for (const QString &object : {sndObject, rcvObject}) {
        EXPECT_EQ(asUser(other, {"shm", object}), "open=refused");
        EXPECT_EQ(asUser(me, {"shm", object}), "open=ok");
    }
    // The same message from this user does get through.
    EXPECT_EQ(asUser(me, registerMe), "result=1");
    EXPECT_EQ(link.DebuggerHandle(), 4242u);
    for (QString p = runtime; p != QFileInfo(dir.root()).path(); p = QFileInfo(p).path())
        ::chmod(QFile::encodeName(p).constData(), 0700);
}

// A block whose object was replaced by one of another user is not used: no
// link, a log line, and nothing is ever sent.
TEST_F(DebuggerLinkTest, ForeignBlockMeansNoLink)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the object to another user";
    const QByteArray posix = platform::SharedMemory::posixName(ZamborToNorvikBlock);
    ::shm_unlink(posix.constData());
    const int fd = ::shm_open(posix.constData(), O_RDWR | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, DebugBlockSize), 0);
    ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
    ::close(fd);
    TDebuggerLink second(&channel, &log);
    EXPECT_FALSE(second.CreateSharedMemory());
    EXPECT_FALSE(second.IsOpen());
    ASSERT_FALSE(errorBoxes.isEmpty());
    EXPECT_TRUE(errorBoxes.last().contains("another user")) << errorBoxes.last().toStdString();
    second.DebuggerMessage(dkRegister, QString("4242"));
    EXPECT_EQ(second.NotifyDebuggerEnabled(true), R::NoBlock);
    ::shm_unlink(posix.constData());
}

TEST(DebuggerReplyTest, OnlyTheDebuggersRepliesBelongToIt)
{
    struct Case {
        TDeviceType family;
        quint8 kind;
        const char *payloadHex;
        bool toDebugger;
    } cases[] = {
        {TDeviceType::Vonta3, 0xCD, "A30B0000", true},
        {TDeviceType::Vonta3, 0xCD, "A611", true},
        {TDeviceType::Vonta3, 0xCD, "A87301", false}, // a service reply through the server
        {TDeviceType::Vonta3, 0xCD, "", false},
        {TDeviceType::Vonta3, 'E', "A611", false},
        {TDeviceType::Mobr3, 0xFF, "0B7F", true},
        {TDeviceType::Mobr3, 0xFF, "A00301", false}, // the status answer
        {TDeviceType::Mobr3, 0xCD, "0B7F", false},
        {TDeviceType::QOX01, 'F', "A611", false},
        {TDeviceType::QOX01, 0xCD, "A611", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.payloadHex) + " kind " + std::to_string(c.kind));
        EXPECT_EQ(TDebuggerLink::IsDebuggerReply(c.family, c.kind, QByteArray::fromHex(c.payloadHex)), c.toDebugger);
    }
}

} // namespace
