// The status request and period as a table, presence and dispatch rules, and
// the device change end to end against the simulated Vonta3.
#include "manager/core/devices/StatusQuery.h"
#include "tests/manager/core/devices/DevicesFixture.h"
#include "platform/ini/IniFile.h"

#include "tests/sim/carrier/Carrier.h"

#include <QStandardItemModel>

namespace {

using kavor::test::DevicesFixture;
using kavor::test::Eventually;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// Each row names just the inputs that differ from the defaults. On a serial line the period falls
// from 1200 to 300 ms when a test or calibration window adds its codes while the kernel runs; the
// QOX01 status window alone adds a byte but stays at 1200. Pelvak rows keep 500 ms, or the
// configured period, even with codes added.
TEST(StatusQuery, Table)
{
    // With these codes the expected request is "seg" followed by them, in hex 73 65 67 13 14 3D.
    const QByteArray codes("\x13\x14=", 3);
    struct Row {
        const char *name;
        TStatusQueryInput in;
        // The kind goes with the family: 'E' for Vonta3, 0xFF for Mobr3 and 'F' for QOX01. The
        // reply tests below pass the same values back in.
        quint8 kind;
        // The GSM request is separate from the main one. It is a single backslash when GSM
        // information is supported and a GSM node exists, and stays empty if the node is missing.
        QByteArray request, gsm;
        int period;
    } rows[] = {
        {"Vonta3 idle", {}, 'E', "seg", "", 1200},
        {"Vonta3 test open, kernel stopped",
         {.family = TDeviceType::Vonta3, .kernelRunning = false, .testOrCalibOpen = true, .testQueryCodes = codes},
         'E', "seg", "", 1200},
        {"Vonta3 test open, kernel runs",
         {.family = TDeviceType::Vonta3, .kernelRunning = true, .testOrCalibOpen = true, .testQueryCodes = codes},
         'E', QByteArray("seg") + codes, "", 300},
        {"Vonta3 test open without codes",
         {.family = TDeviceType::Vonta3, .kernelRunning = true, .testOrCalibOpen = true}, 'E', "seg", "", 1200},
        {"Vonta3 module calibration",
         {.family = TDeviceType::Vonta3, .kernelRunning = true, .moduleCalibOpen = true, .moduleQueryCodes = "S"},
         'E', "segS", "", 300},
        {"test window wins over module calibration",
         {.family = TDeviceType::Vonta3, .kernelRunning = true, .testOrCalibOpen = true, .testQueryCodes = "Q",
          .moduleCalibOpen = true, .moduleQueryCodes = "S"},
         'E', "segQ", "", 300},
        {"Vonta3 GSM", {.gsmInfoSupported = true, .hasGsmNode = true}, 'E', "seg", "\\", 1200},
        {"Vonta3 GSM without node", {.gsmInfoSupported = true}, 'E', "seg", "", 1200},
        {"Vonta3 over Pelvak",
         {.family = TDeviceType::Vonta3, .comm = TCommType::Pelvak, .kernelRunning = true, .testOrCalibOpen = true,
          .testQueryCodes = codes},
         'E', QByteArray("seg") + codes, "", 500},
        {"Vonta3 over Pelvak, setting", {.comm = TCommType::Pelvak, .pelvakPeriodMs = 750}, 'E', "seg", "", 750},
        {"Mobr3", {.family = TDeviceType::Mobr3}, 0xFF, "\xA0\x03", "", 1200},
        {"Mobr3 over Pelvak", {.family = TDeviceType::Mobr3, .comm = TCommType::Pelvak}, 0xFF, "\xA0\x03", "", 500},
        {"QOX01 idle", {.family = TDeviceType::QOX01}, 'F', "\x80\x60\xFF", "", 1200},
        {"QOX01 test window, kernel runs",
         {.family = TDeviceType::QOX01, .kernelRunning = true, .qoxTestOpen = true}, 'F',
         QByteArray("\x80\x60\xFF\x80\x54\x56\xFF\x36\x80\x12\x14\x16\x22\x24\x34\x42\xFF", 17), "", 300},
        {"QOX01 calibration, actual data, status",
         {.family = TDeviceType::QOX01, .kernelRunning = true, .qoxCalibOpen = true, .qoxActDataOpen = true,
          .qoxStatusOpen = true},
         'F', QByteArray("\x80\x60\xFF\x80\x54\x56\xFF\x36\x80\x24\xFF\x30\x37", 13), "", 300},
        {"QOX01 status only", {.family = TDeviceType::QOX01, .kernelRunning = true, .qoxStatusOpen = true}, 'F',
         QByteArray("\x80\x60\xFF\x80\x54\x56\xFF\x37", 8), "", 1200},
    };
    for (const Row &r : rows) {
        const TStatusQuery q = ComposeStatusQuery(r.in);
        EXPECT_EQ(q.kind, r.kind) << r.name;
        // Compared as hex so that a mismatch in unprintable bytes can be read in the test output.
        EXPECT_EQ(q.request.toHex(), r.request.toHex()) << r.name;
        EXPECT_EQ(q.gsmRequest, r.gsm) << r.name;
        EXPECT_EQ(q.periodMs, r.period) << r.name;
    }
}

#pragma GCC diagnostic pop

TEST_F(DevicesFixture, ChannelClosedQueriesNothingAtOneSecond)
{
    // Starts from a value other than 1000, so the check below proves that the handler itself
    // changed the interval.
    devices.COM_PeriodQuery.SetInterval(50);
    devices.COM_PeriodQuery.Start();
    // Called directly instead of waiting for a tick, which makes the result independent of timing.
    devices.COM_PeriodQueryTimer();
    EXPECT_EQ(devices.COM_PeriodQuery.Interval(), 1000);
    EXPECT_TRUE(devices.COM_PeriodQuery.Enabled()) << "the timer keeps running";
    // An idle channel shows that no request was queued for a line that is not open.
    EXPECT_TRUE(devices.Channel().IsIdle());
}

TEST_F(DevicesFixture, Qox01PresenceByTheSecondByte)
{
    // Selects the family without opening the port, so the replies fed in below are the only ones.
    devices.Channel().SetChannel(TDeviceType::QOX01, TCommType::Serial, false);
    struct Row {
        // The literals are split because "\x01F" would be read as the single byte 0x1F. A second
        // byte of 'F' or 'E' means absent, and a one-byte reply counts as present, so the length
        // matters before the second byte is looked at.
        QByteArray payload;
        bool present;
    } rows[] = {{"\x01" "F", false}, {"\x01" "E", false}, {"\x01", true}, {"\x01" "A", true}};
    for (const Row &r : rows) {
        // Reset for each row, so that a true result can come only from the reply just fed in and
        // not from the row before.
        devices.Qox01().SetPresent(false);
        devices.ChannelReply('F', r.payload);
        EXPECT_EQ(devices.Qox01().IsPresent(), r.present) << r.payload.toHex().constData();
    }
}

// DeviceReply has to contain the exception, hand it to OnDecoderException and still leave the flag
// clear and the query enabled. Otherwise one bad reply could end the polling.
TEST_F(DevicesFixture, ThrowingDecoderClearsTheDecodingFlag)
{
    devices.Channel().SetChannel(TDeviceType::Mobr3, TCommType::Serial, false);
    bool sawFlag = false;
    devices.DecodeMobr3Reply = [&](const QByteArray &) {
        // Sampled while decoding is under way. Without it the final check would also pass if the
        // flag had never been set.
        sawFlag = devices.Flags().Decoding();
        throw std::runtime_error("decoder fault");
    };
    std::exception_ptr caught;
    devices.OnDecoderException = [&](std::exception_ptr e) { caught = e; };
    devices.DeviceReply(0xFF, "x");
    EXPECT_TRUE(sawFlag);
    EXPECT_FALSE(devices.Flags().Decoding());
    EXPECT_TRUE(caught);
    EXPECT_TRUE(devices.COM_PeriodQuery.Enabled());
}

// A reply can be handled while the handling of an earlier one is still waiting. The end of the
// inner scope must not announce that decoding is over while the outer one goes on.
TEST(DecodingScope, NestedScopesKeepTheOuterFlag)
{
    TDeviceFlags flags;
    {
        TDeviceFlags::TDecodingScope outer(flags);
        {
            TDeviceFlags::TDecodingScope inner(flags);
        }
        EXPECT_TRUE(flags.Decoding());
    }
    EXPECT_FALSE(flags.Decoding());
}

TEST_F(DevicesFixture, FoundIdentifiedAndShownPresent)
{
    OpenAndIdentify();
    TVonta3 &v = devices.Vonta3();
    EXPECT_TRUE(v.IsPresent());
    EXPECT_TRUE(devices.IsDevicePresent());
    EXPECT_EQ(devices.GetDeviceName(), "VONTA3");
    EXPECT_EQ(v.Identification().KernelVersion, "2.10");
    EXPECT_TRUE(v.KernelRunning());
    EXPECT_TRUE(v.Informations().Supported);
    ASSERT_NE(v.TempProject(), nullptr);
    // The whole text is compared, port path and accents included, so rewording the message in the
    // program means changing it here too.
    EXPECT_TRUE(Logged("Na portu " + pty->SlavePath() + " bylo detekováno nové zařízení ..."));
    const QList<QByteArray> sent = RequestPayloads();
    // Only presence is checked, not position, because periodic queries may fall between the
    // requests of the sequence.
    EXPECT_TRUE(sent.contains("se"));
    EXPECT_TRUE(sent.contains(QByteArray("o\x0E\x01", 3)));
    // The length is given because the payload ends in zero bytes. Built from the plain literal,
    // the array would stop after "y\x0E".
    EXPECT_TRUE(sent.contains(QByteArray("y\x0E\x00\x00", 4)));
    // This request may still be to come when the sequence reports its end, so it is waited for,
    // unlike the ones above.
    EXPECT_TRUE(Eventually([&] { return RequestPayloads().contains("X"); })) << "the module list while the kernel runs";
    EXPECT_TRUE(view.calls.contains("ShowWaitDialog(Čeká se na identifikaci zařízení ...)"));
    EXPECT_TRUE(view.calls.contains("ShowInformations"));
    EXPECT_TRUE(view.mainEnabled);
    EXPECT_FALSE(view.waitVisible);
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
}

// A device that sends every reply twice in one piece: the found sequence
// waits for the identification inside the handling of the first reply, with
// the copy still to come; the copy answers nothing, the next requests go out
// from that wait, and the device is identified, its blocks read, and polled.
TEST_F(DevicesFixture, EveryReplyTwiceIsFoundIdentifiedAndPolled)
{
    // The fault is set anew on each request, which keeps the doubling going for the whole run and
    // not just for the first reply.
    QObject::connect(&vonta, &sim::Device::RequestReceived, &vonta, [&](int) { vonta.faults().duplicateReplies = 1; });
    OpenAndIdentify();
    EXPECT_TRUE(devices.Vonta3().IsPresent());
    EXPECT_EQ(devices.GetDeviceName(), "VONTA3");
    EXPECT_TRUE(devices.Vonta3().Informations().Supported);
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
    const int before = vonta.RequestCount();
    // Asks for at least three further requests, for example 13 after 10, so that one already under
    // way cannot pass for continued polling.
    ASSERT_TRUE(Eventually([&] { return vonta.RequestCount() > before + 2; })) << "the periodic query stopped";
    EXPECT_TRUE(devices.Vonta3().IsPresent());
}

// The loss has to undo what identification built up: the temporary project, the kernel state, the
// device name and any queued requests. The query must outlive it, since that is how the device is
// found again.
TEST_F(DevicesFixture, SilentDeviceIsLost)
{
    OpenAndIdentify();
    // Cleared so that the view calls checked below stem from the loss and not from the first
    // identification.
    view.calls.clear();
    vonta.faults().lost = true;
    ASSERT_TRUE(Eventually([&] { return !devices.Vonta3().IsPresent(); }, 20000));
    EXPECT_TRUE(Logged("Na portu " + pty->SlavePath() + " bylo ztraceno spojení se zařízením. VONTA3"));
    EXPECT_TRUE(devices.Channel().IsIdle()) << "requests emptied";
    EXPECT_EQ(devices.Vonta3().TempProject(), nullptr);
    EXPECT_FALSE(devices.Vonta3().KernelRunning());
    EXPECT_TRUE(view.calls.contains("CloseDeviceForms"));
    EXPECT_TRUE(view.calls.contains("Switch(0)"));
    EXPECT_TRUE(view.calls.contains("CloseLostDeviceWindows"));
    EXPECT_TRUE(view.mainEnabled);
    EXPECT_EQ(devices.Vonta3().Informations().DeviceName, "Neznámý VONTA03");

    // It comes back: found and identified again.
    vonta.faults().lost = false;
    // The first identification has already raised the counter, so the return is recognised by
    // growth over this value.
    const int before = finished;
    ASSERT_TRUE(Eventually([&] { return finished > before; }, 20000));
    EXPECT_TRUE(lastIdentified);
}

// The device answers status queries but never identifies itself, so the sequence has to end on its
// own deadline. That must unlock the main window and hide the wait dialog while the device still
// counts as present.
TEST_F(DevicesFixture, NeverIdentifyingEndsAtTheDeadline)
{
    vonta.withholdIdentification = true;
    Open();
    // Allows more time than the other tests because the program's own deadline has to run out
    // within it.
    ASSERT_TRUE(Eventually([this] { return finished > 0; }, 30000));
    EXPECT_FALSE(lastIdentified);
    EXPECT_TRUE(view.mainEnabled);
    EXPECT_FALSE(view.waitVisible);
    EXPECT_TRUE(devices.Vonta3().IsPresent()) << "it still answers the status query";
    EXPECT_TRUE(errorBoxes.contains("Zařízení neodpovědělo na žádost o identifikaci."));
    EXPECT_FALSE(RequestPayloads().contains(QByteArray("o\x0E\x01", 3))) << "the sequence stops";
}

// The wait also watches whether its dialog is still visible. Once the dialog is gone the sequence
// must finish and enable the main window again, although no identification has come.
TEST_F(DevicesFixture, ClosedWaitDialogEndsTheIdentificationWait)
{
    vonta.withholdIdentification = true;
    view.closeWaitDialogAtOnce = true;
    Open();
    ASSERT_TRUE(Eventually([this] { return finished > 0; }, 10000));
    EXPECT_TRUE(view.mainEnabled);
}

TEST_F(DevicesFixture, LostDuringTheIdentificationWait)
{
    // Without this the identification could arrive before the loss takes effect, and the wait
    // under test would already be over.
    vonta.withholdIdentification = true;
    // The device falls silent while the sequence waits for its identification.
    view.onShowWait = [this] { vonta.faults().lost = true; };
    Open();
    ASSERT_TRUE(Eventually([this] { return finished > 0; }, 20000));
    EXPECT_FALSE(lastIdentified);
    EXPECT_FALSE(devices.Vonta3().IsPresent());
    EXPECT_TRUE(view.mainEnabled);
    EXPECT_FALSE(RequestPayloads().contains(QByteArray("o\x0E\x01", 3))) << "no information request after the loss";
    // The loss ends the wait before the deadline does, so the user must not also be told that the
    // identification went unanswered.
    EXPECT_FALSE(errorBoxes.contains("Zařízení neodpovědělo na žádost o identifikaci."));
}

TEST_F(DevicesFixture, InformationBlockNotSupported)
{
    // Set before opening, because the block is requested during the found sequence.
    vonta.informationSupported = false;
    OpenAndIdentify();
    EXPECT_FALSE(devices.Vonta3().Informations().Supported);
    // A refusal settles the request just as an answer does. If it stayed pending, a later refusal
    // could be mistaken for the reply to it.
    EXPECT_FALSE(devices.Vonta3().InformationRequestPending());
    EXPECT_TRUE(errorBoxes.isEmpty()) << "the refusal of a pending request is not logged";
}

TEST_F(DevicesFixture, TestWindowCodesRideOnTheQuery)
{
    view.testOpen = true;
    // Appended to "seg", these two bytes give the five-byte request awaited below: 's', 'e', 'g',
    // 0x13, 'Q'.
    view.testCodes = QByteArray("\x13Q", 2);
    OpenAndIdentify();
    ASSERT_TRUE(Eventually([&] { return RequestPayloads().contains(QByteArray("seg\x13Q", 5)); }));
    // The new period is set on a query tick, so it is waited for. The value 300 is the table's
    // result for an open test window with a running kernel.
    EXPECT_TRUE(Eventually([&] { return devices.COM_PeriodQuery.Interval() == 300; }));
    EXPECT_FALSE(view.noKernelPanel);
}

} // namespace

