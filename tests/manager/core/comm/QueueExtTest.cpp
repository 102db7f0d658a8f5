// The communication-server transport end to end: TSendData -> TMyQueueExt ->
// the simulated PVI server -> the simulated Vonta3 and back.
#include "tests/manager/core/comm/CommFixture.h"

#include "manager/core/comm/CommSettings.h"
#include "manager/core/comm/PviCodec.h"
#include "outside/mobrplc/MobrPlc.h"
#include "outside/mobrplc/MobrPlcRegistration.h"
#include "tests/sim/SimCodec.h"
#include "tests/sim/Vonta3Device.h"
#include "tests/sim/pvi/PviServerThread.h"
#include "tests/support/TempProgramDir.h"
#include "platform/ini/IniFile.h"

#include <QTemporaryDir>
#include <QTimer>

using namespace kavor::test;

namespace {

// Compared as whole entries of Messages(), which has already cut off the time stamp, so a changed
// wording in the log breaks these tests.
const QString kOpened = QStringLiteral("Zahájena komunikace s \"Pelvak\"");
const QString kClosed = QStringLiteral("Ukončena komunikace s \"Pelvak\"");

// Runs the channel against a simulated server living on its own thread. Tests move the poll by
// hand: one tick asks the server, and the following tick hands over what that poll brought and
// asks again.
class PviTest : public CommFixture {
protected:
    PviTest()
    {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(pvi.Listening());
        // The port comes from the running server, so the tests depend on no fixed port number.
        pelvak.SetPort(pvi.Port());
        pelvak.SetRemoteHost(QStringLiteral("127.0.0.1"));
        pelvak.SetUseTcp(true);
        // Node 7, station 3 and device code 5 are what the tests expect in sent packets and put
        // into replies queued by hand. The channel gets the same station address below, because it
        // builds the datagram inside the packet.
        pelvak.SetNode(7);
        pelvak.SetStationAddress(3);
        pelvak.SetDeviceCode(5);
        pelvak.SetTimeouts(2000, 2000);
        channel.SetStationAddress(3);
        // Long enough that the channel does not give up on a request while a test steps through
        // ticks and waits.
        channel.SetReplyTimeout(20000);
        // Ticks are driven by the tests unless a test shortens the period.
        pelvak.PeriodQueryToPVISrvr_Tim.SetInterval(60000);
    }

    // One tick, and wait until the poll it started has ended.
    void PollOnce()
    {
        // The count is compared because a tick is allowed to start no poll when one is still
        // running; this helper needs exactly one new poll. When it returns, the data is held by
        // the transport and not yet in replies. A failed ASSERT leaves only this helper, not the
        // calling test.
        const int before = pelvak.PollsStarted();
        pelvak.PeriodQueryToPVISrvr_TimTimer();
        ASSERT_EQ(pelvak.PollsStarted(), before + 1);
        ASSERT_TRUE(WaitUntil([&] { return !pelvak.PollInFlight(); }));
    }

    void OpenVonta3()
    {
        channel.SetChannel(TDeviceType::Vonta3, TCommType::Pelvak, true);
        ASSERT_TRUE(channel.IsOpen());
    }

    // Facts of the server, read on its thread.
    int Queued(sim::PviServerThread &t) { return t.Call([](sim::PviServer &s, auto &) { return s.QueuedReplies(); }); }
    int Queued() { return Queued(pvi); }
    QList<sim::PviServer::Packet> Packets()
    {
        // The lambda returns by value, so the test gets a copy it can read while the server thread
        // goes on receiving.
        return pvi.Call([](sim::PviServer &s, auto &) { return s.Packets(); });
    }
    int Answered() { return pvi.Call([](sim::PviServer &s, auto &) { return s.AnsweredPolls(); }); }
    int MaxPending() { return pvi.Call([](sim::PviServer &s, auto &) { return s.MaxPendingPolls(); }); }
    int PollRequests() { return pvi.Call([](sim::PviServer &s, auto &) { return s.PollRequests(); }); }
    void Faults(const std::function<void(sim::PviServer &)> &change)
    {
        // Call runs the change on the server thread, so a fault is never set while the server is
        // in the middle of using it.
        pvi.Call([&](sim::PviServer &s, auto &) { change(s); });
    }
    QByteArray ServicePayload(const QByteArray &request)
    {
        // The expected answer is asked from the same simulated device that replies, so the tests
        // hold no fixed answer bytes.
        return pvi.Call([&](auto &, sim::Vonta3Device &v) { return v.ServicePayload(request); });
    }

