/*
 * Tests window messages between real processes, with msg_peer as the other side and TestWindow as
 * the receiver in this process. A test starts peers, takes their handles from their output, sends
 * or posts the codes of PeerCodes.h and checks both the results and the lines the peers print.
 * Handlers that wait for an input line let a test hold a peer at a known point, then release it
 * with send("go"). Our own windows are served on the main thread, so a test that expects something
 * there has to run the event loop or be inside a send of its own.
 */
#include "platform/messages/MessageWire.h"
#include "platform/messages/WindowMessages.h"
#include "platform/runtime/RuntimeDir.h"
#include "tests/platform/messages/PeerCodes.h"
#include "tests/platform/runtime/PeerProcess.h"
#include "tests/support/TempProgramDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <atomic>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using kavor::test::PeerProcess;
using namespace platform;

// A window of the test process that records what reaches it.
struct TestWindow {
    std::vector<std::pair<std::uint32_t, WPARAM>> received;
    bool lastInSend = false;
    QThread *lastThread = nullptr;
    // Declared last, so the window is created after the fields its handler writes to and destroyed
    // before them.
    MessageWindow window{[this](std::uint32_t msg, WPARAM w, LPARAM l) -> LRESULT {
        received.emplace_back(msg, w);
        lastInSend = InSendMessage();
        lastThread = QThread::currentThread();
        return msg == peer::Add ? static_cast<LRESULT>(w) + l : 0;
    }};
    bool got(std::uint32_t msg) const
    {
        return std::any_of(received.begin(), received.end(), [&](auto &r) { return r.first == msg; });
    }
    // Runs the event loop until msg arrived or the deadline passed.
    bool waitFor(std::uint32_t msg, int timeoutMs = 10000)
    {
        // The loop stops on the message or the deadline, and the answer comes from got(), so a
        // message that arrives in the last round still counts.
        QDeadlineTimer deadline(timeoutMs);
        while (!got(msg) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return got(msg);
    }
};

class WindowMessagesTest : public ::testing::Test {
protected:
    kavor::test::TempProgramDir tmp_;

