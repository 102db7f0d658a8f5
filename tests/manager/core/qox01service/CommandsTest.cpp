// The payloads of the QOX01 service windows, the device clock both ways,
// and the clock's one-second pause.
#include "manager/core/qox01service/Qox01ClockSetter.h"
#include "manager/core/qox01service/Qox01Commands.h"
#include "tests/support/Eventually.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using kavor::test::Eventually;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The two calibration states, 8051 and 8052, are the only payloads here without a closing FF.
TEST(Qox01Commands, FixedPayloads)
{
    EXPECT_EQ(Qox01CalibOpenCommand(), hex("805321FF"));
    EXPECT_EQ(Qox01CalibWrittenCommand(), hex("8053FF"));
    // These are the same bytes as lighting the AI supply in the next test, so a change to one
    // payload does not carry over to the other by itself.
    EXPECT_EQ(Qox01CalibHiddenCommand(), hex("8020FF"));
    EXPECT_EQ(Qox01CalibStatCommand(true), hex("8051"));
    EXPECT_EQ(Qox01CalibStatCommand(false), hex("8052"));
    EXPECT_EQ(Qox01LowPowerCommand(), hex("8050FF"));
}

TEST(Qox01Commands, SuppliesAndOutputs)
{
    // The second byte selects the supply and its state: dark is the lit value plus one, such as 20
    // and 21 for AI.
    struct Supply {
        TQox01Supply supply;
        bool lit;
        const char *payload;
    } supplies[] = {
        {TQox01Supply::AI, true, "8020FF"}, {TQox01Supply::AI, false, "8021FF"},
        {TQox01Supply::BI, true, "8010FF"}, {TQox01Supply::BI, false, "8011FF"},
        {TQox01Supply::HH, true, "8040FF"}, {TQox01Supply::HH, false, "8041FF"},
    };
    for (const Supply &s : supplies)
        EXPECT_EQ(Qox01SupplyCommand(s.supply, s.lit), hex(s.payload)) << s.payload;

    // The third byte is the reported output state with one bit changed. Lighting bit 2 of 0x07
    // gives 0111 without 0100, which is 03. Darkening bit 1 of 0xF5 gives 1111 0101 with 0010,
    // which is F7.
    struct Output {
        quint8 outputs;
        int bit;
        bool lit;
        const char *payload;
    } outputs[] = {
        {0x07, 2, true, "801703FF"},  // a lit lamp clears its bit
        {0x07, 3, false, "80170FFF"}, // a dark one sets it
        {0x00, 0, false, "801701FF"},
        {0x0F, 0, true, "80170EFF"},
        {0xF5, 1, false, "8017F7FF"}, // the upper bits stay as reported
    };
    for (const Output &o : outputs)
        EXPECT_EQ(Qox01OutputCommand(o.outputs, o.bit, o.lit), hex(o.payload)) << o.payload;
}

TEST(Qox01Commands, ClockPayload)
{
    // After the leading 20 come seconds, minutes, hours, day of the week, day, month and year, one
    // BCD byte each. 12:34:56 on Sunday 10.03.2024 thus reads 56 34 12 01 10 03 24. Values that
    // are too high are clamped, the day to the length of its month, while values below the minimum
    // and years outside 2000 to 2099 give no payload.
    struct Case {
        const char *what;
        TQox01ClockTexts texts;
        const char *payload; // nullptr: nothing is sent
    } cases[] = {
        {"Sunday", {"10", "3", "2024", "12", "34", "56"}, "2056341201100324"},
        {"Saturday", {"9", "3", "2024", "0", "0", "0"}, "2000000007090324"},
        {"Monday", {"11", "3", "2024", "23", "59", "59"}, "2059592302110324"},
        {"clamped above", {"32", "13", "2024", "24", "60", "60"}, "2059592303311224"},
        {"31.02. to the month's end", {"31", "2", "2024", "8", "0", "0"}, "2000000805290224"},
        {"31.02. of a common year", {"31", "2", "2023", "8", "0", "0"}, "2000000803280223"},
        {"31.04.", {"31", "4", "2030", "1", "2", "3"}, "2003020103300430"},
        {"first year", {"1", "1", "2000", "0", "0", "0"}, "2000000007010100"},
        {"last year", {"31", "12", "2099", "0", "0", "0"}, "2000000005311299"},
        {"blanks around", {" 10", "03 ", "2024", "12", "34", "56"}, "2056341201100324"},
        {"1999", {"1", "1", "1999", "0", "0", "0"}, nullptr},
        {"2100 holds no BCD byte", {"1", "1", "2100", "0", "0", "0"}, nullptr},
        {"3000", {"1", "1", "3000", "0", "0", "0"}, nullptr},
        {"emptied hour", {"10", "3", "2024", "", "34", "56"}, nullptr},
        {"day 0", {"0", "3", "2024", "1", "1", "1"}, nullptr},
        {"month 0", {"1", "0", "2024", "1", "1", "1"}, nullptr},
        {"negative minute", {"1", "1", "2024", "1", "-1", "1"}, nullptr},
        {"not a number", {"1", "1", "2024", "1", "1", "x"}, nullptr},
    };
    for (const Case &c : cases) {
        // For a missing payload value_or supplies "none", whose hex matches no case, so the
        // comparison fails with its label instead of reading an empty optional.
        const std::optional<QByteArray> p = Qox01ClockPayload(c.texts);
        if (!c.payload)
            EXPECT_FALSE(p) << c.what;
        else
            EXPECT_EQ(p.value_or("none").toHex().toUpper(), QByteArray(c.payload)) << c.what;
    }
    // The week runs from Sunday = 1 to Saturday = 7. Qt counts from Monday = 1 to Sunday = 7, so
    // QDate's number cannot be sent as it is.
    EXPECT_EQ(Qox01DayOfWeek(QDate(2024, 3, 10)), 1);
    EXPECT_EQ(Qox01DayOfWeek(QDate(2024, 3, 9)), 7);
    EXPECT_EQ(Qox01DayOfWeek(QDate(2024, 3, 11)), 2);
}

