// The QOX01 reply decoder as payload-to-sink tables: the model on a
// recording channel, recording displays, and the trace of a memory log.
#include "manager/core/log/Log.h"
#include "manager/core/qox01/Qox01Decoder.h"
#include "manager/core/qox01/Qox01Model.h"
#include "tests/manager/core/qox01/Recorders.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

namespace {

using namespace kavor::test;

QByteArray H(const char *hex)
{
    // Words in these payloads have the high byte first, so "012c" is 300.
    return QByteArray::fromHex(hex);
}

const QString kStart = QStringLiteral("QOX01Dtg> Zahájeno zpracování přijatých dat...");
// Follows kStart when a payload was decoded without meeting an unknown code. Its absence is how
// the tests see that decoding stopped.
const QString kEnd = QStringLiteral("QOX01Dtg> Ukončeno zpracování přijatých dat.");

// Runs the real model and decoder between recording ends. The member order matters: the log takes
// pointers to the panes, the model takes the channel and the log, and the decoder takes the model,
// so each is declared after what it uses. A fresh fixture is built per test, so neither the
// model's state nor the decoder's memory of shown boxes carries over.
class Decoder : public ::testing::Test {
protected:
    Decoder()
    {
        log.SetTraceFile({});
        log.CommOn();
        model.SetPresent(true);
        // All five targets are the same recorder, so calls keeps one order across the displays.
        // The clock set below, 14:07 on 5.3.2009, is the base for the times given in minutes
        // before it.
        decoder.Targets = {&displays, &displays, &displays, &displays, &displays};
        decoder.ErrorBox = [this](const QString &t) { boxes.append(t); };
        model.SetDeviceClock(QDateTime(QDate(2009, 3, 5), QTime(14, 7)));
    }
    QStringList Trace() const
    {
        QStringList out;
        // Drops the 15 characters in front of the message so that lines compare as plain text.
        for (const QString &l : tracePane.Lines())
            out.append(l.mid(15));
        return out;
    }
    void Decode(const QByteArray &payload) { decoder.DecodeQox01Reply(payload); }

