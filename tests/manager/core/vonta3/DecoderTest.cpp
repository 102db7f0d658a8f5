// The reply decoder: one row per record code with the sink calls it makes,
// the model fields it sets, the error records, the identification with the
// version lists, the GSM record, and truncated payloads.
#include "manager/core/log/Log.h"
#include "manager/core/vonta3/Vonta3Decoder.h"
#include "manager/core/vonta3/Vonta3Model.h"
#include "manager/core/vonta3/Vonta3VersionLists.h"
#include "platform/ini/IniFile.h"
#include "tests/manager/core/vonta3/Recorders.h"
#include "tests/support/TempProgramDir.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using kavor::test::RecordingChannel;
using kavor::test::RecordingDisplays;

// Takes ints so that values above 127, such as 0xA5, need no cast at the call; each is cut to one
// byte. Zero bytes are kept, where a plain string literal would end at the first one.
QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out += char(b);
    return out;
}

// Runs the real decoder, model and version lists against recorders: what the decoder shows lands
// in displays.calls, what it sends in channel.calls, and what it logs in the trace pane or in
// errors. The members are built in the order they are declared, and the later ones take
// references, pointers or paths from the earlier ones, so moving one above something it uses
// breaks the set-up.
class Decoder : public ::testing::Test {
protected:
    Decoder()
    {
        log.SetTraceFile({});
        log.CommOn();
        log.SetErrorBox([this](const QString &t) { errors.append(t); });
        // One recorder fills six of the seven sink slots, so calls to different sinks come out as
        // a single list in the order they were made. The tests rely on that order. The last slot
        // holds the real version lists.
        decoder.Targets = {&displays, &displays, &displays, &displays, &displays, &displays, &versions};
        model.SetPresent(true);
        // Drops whatever the set-up itself sent, so that a test sees only its own channel calls.
        channel.calls.clear();
    }
    QStringList Trace() const
    {
        QStringList out;
        // Cuts the first 15 characters of a pane line, so that the expected texts can begin at the
        // source tag, for example "SrvVnt3Dtg> ".
        for (const QString &l : tracePane.Lines())
            out.append(l.mid(15));
        return out;
    }
    // Only the two recordings are emptied before a payload is decoded. The model, the version
    // lists and the panes keep their state, so a test that decodes several payloads sees what the
    // earlier ones left behind. The kind selects the route: 'E' goes straight to the records,
    // while 0xCD is also used for debugger data.
    void Decode(const QByteArray &payload, quint8 kind = 'E')
    {
        displays.calls.clear();
        channel.calls.clear();
        decoder.DecodeVonta3Reply(payload, kind);
    }

    kavor::test::TempProgramDir dir;
    TMemoryLogPane messagePane, tracePane;
    TLog log{&messagePane, &tracePane};
    QStringList errors;
    RecordingChannel channel;
    TVonta3 model{channel, &log};
    RecordingDisplays displays;
    TVonta3VersionLists versions{dir.programFile("Krnl.INI"), dir.programFile("Boot.INI")};
    TVonta3ReplyDecoder decoder{model, channel, &log};
};

