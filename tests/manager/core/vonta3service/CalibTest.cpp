// The calibration and identification records and the calibration steps.
#include "manager/core/vonta3service/Vonta3CalibRecord.h"
#include "manager/core/vonta3service/Vonta3CalibSteps.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

namespace {

using kavor::test::Bytes;

// Checks the layout against bytes written out by hand first, so that a mistake shared by the
// builder and the parser cannot hide in the round trip.
TEST(Vonta3CalibRecord, GoldenBytesAndRoundTrip)
{
    TVonta3CalibTable t;
    t.entries[CalibAI0] = {true, 0x1234};
    t.entries[CalibAI4] = {true, 0xFFFF};
    // Not calibrated but with a constant: its flag bit stays clear and the constant is written all
    // the same.
    t.entries[CalibBattery] = {false, 19660};
    t.entries[CalibAO1] = {true, 0x0102};
    const QByteArray record = BuildVonta3CalibRecord(t, QDate(2026, 3, 7));
    // The flag byte 0x89 is 1000 1001: bit 7 for AI0, bit 3 for AI4 and bit 0 for AO1. Eight
    // constants of two bytes follow at 1 to 16, so AI4 is at 9, the battery (19660 = 0x4CCC) at 11
    // and AO1 at 15.
    const QByteArray expected = Bytes({0x89, 0x12, 0x34, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x4C, 0xCC, 0, 0, 0x01, 0x02}) +
                                QByteArray("07.03.2026") + Bytes({0});
    EXPECT_EQ(record, expected) << "flag bit 7 is AI0, constants high byte first, the date at 17";
    ASSERT_EQ(record.size(), Vonta3CalibRecordSize);

    // The target starts with a live value and a step, to show that parsing resets the step and
    // leaves the live value alone.
    TVonta3CalibTable back;
    back.entries[CalibAI0].live = 777;
    back.entries[CalibAI0].step = 3;
    ParseVonta3CalibRecord(record, back);
    EXPECT_TRUE(back.loaded);
    EXPECT_EQ(back.date, QStringLiteral("07.03.2026"));
    for (int i = 0; i < CalibEntries; ++i) {
        EXPECT_EQ(back.entries[i].calibrated, t.entries[i].calibrated) << i;
        EXPECT_EQ(back.entries[i].constant, t.entries[i].constant) << i;
        EXPECT_EQ(back.entries[i].step, 0) << i;
    }
    EXPECT_EQ(back.entries[CalibAI0].live, 777) << "live values are the device's, not the record's";
}

TEST(Vonta3CalibRecord, ShortAndEmptyRecords)
{
    TVonta3CalibTable t;
    // Filled beforehand, so that the checks below prove that an empty record clears old entries
    // and does not merely leave them.
    t.entries[CalibAO0] = {true, 5};
    ParseVonta3CalibRecord(QByteArray(), t);
    EXPECT_TRUE(t.loaded) << "an empty area read successfully is an uncalibrated device";
    for (const TVonta3CalibEntry &e : t.entries) {
        EXPECT_FALSE(e.calibrated);
        EXPECT_EQ(e.constant, 0);
    }
    EXPECT_EQ(t.date, QString());
    // 0x80 is the flag of AI0 and 0x01 the high byte of its constant; the low byte is missing.
    ParseVonta3CalibRecord(Bytes({0x80, 0x01}), t);
    EXPECT_TRUE(t.entries[CalibAI0].calibrated);
    EXPECT_EQ(t.entries[CalibAI0].constant, 0x0100) << "missing bytes read as zero";
    // 17 zero bytes stand for the flags and the constants, so the date begins where the parser
    // looks for it. The two letters after its zero byte must not appear.
    ParseVonta3CalibRecord(QByteArray(17, '\0') + QByteArray("1.2.2026\0xx", 11), t);
    EXPECT_EQ(t.date, QStringLiteral("1.2.2026")) << "the date stops at its zero byte";
}

// The fields start at the fixed offsets 0, 20, 40, 51 and 62. A text is followed by LF and then
// filled with NULs, as far as its field has room.
TEST(Vonta3IdnRecord, FieldsAndSerialNumbers)
{
    const QByteArray r = BuildVonta3IdnRecord(Vonta3IdnCompanyDefault, "1234567890", "1.05", "01.06.2024");
    ASSERT_EQ(r.size(), Vonta3IdnRecordSize);
    EXPECT_EQ(r.left(8), QByteArray("VONTA03\n"));
    EXPECT_EQ(r.mid(20, 20), QByteArray("Kavor spol. s r.o.\n\0", 20)) << "18 characters, LF, one NUL";
    EXPECT_EQ(r.mid(40, 11), QByteArray("1234567890\n")) << "a serial of 10 ends with LF at 50";
    // The builder puts "Verze " before the version it is given: 6 + 4 characters and LF take up
    // the 11 bytes exactly.
    EXPECT_EQ(r.mid(51, 11), QByteArray("Verze 1.05\n"));
    EXPECT_EQ(r.mid(62, 11), QByteArray("01.06.2024\n"));
    EXPECT_EQ(Vonta3SerialFromIdnRecord(r), QStringLiteral("1234567890"));

    // Each row gives a serial, the 11 bytes expected at offset 40 and the text read back from
    // them. With 11 characters or more there is no room for LF, and the reader has to stop at the
    // end of the field.
    struct Row {
        const char *name;
        QString serial;
        QByteArray field;
        QString readBack;
    } rows[] = {
        {"empty", "", QByteArray("\n") + QByteArray(10, '\0'), ""},
        {"short", "42", QByteArray("42\n") + QByteArray(8, '\0'), "42"},
        {"11 characters: no terminator", "12345678901", "12345678901", "12345678901"},
        {"12 characters: cut to the field", "123456789012", "12345678901", "12345678901"},
        {"Czech letters in code page 1250", "Č-7", QByteArray("\xC8-7\n", 4) + QByteArray(7, '\0'), "Č-7"},
    };
    // The company and the date are not under test here, so one letter is enough for each.
    for (const Row &row : rows) {
        const QByteArray rec = BuildVonta3IdnRecord("K", row.serial, "1.05", "d");
        ASSERT_EQ(rec.size(), Vonta3IdnRecordSize) << row.name;
        EXPECT_EQ(rec.mid(40, 11), row.field) << row.name;
        EXPECT_EQ(rec.mid(51, 6), QByteArray("Verze ")) << row.name << ": the next field does not move";
        EXPECT_EQ(Vonta3SerialFromIdnRecord(rec), row.readBack) << row.name;
    }
    // An old record whose serial ran over its field: read no further.
    QByteArray old = QByteArray(40, 'x') + QByteArray("12345678901Verze 1.05\n");
    // The next field follows without a terminator, so only the limit of 11 bytes ends the serial.
    EXPECT_EQ(Vonta3SerialFromIdnRecord(old), QStringLiteral("12345678901"));
    // A record that ends just before the serial field gives an empty serial.
    EXPECT_EQ(Vonta3SerialFromIdnRecord(QByteArray(40, 'x')), QString());
    // A NUL ends the serial as well as LF does.
    EXPECT_EQ(Vonta3SerialFromIdnRecord(QByteArray(40, 'x') + QByteArray("77\0\n", 4)), QStringLiteral("77"));
}

// A source counts as connected above 35000; 35000 itself does not. Steps 0 and 1 swap across this
// limit before the calibration, steps 2 and 3 after it, so the raw value alone does not take a
// calibrated input back to 0.
TEST(Vonta3CalibSteps, InputThreshold)
{
    struct Row {
        quint8 step;
        quint16 raw;
        quint8 next;
    } rows[] = {
        {0, 35000, 0}, {0, 35001, 1}, {1, 35001, 1}, {1, 35000, 0}, {2, 35001, 2},
        {2, 35000, 3}, {3, 35000, 3}, {3, 35001, 2}, {0, 65535, 1}, {2, 0, 3},
    };
    for (const Row &r : rows)
        EXPECT_EQ(StepInput(r.step, r.raw), r.next) << int(r.step) << " at " << r.raw;
}

// The step is threaded through the events in the order in which a click delivers them; leaving the
// edit has to give 0 before "OK" can give 2.
TEST(Vonta3CalibSteps, FocusOfEditAndOk)
{
    // A mouse click on "OK": the edit loses the focus, then "OK" gets it.
    quint8 step = 0;
    step = StepFocus(step, TCalibFocus::EditEnter);
    EXPECT_EQ(step, 1);
    step = StepFocus(step, TCalibFocus::EditLeave);
    EXPECT_EQ(step, 0);
    step = StepFocus(step, TCalibFocus::OkEnter);
    EXPECT_EQ(step, 2);
    step = 3; // pressed
    EXPECT_EQ(StepFocus(step, TCalibFocus::OkLeave), 3) << "a finished calibration stays shown";
    // Leaving "OK" without pressing it abandons the calibration, in contrast to step 3 above.
    EXPECT_EQ(StepFocus(2, TCalibFocus::OkLeave), 0);
}

TEST(Vonta3CalibSteps, TwoSourcesAtOnce)
{
    TVonta3CalibTable t;
    for (int i : {1, 3}) {
        // 40001 and 40003 are both above 35000, so both inputs go to step 1. The different values
        // show whose constant is stored.
        t.entries[i].live = 40000 + i;
        t.entries[i].step = StepInput(0, t.entries[i].live);
    }
    EXPECT_EQ(FirstInputInProgress(t), 1);
    EXPECT_EQ(LastInputInProgress(t), 3) << "the button's caption names the last";
    ASSERT_TRUE(CalibrateInput(t));
    EXPECT_TRUE(t.entries[1].calibrated) << "the press calibrates the first";
    EXPECT_EQ(t.entries[1].constant, 40001);
    EXPECT_EQ(t.entries[1].step, 2);
    EXPECT_FALSE(t.entries[3].calibrated);
    // Still in step 2 (source connected): the first in progress is still AI1.
    ASSERT_TRUE(CalibrateInput(t));
    EXPECT_FALSE(t.entries[3].calibrated);
    TVonta3CalibTable idle;
    // With no input in progress there is nothing to calibrate, and the press reports that.
    EXPECT_FALSE(CalibrateInput(idle));
}

TEST(Vonta3CalibSteps, EditsAndTexts)
{
    // A page is 33: 65530 + 33 would pass the 16-bit range and is held at 65535, and 20 - 33 below
    // is held at 0.
    EXPECT_EQ(OutputPageUp(65530), 65535);
    EXPECT_EQ(OutputPageUp(100), 133);
    EXPECT_EQ(OutputPageDown(20), 0);
    EXPECT_EQ(OutputPageDown(100), 67);
    // A constant of 0 is replaced by 62914 as the starting value of the edit; another one is kept.
    EXPECT_EQ(OutputEditStart(0), 62914);
    EXPECT_EQ(OutputEditStart(61000), 61000);
    // The scale is 65535 for 10 V: 3 V gives 19660.5, and the even neighbour is 19660.
    EXPECT_EQ(BatteryConstant(3.0), quint16(19660)) << "19660.5, half to even";
    EXPECT_EQ(BatteryConstant(10.0), quint16(65535));
    EXPECT_EQ(BatteryConstant(0.0), quint16(0));
    EXPECT_FALSE(BatteryConstant(10.01)) << "above 10 V the constant would pass 65535";
    EXPECT_FALSE(BatteryConstant(-0.5));
    // Back to hundredths of a volt: 19660 * 1000 / 65535 is 299.99, rounded to 300.
    EXPECT_EQ(BatteryHundredths(19660), 300);
    // Spaces around the number are accepted. A sign, a decimal comma, letters, an empty text or a
    // value above 65535 give no value, which differs from the valid constant 0.
    struct Manual {
        QString text;
        std::optional<quint16> value;
    } manual[] = {{"0", 0}, {"65535", 65535}, {" 42 ", 42}, {"65536", std::nullopt}, {"-1", std::nullopt},
                  {"12,5", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt}};
    for (const Manual &m : manual)
        EXPECT_EQ(ParseManualConstant(m.text), m.value) << m.text.toStdString();
    // The question comes for an empty serial and for one made of zeros only; a single other
    // character is enough to avoid it.
    struct Serial {
        QString text;
        bool ask;
    } serials[] = {{"", true}, {"0", true}, {"000", true}, {"1", false}, {"AB12", false}, {"0A", false}};
    for (const Serial &s : serials)
        EXPECT_EQ(NeedsSerialQuestion(s.text), s.ask) << s.text.toStdString();
    EXPECT_EQ(SerialShownAtOpening("7"), QString());
    EXPECT_EQ(SerialShownAtOpening("07"), QStringLiteral("07"));
    // Both slashes are path separators and would change the folder, so they are dropped from the
    // proposed name.
    EXPECT_EQ(SerialForFileName("12/3\\4"), QStringLiteral("1234"));

    // One entry is taken through the states: step 1 gives image 2, step 0 without calibration
    // image 1, calibrated image 0. The text for step 1 depends on the index too, as AI4 speaks of
    // a voltage and input 0 of a current.
    TVonta3CalibEntry e;
    e.step = 1;
    EXPECT_EQ(InputStateText(CalibAI4, e), QStringLiteral("Detekováno napětí, postupujte dle instrukcí ..."));
    EXPECT_EQ(InputStateText(0, e), QStringLiteral("Detekován proud, postupujte dle instrukcí ..."));
    EXPECT_EQ(OutputStateText(e), QStringLiteral("Zahájení kalibrace, postupujte dle instrukcí ..."));
    EXPECT_EQ(CalibRowImage(e), 2);
    e.step = 0;
    EXPECT_EQ(InputStateText(0, e), QStringLiteral("Nekalibrováno !"));
    EXPECT_EQ(CalibRowImage(e), 1);
    e.calibrated = true;
    EXPECT_EQ(BatteryStateText(e), QStringLiteral("Kalibrováno."));
    EXPECT_EQ(CalibRowImage(e), 0);
}

} // namespace