    // A member of the derived class is destroyed before the channel and transport of the base. A
    // poll still running at the end of a test would therefore lose its server, which the closing
    // waits on PollInFlight() prevent.
    sim::PviServerThread pvi;
};

TEST_F(PviTest, ServiceRequestTravelsAsDatagramWithHeaderAndReplyArrivesAtTheNextTick)
{
    OpenVonta3();
    EXPECT_EQ(pvi.Call([](sim::PviServer &s, auto &) { return s.ConnectRequests(); }), 1);
    EXPECT_TRUE(Messages().contains(kOpened));
    EXPECT_TRUE(indicator.led);
    EXPECT_EQ(indicator.hint1, QStringLiteral("Komunikace s \"Pelvak\" je aktivní"));

    ASSERT_TRUE(channel.Enqueue('E', "seg"));
    // Both conditions are needed: the packet shows that the request arrived, the queued reply that
    // the device has answered. Polling after the first alone could bring back an empty answer.
    ASSERT_TRUE(WaitUntil([&] { return Packets().size() == 1 && Queued() == 1; }));
    const sim::PviServer::Packet p = Packets().first();
    EXPECT_EQ(p.node, 7u);
    EXPECT_EQ(p.station, 3u);
    EXPECT_EQ(p.deviceCode, 5u);
    // Read after the send, because the frame carries the sequence number the channel gave to this
    // request.
    const quint8 seq = channel.PlcSequence();
    EXPECT_EQ(p.frame, sim::DatagramRequest(3, 0xFF, seq, QByteArray("\xA8seg", 4)));

    PollOnce();
    EXPECT_TRUE(replies.isEmpty()) << "the poll's data waits for the next tick";
    EXPECT_TRUE(pelvak.PeriodQueryToPVISrvr_Tim.Enabled()) << "a finished poll re-arms the tick";
    // This tick delivers the held reply and also starts another poll, which the last line waits
    // for.
    pelvak.PeriodQueryToPVISrvr_TimTimer();
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].kind, 0xCD);
    EXPECT_EQ(replies[0].payload, QByteArray("\xA8", 1) + ServicePayload("seg"));
    EXPECT_TRUE(channel.IsIdle());
    ASSERT_TRUE(WaitUntil([&] { return !pelvak.PollInFlight(); }));
}

