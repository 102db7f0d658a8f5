/*
 * Checks the 288-byte configuration block and the structures it decodes into, without opening a
 * window. Fixture files are read by ReadS19 into a ConfigImage, DecodeConfig turns that into a
 * StationConfig, and EncodeConfig turns it back, so many tests alter a byte on the way and look at
 * what comes out. Module counting, property flags, substation import and the station list are
 * tested on small inputs built in place. The tests share no state and can run in any order.
 */
#include "stationcfg/core/S19.h"
#include "stationcfg/core/StationConfig.h"
#include "tests/stationcfg/StelkoTestData.h"

#include <gtest/gtest.h>

namespace {

ConfigImage LoadFixture(const char *name)
{
    ConfigImage b{};
    // A failed read is reported with EXPECT, because ASSERT cannot be used in a function that
    // returns a value. The caller then goes on with the block as it stands, zeroed above.
    const S19Status st = ReadS19(kavor::test::StelkoDataFile(QString::fromLatin1(name)), b.data(), 288);
    EXPECT_TRUE(st.ok()) << name << ": " << st.message().toStdString();
    return b;
}

TEST(StelkoModel, FixturesRoundTripThroughTheModel)
{
    for (const char *name : {"station-v4.S19", "station-v5.S19", "station-v5-seven.S19"}) {
        SCOPED_TRACE(name);
        const ConfigImage b = LoadFixture(name);
        const DecodeResult r = DecodeConfig(b);
        ASSERT_EQ(r.code, DecodeResult::Ok);
        // Byte 2 is the stored substation count. The comparison holds only up to seven, since
        // larger counts are clamped on decoding.
        EXPECT_EQ(int(r.config.stations.size()), b[2]);
        // Compares the whole block, so a byte that the model dropped or normalised would fail
        // here.
        EXPECT_EQ(EncodeConfig(r.config), b);
    }
}

TEST(StelkoModel, DecodedFieldsOfTheVersion4Fixture)
{
    const DecodeResult r = DecodeConfig(LoadFixture("station-v4.S19"));
    const StationConfig &c = r.config;
    EXPECT_EQ(c.version, 4);
    EXPECT_EQ(c.flags, cfg::kFlagSolar | cfg::kFlagRetransmission);
    EXPECT_EQ(c.modules[0], mod::kVonAI);
    // 0x99 is not one of the known module codes. It is kept as it is, which lets the encoder write
    // it back.
    EXPECT_EQ(c.modules[14], 0x99);
    EXPECT_EQ(c.channel[0].rxStation, 10);
    EXPECT_EQ(c.channel[0].period, 3600);
    EXPECT_EQ(c.channel[0].general, 0x11);
    // The largest 16-bit value, so a signed or narrower read of the period would fail.
    EXPECT_EQ(c.channel[1].period, 65535);
    EXPECT_EQ(c.channel[1].packet, 6);
    // Must stop the test on a wrong size, because stations[2] is indexed next.
    ASSERT_EQ(c.stations.size(), 3u);
    EXPECT_EQ(c.stations[2].address, 32);
    EXPECT_EQ(c.stations[2].transfers, 3);
    EXPECT_EQ(c.stations[2].io[15], 47);
}

TEST(StelkoModel, NewConfigurationBlock)
{
    const ConfigImage b = EncodeConfig(NewStationConfig());
    EXPECT_EQ(b[0], 4);
    // The channel blocks start at 34 and 51. Within each, +4 is the protocol index, +5 the packet
    // index and +6 the baud index.
    EXPECT_EQ(b[34 + 4], 0); // Standardní
    EXPECT_EQ(b[34 + 5], 0); // SERVIS
    EXPECT_EQ(b[34 + 6], 4); // 19200
    EXPECT_EQ(b[51 + 6], 4);
    // The last byte is 0xFF even in a new block, so an all-zero image is not a new configuration.
    EXPECT_EQ(b[287], 0xFF);
    EXPECT_EQ(b[2], 0);
}

TEST(StelkoModel, OtherVersionsAreRefused)
{
    // 3 and 6 lie just outside the accepted 4 and 5; 0 and 255 are the ends of the byte.
    for (int v : {0, 3, 6, 255}) {
        ConfigImage b = LoadFixture("station-v4.S19");
        b[0] = uint8_t(v);
        EXPECT_EQ(DecodeConfig(b).code, DecodeResult::BadVersion) << v;
    }
    EXPECT_EQ(DecodeConfig(LoadFixture("station-v6.S19")).code, DecodeResult::BadVersion);
    EXPECT_EQ(VersionMessage(), QStringLiteral("Verze konfiguračního souboru je odlišná od aktuální!\n"
                                               "        Použijte příslušou verzi programu VONTA3."));
    EXPECT_EQ(VersionMessageTitle(), QStringLiteral("Informace."));
}

TEST(StelkoModel, ListIndexesBeyondTheirListBecomeTheLastEntry)
{
    // The offset counts from the start of a channel block. Seven packet names in version 4 give
    // indexes 0 to 6, so a stored 8 becomes 6; version 5 has nine, so 8 stays and 9 becomes 8.
    struct Case {
        int version, offset, stored, decoded;
    } cases[] = {
        {4, 5, 8, 6},  // packet 8 in version 4: MODBUS
        {5, 5, 8, 8},  // TERMINAL exists in version 5
        {5, 5, 9, 8},
        {4, 6, 9, 4},  // baud 9: 19200
        {4, 4, 5, 2},  // protocol 5: SATEL
        {4, 4, 2, 2},
    };
    for (const Case &c : cases) {
        for (int k = 0; k < 2; ++k) {
            ConfigImage b = EncodeConfig(NewStationConfig());
            b[0] = uint8_t(c.version);
            b[size_t(cfg::kChannel[k] + c.offset)] = uint8_t(c.stored);
            // Decoding and encoding together show that the clamped index, not the stored one,
            // reaches the saved block.
            const ConfigImage saved = EncodeConfig(DecodeConfig(b).config);
            EXPECT_EQ(saved[size_t(cfg::kChannel[k] + c.offset)], c.decoded)
                << "version " << c.version << " +" << c.offset << " = " << c.stored;
        }
    }
}

TEST(StelkoModel, SubstationCountIsClampedToSevenAndWrittenAsTheRowCount)
{
    ConfigImage b = LoadFixture("station-v5-seven.S19");
    // The fixture has seven rows; only the count byte claims two more.
    b[2] = 9;
    const DecodeResult r = DecodeConfig(b);
    EXPECT_EQ(r.config.stations.size(), 7u);
    EXPECT_TRUE(r.stationsClamped);
    EXPECT_EQ(r.storedStationCount, 9);
    const ConfigImage saved = EncodeConfig(r.config);
    // The count is written from the length of the list, not from storedStationCount, which still
    // holds 9.
    EXPECT_EQ(saved[2], 7);
    // Seven entries of 20 bytes fill 68 to 207, so 208 to 286 must be zero. Byte 287 is left out
    // of the range.
    EXPECT_TRUE(std::all_of(saved.begin() + 208, saved.begin() + 287, [](uint8_t x) { return x == 0; }));

    StationConfig c = r.config;
    c.stations.resize(2);
    // Two entries end at 68 + 40 = 108; the five removed rows must leave nothing behind.
    const ConfigImage two = EncodeConfig(c);
    EXPECT_EQ(two[2], 2);
    // Entries beyond the count are zero.
    EXPECT_TRUE(std::all_of(two.begin() + 68 + 40, two.begin() + 208, [](uint8_t x) { return x == 0; }));
}

TEST(StelkoModel, ModuleRoutines)
{
    ModuleSlots m{};
    m[0] = m[5] = m[9] = mod::kVonAI;
    m[1] = mod::kVonBI;
    m[2] = 0x77;
    // Fifteen slots: three AI, one BI and one unknown leave ten empty.
    const ModuleCounts c = CountModules(m);
    EXPECT_EQ(c.ai, 3);
    EXPECT_EQ(c.bi, 1);
    EXPECT_EQ(c.unknown, 1);
    EXPECT_EQ(c.none, 10);
    // With no modules there are 8 AI and 2 BI. Three VONAI raise AI by 24 to 32, and one VONBI
    // raises BI by 2 to 4; the unknown module adds nothing.
    EXPECT_EQ(AiCountOfModules(c), 32);
    EXPECT_EQ(BiCountOfModules(c), 4);
    EXPECT_EQ(AiCountOfModules(CountModules(ModuleSlots{})), 8);
    EXPECT_EQ(BiCountOfModules(CountModules(ModuleSlots{})), 2);

    const std::pair<uint8_t, const char *> names[] = {
        {0x00, "  -  "}, {0x13, "VONBI"}, {0x23, "VONBO"}, {0x33, "VONAI"}, {0x43, "VONAO"}, {0x44, "Neznámý"}};
    for (auto [code, name] : names)
        EXPECT_EQ(ModuleName(code), QString::fromUtf8(name));
    const uint8_t tags[] = {0x00, 0x13, 0x23, 0x33, 0x43};
    for (int t = 0; t < 5; ++t)
        EXPECT_EQ(ModuleCodeOfTag(t), tags[t]);
    EXPECT_EQ(ModuleRowText(14, 0x33), (QStringList{QStringLiteral("14"), QStringLiteral("VONAI")}));
    EXPECT_EQ(CopyModules(LoadFixture("station-v4.S19"))[14], 0x99);
}

TEST(StelkoModel, PacketListsByVersion)
{
    EXPECT_EQ(PacketNames(4).size(), 7);
    EXPECT_EQ(PacketNames(5).size(), 9);
    EXPECT_EQ(PacketNames(5).last(), QStringLiteral("TERMINAL"));
}

// Import of a substation from its own file, over bytes 1, 41 and 58.
TEST(StelkoModel, ImportTable)
{
    // Bit 0x10 marks a substation. Without it in byte 1 nothing is taken, even if the channels
    // have it. With it the io table is copied, and the rest comes from Com0 if byte 41 has the
    // bit, else from Com1 if byte 58 has it, else stays at the defaults.
    struct Case {
        const char *name;
        uint8_t byte1, byte41, byte58;
        int address, general, transfers;
        bool ioCopied;
    } cases[] = {
        {"not a substation: defaults", 0x00, 0x10, 0x10, 0, 0, 1, false},
        {"Com0 has the substation property", 0x10, 0x11, 0x10, 1, 0x11, 3, true},
        {"Com1 when Com0 lacks it", 0x10, 0x01, 0x50, 2, 0x50, 4, true},
        {"neither channel: table only", 0x10, 0x01, 0x40, 0, 0, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConfigImage b{};
        b[0] = 4;
        b[1] = c.byte1;
        for (int i = 0; i < 16; ++i)
            b[size_t(18 + i)] = uint8_t(100 + i);
        // Each channel gets different values at +0, +7, +8 and +9, so the result shows which one
        // was used.
        b[34] = 1, b[41] = c.byte41, b[42] = 7, b[43] = 3;
        b[51] = 2, b[58] = c.byte58, b[59] = 8, b[60] = 4;
        const TRemoteStation r = ImportRemoteStation(b);
        EXPECT_EQ(r.entry.address, c.address);
        EXPECT_EQ(r.entry.general, c.general);
        EXPECT_EQ(r.entry.transfers, c.transfers);
        EXPECT_EQ(r.entry.special, c.address == 0 ? 0 : (c.address == 1 ? 7 : 8));
        EXPECT_EQ(r.entry.io[0], c.ioCopied ? 100 : 0);
        EXPECT_EQ(r.entry.io[15], c.ioCopied ? 115 : 0);
    }
}

TEST(StelkoModel, PropertyFlagsRoundTrip)
{
    // The counter is an int because a uint8_t would wrap before 256 and the loop would never end.
    for (int f = 0; f < 256; ++f)
        EXPECT_EQ(ControlsToFlags(FlagsToControls(uint8_t(f))), f);
    // The loop above would also pass if two bits were swapped in both directions, so these checks
    // tie named controls to their bits.
    TPropertyControls c;
    c.master = true;
    c.sendCom1 = true;
    EXPECT_EQ(ControlsToFlags(c), 0x81);
    EXPECT_TRUE(FlagsToControls(0x40).receiveCom1);
    EXPECT_TRUE(FlagsToControls(0x10).substation);
}

TEST(StelkoModel, StationListHoldsSevenAndShiftsOnRemoval)
{
    TStationList list;
    for (int i = 0; i < 7; ++i) {
        TRemoteStation *r = list.Add();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->number, i);
        EXPECT_EQ(r->entry.transfers, 1);
        r->entry.address = uint8_t(10 + i);
    }
    EXPECT_FALSE(list.CanAdd());
    // A full list gives a null pointer instead of an eighth row, so callers have to check the
    // result.
    EXPECT_EQ(list.Add(), nullptr);
    // Addresses 10 to 16 lose 13, and 14 moves up to index 3. Six rows remain, so index 6 is now
    // out of range.
    EXPECT_TRUE(list.Remove(3));
    EXPECT_FALSE(list.Remove(6));
    EXPECT_FALSE(list.Remove(-1));
    ASSERT_EQ(list.Count(), 6);
    EXPECT_EQ(list.At(3).entry.address, 14);
    EXPECT_TRUE(list.CanAdd());
}

} // namespace
