// The payloads of the hardware-test window, byte for byte.
#include "manager/core/vonta3service/Vonta3Commands.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

namespace {

using kavor::test::Bytes;

// Drops the hold times, so that a test can compare against a plain list of bytes; holdMs is
// checked separately where it matters.
QList<QByteArray> payloads(const TVonta3Commands &c)
{
    QList<QByteArray> out;
    for (const TVonta3Command &x : c)
        out.append(x.payload);
    return out;
}

// The base list has 7 control codes and 27 characters, 34 in all, and its order is fixed by the
// comparison. No slot leaves it unchanged, which has to differ from slot 0.
TEST(Vonta3TestCommands, QueryCodes)
{
    const QByteArray base = Vonta3BaseQueryCodes();
    EXPECT_EQ(base.size(), 34);
    EXPECT_EQ(base.left(7), Bytes({0x11, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18}));
    EXPECT_EQ(base.mid(7), QByteArray("HQRSTU69:U;<=>?@ABCDEFG78N/"));
    EXPECT_EQ(base.count('U'), 2) << "SW1 is asked twice";
    EXPECT_EQ(Vonta3TestQueryCodes(base, std::nullopt), base);
    // Slot 0 travels as the byte 0x00.
    EXPECT_EQ(Vonta3TestQueryCodes(base, 0), base + Bytes({'Z', 0x00}));
    EXPECT_EQ(Vonta3TestQueryCodes(base, 3), base + Bytes({'Z', 0x03}));
}

TEST(Vonta3TestCommands, OutputsLampsAndSupplies)
{
    // The mask goes out after 0x12, and then "H", one of the base query codes, asks for the state.
    EXPECT_EQ(payloads(BinaryOutputCommands(0x08)), (QList<QByteArray>{Bytes({0x12, 0x08}), "H"}));
    // Each click gives two payloads: the switching code and the lamp's own query code, which is
    // the same for both states. The code for lit is one above the code for not lit, such as "1"
    // and "0" or "%" and "$".
    struct Row {
        const char *lamp;
        bool lit;
        QList<QByteArray> payloads;
    } lamps[] = {
        {"LED_RUN", true, {"1", "="}},      {"LED_RUN", false, {"0", "="}},     {"LED_C0_DTR", true, {"%", "@"}},
        {"LED_C0_DTR", false, {"$", "@"}}, {"LED_C0_RTS", true, {"'", "A"}},   {"LED_C0_RTS", false, {"&", "A"}},
        {"LED_C1_DTR", true, {")", "C"}},  {"LED_C1_DTR", false, {"(", "C"}},  {"LED_C1_RTS", true, {"+", "D"}},
        {"LED_C1_RTS", false, {"*", "D"}}, {"LED_PI0", true, {"3", ">"}},      {"LED_PI0", false, {"2", ">"}},
        {"LED_PI1", true, {"5", "?"}},     {"LED_PI1", false, {"4", "?"}},
    };
    for (const Row &r : lamps) {
        const std::optional<TVonta3Commands> c = LampClickCommands(r.lamp, r.lit);
        ASSERT_TRUE(c) << r.lamp;
        EXPECT_EQ(payloads(*c), r.payloads) << r.lamp << " lit " << r.lit;
        EXPECT_EQ(c->first().holdMs, 0);
    }
    EXPECT_FALSE(LampClickCommands("LED_C0_CTS", true)) << "the CTS lamps only show";
    EXPECT_EQ(LampColour("LED_C0_RTS"), 1);
    EXPECT_EQ(LampColour("LED_C1_DTR"), 0);

    // A box gives a single command. BI_Power has no hold time, while the other boxes hold for 500
    // ms after either change.
    struct Box {
        const char *box;
        bool checked;
        QByteArray payload;
        int hold;
    } boxes[] = {
        {"BI_Power", true, Bytes({0x1B}), 0},   {"BI_Power", false, Bytes({0x1C}), 0},
        {"AI_Power", true, Bytes({0x1D}), 500}, {"AI_Power", false, Bytes({0x1E}), 500},
        {"IDK_Power", true, Bytes({0x1F}), 500}, {"IDK_Power", false, "!", 500},
        {"IDK_Led", true, Bytes({0x22}), 500},  {"IDK_Led", false, "#", 500},
    };
    for (const Box &b : boxes) {
        const std::optional<TVonta3Commands> c = CheckBoxCommands(b.box, b.checked);
        // The size is looked at only when there is a value, so an unknown box fails here without
        // reading an empty optional.
        ASSERT_TRUE(c && c->size() == 1) << b.box;
        EXPECT_EQ(c->first(), (TVonta3Command{b.payload, b.hold})) << b.box << " " << b.checked;
    }
    EXPECT_FALSE(CheckBoxCommands("CB_Other", true));
}

// 20 mA corresponds to 65535, so 6.13 mA is 20086.48 and becomes 20086. Values outside 0 to 20 mA
// are held at the ends of the range.
TEST(Vonta3TestCommands, AnalogOutputs)
{
    struct Row {
        double mA;
        quint16 value;
    } rows[] = {
        {0.0, 0}, {0.01, 33}, {6.0, 19660} /* 19660.5, half to even */, {6.13, 20086}, {20.0, 65535}, {25.0, 65535},
        {-1.0, 0},
    };
    for (const Row &r : rows)
        EXPECT_EQ(AnalogOutputValue(r.mA), r.value) << r.mA;
    // The value follows the output's code with the high byte first: 19660 is 4C CC.
    EXPECT_EQ(payloads(AnalogOutputCommands(0, 6.0, true)), QList<QByteArray>{Bytes({0x19, 0x4C, 0xCC})});
    EXPECT_EQ(payloads(AnalogOutputCommands(0, 20.0, true)), QList<QByteArray>{Bytes({0x19, 0xFF, 0xFF})});
    // With the last argument false, 0x1D goes out before the value; it is the same payload that
    // the AI_Power box sends when checked. Output 1 uses 0x1A where output 0 uses 0x19.
    EXPECT_EQ(payloads(AnalogOutputCommands(1, 0.0, false)), (QList<QByteArray>{Bytes({0x1D}), Bytes({0x1A, 0x00, 0x00})}));
    // The read-back value in hundredths of a mA.
    EXPECT_EQ(AnalogOutputHundredths(65535), 2000);
    // 19660 * 2000 / 65535 is 599.98, so the rounded value reads 6.00 mA again.
    EXPECT_EQ(AnalogOutputHundredths(19660), 600);
    EXPECT_EQ(AnalogOutputHundredths(0), 0);
}

// Hours, minutes, seconds, days and months above their range are held at the maximum. A year
// outside 2000 to 2099 is refused instead, because a clamped year would be a wrong date.
TEST(Vonta3TestCommands, Clock)
{
    EXPECT_EQ(TimeCommand(25, 61, 60), QByteArray(",23:59:59"));
    EXPECT_EQ(TimeCommand(1, 2, 3), QByteArray(",01:02:03"));
    EXPECT_EQ(DateCommand(32, 13, 2024), QByteArray("-31.12.24"));
    EXPECT_EQ(DateCommand(5, 6, 2000), QByteArray("-05.06.00"));
    EXPECT_EQ(DateCommand(5, 6, 2099), QByteArray("-05.06.99"));
    EXPECT_FALSE(DateCommand(1, 1, 1999));
    EXPECT_FALSE(DateCommand(1, 1, 2100)) << "two digits cannot carry the year";
}

TEST(Vonta3TestCommands, ModuleCommands)
{
    // The 16 output bits come high byte first and are filled with zeros to a block of 16 bytes.
    // The command repeats the block: 2 + 16 + 16 = 34 bytes.
    const QByteArray half = Bytes({0x80, 0x00}) + QByteArray(14, '\0');
    EXPECT_EQ(ModuleOutputCommand(4, 0x8000), Bytes({'[', 0x04}) + half + half);
    EXPECT_EQ(ModuleOutputCommand(4, 0x8000).size(), 34);

    // Two bytes a channel, high byte first, with 4095 for 20 mA. 100 hundredths give 100 * 4095 /
    // 2000 = 204.75, rounded to 205, which is 00 CD.
    struct Row {
        const char *name;
        std::array<int, 4> hundredths;
        QByteArray block8;
    } rows[] = {
        {"20 mA on channel 2", {0, 0, 2000, 0}, Bytes({0, 0, 0, 0, 0x0F, 0xFF, 0, 0})},
        {"20 mA on every channel: 12 bits pass the masks", {2000, 2000, 2000, 2000},
         Bytes({0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0xFF})},
        {"1 mA on channel 0", {100, 0, 0, 0}, Bytes({0x00, 0xCD, 0, 0, 0, 0, 0, 0})}, // 204.75 -> 205
        {"above 20 mA clamped", {0, 2500, 0, 0}, Bytes({0, 0, 0x0F, 0xFF, 0, 0, 0, 0})},
    };
    for (const Row &r : rows) {
        // Four channels take only 8 bytes, so zeros complete the block of 16.
        const QByteArray block = r.block8 + QByteArray(8, '\0');
        EXPECT_EQ(ModuleOutputCurrentsCommand(5, r.hundredths), Bytes({'[', 0x05}) + block + block) << r.name;
    }
    EXPECT_EQ(ModuleCurrentHundredths(4095), 2000);
    // 205 * 2000 / 4095 is 100.12, so 1 mA survives the way there and back.
    EXPECT_EQ(ModuleCurrentHundredths(205), 100);
}

TEST(Vonta3TestCommands, RoundHalfEven)
{
    // The exact halves show the rule: 1/2 goes down to 0 and 3/2 up to 2, while 5/2 stays at 2 and
    // 7/2 goes up to 4. The other rows round to the nearest or divide evenly.
    struct Row {
        qint64 n, d, q;
    } rows[] = {{1, 2, 0}, {3, 2, 2}, {5, 2, 2}, {7, 2, 4}, {4, 3, 1}, {5, 3, 2}, {0, 7, 0}, {10, 5, 2}};
    for (const Row &r : rows)
        EXPECT_EQ(RoundHalfEven(r.n, r.d), r.q) << r.n << "/" << r.d;
}

} // namespace