// Node numbers run to 65535: read from the station's project file, applied,
// and sent as their low byte in the header; the reply, whose header carries
// that byte back, is taken as our station's.
TEST_F(PviTest, NodeAboveAByteTravelsAsItsLowByte)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("Stanice.PR3"));
    TIniFile(project).WriteInteger(QStringLiteral("Comm"), QStringLiteral("UzelStanice"), 300);
    TIniFile(project).WriteInteger(QStringLiteral("Comm"), QStringLiteral("AdresaStanice"), 3);
    TCommChoice choice;
    choice.comm = TCommType::Pelvak;
    choice.station = ReadStationCommSettings(project, {});
    EXPECT_EQ(choice.station.uzelStanice, 300);
    // The serial and service targets may be null when the choice uses Pelvak.
    ApplyCommChoice(choice, {&channel, nullptr, &pelvak, nullptr, &log, {}});
    EXPECT_EQ(pelvak.Node(), 300u);
    EXPECT_TRUE(Messages().last().contains(QStringLiteral("se stanicí \"ND300_ST3\"")));
    // These three lines must follow ApplyCommChoice. The choice describes a local station, so
    // applying it switched TCP off and set the reply time-out from the station's settings.
    pelvak.SetUseTcp(true); // the fixture's PVI server
    pelvak.SetRemoteHost(QStringLiteral("127.0.0.1"));
    channel.SetReplyTimeout(20000);

    OpenVonta3();
    ASSERT_TRUE(channel.Enqueue('E', "seg"));
    ASSERT_TRUE(WaitUntil([&] { return Packets().size() == 1 && Queued() == 1; }));
    EXPECT_EQ(Packets().first().node, 0x2Cu) << "300 = 0x012C: the low byte, the other three bytes 0";
    EXPECT_EQ(Packets().first().station, 3u);
    PollOnce();
    pelvak.PeriodQueryToPVISrvr_TimTimer();
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].payload, QByteArray("\xA8", 1) + ServicePayload("seg"));
    // If the byte 0x2C from the reply's header were compared with the full node 300, our own reply
    // would be discarded as foreign and leave this trace line.
    EXPECT_FALSE(TraceTexts().contains(QStringLiteral("Přijatá odpověď jiné stanice Pelvak zahozena.")));
    ASSERT_TRUE(WaitUntil([&] { return !pelvak.PollInFlight(); }));
}

TEST_F(PviTest, Mobr3RequestTravelsAsItIsWithItsDeviceCode)
{
    Faults([](sim::PviServer &s) {
        // The handler answers just this two-byte request and returns nothing for others. The reply
        // needs its explicit length 3, because its last byte is zero and would end a plain string.
        s.SetHandler(1, [](const QByteArray &f) { return f == "\xA0\x03" ? QByteArray("\xA0\x03\x00", 3) : QByteArray(); });
    });
    pelvak.SetDeviceCode(1);
    channel.SetChannel(TDeviceType::Mobr3, TCommType::Pelvak, true);
    ASSERT_TRUE(channel.IsOpen());
    // For Mobr3 the request is passed on without the datagram wrapping that Vonta3 gets, so the
    // packet's frame equals these two bytes. The reply comes back with the kind 0xFF given here.
    ASSERT_TRUE(channel.Enqueue(0xFF, QByteArray("\xA0\x03", 2)));
    ASSERT_TRUE(WaitUntil([&] { return Queued() == 1; }));
    const sim::PviServer::Packet p = Packets().first();
    EXPECT_EQ(p.deviceCode, 1u);
    EXPECT_EQ(p.frame, QByteArray("\xA0\x03", 2));
    PollOnce();
    pelvak.PeriodQueryToPVISrvr_TimTimer();
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].kind, 0xFF);
    EXPECT_EQ(replies[0].payload, QByteArray("\xA0\x03\x00", 3));
    ASSERT_TRUE(WaitUntil([&] { return !pelvak.PollInFlight(); }));
}