    TempProgramDir dir;
    TMemoryLogPane messagePane, tracePane;
    TLog log{&messagePane, &tracePane};
    RecordingQox01Channel channel;
    TQOX01 model{channel, &log};
    TQox01ReplyDecoder decoder{model, &log};
    RecordingQox01Displays displays;
    QStringList boxes;
};

TEST_F(Decoder, IdentificationSetsKernelStateAndTexts)
{
    // The explicit lengths keep the zero bytes between the texts, where a plain C string would
    // end. The literals are split before "1.07" and "01.02.2009" because "\01" would be read as
    // one octal escape. The third byte is the kernel state: 1 is running, 0 is not.
    Decode(QByteArray("\x80\x61\x01", 3) + QByteArray("QOX01\0KAVOR\0SN-42\0" "1.07\0" "01.02.2009\0", 34) + "\xFF");
    EXPECT_TRUE(model.KernelRunning());
    EXPECT_EQ(model.Identification(), (TQOX01_IDN{"QOX01", "KAVOR", "SN-42", "1.07", "01.02.2009"}));
    EXPECT_TRUE(model.IdentificationAnswered());
    EXPECT_EQ(displays.calls, (QStringList{"IdentReceived(1)", "UpdateDeviceStatus"}));
    EXPECT_EQ(Trace(), (QStringList{kStart, kEnd}));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(Decoder, AnotherSerialNumberMakesTheDeviceAbsent)
{
    // The first serial number is accepted, since the model has none to compare with. The split
    // before "A" keeps it out of the hex escape "\x00".
    Decode(QByteArray("\x80\x61\x00" "A\0B\0SN-1\0V\0D\0\xFF", 17));
    EXPECT_FALSE(model.KernelRunning());
    EXPECT_TRUE(model.IsPresent());
    Decode(QByteArray("\x80\x61\x00" "A\0B\0SN-2\0V\0D\0\xFF", 17));
    EXPECT_FALSE(model.IsPresent());
}

TEST_F(Decoder, RecordsToTheirDisplays)
{
    // The meaning of a code depends on where it stands: 0x10 is the status record at the start of
    // a payload but a power supply state inside an 0x80 block. Bits go out from the highest down,
    // so a5 gives 1,0,1,0,0,1,0,1. Of the second status byte only the high four bits are shown, of
    // the outputs only the low four. In the timing record 5 is the time to the next measurement
    // and 15 the period, so the previous one was 15 - 5 = 10 minutes ago.
    struct Row {
        const char *name;
        QByteArray payload;
        QStringList calls;
    } rows[] = {
        {"status bits", H("10" "a5" "f0" "00000000"),
         {"Led(StatLED_St1_128,1)", "Led(StatLED_St1_64,0)", "Led(StatLED_St1_32,1)", "Led(StatLED_St1_16,0)",
          "Led(StatLED_St1_8,0)", "Led(StatLED_St1_4,1)", "Led(StatLED_St1_2,0)", "Led(StatLED_St1_1,1)",
          "Led(StatLED_St2_128,1)", "Led(StatLED_St2_64,1)", "Led(StatLED_St2_32,1)", "Led(StatLED_St2_16,1)"}},
        {"record 0x11 shows nothing", H("11" "000102030405060708090a0b0c0d0e"), {}},
        {"supplies", H("80" "10" "21" "41" "ff"),
         {"Power(BIPwrStat,0)", "Power(AIPwrStat,1)", "Power(HHPwrStat,1)"}},
        {"binary inputs", H("80" "15" "81" "ff"),
         {"Led(LED_BI7,1)", "Led(LED_BI6,0)", "Led(LED_BI5,0)", "Led(LED_BI4,0)", "Led(LED_BI3,0)", "Led(LED_BI2,0)",
          "Led(LED_BI1,0)", "Led(LED_BI0,1)"}},
        {"binary outputs", H("80" "17" "f5" "ff"),
         {"LastOutput(245)", "Led(LED_BO3,0)", "Led(LED_BO2,1)", "Led(LED_BO1,0)", "Led(LED_BO0,1)"}},
        {"acknowledgements", H("80" "14" "16" "24" "b4" "fd" "ff"), {}},
        {"calibrated", H("80" "51" "52" "ff"), {"CalibStat(1)", "CalibStat(0)"}},
        {"clock", H("20" "02071405050309"), {"Clock(02071405050309)"}},
        {"measurement timing", H("80" "57" "05" "0f" "0000000000" "ff"),
         {"LAB_NextMeasTim=5 min", "LAB_PrevMeasTim=10 min", "LAB_MeasPeriod=15 min"}},
        {"empty block", H("80" "ff"), {}},
    };
    for (const Row &r : rows) {
        displays.calls.clear();
        tracePane.Clear();
        Decode(r.payload);
        EXPECT_EQ(displays.calls, r.calls) << r.name;
        EXPECT_EQ(Trace().value(1), kEnd) << r.name;
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(Decoder, AnalogValuesWithTwoDecimals)
{
    // Full scale is 1023 and stands for 10 on the AI inputs, 15 on LAB_EXT and 5 on LAB_Batt. So
    // 0x0200 on AI2 is 512 x 10 / 1023, shown as 5,00. The raw numbers are passed on as well.
    Decode(H("80" "25" "0000" "03ff" "0200" "0001" "03ff" "03ff" "ff"));
    EXPECT_EQ(displays.labels["LAB_AI0"], QStringLiteral("0,00"));
    EXPECT_EQ(displays.labels["LAB_AI1"], QStringLiteral("10,00"));
    EXPECT_EQ(displays.labels["LAB_AI2"], QStringLiteral("5,00"));
    EXPECT_EQ(displays.labels["LAB_EXT"], QStringLiteral("15,00"));
    EXPECT_EQ(displays.labels["LAB_Batt"], QStringLiteral("5,00"));
    EXPECT_TRUE(displays.calls.contains("Raw(5,1023)"));
    EXPECT_TRUE(displays.calls.contains("Raw(0,0)"));
}

TEST_F(Decoder, CalibrationStateHeldByTheWindow)
{
    displays.calibHeld = true;
    Decode(H("80" "51" "ff"));
    EXPECT_TRUE(displays.calls.isEmpty());
}

TEST_F(Decoder, ClockRecordSetsTheDeviceClockUnlessInvalid)
{
    Decode(H("20" "59591204311299"));
    EXPECT_EQ(model.DeviceClock(), QDateTime(QDate(2099, 12, 31), QTime(12, 59)));
    // Day 45 makes the record invalid, so the model keeps the clock it had. The record still takes
    // its seven bytes, which is why the 0x80 block behind it is found.
    Decode(H("20" "00000000450399") + H("80" "15" "01" "ff"));
    EXPECT_EQ(model.DeviceClock(), QDateTime(QDate(2099, 12, 31), QTime(12, 59))) << "kept";
    EXPECT_TRUE(displays.calls.contains("Led(LED_BI0,1)")) << "decoding goes on";
}

TEST_F(Decoder, GsmRecord)
{
    // After 0x55 come the signal, the flags, the reason for sending and the registration, then the
    // two delays, the next communication (0x012c = 300), the received and sent counts (0x0102 =
    // 258) and two BCD times. Signal 15 gives -113 + 2 x 15 = -83 dBm. The operator name has no
    // length byte and ends at its zero, so the given length of 12 must include it.
    QByteArray u = H("55" "0f" "3d" "08" "05" "0a" "03" "012c" "07" "0102" "140702050309" "250000050309");
    u += QByteArray("T-Mobile CZ\0", 12);
    Decode(H("80") + u + H("15" "00" "ff"));
    const TQox01GsmStatus &g = displays.gsm;
    EXPECT_EQ(g.signalText, QStringLiteral("-83 dBm"));
    EXPECT_EQ(g.signal, 15);
    EXPECT_TRUE(g.powerOn);
    EXPECT_FALSE(g.connected);
    EXPECT_TRUE(g.pinOk && g.registered && g.csaSet && g.ring);
    EXPECT_EQ(g.sentReason, QStringLiteral("Vznik alarmu"));
    EXPECT_EQ(g.registration, QStringLiteral("Modem přihlášen přes ROAMING"));
    EXPECT_EQ(g.sendDelay, QStringLiteral("10 min"));
    EXPECT_EQ(g.switchOffDelay, QStringLiteral("3 min"));
    EXPECT_EQ(g.nextCommunication, QStringLiteral("300 min"));
    EXPECT_EQ(g.receivedSms, QStringLiteral("7"));
    EXPECT_EQ(g.sentSms, QStringLiteral("258"));
    EXPECT_EQ(g.lastInTime, QStringLiteral("05.03.2009 14:07:02"));
    EXPECT_EQ(g.lastOutTime, QStringLiteral("??.??.?? ??:??:??"));
    EXPECT_EQ(g.operatorName, QStringLiteral("T-Mobile CZ"));
    EXPECT_TRUE(displays.calls.contains("Led(LED_BI0,0)")) << "the next record starts after the zero byte";

    // Calls the record decoder directly with a record that ends after the registration byte.
    // Signal 0x63 is 99, the GSM value for an unknown level.
    const TQox01GsmStatus none = DecodeQox01GsmRecord(H("55" "63" "00" "01" "09"));
    EXPECT_EQ(none.signalText, QStringLiteral("Žádný sig."));
    EXPECT_TRUE(none.noSignal);
    EXPECT_EQ(none.sentReason, QStringLiteral("Neznámý důvod ..."));
    EXPECT_EQ(none.registration, QStringLiteral("Neznámý status ..."));
}

TEST_F(Decoder, ActualDataGroups)
{
    // Analog group 0x02: two inputs of 10 bytes; binary group 0x13 with one alarm.
    const QByteArray ai = H("02" "0123" "0100" "0005" "0200" "000a" "ffff" "0001" "0002" "0003" "0004");
    const QByteArray bi = H("13" "a5" "01" "21" "0005");
    // The 5 minutes of the AI0 minimum and the alarm give 14:02, and 0x000a gives 13:57. The value
    // 0xFFFF shows as 1023, the ten-bit maximum. In the binary group 0x13 leads to BI3 with its
    // value a5, and 0x21 to BI2 with the state True.
    Decode(H("50") + ai + bi + H("ff"));
    EXPECT_EQ(rowsText(displays.lists["List_AI"]),
              QStringLiteral("AI0 - VAL|291|;AI0 - MIN|256|05.03.2009 14:02:00;AI0 - MAX|512|05.03.2009 13:57:00;"
                             "AI1 - VAL|1023|;AI1 - MIN|1|05.03.2009 14:05:00;AI1 - MAX|3|05.03.2009 14:03:00"));
    EXPECT_EQ(rowsText(displays.lists["List_BI"]),
              QStringLiteral("BI3 - VAL|0xA5|;BI2 - ALARM|True|05.03.2009 14:02:00"));
    EXPECT_TRUE(displays.lists["List_CI"].isEmpty()) << "every list is cleared";
    EXPECT_TRUE(displays.lists["List_HH"].isEmpty());
    EXPECT_EQ(Trace().value(1), kEnd);
}

TEST_F(Decoder, CounterAndHybridHeadGroups)
{
    // Periods use the floating format: 0x0064 is 100 x 0.00004 = 0,004, and 0x0864 is the same
    // with the sign bit. The last four bytes are a counter of which 27 bits count: f8000001 gives
    // 1, and ffffffff gives 134217727.
    const QByteArray ci = H("21" "0064" "0064" "0001" "0864" "0002" "f8000001");
    const QByteArray hh = H("31" "0064" "0064" "0001" "0064" "0001" "00000010" "ffffffff");
    Decode(H("50") + ci + hh + H("ff"));
    EXPECT_EQ(rowsText(displays.lists["List_CI"]),
              QStringLiteral("CI0 - Period VAL|0,004|;CI0 - Period MIN|0,004|05.03.2009 14:06:00;"
                             "CI0 - Period MAX|-0,004|05.03.2009 14:05:00;CI0 - Value|1|"));
    EXPECT_EQ(displays.lists["List_HH"].size(), 5);
    EXPECT_EQ(displays.lists["List_HH"][3], (TQox01Row{"HH0 - TAM", "16", {}}));
    EXPECT_EQ(displays.lists["List_HH"][4], (TQox01Row{"HH0 - ZPET", "134217727", {}}));
}

TEST_F(Decoder, CountersOfTheTestWindow)
{
    // Each of the six counters takes 14 bytes: period, minimum and maximum with their minutes, and
    // a four-byte value. Three counters of four rows plus two empty rows make 14 rows per list, so
    // the last row belongs to a counter and not to a gap.
    QByteArray r = H("80" "35");
    for (int n = 0; n < 6; ++n)
        r += H("0064" "0064" "0001" "0064" "0002" "00000007");
    r += H("ff");
    Decode(r);
    const auto &ci02 = displays.lists["List_CI02"];
    const auto &ci35 = displays.lists["List_CI35"];
    ASSERT_EQ(ci02.size(), 14) << "four rows per counter and an empty row after counters 0 and 1";
    ASSERT_EQ(ci35.size(), 14);
    EXPECT_EQ(ci02[0], (TQox01Row{"CI0 - Perioda", "0,004", {}}));
    EXPECT_EQ(ci02[1].time, QStringLiteral("05.03.2009 14:06:00"));
    EXPECT_EQ(ci02[3], (TQox01Row{"CI0 - Hodnota", "7", {}}));
    EXPECT_EQ(ci02[4], TQox01Row{});
    EXPECT_EQ(ci35[0].caption, QStringLiteral("CI3 - Perioda"));
    EXPECT_EQ(ci35[13].caption, QStringLiteral("CI5 - Hodnota"));
}

TEST_F(Decoder, TimesBeforeAnyClockRecord)
{
    TQOX01 fresh{channel, &log};
    EXPECT_EQ(DecodeQox01ActualData(H("50" "13" "00" "01" "21" "0005" "ff"), fresh.DeviceClock()).bi.value(1).time,
              QStringLiteral("??.??.?? ??:??:??"));
}

TEST_F(Decoder, UnknownCodesStopWithOneBoxPerDevice)
{
    // In the second payload 15 01 comes before the unknown 0x99 and 15 02 after it: LED_BI0 must
    // light and LED_BI1 must not. What was decoded before the stop is kept.
    struct Row {
        QByteArray payload;
        QString box;
        bool effectBefore;
    } rows[] = {
        {H("13"), "Přijat neznámý kód: 0x13 v hlavním datagramu.", false},
        {H("80" "15" "01" "99" "15" "02" "ff"), "Přijat neznámý kód: 0x99 v poddatagramu:80", true},
        {H("50" "40" "ff"), "Přijat neznámý kód: 0x40 v poddatagramu:50", false},
    };
    for (const Row &r : rows) {
        tracePane.Clear();
        displays.calls.clear();
        // Empties only the test's list; the decoder still remembers what it has shown. The three
        // codes each get their box on the same device, so one code does not silence another.
        boxes.clear();
        Decode(r.payload);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], r.box + QStringLiteral("\r\nZpracování dat zastaveno, pokud se tato chyba opakuje, "
                                                   "kontaktujte autora programu."));
        EXPECT_EQ(Trace(), QStringList{kStart}) << "no end line";
        EXPECT_EQ(displays.calls.contains("Led(LED_BI0,1)"), r.effectBefore);
        EXPECT_FALSE(displays.calls.contains("Led(LED_BI1,1)"));
        // The periodic query brings the same reply again: no second box.
        Decode(r.payload);
        EXPECT_EQ(boxes.size(), 1);
    }
    // The device going away and coming back makes the decoder forget the codes it has shown, so
    // 0x13 is reported again.
    model.SetPresent(false);
    model.SetPresent(true);
    Decode(H("13"));
    EXPECT_EQ(boxes.size(), 2) << "a new device shows the box again";
}

TEST_F(Decoder, CutShortRecordsReadZerosAndEnd)
{
    // Here 0xFF stands where the first status byte belongs and is taken as data, so the first lamp
    // is on; the missing second byte reads as 0. Below, a lone 03 becomes the word 0x0300: 768 x
    // 10 / 1023 = 7,51.
    Decode(H("10" "ff"));
    EXPECT_TRUE(displays.leds["StatLED_St1_128"]);
    EXPECT_FALSE(displays.leds["StatLED_St2_128"]);
    Decode(H("80" "25" "03"));
    EXPECT_EQ(displays.labels["LAB_AI0"], QStringLiteral("7,51"));
    EXPECT_EQ(displays.labels["LAB_Batt"], QStringLiteral("0,00"));
    Decode(H("80" "61" "01" "4100"));
    EXPECT_EQ(model.Identification().DeviceName, QStringLiteral("A"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(Decoder, CancelWaitsAndKernelAnswersReachTheModel)
{
    Decode(H("fe" "80" "fe" "ff"));
    EXPECT_TRUE(boxes.isEmpty());
    // A kernel answer takes the rest of the payload: what follows is not decoded.
    displays.calls.clear();
    // 0x99 would be an unknown code in an 0x80 block and 15 01 would light a lamp. Neither
    // happens, because 0xe0 has already taken both.
    Decode(H("80" "e0" "99" "15" "01"));
    EXPECT_TRUE(displays.calls.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(Decoder, AreaAnswerForAnotherAreaTakesItsWholeLength)
{
    // 'q' for area 7 with two data bytes that look like sub-records.
    const TQox01Parse p = parseQox01Reply(H("80" "71" "07" "01" "0002" "96" "02" "1517" "15" "01" "ff"));
    // L is 2, so the record is the code byte, six head bytes and two data bytes. If L were
    // ignored, 15 17 would be decoded as a binary input record. The size is asserted first because
    // the lines below index into the list.
    ASSERT_EQ(p.records.size(), 3u);
    EXPECT_EQ(p.records[0].bytes, H("71" "07" "01" "0002" "96" "02" "1517"));
    EXPECT_EQ(p.records[1].bytes, H("15" "01"));
    EXPECT_EQ(p.records[2].kind, TQox01Record::Main) << "the main loop takes the closing 0xFF";
    EXPECT_FALSE(p.unknown);
}

} // namespace