namespace {

TEST_F(DevicesFixture, TemporaryProjectHangsUnderTheDeviceNode)
{
    QStandardItemModel tree;
    // The tree is attached before the device is found, so that the temporary project has a node to
    // hang under when it is created.
    QStandardItem *node = devices.AttachTree(&tree);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(tree.item(0), node);
    EXPECT_EQ(node->text(), "Připojené zařízení");
    OpenAndIdentify();
    ASSERT_EQ(node->rowCount(), 1);
    ASSERT_NE(devices.Vonta3().TempProject(), nullptr);
    EXPECT_EQ(devices.Vonta3().TempProject()->Name(), "Neznámý VONTA03") << "named before the block is read";
    EXPECT_TRUE(devices.Vonta3().TempProject()->ConfigFile().endsWith("$CFG$.TMP"));
    TIniFile pr3(TVonta3::TempProjectFile());
    // The default of -1 tells a missing key from a stored 0, so this also proves that the project
    // file was written.
    EXPECT_EQ(pr3.ReadInteger("General", "DeviceType", -1), 0);

    vonta.faults().lost = true;
    ASSERT_TRUE(Eventually([&] { return !devices.Vonta3().IsPresent(); }, 20000));
    // Losing the device removes the project's row but leaves the device node itself, ready for the
    // next one.
    EXPECT_EQ(node->rowCount(), 0);
}

TEST(StripControlCharacters, DeviceNamesBecomeOneIniValue)
{
    // Control characters are dropped without a space in their place: CR, LF, tab and 0x7F go, and
    // 12 characters become 8. A line break left in would cut the ini value short.
    EXPECT_EQ(StripControlCharacters(QStringLiteral("Sta\r\nnice\t1\x7f")), "Stanice1");
    // Letters outside ASCII must survive, so the filter cannot simply keep the range from 0x20 to
    // 0x7E.
    EXPECT_EQ(StripControlCharacters(QStringLiteral("Čerpadlo Žďár")), "Čerpadlo Žďár");
}

} // namespace

