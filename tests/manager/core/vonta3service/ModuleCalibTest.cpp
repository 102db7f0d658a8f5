// The module calibration: its records, commands and row states, and the
// reading sequence from records to requests.
#include "manager/core/vonta3service/Vonta3Commands.h"
#include "manager/core/vonta3service/Vonta3ModuleCalib.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

namespace {

using kavor::test::Bytes;

// A module data record: slot, type, the entries, zeros up to 34 bytes.
QByteArray record(int slot, int type, const QByteArray &entries)
{
    QByteArray r = Bytes({slot, type}) + entries;
    // The entries may take at most 32 bytes; longer ones would not be cut and the record would
    // pass 34.
    r.append(QByteArray(34 - r.size(), '\0'));
    return r;
}

// Two bytes a channel: the tag 0x80 + 16 * channel, then the offset. Channel 1 with offset 99 is
// 90 63. The low half of the tag stays 0, which marks an offset, so a value must fit in one byte.
QByteArray offsets(const QList<int> &values)
{
    QByteArray e;
    for (int k = 0; k < values.size(); ++k)
        e += Bytes({0x80 + 0x10 * k, values[k]});
    return e;
}

// The upper 4 bits of the 12-bit scale share the byte with the channel tag: 4000 (0xFA0) on
// channel 1 is 9F A0. The values must lie between 256 and 4095, as a smaller one leaves the low
// half 0 and looks like an offset.
QByteArray scales(const QList<int> &values)
{
    QByteArray e;
    for (int k = 0; k < values.size(); ++k)
        e += Bytes({(0x80 + 0x10 * k) | (values[k] >> 8), values[k] & 0xFF});
    return e;
}

// A current has no tag: its first byte stays below 0x10 and the position in the record gives the
// channel. 2047 is 07 FF.
QByteArray currents(const QList<int> &values12)
{
    QByteArray e;
    for (int v : values12)
        e += Bytes({v >> 8, v & 0xFF});
    return e;
}

// EXPECT_TRUE does not stop the test, so a refused record yields an empty result instead of a read
// from an empty optional.
TModuleChannels channels(const QByteArray &r)
{
    std::optional<TModuleChannels> c = ParseModuleChannels(r);
    EXPECT_TRUE(c);
    return c.value_or(TModuleChannels());
}

TEST(Vonta3ModuleCalib, Records)
{
    // Different kinds may be mixed in one record, as each entry is recognised by its own first
    // byte: 80 07 is an offset, 9F FF and B1 00 are scales and 0F FF is a current. The zeros after
    // them complete the 8 entries.
    const TModuleChannels c = channels(record(3, 0x33, Bytes({0x80, 7, 0x9F, 0xFF, 0x0F, 0xFF, 0xB1, 0x00})));
    EXPECT_EQ(c.slot, 3);
    ASSERT_EQ(c.entries.size(), 8);
    EXPECT_EQ(c.entries[0], (TModuleEntry{TModuleEntryKind::Offset, 7}));
    EXPECT_EQ(c.entries[1], (TModuleEntry{TModuleEntryKind::Scale, 4095}));
    EXPECT_EQ(c.entries[2], (TModuleEntry{TModuleEntryKind::Current, 4095}));
    EXPECT_EQ(c.entries[3], (TModuleEntry{TModuleEntryKind::Scale, 256}));
    // Type 0x43 has 4 channels where 0x33 has 8. Type 0x13 below is not parsed, nor is a record
    // cut to 20 bytes.
    EXPECT_EQ(channels(record(5, 0x43, {})).entries.size(), 4);
    EXPECT_FALSE(ParseModuleChannels(record(5, 0x13, {})));
    EXPECT_FALSE(ParseModuleChannels(record(5, 0x33, {}).left(20)));
}

// The builder checks the type, the number of values and their range before it makes a command, and
// gives no value when one of them does not fit.
TEST(Vonta3ModuleCalib, ConstantCommands)
{
    const QList<int> o = {1, 2, 3, 4, 5, 6, 7, 255};
    // The offsets include 255, the largest that fits in one byte; 256 is refused below.
    const QByteArray block = offsets(o);
    EXPECT_EQ(BuildModuleConstants(0x33, TModuleConstant::Offset, 3, o), Bytes({'[', 3}) + block + block)
        << "80 o0 90 o1 ... F0 o7, twice";
    const QList<int> s(8, 4095);
    const QByteArray sblock = Bytes({0x8F, 0xFF, 0x9F, 0xFF, 0xAF, 0xFF, 0xBF, 0xFF, 0xCF, 0xFF, 0xDF, 0xFF, 0xEF, 0xFF,
                                 0xFF, 0xFF});
    EXPECT_EQ(BuildModuleConstants(0x33, TModuleConstant::Scale, 3, s), Bytes({'[', 3}) + sblock + sblock);
    const QByteArray ao = scales({256, 300, 4000, 4095}) + QByteArray(8, '\0');
    EXPECT_EQ(BuildModuleConstants(0x43, TModuleConstant::Scale, 9, {256, 300, 4000, 4095}), Bytes({'[', 9}) + ao + ao)
        << "a VONAO block is 8 bytes and 8 zeros";
    EXPECT_FALSE(BuildModuleConstants(0x33, TModuleConstant::Scale, 3, QList<int>(8, 255)))
        << "a scale below 256 would read back as an offset";
    EXPECT_FALSE(BuildModuleConstants(0x33, TModuleConstant::Offset, 3, QList<int>(8, 256)));
    EXPECT_FALSE(BuildModuleConstants(0x33, TModuleConstant::Offset, 3, QList<int>(4, 1))) << "one value a channel";
    EXPECT_FALSE(BuildModuleConstants(0x23, TModuleConstant::Offset, 3, QList<int>(8, 1)));
    EXPECT_EQ(ModuleModeRequest(ModuleModeOffsets), Bytes({'Y', 3}));
}

// The rows sit on the limits. Up to 20 hundredths the scale decides, with 4095 meaning not
// calibrated; 21 to 999 is the offset calibration and 1000 upwards the scale calibration.
TEST(Vonta3ModuleCalib, ChannelStates)
{
    struct Row {
        int hundredths;
        int scale;
        TModuleRowState state;
    } rows[] = {
        {20, 4095, {1, "Nekalibrováno !"}},
        {20, 4000, {0, "Kalibrováno."}},
        {0, 4000, {0, "Kalibrováno."}},
        {21, 4000, {2, "Kalibrace OFFSETU, postupujte dle instrukcí ..."}},
        {999, 4000, {2, "Kalibrace OFFSETU, postupujte dle instrukcí ..."}},
        {1000, 4000, {3, "Kalibrace MĚŘÍTKA, postupujte dle instrukcí ..."}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(ModuleChannelState(r.hundredths, r.scale), r.state) << r.hundredths << "/" << r.scale;
}

// The reading of a VONAI in slot 3, record by record.
TEST(Vonta3ModuleCalib, ReadingSequenceOfAnInputModule)
{
    // One object goes through the whole test, and each step relies on what the earlier ones left
    // in it, so the order of the steps matters.
    TModuleCalibration m;
    m.Begin(3, 0x33);
    EXPECT_TRUE(m.Reading());
    EXPECT_FALSE(m.WriteConstant(0, TModuleConstant::Offset, 5)) << "nothing is written while constants arrive";

    // A record is taken only when slot and type match those of Begin, and the next request comes
    // only once all eight constants of the kind are there. The offsets lead to the request for
    // scales, and the scales end the reading.
    struct Step {
        const char *name;
        QByteArray record;
        QList<QByteArray> requests;
        bool finished;
    } steps[] = {
        {"currents while reading count for nothing", record(3, 0x33, currents(QList<int>(8, 2047))), {}, false},
        {"another slot", record(4, 0x33, offsets(QList<int>(8, 9))), {}, false},
        {"another type", record(3, 0x43, offsets(QList<int>(4, 9))), {}, false},
        {"some offsets only", record(3, 0x33, offsets({1, 2, 3}) + currents(QList<int>(5, 0))), {}, false},
        {"all offsets: now the scales", record(3, 0x33, offsets({1, 2, 3, 4, 5, 6, 7, 8})), {Bytes({'Y', 1})}, false},
        {"all scales: back to measuring", record(3, 0x33, scales(QList<int>(8, 4000))), {Bytes({'Y', 0})}, true},
    };
    for (const Step &s : steps) {
        const std::optional<TModuleChannels> c = ParseModuleChannels(s.record);
        ASSERT_TRUE(c) << s.name;
        const TModuleCalibration::TOutcome out = m.Take(*c, false);
        EXPECT_EQ(out.requests, s.requests) << s.name;
        EXPECT_EQ(out.readingFinished, s.finished) << s.name;
    }
    EXPECT_FALSE(m.Reading());
    EXPECT_TRUE(m.ConstantsKnown());
    EXPECT_EQ(m.Row(7).offset, 8);
    EXPECT_EQ(m.Row(7).scale, 4000);
    // Image 4 stands until the first currents arrive; those received during the reading were not
    // kept.
    EXPECT_EQ(m.Row(0).state.image, 4) << "no current yet";

    // Measuring: the rows follow the currents; a row entering a calibration is selected.
    const TModuleCalibration::TOutcome measured =
        m.Take(channels(record(3, 0x33, currents({0, 205, 2047, 0, 0, 0, 0, 4095}))), false);
    // With a scale of 4000 known, the current 0 shows as calibrated. 205 is 100 hundredths and
    // gives the offset calibration; 2047 is 999.76, rounded to 1000, and just reaches the scale
    // calibration.
    EXPECT_EQ(m.Row(0).state.image, 0);
    EXPECT_EQ(m.Row(1).state.image, 2);
    EXPECT_EQ(m.Row(2).state.image, 3);
    // Rows 1, 2 and 7 enter a calibration in the same record, and the last of them wins.
    EXPECT_EQ(measured.selectRow, 7);
    EXPECT_EQ(measured.hint, TModuleCalibration::THint::Scale) << "the last row in progress";
    EXPECT_TRUE(measured.requests.isEmpty());
    // The same currents again change no row's state, so the selection stays where the user may
    // have moved it.
    const TModuleCalibration::TOutcome again = m.Take(channels(record(3, 0x33, currents({0, 205, 2047, 0, 0, 0, 0, 4095}))), false);
    EXPECT_EQ(again.selectRow, -1) << "only a row that enters a calibration is selected";

    // Writing an offset: all eight with the new one, then the offsets mode;
    // the module's answer confirms and returns it to measuring.
    const std::optional<QList<QByteArray>> write = m.WriteConstant(1, TModuleConstant::Offset, 99);
    ASSERT_TRUE(write);
    const QByteArray block = offsets({1, 99, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(*write, (QList<QByteArray>{Bytes({'[', 3}) + block + block, Bytes({'Y', 3})}));
    const TModuleCalibration::TOutcome confirmed = m.Take(channels(record(3, 0x33, block)), false);
    EXPECT_EQ(confirmed.requests, QList<QByteArray>{Bytes({'Y', 0})});
    // The reading had finished earlier, so an answer to a write must not report its end a second
    // time.
    EXPECT_FALSE(confirmed.readingFinished);
    // A scale of 255 is below the smallest allowed, and row 8 does not exist on a module with
    // channels 0 to 7.
    EXPECT_FALSE(m.WriteConstant(1, TModuleConstant::Scale, 255));
    EXPECT_FALSE(m.WriteConstant(8, TModuleConstant::Scale, 300));
}

TEST(Vonta3ModuleCalib, OutputModuleResendsItsCurrents)
{
    TModuleCalibration m;
    m.Begin(5, 0x43);
    // Set before the constants are read, so that the same requested current can be expected after
    // each return to measuring.
    m.SetRequested(2, 2000);
    // Channel 2 takes bytes 4 and 5 of the block; 4 + 4 + 8 bytes make 16.
    const QByteArray cur = QByteArray(4, '\0') + Bytes({0x0F, 0xFF, 0, 0}) + QByteArray(8, '\0');
    const QByteArray currentsCommand = Bytes({'[', 5}) + cur + cur;
    EXPECT_EQ(m.OutputCurrentRequests(), (QList<QByteArray>{Bytes({'Y', 0}), currentsCommand}))
        << "20 mA on AO2: 4095 for channel 2 and 0 for the others, twice";
    // While the reading goes on, only the next mode is requested; the currents wait until the
    // module is back to measuring.
    EXPECT_EQ(m.Take(channels(record(5, 0x43, offsets({1, 2, 3, 4}))), true).requests, QList<QByteArray>{Bytes({'Y', 1})});
    const TModuleCalibration::TOutcome done = m.Take(channels(record(5, 0x43, scales({4000, 4001, 4002, 4003}))), true);
    EXPECT_EQ(done.requests, (QList<QByteArray>{Bytes({'Y', 0}), currentsCommand}));
    EXPECT_TRUE(done.readingFinished);
    // A VONAO scale is written with the scales mode after it.
    const std::optional<QList<QByteArray>> write = m.WriteConstant(2, TModuleConstant::Scale, 3900);
    ASSERT_TRUE(write);
    EXPECT_EQ(write->last(), Bytes({'Y', 1}));
    // The answer carries the new 3900 among the other scales, and the currents follow the return
    // to measuring again.
    EXPECT_EQ(m.Take(channels(record(5, 0x43, scales({4000, 4001, 3900, 4003}))), true).requests,
              (QList<QByteArray>{Bytes({'Y', 0}), currentsCommand}));
    // Offsets after the reading: measuring again and, with the outputs shown, the currents.
    EXPECT_EQ(m.Take(channels(record(5, 0x43, offsets({1, 2, 3, 4}))), true).requests,
              (QList<QByteArray>{Bytes({'Y', 0}), currentsCommand}));
    // With false as the last argument the same record brings back measuring alone, without the
    // currents.
    EXPECT_EQ(m.Take(channels(record(5, 0x43, offsets({1, 2, 3, 4}))), false).requests, QList<QByteArray>{Bytes({'Y', 0})});
}

} // namespace