TEST(Qox01Commands, DecodesTheClockRecord)
{
    // The fourth byte, the day of the week, is left out of the result. It is not checked against
    // the date either: 31.12.2099 is accepted here with 01, although the payload for that date
    // carries 05.
    EXPECT_EQ(DecodeQox01Clock(hex("02071405050309")), (TQox01Clock{2, 7, 14, 5, 3, 2009}));
    EXPECT_EQ(DecodeQox01Clock(hex("59592301311299")), (TQox01Clock{59, 59, 23, 31, 12, 2099}));
    // Cut short (as the decoder pads it), not BCD, or no valid date and time.
    for (const char *bytes : {"020714", "02071405000309", "0A071405050309", "02071405310209", "02072405050309",
                              "60071405050309", "02071405051309"})
        EXPECT_FALSE(DecodeQox01Clock(hex(bytes).leftJustified(7, '\0', true))) << bytes;
}

// The clock setter over six texts; sent payloads and their times recorded.
struct ClockRig {
    TQox01ClockTexts texts{"10", "3", "2024", "12", "34", "56"};
    QList<QByteArray> sent;
    QList<qint64> sentAt;
    QElapsedTimer clock;
    // The setter asks for the texts through a callback instead of being handed them, so a test can
    // alter them after EditChanged. Both lambdas hold this, so a rig must stay where it was built.
    TQox01ClockSetter setter{[this] { return texts; },
                             [this](const QByteArray &p) {
                                 sent.append(p);
                                 sentAt.append(clock.elapsed());
                             }};
    // The clock has to run before anything is sent, since the send callback reads it.
    ClockRig() { clock.start(); }
};

TEST(Qox01ClockSetter, QuickChangesGoOutOnceASecondAfterTheLast)
{
    ClockRig rig;
    rig.setter.EditChanged();
    // 300 ms is well inside the pause, so the second change arrives while the first is still
    // waiting.
    ASSERT_TRUE(Eventually([&] { return rig.clock.elapsed() >= 300; }));
    rig.texts.day = "11";
    rig.setter.EditChanged();
    const qint64 last = rig.clock.elapsed();
    ASSERT_TRUE(Eventually([&] { return !rig.sent.isEmpty(); }, 5000));
    // Measured from the second change, which shows that each change starts the pause anew.
    EXPECT_GE(rig.sentAt[0] - last, TQox01ClockSetter::PauseMs);
    // The payload carries day 11 and Monday (02), so the texts are those of the last change.
    EXPECT_EQ(rig.sent[0], hex("2056341202110324"));
    // Nothing more follows.
    ASSERT_TRUE(Eventually([&] { return rig.clock.elapsed() >= last + 1600; }));
    EXPECT_EQ(rig.sent.size(), 1);
}

TEST(Qox01ClockSetter, LeavingSendsAWaitingChangeOnly)
{
    ClockRig rig;
    rig.setter.EditLeft(); // nothing changed
    EXPECT_TRUE(rig.sent.isEmpty());
    rig.setter.EditChanged();
    // Leaving the field sends at once. The count is checked without waiting for the pause.
    rig.setter.EditLeft();
    ASSERT_EQ(rig.sent.size(), 1);
    EXPECT_FALSE(rig.setter.Pending());

    // An emptied hour: the change is dropped when it would go out.
    rig.texts.hour.clear();
    rig.setter.EditChanged();
    rig.setter.EditLeft();
    // The incomplete texts give no payload, so the count stays at one although a change was
    // waiting.
    EXPECT_EQ(rig.sent.size(), 1);
    // A cancelled change never goes out.
    rig.texts.hour = "1";
    rig.setter.EditChanged();
    rig.setter.Cancel();
    // The rig's clock started with the test and the steps before this one do not wait, so 1500 ms
    // covers the full pause after the cancelled change.
    ASSERT_TRUE(Eventually([&] { return rig.clock.elapsed() >= 1500; }));
    EXPECT_EQ(rig.sent.size(), 1);
}

} // namespace