// Numbers of two bytes come high byte first: 0x12 0x34 is 0x1234, or 4660. The analog input number
// is the code less 0x13, so 0x18 is input 5. The IDK code is the sum of its three bytes, 1 + 2 +
// 250 = 253, and a sum of zero makes no call. A switch is on only for the character '1', which is
// why "<x" gives 0. Several records may follow one another in one payload, as in "Q1R0".
TEST_F(Decoder, RecordTable)
{
    struct Row {
        const char *name;
        QByteArray payload;
        QStringList calls;
        // Empty unless a row names it, so every other row also proves that its record makes the
        // decoder send nothing.
        QStringList channelCalls = {};
    } rows[] = {
        {"binary inputs", B({0x11, 0xA5, 0x0F}), {"BinaryInputs(a50f)"}},
        {"analog input 0", B({0x13, 0x12, 0x34}), {"AnalogInput(0,4660)", "InputRaw(0,4660)"}},
        {"analog input 5", B({0x18, 0xFF, 0xFF}), {"AnalogInput(5,65535)", "InputRaw(5,65535)"}},
        {"PI supply", B({'/', 0x05}),
         {"Lamp(LED_PI1_1V,1)", "Lamp(LED_PI1_2V,0)", "Lamp(LED_PI0_1V,1)", "Lamp(LED_PI0_2V,0)"}},
        {"IDK code", B({'6', 1, 2, 250}), {"IdkCode(253)"}},
        {"IDK code zero", B({'6', 0, 0, 0}), {}},
        {"time", QByteArray("712:30:45"), {"Time(12:30:45)"}},
        {"date", QByteArray("821.12.26"), {"Date(21.12.26)"}},
        {"check boxes", QByteArray("91:0;1<x"),
         {"Check(BI_Power,1)", "Check(AI_Power,0)", "Check(IDK_Power,1)", "Check(IDK_Led,0)"}},
        {"LEDs", QByteArray("=1A1E0"), {"Led(LED_RUN,0,1)", "Led(LED_C0_RTS,1,1)", "Led(LED_C1_CTS,1,0)"}},
        {"analog output 1", B({'G', 0x01, 0x00}), {"AnalogOutput(1,256)", "OutputRaw(1,256)"}},
        {"binary outputs", B({'H', 0x81}), {"BinaryOutputs(129)"}},
        {"calibrated", QByteArray("N1"), {"CalibStat(1)"}},
        {"jumpers", QByteArray("Q1R0"), {"Visible(J1,1)", "Visible(J2,0)"}},
        {"J3", QByteArray("S1"), {"Visible(J3,1)", "AoJ3(0)", "J3Answer(49)"}},
        {"switches", QByteArray("T1U0"), {"Visible(SW0,1)", "Visible(SW1,0)"}},
        {"acknowledgements", QByteArray("V1[1f1i1r1Y"), {}},
        {"module list", QByteArray("X") + QByteArray(15, '\x07'),
         {"ModuleList(070707070707070707070707070707)", "ModuleList(070707070707070707070707070707)"}},
        {"module data", QByteArray("Z") + QByteArray(34, '\x01'),
         {"ModuleData(" + QString("01").repeated(34) + ")", "ModuleChannels(" + QString("01").repeated(34) + ")"}},
        {"module refresh", QByteArray("]1"), {}, {"Enqueue(E,58)"}},
    };
    // The lists are compared whole, so an extra call, a missing one or a changed order fails the
    // row.
    for (const Row &r : rows) {
        Decode(r.payload);
        EXPECT_EQ(displays.calls, r.calls) << r.name;
        EXPECT_EQ(channel.calls, r.channelCalls) << r.name;
    }
}

// The same "N1" makes the call CalibStat(1) in the record table; here the held state of the
// display suppresses it.
TEST_F(Decoder, CalibStatHeldWhileItsTimerTagIsSet)
{
    displays.calibHeld = true;
    Decode("N1");
    EXPECT_TRUE(displays.calls.isEmpty());
}

// In the last byte, 0x20, only bit 32 is set. The lamps for 128, 64, 32, 4 and 2 show the inverse
// of their bit: 32 is set and gives 0, the others are clear and give 1. The lamp for bit 1 is not
// inverted, so its clear bit gives 0.
TEST_F(Decoder, StatusRecordWorkedExample)
{
    Decode(B({'g', 0, 0, 0, 0x20}));
    EXPECT_TRUE(model.PlcRunning());
    EXPECT_FALSE(model.PlcLoaded());
    EXPECT_TRUE(model.PlcStatusAnswered());
    EXPECT_TRUE(displays.calls.contains("Stat(StatLED_St4_32,0)"));
    for (const char *on : {"StatLED_St4_128", "StatLED_St4_64", "StatLED_St4_4", "StatLED_St4_2"})
        EXPECT_TRUE(displays.calls.contains(QStringLiteral("Stat(%1,1)").arg(on))) << on;
    EXPECT_TRUE(displays.calls.contains("Stat(StatLED_St4_1,0)"));
    // The summary update has to come after the lamps, once the whole record has been taken in.
    EXPECT_EQ(displays.calls.last(), "UpdateDeviceStatus");
    // The 6 stands for the lamps of the last byte checked above, and the final 1 for
    // UpdateDeviceStatus. The total of 26 catches a lamp that is skipped or reported twice.
    EXPECT_EQ(displays.calls.count(), 3 + 8 + 8 + 6 + 1);
}