namespace {

// Over Pelvak: service requests travel wrapped in datagrams, the information
// block is taken as supported without asking, and the query runs at the
// [Comm] "PeriodQuery" period.
TEST(DevicesOverPelvak, FoundWithoutTheInformationRequest)
{
    kavor::test::TempProgramDir dir;
    TMemoryLogPane messages, trace;
    TLog log(&messages, &trace);
    log.SetTraceFile({});
    log.SetErrorBox([](const QString &) {});
    sim::Vonta3Device vonta;
    // Stands between TDevices and the simulated device, and is passed as the second link below in
    // place of a serial port.
    sim::Carrier pelvak(&vonta, QStringLiteral("Pelvak"), sim::Carrier::Mode::Packets);
    TReplyGatherer gatherer(&log);
    TDevices devices({nullptr, &pelvak, nullptr}, &log, &gatherer, nullptr);
    kavor::test::RecordingView view;
    devices.SetView(&view);
    // Differs from the 500 ms that the table shows without a setting, so seeing 700 later proves
    // that this callback was consulted.
    devices.PelvakPeriodMs = [] { return 700; };
    int finished = 0;
    bool identified = false;
    QObject::connect(&devices, &TDevices::DeviceChangeFinished, [&](bool ok) {
        ++finished;
        identified = ok;
    });
    devices.Channel().SetReplyTimeout(500);
    devices.Channel().SetChannel(TDeviceType::Vonta3, TCommType::Pelvak, true);
    ASSERT_TRUE(devices.Channel().IsOpen());
    devices.COM_PeriodQuery.SetInterval(50);
    devices.COM_PeriodQuery.Start();
    ASSERT_TRUE(Eventually([&] { return finished > 0; }, 20000));
    EXPECT_TRUE(identified);
    EXPECT_TRUE(devices.Vonta3().Informations().Supported);
    for (const sim::Request &r : vonta.Received()) {
        EXPECT_EQ(r.kind, sim::Request::Kind::Datagram);
        // Here the information request would carry 0xA8 in front of the three bytes used on the
        // serial line. Looking for those three alone would never match, and the check would prove
        // nothing.
        EXPECT_NE(r.payload, QByteArray("\xA8o\x0E\x01", 4)) << "no information request over Pelvak";
    }
    EXPECT_EQ(devices.GetDeviceName(), "VONTA3");
    EXPECT_TRUE(Eventually([&] { return devices.COM_PeriodQuery.Interval() == 700; }));
    // The view and the locals captured by the signal handler are destroyed before devices. As in
    // the fixture's destructor, the timer is stopped and the channel closed first, so that nothing
    // calls into them afterwards.
    devices.COM_PeriodQuery.Tag = 1;
    devices.COM_PeriodQuery.Stop();
    devices.Channel().SetChannel(TDeviceType::Vonta3, TCommType::Pelvak, false);
}

} // namespace