    // Starts a peer window and answers its handle.
    WindowHandle startPeer(PeerProcess &peer)
    {
        // The checks here are EXPECT because ASSERT needs a function returning void. If the number
        // cannot be read, toUInt gives 0, which callers can test for.
        EXPECT_TRUE(peer.start(MSG_PEER, {"window"}));
        bool ok = false;
        const WindowHandle h = peer.expect("handle=").toUInt(&ok);
        EXPECT_TRUE(ok);
        return h;
    }
};

TEST_F(WindowMessagesTest, SendReturnsTheReceiversResult)
{
    PeerProcess peer;
    const WindowHandle h = startPeer(peer);
    ASSERT_NE(h, 0u);
    struct Case {
        WPARAM w;
        LPARAM l;
        LRESULT expected;
    };
    // The last case adds 2^31 and 2^40, so it fails if a parameter or the result is cut to 32 bits
    // anywhere on the way. The second covers a negative lParam: 10 + -3 = 7.
    const Case cases[] = {{3, 4, 7}, {10, -3, 7}, {0, 0, 0}, {1u << 31, 1LL << 40, (1LL << 31) + (1LL << 40)}};
    for (const Case &c : cases) {
        // Starts at -1 so that the 0 + 0 case proves the result was really written.
        LRESULT r = -1;
        EXPECT_TRUE(SendMessageTimeout(h, peer::Add, c.w, c.l, 10000, &r));
        EXPECT_EQ(r, c.expected);
    }
    // The peer answers 1 because the message came from another process.
    EXPECT_EQ(SendMessage(h, peer::InSend, 0, 0), 1);
}

// Covers a handle whose process is gone. The first send meets a leftover socket file and clears
// it; the later calls find no file at all, and both situations must give the same failure.
TEST_F(WindowMessagesTest, HandleWithoutListenerGivesZeroAtOnce)
{
    WindowHandle gone = 0;
    {
        PeerProcess peer;
        gone = startPeer(peer);
        peer.kill(); // leaves its socket file behind
    }
    EXPECT_TRUE(QFile::exists(QFile::decodeName(wire::socketPath(gone))));
    LRESULT r = -1;
    QElapsedTimer clock;
    clock.start();
    // The 60 second deadline is far above the 5 seconds allowed below, so waiting for it cannot
    // pass as an immediate answer.
    EXPECT_EQ(SendMessageStatus(gone, peer::Add, 1, 2, 60000, &r), SendStatus::NoWindow);
    EXPECT_LT(clock.elapsed(), 5000) << "no listener is known at once, not at the deadline";
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(QFile::exists(QFile::decodeName(wire::socketPath(gone)))); // stale file cleared
    EXPECT_FALSE(SendMessageTimeout(gone, peer::Add, 1, 2, 60000, &r));
    EXPECT_EQ(SendMessage(gone, peer::Add, 1, 2), 0);
    EXPECT_FALSE(PostMessage(gone, peer::Record, 1, 2));
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(SendMessage(0, peer::Add, 1, 2), 0);
    EXPECT_EQ(SendMessage(12345678, peer::Add, 1, 2), 0);
}

// The peer's handler sends to our window while this thread is blocked in SendMessage, so the wait
// itself has to serve incoming messages. Add(5, 100) gives 105, and the peer returns ten times
// that, 1050.
TEST_F(WindowMessagesTest, ReceiverSendingBackIsServedWhileTheSenderWaits)
{
    TestWindow mine;
    PeerProcess peer;
    const WindowHandle h = startPeer(peer);
    // The peer's handler sends Add(5, 100) to us before it answers.
    EXPECT_EQ(SendMessage(h, peer::CallBack, 5, mine.window.handle(), 10000), 1050);
    ASSERT_TRUE(mine.got(peer::Add));
    EXPECT_TRUE(mine.lastInSend);
    // Even a message served during a wait runs on the window's own thread.
    EXPECT_EQ(mine.lastThread, QCoreApplication::instance()->thread());
}

// Makes both sides send to each other at about the same time, 25 times over so that the timing
// varies. In round 1 the peer gets 1 + 1 = 2 from us and prints "cross=1,2", while we get 1 + 1000
// = 1001 from it.
TEST_F(WindowMessagesTest, SimultaneousSendsInBothDirectionsDoNotDeadlock)
{
    TestWindow mine;
    PeerProcess peer;
    const WindowHandle h = startPeer(peer);
    for (int i = 1; i <= 25; ++i) {
        SCOPED_TRACE(i);
        // The peer starts its send to us while ours to it is on the way.
        ASSERT_TRUE(PostMessage(h, peer::Go, static_cast<WPARAM>(i), mine.window.handle()));
        LRESULT r = 0;
        ASSERT_TRUE(SendMessageTimeout(h, peer::Add, static_cast<WPARAM>(i), 1000, 10000, &r));
        EXPECT_EQ(r, i + 1000);
        EXPECT_EQ(peer.expect("cross="), "1," + QByteArray::number(i + 1));
    }
}

TEST_F(WindowMessagesTest, ReceiverThatDiesWhileHandlingGivesZero)
{
    PeerProcess peer;
    const WindowHandle h = startPeer(peer);
    LRESULT r = -1;
    QElapsedTimer clock;
    clock.start();
    // Gone differs from NoWindow: the receiver took the message and ended before answering.
    EXPECT_EQ(SendMessageStatus(h, peer::Die, 0, 0, 60000, &r), SendStatus::Gone);
    EXPECT_LT(clock.elapsed(), 5000) << "a receiver that ended is known at once, not at the deadline";
    EXPECT_EQ(r, 0);
    EXPECT_EQ(peer.finish(), -1); // killed
}

// The send gives up after 100 ms while the peer is still in its handler. The timeout must set the
// result to 0, and the handler's later 7 must not turn up as the answer to the next send, which
// has to be 2 + 2 = 4.
TEST_F(WindowMessagesTest, DeadlinePassesAndTheLateReceiverGoesOn)
{
    PeerProcess peer;
    const WindowHandle h = startPeer(peer);
    LRESULT r = -1;
    EXPECT_EQ(SendMessageStatus(h, peer::Hang, 0, 0, 100, &r), SendStatus::TimedOut);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(peer.expect("hanging"), "");
    peer.send("go");
    EXPECT_EQ(peer.expect("released"), "");
    // Its late answer went nowhere; the next send gets its own result.
    EXPECT_EQ(SendMessage(h, peer::Add, 2, 2, 10000), 4);
}

TEST_F(WindowMessagesTest, ReplyMessageReleasesTheSenderBeforeTheWorkIsDone)
{
    PeerProcess peer;
    const WindowHandle h = startPeer(peer);
    // The peer replies 42 and then waits for our line: only an early reply
    // can reach us while it waits.
    EXPECT_EQ(SendMessage(h, peer::ReplyEarly, 0, 0, 10000), 42);
    peer.send("go");
    EXPECT_EQ(peer.expect("after-reply"), "");
    // The handler's own return value, 99, is not sent as a second answer, so this send gets 1 + 1
    // = 2.
    EXPECT_EQ(SendMessage(h, peer::Add, 1, 1, 10000), 2);
}

TEST_F(WindowMessagesTest, PostDoesNotWaitAndKeepsOrder)
{
    PeerProcess peer;
    const WindowHandle h = startPeer(peer);
    // The peer's thread is busy in a handler; posts still return at once.
    ASSERT_TRUE(PostMessage(h, peer::Hang, 0, 0));
    EXPECT_EQ(peer.expect("hanging"), "");
    // All three posts are made while the handler is blocked, so they queue up. After the release
    // they must come out as "1,-1", "2,-2", "3,-3".
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(PostMessage(h, peer::Record, static_cast<WPARAM>(i), -i));
    peer.send("go");
    EXPECT_EQ(peer.expect("released"), "");
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(peer.expect("posted="), QByteArray::number(i) + "," + QByteArray::number(-i));
}

TEST_F(WindowMessagesTest, BroadcastReachesOtherProgramsAndCanSkipOurOwn)
{
    TestWindow mine;
    PeerProcess a, b;
    startPeer(a);
    startPeer(b);
    const std::uint32_t zambor = RegisterWindowMessage("Zambor");
    EXPECT_EQ(a.expect("registered="), QByteArray::number(zambor)); // same number in every process
    EXPECT_EQ(b.expect("registered="), QByteArray::number(zambor));

    // The result counts the windows reached: two peers, with our own left out. The handle goes
    // along as lParam, and the peers print it back.
    EXPECT_EQ(BroadcastMessage(zambor, 1, mine.window.handle(), /*skipOwnProcess=*/true), 2);
    const QByteArray expected = "1," + QByteArray::number(mine.window.handle());
    EXPECT_EQ(a.expect("broadcast="), expected);
    EXPECT_EQ(b.expect("broadcast="), expected);
    // Our own window: a marker posted after the broadcast arrives, the broadcast did not.
    ASSERT_TRUE(PostMessage(mine.window.handle(), peer::Record, 0, 0));
    ASSERT_TRUE(mine.waitFor(peer::Record));
    EXPECT_FALSE(mine.got(zambor));

    // Posted to HWND_BROADCAST, every window gets it, ours too.
    EXPECT_TRUE(PostMessage(HWND_BROADCAST, zambor, 2, 0));
    EXPECT_TRUE(mine.waitFor(zambor));
    EXPECT_EQ(a.expect("broadcast="), "2,0");
    EXPECT_EQ(b.expect("broadcast="), "2,0");
}

TEST_F(WindowMessagesTest, RegisteredMessagesAreStableAndIgnoreCase)
{
    const std::uint32_t zambor = RegisterWindowMessage("Zambor");
    // Registered numbers lie in 0xC000 to 0xFFFF, apart from the WM_USER codes.
    EXPECT_GE(zambor, 0xC000u);
    EXPECT_LE(zambor, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessage("ZAMBOR"), zambor);
    EXPECT_EQ(RegisterWindowMessage("zambor"), zambor);
    EXPECT_NE(RegisterWindowMessage("QVT"), zambor);
}

// Checks handles across two processes: the peer's window and five of ours must differ from each
// other and all be listed. Destroying one of ours must remove it from the list and leave the
// peer's window alone.
TEST_F(WindowMessagesTest, HandlesAreUniqueListedAndForgottenWithTheWindow)
{
    PeerProcess peer;
    const WindowHandle theirs = startPeer(peer);
    std::vector<std::unique_ptr<TestWindow>> own;
    for (int i = 0; i < 5; ++i)
        own.push_back(std::make_unique<TestWindow>());
    std::set<WindowHandle> seen{theirs};
    for (auto &w : own) {
        ASSERT_TRUE(w->window.isValid()) << w->window.errorString().toStdString();
        // insert reports false in second when the handle is already in the set, so a duplicate
        // fails here.
        EXPECT_TRUE(seen.insert(w->window.handle()).second);
        EXPECT_LT(w->window.handle(), 0x80000000u); // fits a signed 32-bit parameter
        EXPECT_NE(w->window.handle(), HWND_BROADCAST);
    }
    QList<WindowHandle> listed = windowHandles();
    for (WindowHandle h : seen)
        EXPECT_TRUE(listed.contains(h)) << h;
    // Copied out first, since the erase below destroys the window.
    const WindowHandle first = own.front()->window.handle();
    own.erase(own.begin());
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(windowHandles().contains(first));
    EXPECT_TRUE(IsWindow(theirs));
}

// A send on the window's own thread is a plain call, so InSendMessage is false there. From another
// thread the same window sees a real send.
TEST_F(WindowMessagesTest, OwnWindowOnTheSameThreadIsCalledDirectly)
{
    TestWindow mine;
    EXPECT_EQ(SendMessage(mine.window.handle(), peer::Add, 20, 22), 42);
    EXPECT_FALSE(mine.lastInSend);
    // From another thread it goes through the socket to this thread.
    std::atomic<LRESULT> r{0};
    std::thread other([&] { r = SendMessage(mine.window.handle(), peer::Add, 1, 2, 10000); });
    QDeadlineTimer deadline(10000);
    // This thread must keep running its events, because the handler runs here; joining straight
    // away would leave the sender unanswered until its deadline. Zero can stand for "no answer
    // yet" because the expected result is 3.
    while (r == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    other.join();
    EXPECT_EQ(r, 3);
    EXPECT_TRUE(mine.lastInSend);
    EXPECT_EQ(mine.lastThread, QCoreApplication::instance()->thread());
}

// Builds a runtime folder of at least 150 characters. A Unix socket address on Linux holds 108
// bytes of path, so such a path cannot be used in it directly, yet messages must still arrive.
TEST_F(WindowMessagesTest, LongRuntimePathStillWorks)
{
    QString deep = tmp_.root() + "/run";
    while (deep.size() < 150)
        deep += "/deeper-folder";
    ASSERT_TRUE(QDir().mkpath(deep));
    // Walks up from the deepest folder to just below the temporary root and gives each folder
    // owner-only access.
    for (QString p = deep; p != tmp_.root(); p = QFileInfo(p).path())
        ::chmod(QFile::encodeName(p).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", deep.toLocal8Bit());
    // Guards the premise: with a shorter path the test would pass without proving anything.
    ASSERT_GE(wire::socketPath(1).size(), 108);
    PeerProcess peer;
    const WindowHandle h = startPeer(peer);
    EXPECT_EQ(SendMessage(h, peer::Add, 5, 6, 10000), 11);
}

TEST_F(WindowMessagesTest, SenderOfAnotherUserIsDropped)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to send as another user";
    TestWindow mine;
    const QByteArray path = wire::socketPath(mine.window.handle());
    // Let the other user reach the socket at all; the peer check must refuse it.
    for (QString p = platform::runtimeDir(); p != QFileInfo(tmp_.root()).path(); p = QFileInfo(p).path())
        ::chmod(QFile::encodeName(p).constData(), 0711);
    ::chmod(path.constData(), 0666);
    auto rawSend = [&](const QString &uid) {
        PeerProcess sender;
        EXPECT_TRUE(sender.start(MSG_PEER, {"rawsend", uid, QString::number(mine.window.handle()),
                                            QFile::decodeName(path), QString::number(peer::Add), "2", "3"}));
        return sender.expect("result=");
    };
    EXPECT_EQ(rawSend("65534"), "none");
    EXPECT_FALSE(mine.got(peer::Add));
    // The counter-check: the same request from our own user is answered with 2 + 3 = 5, so the
    // refusal above was due to the user and not to a malformed request.
    EXPECT_EQ(rawSend(QString::number(::geteuid())), "5");
    EXPECT_TRUE(mine.got(peer::Add));
}

} // namespace