// Which list is asked depends on the last kernel state: 2 means the kernel runs, 1 the bootloader.
// Version 2.15 has no section of its own and takes the nearest lower one, 2.10, whose flag is 1;
// section 2.00 would have given 0.
TEST_F(Decoder, KernelStateThenIdentificationPicksTheKernelList)
{
    dir.writeFile("Krnl.INI", "[2.00]\r\nWritingReadingAreaIsSupported=0\r\n[2.10]\r\nWritingReadingAreaIsSupported=1\r\n");
    dir.writeFile("Boot.INI", "[1.00]\r\nWritingReadingAreaIsSupported=0\r\n");
    // Cleared first, so that only the state record in the payload below can make the kernel state
    // count as known. That record must stand before the identification, which uses it at once.
    model.SetKernelStatusAnswered(false);
    // The literal is split because 'e' is a hexadecimal digit: written together, "\x02e" would be
    // read as one escape and the record code would be lost. The five lines are device name,
    // company, identification text, version and date; the word before the version number is
    // dropped.
    Decode(QByteArray("s\x02", 2) + "eStanice\nFirma\nSN77\nVerze 2.15\n01.02.2026\n");
    EXPECT_TRUE(model.KernelRunning());
    EXPECT_TRUE(model.AreaTransferSupported());
    EXPECT_EQ(model.Identification().DeviceName, "Stanice");
    EXPECT_EQ(model.Identification().IdentificationText, "SN77");
    EXPECT_EQ(model.Identification().KernelVersion, "2.15");
    EXPECT_EQ(model.Identification().KernelDate, "01.02.2026");
    EXPECT_TRUE(displays.calls.contains("IdentReceived(1)"));
    EXPECT_TRUE(displays.calls.contains("DebuggerEnabled(1)"));

    // The bootloader: the bootloader list decides.
    model.SetKernelStatusAnswered(false);
    Decode(QByteArray("s\x01", 2) + "eStanice\nFirma\nSN77\nVerze 1.05\n01.02.2024\n");
    EXPECT_FALSE(model.KernelRunning());
    EXPECT_FALSE(model.AreaTransferSupported());

    // No kernel state seen since the flag was cleared: the flag stays.
    model.SetAreaTransferSupported(true);
    // The state records decoded above would otherwise still count as an answer. The flag is set to
    // true beforehand because version 1.05 has just given false, so a decision taken here by
    // mistake would show.
    model.SetKernelStatusAnswered(false);
    Decode("eStanice\nFirma\nSN77\nVerze 1.05\n01.02.2024\n");
    EXPECT_TRUE(model.AreaTransferSupported());
}

// The stored and the arriving identification share the text SN1. The new one is therefore turned
// away because the model is busy, not because another device answered. The display still hears of
// it, with 0 instead of 1.
TEST_F(Decoder, IdentificationWhileBusyIsNotStored)
{
    model.SetIdentification({"Old", "", "SN1", "", ""});
    TTaskWindowHost &host = model.WindowHost();
    bool seen = false;
    // The hook gets the wait window while Wait is still on the stack, which is the only moment the
    // model is busy in this test.
    host.OnWindow = [&](ITaskWaitWindow *w) {
        // Inside the busy-wait: an identification arrives.
        seen = true;
        Decode("eNew\nX\nSN1\nVerze 2.00\nD\n");
        // Ends the wait; a window finished before its modal run starts returns from it at once.
        w->Finish(ITaskWindow::ResultOk);
    };
    model.BusyWait().Wait(QStringLiteral("Čeká se ..."), 0);
    // Without this check the name would still be "Old" if no window had ever been made.
    ASSERT_TRUE(seen);
    EXPECT_EQ(model.Identification().DeviceName, "Old");
    EXPECT_TRUE(displays.calls.contains("IdentReceived(0)"));
}