// The datagram inside names station 3 in each case, so only the server's header can mark a reply
// as foreign. Without a header there is nothing to compare and the reply is accepted.
TEST_F(PviTest, RepliesWithAndWithoutHeaderAndForeignStations)
{
    struct Case {
        const char *name;
        bool withHeader;
        quint32 node, station;
        bool delivered;
    } cases[] = {
        {"header of our station", true, 7, 3, true},
        {"no header", false, 7, 3, true},
        {"header of another node", true, 8, 3, false},
        {"header of another station", true, 7, 4, false},
    };
    OpenVonta3();
    pvi.Call([](auto &, sim::Vonta3Device &v) { v.faults().lost = true; }); // replies are queued by hand
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        replies.clear();
        // A discarded foreign reply leaves its request unanswered, so the channel is cleared
        // before the next case sends.
        channel.Clear();
        Faults([&](sim::PviServer &s) { s.withHeader = c.withHeader; });
        ASSERT_TRUE(channel.Enqueue('E', "s"));
        const QByteArray payload = QByteArray("\xA8", 1) + ServicePayload("s");
        // Built after Enqueue, since the reply has to carry the sequence number of the request
        // just sent.
        const QByteArray reply = sim::DatagramReply(3, channel.PlcSequence(), payload);
        Faults([&](sim::PviServer &s) { s.QueueReply(reply, c.node, c.station, 5); });
        PollOnce();
        pelvak.PeriodQueryToPVISrvr_TimTimer();
        if (c.delivered) {
            ASSERT_EQ(replies.size(), 1);
            EXPECT_EQ(replies[0].payload, payload);
        } else {
            EXPECT_TRUE(replies.isEmpty());
            EXPECT_TRUE(TraceTexts().contains(QStringLiteral("Přijatá odpověď jiné stanice Pelvak zahozena.")));
        }
        // The delivering tick has started a new poll. It must end before the next case changes the
        // header setting and calls PollOnce, which would otherwise find a poll running and fail.
        ASSERT_TRUE(WaitUntil([&] { return !pelvak.PollInFlight(); }));
    }
}

// Nothing is queued, so the server answers with no data. That is a normal result: the tick is
// armed again, no reply is reported and the channel stays open.
TEST_F(PviTest, EmptyAnswerRearmsThePoll)
{
    OpenVonta3();
    PollOnce();
    EXPECT_EQ(Answered(), 1);
    EXPECT_TRUE(pelvak.PeriodQueryToPVISrvr_Tim.Enabled());
    pelvak.PeriodQueryToPVISrvr_TimTimer();
    EXPECT_TRUE(replies.isEmpty());
    EXPECT_TRUE(channel.IsOpen());
    ASSERT_TRUE(WaitUntil([&] { return !pelvak.PollInFlight(); }));
}

