// What the hardware-test window shows from the records: lamps, scaled
// analog inputs with their ranges, the clock, the module list and data.
#include "manager/core/vonta3service/Vonta3TestView.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

namespace {

using kavor::test::Bytes;

// Checks the functions that turn raw device records and stored range entries into what the window
// displays. The tests run without a device or shared state: they pass literal bytes or text and
// compare the result. Range entries link two of them, since the comma-separated text that
// AnalogInputText scales by has the same form that the parse and format functions exchange. Empty,
// short or unknown input is tried beside good values and has to give an empty or default result.
TEST(Vonta3TestView, BinaryInputs)
{
    // 0x81 has bits 0 and 7 set, which lights BI0 and BI7. The low nibble of 0xF9 is 9, which
    // lights BI8 and BI11; its high nibble F must not show up anywhere.
    const std::array<bool, 12> lamps = BinaryInputLamps(Bytes({0xF9, 0x81}));
    const std::array<bool, 12> expected = {true, false, false, false, false, false, false, true,
                                           true, false, false, true};
    EXPECT_EQ(lamps, expected) << "BI0..BI7 from the second byte, BI8..BI11 from the low nibble of the first";
    EXPECT_EQ(BinaryInputLamps(QByteArray()), (std::array<bool, 12>{}));
}

// An entry holds low bound, high bound, unit, a 4..20 mA flag and a shown flag. Without a usable
// one, raw 0..65535 maps to 0..20. With the 4..20 flag the low bound sits at a fifth of the scale,
// 65535 / 5 = 13107, so raw 0 gives (0 - 4) / 16 * 100 = -25.
TEST(Vonta3TestView, AnalogInputText)
{
    struct Row {
        const char *name;
        int input;
        quint16 raw;
        QString entry;
        QString text;
    } rows[] = {
        {"default mA", 0, 32768, "", "AI 0: 10,00 mA"},
        {"default V of AI4", 4, 65535, "", "AI 4: 20,00 V"},
        {"battery", 5, 23593, "", " 7,20 V "},
        {"4..20 mA lower bound", 1, 13107, "0,100,m3,-1,-1", "AI 1: 0,00 m3"},
        {"4..20 mA upper bound", 1, 65535, "0,100,m3,-1,-1", "AI 1: 100,00 m3"},
        {"below the zero point", 1, 0, "0,100,m3,-1,-1", "AI 1: -25,00 m3"},
        {"decimal point bounds", 2, 65535, "0.5,10.25,bar,0,-1", "AI 2: 10,25 bar"},
        {"quoted decimal commas", 2, 0, "\"0,5\",\"10,25\",bar,0,-1", "AI 2: 0,50 bar"},
        {"not shown", 3, 65535, "0,100,m3,0,0", "AI 3: 20,00 mA"},
        {"four elements", 3, 65535, "0,100,m3,0", "AI 3: 20,00 mA"},
        {"six elements (a decimal comma split a bound)", 3, 65535, "0,5,100,m3,0,-1", "AI 3: 20,00 mA"},
        {"non-numeric bound", 3, 65535, "x,100,m3,0,-1", "AI 3: 20,00 mA"},
        {"non-numeric flag", 3, 65535, "0,100,m3,ano,-1", "AI 3: 20,00 mA"},
        {"empty unit", 0, 65535, "0,1,\"\",0,1", "AI 0: 1,00 "},
        {"battery shown scaled, always in V", 5, 65535, "0,10,X,0,-1", " 10,00 V "},
    };
    for (const Row &r : rows)
        EXPECT_EQ(AnalogInputText(r.input, r.raw, r.entry), r.text) << r.name;
}

// The two flags are written as -1 and 0, but the parser also takes the words true and FALSE.
// Bounds are stored with a decimal point, unlike the comma of the displayed text.
TEST(Vonta3TestView, RangeEntries)
{
    const TAiRange r{-1.5, 250.25, QStringLiteral("l/s"), true, false};
    const QString text = FormatAiRange(r);
    EXPECT_EQ(text, QStringLiteral("-1.5,250.25,l/s,-1,0"));
    EXPECT_EQ(ParseAiRange(text), r);
    // A unit with a blank is quoted and survives.
    const TAiRange blank{0, 1, QStringLiteral("deg C"), false, true};
    EXPECT_EQ(ParseAiRange(FormatAiRange(blank)), blank);
    EXPECT_FALSE(ParseAiRange(QString()));
    EXPECT_EQ(ParseAiRange("0,1,,true,FALSE"), (TAiRange{0, 1, QString(), true, false}));
    // The range window starts from entries of more than four elements.
    EXPECT_EQ(AiRangeForWindow(QString()), (TAiRange{0, 65535, QString(), true, false}));
    EXPECT_EQ(AiRangeForWindow("1,2,u,0"), (TAiRange{0, 65535, QString(), true, false}));
    // The window is more lenient than the display: a sixth element is ignored here and a
    // non-numeric bound becomes 0, while AnalogInputText drops such entries and uses the default
    // scale.
    EXPECT_EQ(AiRangeForWindow("1,2,u,0,-1,extra"), (TAiRange{1, 2, QStringLiteral("u"), false, true}));
    EXPECT_EQ(AiRangeForWindow("x,2,u,0,-1"), (TAiRange{0, 2, QStringLiteral("u"), false, true}));
    EXPECT_EQ(AiRangeKey(5), QStringLiteral("LAB_AI5"));
}

// Time and date share one parser, which returns the three numbers in the order they were sent. Two
// parts, zero characters or a non-digit give no value.
TEST(Vonta3TestView, DeviceClock)
{
    EXPECT_EQ(ParseDeviceClock("23:59:58"), (std::array<int, 3>{23, 59, 58}));
    EXPECT_EQ(ParseDeviceClock("31.12.24"), (std::array<int, 3>{31, 12, 24}));
    EXPECT_FALSE(ParseDeviceClock("23:59"));
    EXPECT_FALSE(ParseDeviceClock(QString(8, QChar(0))));
    EXPECT_FALSE(ParseDeviceClock("2x:00:00"));
}

// The index in the 15-byte list is the slot. Slots holding 0 or an unknown type such as 0x99 get
// no row.
TEST(Vonta3TestView, ModuleList)
{
    QByteArray types(15, '\0');
    types[0] = char(0x13);
    types[3] = char(0x33);
    types[7] = char(0x99);
    types[14] = char(0x43);
    // Set after slot 14 but expected before it, as the rows follow the slots.
    types[5] = char(0x23);
    EXPECT_EQ(ModuleListRows(types), (QList<TModuleListRow>{{0, 0x13, "VONBI"},
                                                            {3, 0x33, "VONAI"},
                                                            {5, 0x23, "VONBO"},
                                                            {14, 0x43, "VONAO"}}));
    EXPECT_TRUE(ModuleListRows(types.left(14)).isEmpty()) << "a short list shows nothing";
}

TEST(Vonta3TestView, ModuleData)
{
    // A record is 34 bytes: slot, type, then data padded with zeros.
    auto record = [](int type, const QByteArray &data) {
        QByteArray r = Bytes({3, type}) + data;
        r.append(QByteArray(34 - r.size(), '\0'));
        return r;
    };
    const std::optional<TModuleData> bi = ModuleData(record(0x13, Bytes({0x01, 0x80})));
    ASSERT_TRUE(bi);
    EXPECT_EQ(bi->bits, 0x8001) << "byte 2 inputs 7..0, byte 3 inputs 15..8";
    const std::optional<TModuleData> bo = ModuleData(record(0x23, Bytes({0x80, 0x01})));
    ASSERT_TRUE(bo);
    EXPECT_EQ(bo->bits, 0x8001) << "byte 2 outputs 15..8, byte 3 outputs 7..0";
    // Analog values are 12 bits, high byte first, with 4095 as 20.00. 0x0CD is 205, and 205 * 2000
    // / 4095 rounds to 100; 0x800 gives 1000.
    const std::optional<TModuleData> ai = ModuleData(record(0x33, Bytes({0xFF, 0xFF, 0x00, 0xCD, 0x08, 0x00})));
    ASSERT_TRUE(ai);
    EXPECT_EQ(ai->slot, 3);
    ASSERT_EQ(ai->hundredths.size(), 8);
    EXPECT_EQ(ai->hundredths.mid(0, 3), (QList<int>{2000, 100, 1000})) << "the high nibble is not part of the value";
    const std::optional<TModuleData> ao = ModuleData(record(0x43, Bytes({0x0F, 0xFF})));
    ASSERT_TRUE(ao);
    EXPECT_EQ(ao->hundredths, (QList<int>{2000, 0, 0, 0}));
    // One byte short of 34, or an unknown type, gives no data at all.
    EXPECT_FALSE(ModuleData(record(0x13, {}).left(33)));
    EXPECT_FALSE(ModuleData(record(0x55, {})));
}

} // namespace