// Three results vary independently: whether the head of the queue is dropped, whether a message is
// logged, and whether a pending information request ends. Code 21 leaves the queue alone. Code 35
// normally drops and logs, but with a request pending it drops silently and marks the information
// block as unsupported.
TEST_F(Decoder, ErrorRecords)
{
    struct Row {
        int code;
        bool pending;
        bool dropped;
        QString logged;
    } rows[] = {
        {5, false, true, ""},
        {21, false, false, ""},
        {35, false, true, "Chyba komunikace: Chybný CRC S-kódu."},
        {39, false, true, "Chyba komunikace: Chybný S- kód."},
        {40, false, true, "Chyba komunikace: Naplatná oblast - není definována v T_AREAS_INI."},
        {35, true, true, ""},
    };
    for (const Row &r : rows) {
        errors.clear();
        // Set again for every row, so that a false found afterwards can only come from this row's
        // record.
        model.Informations().Supported = true;
        model.SetInformationRequestPending(r.pending);
        Decode(B({'n', r.code}));
        EXPECT_EQ(channel.calls.contains("DropHead"), r.dropped) << r.code;
        EXPECT_EQ(errors, r.logged.isEmpty() ? QStringList() : QStringList{r.logged}) << r.code;
        if (r.pending) {
            EXPECT_FALSE(model.InformationRequestPending());
            EXPECT_FALSE(model.Informations().Supported) << "a refusal ends the request as unsupported";
        }
    }
}

// A 'k' record has no end of its own and takes all bytes up to the end of the payload. The "s\x02"
// inside it is data, not a second state record. Of the 13 bytes two belong to the first record and
// 11 to the transfer, its code included.
TEST_F(Decoder, TransferRecordsTakeTheRest)
{
    // The length is given because the data holds a zero byte, at which the literal would otherwise
    // end.
    std::vector<TVonta3Record> recs = parseVonta3Reply(QByteArray("s\x02k\x04\x00\x01s\x02g1234", 13));
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[1].code, 'k');
    EXPECT_EQ(recs[1].bytes, QByteArray("k\x04\x00\x01s\x02g1234", 11));
}

// An unknown code has no known length, so the decoder cannot find where the next record starts.
// The valid "s\x02" behind it is given up as well.
TEST_F(Decoder, UnknownFirstCodeWritesOnlyTheTraceLines)
{
    tracePane.Clear();
    Decode("\x01s\x02");
    EXPECT_TRUE(displays.calls.isEmpty());
    EXPECT_EQ(Trace(), (QStringList{"SrvVnt3Dtg> Zahájeno zpracování přijatých dat...",
                                    "SrvVnt3Dtg> Ukončeno zpracování přijatých dat."}));
}

// With kind 0xCD a leading 0xA8 means that ordinary records follow, and they are decoded as usual.
// Any other content goes to the debugger unchanged, here the bytes 10 20. The trace lines of this
// kind carry the tag "Vnt3Dtg>" without "Srv".
TEST_F(Decoder, PelvakWrapAndDebuggerPassThrough)
{
    Decode(QByteArray("\xA8s\x01", 3), 0xCD);
    EXPECT_FALSE(model.KernelRunning());
    EXPECT_TRUE(displays.calls.contains("DebuggerEnabled(0)"));
    tracePane.Clear();
    Decode(QByteArray("\x10\x20", 2), 0xCD);
    EXPECT_EQ(displays.calls, QStringList{"DebuggerData(1020)"});
    EXPECT_EQ(Trace(), (QStringList{"Vnt3Dtg> Zahájeno zpracování přijatých dat...",
                                    "Vnt3Dtg> Ukončeno zpracování přijatých dat."}));
}

