// The calibration record of a QOX01 and the calibration steps as tables.
#include "manager/core/qox01service/Qox01CalRecord.h"
#include "manager/core/qox01service/Qox01CalSteps.h"

#include <gtest/gtest.h>

namespace {

// A record as the device keeps it: AI0, AI2 and the battery calibrated.
QByteArray goldenRecord()
{
    // The layout is one flag byte, six bytes of serial number, ten of date, a zero byte and six
    // constants of two bytes: 1 + 6 + 10 + 1 + 12 = 30.
    QByteArray r;
    // 0x25 is 10 0101 in binary, so bits 0, 2 and 5 are set, one for each calibrated entry.
    r += char(0x25);
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end.
    r += QByteArray("ABC\0\0\0", 6);
    r += "05.03.2009";
    r += '\0';
    // The high byte goes first: 0x1234 is stored as 12 34. A swapped order would show in this
    // constant, but not in 0 or 65535.
    for (quint16 c : {1000, 0, 1023, 0x1234, 65535, 1021}) {
        r += char(c >> 8);
        r += char(c & 0xFF);
    }
    return r;
}

TEST(Qox01CalRecord, ParsesAndBuildsTheGoldenRecord)
{
    const QByteArray golden = goldenRecord();
    ASSERT_EQ(golden.size(), Qox01CalRecordSize);
    const TQox01CalTable t = ParseQox01CalRecord(golden);
    EXPECT_EQ(t.serialNumber, "ABC"); // cut at its first zero byte
    EXPECT_EQ(t.date, "05.03.2009");
    // Entries 3 and 4 have constants but no flag. Flag and constant are independent, and neither
    // parsing nor building may drop a constant because its entry is uncalibrated.
    const bool calibrated[] = {true, false, true, false, false, true};
    const quint16 constants[] = {1000, 0, 1023, 0x1234, 65535, 1021};
    for (int i = 0; i < Qox01CalEntries; ++i) {
        EXPECT_EQ(t.entries[i].calibrated, calibrated[i]) << i;
        EXPECT_EQ(t.entries[i].constant, constants[i]) << i;
        // The step is not part of the record, so a parsed entry starts at 0 even when it is
        // calibrated.
        EXPECT_EQ(t.entries[i].step, 0) << i;
    }
    EXPECT_EQ(BuildQox01CalRecord(t), golden);
    EXPECT_EQ(Qox01CalFileName(t.serialNumber), "Kalibrace_ABC.RXC");
}

TEST(Qox01CalRecord, FieldsKeepTheirPlaces)
{
    // At most five characters are stored, so the sixth byte of the field stays zero and ends the
    // text. The Czech case needs one byte for each letter; in UTF-8 the same three letters would
    // take five.
    struct Case {
        const char *what;
        QString serial;
        QByteArray serialField; // bytes 1..6
    } cases[] = {
        {"three characters, three zeros", "AB1", QByteArray("AB1\0\0\0", 6)},
        {"five characters, one zero", "12345", QByteArray("12345\0", 6)},
        {"longer cut to five", "1234567", QByteArray("12345\0", 6)},
        {"empty", "", QByteArray(6, '\0')},
        {"Czech letters in code page 1250", "ŘÍZ", QByteArray("\xD8\xCD\x5A\0\0\0", 6)},
    };
    for (const Case &c : cases) {
        TQox01CalTable t;
        t.serialNumber = c.serial;
        t.date = Qox01CalDateText(1, 2, 2024);
        t.entries[5].calibrated = true;
        const QByteArray r = BuildQox01CalRecord(t);
        ASSERT_EQ(r.size(), Qox01CalRecordSize) << c.what;
        EXPECT_EQ(r.mid(1, 6), c.serialField) << c.what;
        EXPECT_EQ(quint8(r[0]), 0x20) << c.what; // the battery is bit 5
        EXPECT_EQ(r.mid(7, 11), QByteArray("01.02.2024\0", 11)) << c.what;
        // Only the stored part comes back: "1234567" is read as "12345".
        EXPECT_EQ(ParseQox01CalRecord(r).serialNumber, c.serial.left(5)) << c.what;
    }
}

TEST(Qox01CalRecord, ShortAndEmptyRecordsReadAsPadded)
{
    const TQox01CalTable empty = ParseQox01CalRecord({});
    EXPECT_EQ(empty, TQox01CalTable{});
    // Flags and serial only: the rest reads as zeros.
    const TQox01CalTable t = ParseQox01CalRecord(QByteArray("\x01" "XY", 3));
    EXPECT_TRUE(t.entries[0].calibrated);
    EXPECT_EQ(t.serialNumber, "XY");
    EXPECT_EQ(t.entries[0].constant, 0);
    EXPECT_TRUE(t.date.isEmpty());
    // A longer record: only the first 30 bytes count.
    EXPECT_EQ(ParseQox01CalRecord(goldenRecord() + "tail"), ParseQox01CalRecord(goldenRecord()));
}

TEST(Qox01CalSteps, InputsFollowTheThreshold)
{
    // Step 0 is an uncalibrated input without voltage, 1 one with voltage detected, 2 a calibrated
    // one with the source still connected and 3 a calibrated one after its removal. A value must
    // exceed 500 to count as voltage. Steps 0 and 1 alternate with the voltage, and so do 2 and 3,
    // so a raw value alone does not make an input calibrated or uncalibrated.
    struct Case {
        quint8 step;
        quint16 raw;
        quint8 next;
    } cases[] = {
        {0, 501, 1}, {0, 500, 0}, {1, 500, 0}, {1, 501, 1}, {2, 501, 2},
        {2, 500, 3}, {3, 501, 2}, {3, 0, 3},   {0, 1023, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Qox01StepInput(c.step, c.raw), c.next) << int(c.step) << " at " << c.raw;

    TQox01CalTable t;
    // 900 would move an input to step 1. The battery has no such detection and stays at 0.
    Qox01SetChannelRaw(t, 5, 900); // the battery keeps its value only
    EXPECT_EQ(t.entries[5].live, 900);
    EXPECT_EQ(t.entries[5].step, 0);
    // Channels outside 0 to 5 are ignored. Nothing may be written beside the array or into its
    // first entry.
    Qox01SetChannelRaw(t, 6, 900); // no such channel
    Qox01SetChannelRaw(t, -1, 900);
    EXPECT_EQ(t.entries[0], TQox01CalEntry{});
}

TEST(Qox01CalSteps, CalibrateTakesTheFirstAndTheCaptionNamesTheLast)
{
    TQox01CalTable t;
    // With no input at step 1 there is nothing to calibrate: the caption is empty and the call
    // returns false.
    EXPECT_TRUE(Qox01CalibrateButtonText(t).isEmpty());
    EXPECT_FALSE(Qox01CalibrateInput(t));
    Qox01SetChannelRaw(t, 1, 700);
    Qox01SetChannelRaw(t, 3, 800);
    // Both AI1 and AI3 are waiting. The caption names AI3, yet the press below calibrates AI1.
    EXPECT_EQ(Qox01CalibrateButtonText(t), "Kalibrovat AI3");
    EXPECT_EQ(Qox01InputStateText(t.entries[1]), "Detekováno napětí, postupujte dle instrukcí ...");
    ASSERT_TRUE(Qox01CalibrateInput(t));
    EXPECT_TRUE(t.entries[1].calibrated);
    EXPECT_EQ(t.entries[1].constant, 700);
    EXPECT_EQ(t.entries[1].step, 2);
    EXPECT_EQ(Qox01InputStateText(t.entries[1]), "Kalibrace provedena, odpojte napěťový zdroj ...");
    // The source removed: done; the next press takes AI3.
    Qox01SetChannelRaw(t, 1, 12);
    EXPECT_EQ(Qox01InputStateText(t.entries[1]), "Kalibrace byla provedena.");
    EXPECT_EQ(Qox01CalRowImage(t.entries[1]), 0);
    // AI1 is no longer at step 1, so AI3 is now the first one waiting.
    ASSERT_TRUE(Qox01CalibrateInput(t));
    EXPECT_EQ(t.entries[3].constant, 800);
    EXPECT_EQ(Qox01InputStateText(TQox01CalEntry{}), "Nekalibrováno !");
    EXPECT_EQ(Qox01CalRowImage(TQox01CalEntry{}), 1);
}

TEST(Qox01CalSteps, BatteryConstant)
{
    // The constant is live * 5 / volts, so 980 at 4.8 V gives 1020.83 and is stored as 1021.
    // Halves go to the even neighbour: 2.5 becomes 2 and 0.5 becomes 0, which is out of range. At
    // 0.0001 V the result is 49,000,000, far above 65535.
    struct Case {
        const char *volts;
        quint16 live;
        std::optional<quint16> constant;
        const char *error;
    } cases[] = {
        {"4,8", 980, 1021, ""},         // 1020.83
        {"4.8", 980, 1021, ""},         // a point is read too
        {"5", 1023, 1023, ""},
        {"8", 501, 313, ""},            // 313.125
        {"2", 1, 2, ""},                // 2.5 to even
        {"10", 1, std::nullopt, "Kalibrační hodnota vychází mimo rozsah 1 až 65535 (naměřeno 1) !"}, // 0.5 to 0
        {"0", 980, std::nullopt, "0 není kladné číslo !"},
        {"-4,8", 980, std::nullopt, "-4,8 není kladné číslo !"},
        {"abc", 980, std::nullopt, "abc není číslo !"},
        {"", 980, std::nullopt, " není číslo !"},
        {"0,0001", 980, std::nullopt, "Kalibrační hodnota vychází mimo rozsah 1 až 65535 (naměřeno 980) !"},
        {"4,8", 0, std::nullopt, "Kalibrační hodnota vychází mimo rozsah 1 až 65535 (naměřeno 0) !"},
    };
    for (const Case &c : cases) {
        const TQox01BatteryResult r = Qox01BatteryConstant(QString::fromUtf8(c.volts), c.live);
        // Exactly one of the two is filled: a constant comes with an empty error, an error without
        // a constant.
        EXPECT_EQ(r.constant, c.constant) << c.volts << " at " << c.live;
        EXPECT_EQ(r.error, QString::fromUtf8(c.error)) << c.volts << " at " << c.live;
    }
    // The reverse direction is constant * 5 / 1023: 1021 gives 4.990, shown with two decimals and
    // a comma.
    EXPECT_EQ(Qox01BatteryVoltsText(1021), "4,99");
    EXPECT_EQ(Qox01BatteryVoltsText(1023), "5,00");
}

TEST(Qox01CalSteps, ManualConstantAndSerialNumber)
{
    // Only whole numbers from 0 to 65535 are taken, with blanks around them allowed. Unlike a
    // calculated battery constant, 0 is valid here.
    EXPECT_EQ(Qox01ManualConstant("512").constant, 512);
    EXPECT_EQ(Qox01ManualConstant(" 65535 ").constant, 65535);
    EXPECT_EQ(Qox01ManualConstant("0").constant, 0);
    EXPECT_EQ(Qox01ManualConstant("65536").error, "65536 není v rozsahu 0 až 65535 !");
    EXPECT_EQ(Qox01ManualConstant("-1").error, "-1 není v rozsahu 0 až 65535 !");
    EXPECT_EQ(Qox01ManualConstant("12,5").error, "12,5 není číslo !");
    EXPECT_FALSE(Qox01ManualConstant("x").constant);

    // A single character is not taken for a serial number, so it is shown as empty.
    EXPECT_EQ(SerialShownAtOpening("A"), "");
    EXPECT_EQ(SerialShownAtOpening("AB"), "AB");
    // Zeros alone count as no number whatever their length, while one other digit, as in "00012",
    // is enough to keep it.
    struct Case {
        const char *serial;
        bool asks;
    } cases[] = {{"", true}, {"00000", true}, {"0", true}, {"00012", false}, {"abc", false}, {"12", false}};
    for (const Case &c : cases)
        EXPECT_EQ(NeedsSerialQuestion(QString::fromUtf8(c.serial)), c.asks) << c.serial;
    // Slashes and backslashes are dropped because they would split the file name into folders.
    EXPECT_EQ(Qox01CalFileName("1/2\\3"), "Kalibrace_123.RXC");
}

} // namespace
