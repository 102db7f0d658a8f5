// Norvik's side of the link against a Zambor in a process of its own:
// finding Zambor, registering, every message and its text, Zambor gone,
// Zambor slow, and messages crossing the registrations.
#include "debugger/link/ManagerLink.h"
#include "tests/platform/runtime/PeerProcess.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempProgramDir.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace norvik {
namespace {

using kavor::test::PeerProcess;
using kavor::test::Eventually;
using R = TManagerLink::TSendResult;

class ManagerLinkTest : public ::testing::Test {
protected:
    void StartZambor()
    {
        ASSERT_TRUE(zambor.start(DEBUGGER_PEER, {"manager"}));
        ASSERT_NE(zambor.expect("window="), "<timeout>");
    }
    // Starts the link and checks the registration Zambor received.
    void StartLink(TManagerLink &l)
    {
        ASSERT_EQ(l.Start(), TManagerLink::TStartResult::Started) << l.Errors().join("; ").toStdString();
        EXPECT_EQ(zambor.expect("recv="), "2:" + QByteArray::number(l.WindowHandle()));
    }

    kavor::test::TempProgramDir dir;
    PeerProcess zambor;
    TManagerLink link;
};

TEST_F(ManagerLinkTest, WithoutZamborThereIsNothingToRegisterWith)
{
    EXPECT_EQ(link.Start(), TManagerLink::TStartResult::NoManager);
    EXPECT_EQ(link.ManagerWindow(), 0u);
    EXPECT_FALSE(link.LookForZamborTim.isActive());
}

// A handle left in "Zambor_Handle" by a Zambor that is gone (the block still
// held by another program) is no Zambor.
TEST_F(ManagerLinkTest, AStaleHandleIsNoZambor)
{
    StartZambor();
    StartLink(link);
    zambor.send("die");
    zambor.finish();
    TManagerLink second;
    EXPECT_EQ(second.Start(), TManagerLink::TStartResult::NoManager);
}

TEST_F(ManagerLinkTest, EveryMessageAndItsText)
{
    StartZambor();
    StartLink(link);
    QSignalSpy init(&link, &TManagerLink::InitReceived);
    QSignalSpy reply(&link, &TManagerLink::ReplyReceived);
    QSignalSpy connected(&link, &TManagerLink::ConnectedChanged);
    QSignalSpy front(&link, &TManagerLink::BringToFrontRequested);
    QSignalSpy close(&link, &TManagerLink::CloseRequested);
    QSignalSpy received(&link, &TManagerLink::MessageReceived);
    auto send = [&](const QByteArray &line) {
        zambor.send(line);
        EXPECT_EQ(zambor.expect("sent="), "Sent") << line.constData();
    };

    send("send 0 \"/home/technik/Čerpací stanice, \"\"A\"\"/PLC.LST.DBG\",-1,0,\"Čerpací stanice\"");
    ASSERT_TRUE(Eventually([&] { return init.count() == 1; }));
    EXPECT_EQ(link.State().listingPath, "/home/technik/Čerpací stanice, \"A\"/PLC.LST.DBG");
    EXPECT_TRUE(link.State().direct);
    EXPECT_EQ(link.State().deviceKind, 0);
    EXPECT_EQ(link.State().projectName, "Čerpací stanice");
    // Short of items: the missing ones are empty; a kind that is no number is no kind.
    send("send 0 ,0");
    ASSERT_TRUE(Eventually([&] { return init.count() == 2; }));
    EXPECT_EQ(link.State().listingPath, "");
    EXPECT_FALSE(link.State().direct);
    EXPECT_EQ(link.State().deviceKind, -1);
    EXPECT_EQ(link.State().projectName, "");

    // Device states: only a change counts, only "-1" and "0" are states.
    for (const char *line : {"send 2 -1", "send 2 -1", "send 2 1", "send 2 0", "send 2 0"})
        send(line);
    send("send 1 A30B000A00015A1234");
    send("send 1 A30");     // odd: not hex pairs
    send("send 1 ");        // empty
    send("send 3");
    send("send 4");
    ASSERT_TRUE(Eventually([&] { return close.count() == 1; }));
    ASSERT_EQ(connected.count(), 2);
    EXPECT_EQ(connected[0][0].toBool(), true);
    EXPECT_EQ(connected[1][0].toBool(), false);
    EXPECT_FALSE(link.State().connected);
    ASSERT_EQ(reply.count(), 1);
    EXPECT_EQ(reply[0][0].toByteArray(), QByteArray::fromHex("A30B000A00015A1234"));
    EXPECT_EQ(front.count(), 1);
    EXPECT_EQ(received.count(), 12);
}

// Zambor gone without a word: the next registration notices, once.
TEST_F(ManagerLinkTest, ZamborGoneIsReportedOnce)
{
    StartZambor();
    StartLink(link);
    QSignalSpy gone(&link, &TManagerLink::ManagerGone);
    zambor.send("die");
    zambor.finish();
    EXPECT_EQ(link.Register(), R::NoAnswer);
    EXPECT_EQ(gone.count(), 1);
    EXPECT_FALSE(link.LookForZamborTim.isActive());
    EXPECT_EQ(link.Register(), R::NoAnswer);
    EXPECT_EQ(gone.count(), 1);
}

// A Zambor that does not answer in time but is still there is not taken for
// a closed one.
TEST_F(ManagerLinkTest, ASlowZamborIsNotAGoneOne)
{
    StartZambor();
    StartLink(link);
    QSignalSpy gone(&link, &TManagerLink::ManagerGone);
    link.SendTimeoutMs = 300;
    zambor.send("freeze 1500");
    ASSERT_EQ(zambor.expect("freeze="), "1500");
    EXPECT_EQ(link.Register(), R::TimedOut);
    EXPECT_EQ(gone.count(), 0);
    link.SendTimeoutMs = 5000;
    EXPECT_EQ(link.Register(), R::Sent);
    EXPECT_EQ(gone.count(), 0);
}

// Zambor's replies arriving while Norvik's registrations are in flight: no
// deadlock, and both sides' texts arrive whole.
TEST_F(ManagerLinkTest, RepliesCrossingTheRegistrations)
{
    StartZambor();
    StartLink(link);
    QList<QByteArray> replies;
    QObject::connect(&link, &TManagerLink::ReplyReceived, [&](const QByteArray &r) { replies.append(r); });
    link.LookForZamborTim.setInterval(1);
    zambor.send("flood 200 1 1 A611060007002E03FF");
    ASSERT_TRUE(Eventually([&] { return replies.size() == 200; }, 20000)) << replies.size();
    link.LookForZamborTim.stop();
    for (const QByteArray &r : replies)
        ASSERT_EQ(r, QByteArray::fromHex("A611060007002E03FF"));
    // Every registration Zambor saw carries this window's handle whole.
    const QByteArray registration = "2:" + QByteArray::number(link.WindowHandle());
    int registrations = 0;
    for (;;) {
        bool ok = false;
        const QByteArray line = zambor.readLine(&ok, 2000);
        if (!ok || line.startsWith("flooded="))
            break;
        if (line.startsWith("recv=")) {
            EXPECT_EQ(line.mid(5), registration);
            ++registrations;
        }
    }
    EXPECT_GT(registrations, 10);
}

} // namespace
} // namespace norvik