// For short records a missing byte counts as zero: 0x12 without its low byte is 0x1200, or 4608,
// and "T" without its character is a switch that is off.
TEST_F(Decoder, TruncatedPayloadsReadMissingBytesAsZero)
{
    struct Row {
        const char *name;
        QByteArray payload;
        QStringList calls;
    } rows[] = {
        {"analog input cut", B({0x14, 0x12}), {"AnalogInput(1,4608)", "InputRaw(1,4608)"}},
        // Cut clocks, module lists and module data reach no window: their
        // padding would show as values.
        {"module list cut", QByteArray("X\x01", 2), {}},
        {"device time cut", QByteArray("712:3"), {}},
        {"module data cut", QByteArray("Z\x03\x33\x01", 4), {}},
        {"module list whole", QByteArray("X") + QByteArray(15, '\x13'),
         {"ModuleList(131313131313131313131313131313)", "ModuleList(131313131313131313131313131313)"}},
        {"code alone", QByteArray("H"), {"BinaryOutputs(0)"}},
        {"record then cut", QByteArray("Q1T", 3), {"Visible(J1,1)", "Visible(SW0,0)"}},
    };
    for (const Row &r : rows) {
        Decode(r.payload);
        EXPECT_EQ(displays.calls, r.calls) << r.name;
    }
    // An identification with fewer than five lines.
    Decode("eOnly\nTwo");
    // Lines are assigned from the first on, and those that did not arrive leave their fields
    // empty.
    EXPECT_EQ(model.Identification().DeviceName, "Only");
    EXPECT_EQ(model.Identification().Company, "Two");
    EXPECT_EQ(model.Identification().KernelVersion, "");
}

TEST(Vonta3Gsm, Records)
{
    // After the code come the signal, two flag bytes, the registration state and the send delay,
    // high byte first: 0x00 0x1E is 30 seconds. Each time is stored as hour, minute, second, day,
    // month and year since 2000. The tail holds three texts, each ended by a zero.
    auto rec = [](int signal, int flags, int flags2, int reg, QByteArray tail) {
        QByteArray r = B({'\\', signal, flags, flags2, reg, 0x00, 0x1E});
        r += B({13, 45, 30, 24, 12, 9});  // in
        r += B({25, 0, 0, 31, 2, 9});     // out: 31 February
        return r + tail;
    };
    TVonta3GsmStatus s = DecodeVonta3GsmRecord(rec(15, 0xD0, 0x09, 1, QByteArray("T-Net\0+420123\0+420456\0", 22)));
    // The level is -113 dBm plus 2 dBm per step: 15 gives -83, 16 gives -81 and 31 gives -51.
    EXPECT_EQ(s.signalText, "-83 dBm");
    EXPECT_EQ(s.signal, 15);
    EXPECT_TRUE(s.registered && s.pinOk && s.connected && s.ring);
    EXPECT_FALSE(s.restarting);
    EXPECT_EQ(s.registration, "Modem přihlášen do domácí sítě");
    EXPECT_EQ(s.sendDelay, "30 sec");
    EXPECT_EQ(s.lastInTime, "24.12.2009 13:45:30");
    // One impossible part spoils the whole time; here both the hour 25 and 31 February are out of
    // range.
    EXPECT_EQ(s.lastOutTime, "??.??.?? ??:??:??");
    EXPECT_EQ(s.operatorName, "T-Net");
    EXPECT_EQ(s.lastInNumber, "+420123");
    EXPECT_EQ(s.lastOutNumber, "+420456");

    // The character 'c' is 99, the value for an unknown signal. The tail has no closing zero, so
    // the operator name runs to the end of the data and both numbers stay empty.
    s = DecodeVonta3GsmRecord(rec('c', 0, 0, 9, QByteArray("Unterminated")));
    EXPECT_TRUE(s.noSignal);
    EXPECT_EQ(s.signalText, "Žádný sig.");
    EXPECT_TRUE(s.restarting);
    EXPECT_EQ(s.registration, "Neznámý status ...");
    EXPECT_EQ(s.operatorName, "Unterminated");
    EXPECT_EQ(s.lastInNumber, "");

    // The index is the registration byte. State 4 has a text of its own, different from the one
    // for values outside the table such as 9 above.
    const char *states[] = {"Nepřihlášen, nevyhledává operátora", "Modem přihlášen do domácí sítě",
                            "Nepřihlášen, probíha hledání operátora", "Registrace do sítě odmítnuta",
                            "Neznámá registrace", "Modem přihlášen přes ROAMING"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(DecodeVonta3GsmRecord(rec(0, 0, 0, i, {})).registration, QString::fromUtf8(states[i]));
    EXPECT_EQ(DecodeVonta3GsmRecord(rec(31, 0, 0, 0, {})).signalText, "-51 dBm");
    EXPECT_EQ(DecodeVonta3GsmRecord(rec(16, 0, 0, 0, {})).signalText, "-81 dBm");

    // The GSM record ends after its third text; the next record follows.
    const QByteArray payload = rec(15, 0, 0, 0, QByteArray("Op\0\0\0", 5)) + "Q1";
    // The two empty texts count as well, each by its closing zero, so the record ends exactly
    // before 'Q'.
    const auto recs = parseVonta3Reply(payload);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[1].code, 'Q');
}