// A refused connection has its own error text, while a server that answers 0 and one that stays
// silent both count as Pelvak not reached.
TEST_F(PviTest, ServerThatCannotBeReachedLeavesTheChannelClosed)
{
    struct Case {
        const char *name;
        std::function<void(sim::PviServer &)> setup;
        QString error;
    } cases[] = {
        {"connection refused", [](sim::PviServer &s) { s.Stop(); }, TMyQueueExt::PviConnectFailedText()},
        {"Pelvak not reached", [](sim::PviServer &s) { s.faults().connectAnswer = "0"; },
         TMyQueueExt::PviPelvakFailedText()},
        {"no answer to the connect", [](sim::PviServer &s) { s.faults().silentConnect = true; },
         TMyQueueExt::PviPelvakFailedText()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim::PviServerThread local;
        ASSERT_TRUE(local.Listening());
        pelvak.SetPort(local.Port());
        // Short time-outs keep the silent case from holding up the test.
        pelvak.SetTimeouts(300, 300);
        // The fault has to be in place before SetChannel, because the connection is made inside
        // that call.
        local.Call([&](sim::PviServer &s, auto &) { c.setup(s); });
        messagePane.Clear();
        errorBoxes.clear();
        lost = 0;
        channel.SetChannel(TDeviceType::Vonta3, TCommType::Pelvak, true);
        EXPECT_FALSE(channel.IsOpen());
        EXPECT_FALSE(pelvak.IsOpen());
        EXPECT_FALSE(indicator.led);
        EXPECT_EQ(indicator.hint1, QStringLiteral("Komunikace s \"Pelvak\" není aktivní"));
        EXPECT_GE(lost, 1);
        // The list is compared whole: one failed opening must show one box, not one for each layer
        // that notices. The loss signal may come more than once, so lost has only a lower bound.
        EXPECT_EQ(errorBoxes, QStringList{c.error});
        EXPECT_FALSE(Messages().contains(kOpened));
        EXPECT_FALSE(pelvak.PeriodQueryToPVISrvr_Tim.Enabled());
        EXPECT_FALSE(channel.Enqueue('E', "s"));
    }
}

// Each fault is switched on after a good opening and a send, so the failure can only come from
// polling. The channel must then close within the wait limit, show one error box and deliver no
// partial data.
TEST_F(PviTest, FailedPollClosesTheChannelWithoutHanging)
{
    struct Case {
        const char *name;
        std::function<void(sim::PviServer &)> fault;
    } cases[] = {
        {"count not a number", [](sim::PviServer &s) { s.faults().countLine = "abc"; }},
        {"negative count", [](sim::PviServer &s) { s.faults().countLine = "-1"; }},
        {"huge count", [](sim::PviServer &s) { s.faults().countLine = "99999999"; }},
        {"fewer bytes than counted", [](sim::PviServer &s) { s.faults().shortBy = 3; }},
        {"drop after GetData", [](sim::PviServer &s) { s.faults().dropOnGetData = true; }},
        {"silent server", [](sim::PviServer &s) { s.faults().silentPolls = true; }},
        {"server gone", [](sim::PviServer &s) { s.Stop(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim::PviServerThread local;
        ASSERT_TRUE(local.Listening());
        pelvak.SetPort(local.Port());
        pelvak.SetTimeouts(1000, 300);
        errorBoxes.clear();
        messagePane.Clear();
        lost = 0;
        OpenVonta3();
        ASSERT_TRUE(channel.Enqueue('E', "s"));
        // The reply has to be waiting before the fault is set; cutting 3 bytes off an answer needs
        // an answer with data in it.
        ASSERT_TRUE(WaitUntil([&] { return Queued(local) == 1; }));
        local.Call([&](sim::PviServer &s, auto &) { c.fault(s); });
        // Here the timer itself drives the polls, so the failure takes the same path as in normal
        // running.
        pelvak.PeriodQueryToPVISrvr_Tim.SetInterval(10);
        pelvak.PeriodQueryToPVISrvr_Tim.Restart();
        ASSERT_TRUE(WaitUntil([&] { return !channel.IsOpen(); }, 5000));
        EXPECT_FALSE(pelvak.IsOpen());
        EXPECT_FALSE(indicator.led);
        EXPECT_GE(lost, 1);
        EXPECT_EQ(errorBoxes, QStringList{TMyQueueExt::PviPollFailedText()});
        EXPECT_TRUE(Messages().contains(kClosed));
        EXPECT_TRUE(replies.isEmpty());
        // The local server is destroyed at the end of this pass, so the poll must have ended by
        // then.
        ASSERT_TRUE(WaitUntil([&] { return !pelvak.PollInFlight(); }));
        // With 10 left in place, the next case would poll as soon as it opened and could fetch the
        // reply before the test saw it queued.
        pelvak.PeriodQueryToPVISrvr_Tim.SetInterval(60000);
    }
}

TEST_F(PviTest, SendsDuringASlowPollNeverStartASecondPoll)
{
    // The times are chosen to overlap: an answer takes 250 ms, the tick fires after 20 ms and a
    // send comes every 100 ms, so sends that start the tick again fall inside a running poll.
    Faults([](sim::PviServer &s) { s.faults().answerDelayMs = 250; });
    OpenVonta3();
    pelvak.PeriodQueryToPVISrvr_Tim.SetInterval(20);
    pelvak.PeriodQueryToPVISrvr_Tim.Restart();
    QTimer sender;
    int sent = 0;
    QObject::connect(&sender, &QTimer::timeout, [&] {
        // Straight to the transport: each send starts the tick again.
        pelvak.Write(sim::DatagramRequest(3, 0xFF, quint8(++sent), QByteArray("\xA8s", 2)));
    });
    sender.start(100);
    ASSERT_TRUE(WaitUntil([&] { return Answered() >= 4; }, 10000));
    sender.stop();
    EXPECT_EQ(MaxPending(), 1);
    // Four answers one after another take at least 4 x 250 = 1000 ms, enough for about 10 sends at
    // 100 ms; 8 leaves room for timer delays.
    EXPECT_GE(sent, 8);
    EXPECT_TRUE(channel.IsOpen());
    // Closing keeps further polls from starting, so the wait below is for the last one only.
    channel.SetChannel(TDeviceType::Vonta3, TCommType::Pelvak, false);
    ASSERT_TRUE(WaitUntil([&] { return !pelvak.PollInFlight(); }));
}

TEST_F(PviTest, FailedPollOfAnOldChannelLeavesTheNewOneOpen)
{
    pelvak.SetTimeouts(1000, 300);
    Faults([](sim::PviServer &s) { s.faults().silentPolls = true; });
    OpenVonta3();
    pelvak.PeriodQueryToPVISrvr_TimTimer(); // a poll that will fail
    // The server must have received the request while it is still silent. Otherwise turning
    // silence off below could let this poll succeed, and nothing would fail.
    ASSERT_TRUE(WaitUntil([&] { return PollRequests() == 1; }));
    channel.SetChannel(TDeviceType::Vonta3, TCommType::Pelvak, false);
    Faults([](sim::PviServer &s) { s.faults().silentPolls = false; });
    OpenVonta3();
    pelvak.PeriodQueryToPVISrvr_TimTimer(); // the old poll still runs: none is started
    // The limit of one running poll holds across channels: reopening does not allow a second one
    // beside the old.
    EXPECT_EQ(pelvak.PollsStarted(), 1);
    pelvak.PeriodQueryToPVISrvr_Tim.SetInterval(10);
    // The old poll got no answer, so an answered poll can only belong to the new channel. This
    // also shows that the old failure frees the way for new polls without closing the channel or
    // showing an error box.
    ASSERT_TRUE(WaitUntil([&] { return Answered() >= 1; }, 5000)) << "the new channel polls on";
    EXPECT_TRUE(channel.IsOpen());
    EXPECT_TRUE(errorBoxes.isEmpty());
    EXPECT_EQ(MaxPending(), 1);
    channel.SetChannel(TDeviceType::Vonta3, TCommType::Pelvak, false);
    ASSERT_TRUE(WaitUntil([&] { return !pelvak.PollInFlight(); }));
}

// The tick interval is still 60000 and no tick is called by hand, so the closing comes from the
// send connection alone. It is reported with the same text as a failed poll.
TEST_F(PviTest, DroppedSendConnectionClosesTheChannel)
{
    OpenVonta3();
    Faults([](sim::PviServer &s) { s.faults().dropSendConnection = true; });
    ASSERT_TRUE(channel.Enqueue('E', "s"));
    ASSERT_TRUE(WaitUntil([&] { return !channel.IsOpen(); }));
    EXPECT_EQ(errorBoxes, QStringList{TMyQueueExt::PviPollFailedText()});
    EXPECT_TRUE(Messages().contains(kClosed));
}

// The QueueExt object of the MobrPlc server, which itself speaks PVI.
class QueueExtObjectTest : public PviTest {
protected:
    QueueExtObjectTest()
    {
        pelvak.SetUseTcp(false);
        // The factory returns a unique_ptr, so the object belongs to the transport, which can
        // create a fresh one when it opens.
        pelvak.SetFactory([](const QString &machine, quint16 port, int timeoutMs) {
            return std::unique_ptr<IQueueExt>(new QueueExt(machine, port, timeoutMs));
        });
    }
};

TEST_F(QueueExtObjectTest, RequestAndReplyThroughTheObject)
{
    // Queued before the channel opens: a reply left from an earlier session must not be taken as
    // the answer to the first new request.
    Faults([](sim::PviServer &s) { s.QueueReply(QByteArray("stale"), 7, 3, 5); });
    OpenVonta3();
    EXPECT_EQ(Queued(), 0) << "a reply waiting from before is dropped";
    ASSERT_TRUE(channel.Enqueue('E', "seg"));
    // No tick is called here; in this mode QueueExt_CheckTimer looks for the reply, so waiting is
    // enough.
    ASSERT_TRUE(WaitUntil([&] { return replies.size() == 1; }));
    EXPECT_EQ(replies[0].kind, 0xCD);
    EXPECT_EQ(replies[0].payload, QByteArray("\xA8", 1) + ServicePayload("seg"));
    EXPECT_EQ(Packets().first().node, 7u);
    EXPECT_FALSE(pelvak.QueueExt_CheckTimer.Enabled()) << "the reply check stops at a reply";
}

TEST_F(QueueExtObjectTest, HeaderOnlyReplyYieldsNothing)
{
    OpenVonta3();
    // The device is kept from answering, so the empty frame queued below is the only reply the
    // check can find.
    pvi.Call([](auto &, sim::Vonta3Device &v) { v.faults().lost = true; });
    ASSERT_TRUE(channel.Enqueue('E', "s"));
    ASSERT_TRUE(WaitUntil([&] { return Packets().size() == 1; }));
    Faults([](sim::PviServer &s) { s.QueueReply(QByteArray(), 7, 3, 5); });
    // An empty queue shows that the reply was fetched, and the stopped timer that it was handled.
    // Checking replies before both hold could pass just because nothing had happened yet.
    ASSERT_TRUE(WaitUntil([&] { return Queued() == 0 && !pelvak.QueueExt_CheckTimer.Enabled(); }));
    EXPECT_TRUE(replies.isEmpty());
}

TEST_F(QueueExtObjectTest, UnregisteredServerIsNoOpenChannel)
{
    TempProgramDir dir; // an empty registry
    // Overrides the factory set by the fixture with the one that depends on the registration, so
    // creating the object fails before any server is contacted.
    pelvak.SetFactory([](const QString &machine, quint16 port, int timeoutMs) {
        return MobrPlc_CreateQueueExt(machine, port, timeoutMs);
    });
    channel.SetChannel(TDeviceType::Vonta3, TCommType::Pelvak, true);
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_FALSE(Messages().contains(kOpened));
    ASSERT_EQ(errorBoxes.size(), 1);
    // Only the fixed beginning is compared, because the reason for the failure follows it.
    EXPECT_TRUE(errorBoxes[0].startsWith(QStringLiteral("Nepodařilo se připojit ke komunikačnímu serveru: ")))
        << errorBoxes[0].toStdString();
}

TEST(PviCodec, CountLinesAndCommands)
{
    struct Case {
        QByteArray line;
        std::optional<int> count;
    } cases[] = {
        {"0", 0}, {"12", 12}, {" 5 ", 5}, {"65555", 65555}, {"65556", std::nullopt}, {"-1", std::nullopt},
        {"abc", std::nullopt}, {"", std::nullopt}, {"99999999", std::nullopt}, {"1e3", std::nullopt},
        {"+4", std::nullopt}, {"0000000012", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pvi::ParseCount(c.line), c.count) << c.line.constData();
    // TakeLine removes the line and its line end from the buffer. The remaining text has no line
    // end yet, so the second call returns nothing and leaves it for more bytes to arrive.
    QByteArray buffer("1\r\nrest");
    EXPECT_EQ(pvi::TakeLine(buffer), QByteArray("1"));
    EXPECT_EQ(buffer, QByteArray("rest"));
    EXPECT_FALSE(pvi::TakeLine(buffer));
    EXPECT_TRUE(pvi::ConnectAccepted("1"));
    EXPECT_FALSE(pvi::ConnectAccepted("0"));
    // The whole line must be 1; a line that merely begins with it is refused.
    EXPECT_FALSE(pvi::ConnectAccepted("11"));
    // The length line gives the size of the data, 2 for AB, and no line end follows the data, so a
    // reader must count bytes to find its end.
    EXPECT_EQ(pvi::SendDataCommand("AB"), QByteArray("SendData\r\n2\r\nAB"));
}

} // namespace