// A version uses the highest section that is not above it, so 2.05 reads [2.00]. Section [2.10]
// exists but lacks the key, and the answer is false: nothing is inherited from [2.00]. A version
// below the lowest numbered section gets false too.
TEST(Vonta3VersionLists, FlagsOfTheVersionsSection)
{
    kavor::test::TempProgramDir dir;
    dir.writeFile("K.INI", "[Starsi]\r\nGSMInfoSupported=0\r\n[2.00]\r\nGSMInfoSupported=1\r\n[2.10]\r\n");
    dir.writeFile("B.INI", "[1.00]\r\nWritingReadingAreaIsSupported=1\r\n");
    TVonta3VersionLists lists(dir.programFile("K.INI"), dir.programFile("B.INI"));
    EXPECT_EQ(lists.FindKernelVersionSection("2.05"), "2.00");
    EXPECT_TRUE(lists.KernelFlag("2.05", "GSMInfoSupported"));
    EXPECT_FALSE(lists.KernelFlag("2.10", "GSMInfoSupported"));
    EXPECT_FALSE(lists.KernelFlag("1.00", "GSMInfoSupported"));
    EXPECT_TRUE(lists.BootFlag("1.05", "WritingReadingAreaIsSupported"));
    EXPECT_FALSE(lists.BootFlag("0.90", "WritingReadingAreaIsSupported"));
}

// A device counts as another one only when both texts are more than blanks and differ. Then the
// model turns absent and its identification is emptied. In the other rows the new text is stored,
// even a blank one over "A".
TEST_F(Decoder, IdentificationOfAnotherDeviceMarksItAbsent)
{
    struct Row {
        QString stored, incoming;
        bool staysPresent;
    } rows[] = {{"", "X", true}, {" ", "X", true}, {"A", "A", true}, {"A", "B", false}, {"A", " ", true}};
    for (const Row &r : rows) {
        model.SetPresent(false); // a fresh device: no identification text yet
        model.SetPresent(true);
        TVonta3_IDN idn;
        idn.IdentificationText = r.stored;
        model.SetIdentification(idn);
        idn.IdentificationText = r.incoming;
        model.SetIdentification(idn);
        EXPECT_EQ(model.IsPresent(), r.staysPresent) << r.stored.toStdString() << "/" << r.incoming.toStdString();
        EXPECT_EQ(model.Identification().IdentificationText, r.staysPresent ? r.incoming : QString());
    }
    // Absent already: a second SetPresent(false) still empties the list, fires nothing.
    model.SetPresent(false);
    // Created after the first SetPresent(false), because that one is a real change: the last row
    // left the device present. The channel calls are cleared here for the same reason, so exactly
    // two remain.
    QSignalSpy spy(&model, &TVonta3::OnPresentChanged);
    channel.calls.clear();
    model.SetPresent(false);
    model.SetPresent(false);
    EXPECT_EQ(channel.calls, (QStringList{"Clear", "Clear"}));
    EXPECT_EQ(spy.count(), 0);
}

} // namespace
