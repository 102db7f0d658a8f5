/*
 * Translates between the raw configuration image and the model the main form edits, and supplies
 * the texts of the choice lists. DecodeConfig checks the version first, then cuts list indexes and
 * the substation count down to what the lists can hold; EncodeConfig writes the same fields into a
 * zeroed image. ImportRemoteStation condenses another station's image into one list record.
 * ControlsToFlags and FlagsToControls mirror each other for one property byte, so a new flag has
 * to be added to both.
 */
#include "stationcfg/core/StationConfig.h"

#include <algorithm>

ModuleSlots CopyModules(const ConfigImage &image)
{
    ModuleSlots modules;
    std::copy_n(image.begin() + cfg::kModules, modules.size(), modules.begin());
    return modules;
}

ModuleCounts CountModules(const ModuleSlots &modules)
{
    // A slot adds to exactly one counter, so the six counters add up to the number of slots.
    ModuleCounts c;
    for (uint8_t code : modules) {
        switch (code) {
        case mod::kNone: ++c.none; break;
        case mod::kVonBI: ++c.bi; break;
        case mod::kVonBO: ++c.bo; break;
        case mod::kVonAI: ++c.ai; break;
        case mod::kVonAO: ++c.ao; break;
        default: ++c.unknown; break;
        }
    }
    return c;
}

QString ModuleName(uint8_t code)
{
    switch (code) {
    case mod::kNone: return QStringLiteral("  -  ");
    case mod::kVonBI: return QStringLiteral("VONBI");
    case mod::kVonBO: return QStringLiteral("VONBO");
    case mod::kVonAI: return QStringLiteral("VONAI");
    case mod::kVonAO: return QStringLiteral("VONAO");
    default: return QStringLiteral("Neznámý");
    }
}

uint8_t ModuleCodeOfTag(int tag)
{
    // The position in this array is the pop-up tag. The bound 5 below has to grow with the array;
    // tags such as -1 or 5 give kNone.
    static constexpr uint8_t codes[] = {mod::kNone, mod::kVonBI, mod::kVonBO, mod::kVonAI, mod::kVonAO};
    return tag >= 0 && tag < 5 ? codes[tag] : mod::kNone;
}

QStringList ModuleRowText(int slot, uint8_t code)
{
    return {QString::number(slot), ModuleName(code)};
}

// The constants are the inputs present with no module fitted. Three VONAI modules give 8 + 8 * 3 =
// 32 AI, three VONBI modules 2 + 2 * 3 = 8 BI.
int AiCountOfModules(const ModuleCounts &c) { return 8 + 8 * c.ai; }
int BiCountOfModules(const ModuleCounts &c) { return 2 + 2 * c.bi; }

QStringList ProtocolNames()
{
    return {QStringLiteral("Standardní"), QStringLiteral("CONEL"), QStringLiteral("SATEL")};
}

QStringList BaudNames()
{
    return {QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"),
            QStringLiteral("9600"), QStringLiteral("19200")};
}

QStringList PacketNames(int version)
{
    // The position in the list is the packet value stored in the channel block, so names may be
    // appended but not reordered. The version 5 names come last and leave indexes 0 to 6
    // unchanged.
    QStringList names{QStringLiteral("SERVIS"), QStringLiteral("VONTA2"), QStringLiteral("VONTA3"),
                      QStringLiteral("KELDO4"), QStringLiteral("HYBRID"), QStringLiteral("ICP"),
                      QStringLiteral("MODBUS")};
    if (version == 5)
        names << QStringLiteral("GSM") << QStringLiteral("TERMINAL");
    return names;
}

TRemoteStation *TStationList::Add()
{
    if (!CanAdd())
        return nullptr;
    // The number is taken before the record is appended, so it equals the new row's index. Remove
    // does not renumber. The returned pointer leads into the vector and must not be kept across a
    // later Add, Remove or Assign.
    TRemoteStation r;
    r.number = Count();
    rows_.push_back(r);
    return &rows_.back();
}

bool TStationList::Remove(int row)
{
    if (row < 0 || row >= Count())
        return false;
    rows_.erase(rows_.begin() + row);
    return true;
}

void TStationList::Assign(std::vector<TRemoteStation> rows)
{
    // Surplus rows are dropped from the end, which keeps the bound that CanAdd relies on.
    if (rows.size() > size_t(kMax))
        rows.resize(size_t(kMax));
    rows_ = std::move(rows);
}

namespace {
uint8_t ClampIndex(uint8_t index, int count)
{
    // count must be at least 1. With five baud names an index of 4 stays 4, and 5 or 200 becomes
    // 4.
    return index >= count ? uint8_t(count - 1) : index;
}
} // namespace

DecodeResult DecodeConfig(const ConfigImage &image)
{
    DecodeResult r;
    StationConfig &c = r.config;
    c.version = image[cfg::kVersion];
    // On refusal the config carries just the version read; its other members still have their
    // defaults.
    if (!cfg::IsKnownVersion(c.version)) {
        r.code = DecodeResult::BadVersion;
        return r;
    }
    // Bits outside these four are dropped here, so decoding and encoding again writes them as 0.
    c.flags = image[cfg::kStationFlags] & (cfg::kFlagSolar | cfg::kFlagSimulation |
                                           cfg::kFlagRetransmission | cfg::kFlagSubstation);
    c.modules = CopyModules(image);
    c.io = ReadIoTable(image, cfg::kIoTable);
    // The length depends on the version: index 7 is GSM in version 5 but is cut to 6, MODBUS, in
    // version 4.
    const int packets = int(PacketNames(c.version).size());
    for (int k = 0; k < 2; ++k) {
        ChannelBlock ch = ChannelBlock::Read(image, cfg::kChannel[k]);
        ch.protocol = ClampIndex(ch.protocol, int(ProtocolNames().size()));
        ch.packet = ClampIndex(ch.packet, packets);
        ch.baud = ClampIndex(ch.baud, int(BaudNames().size()));
        c.channel[k] = ch;
    }
    // The raw count is kept for the caller. A stored 9 with room for seven gives n = 7,
    // stationsClamped true and storedStationCount still 9.
    r.storedStationCount = image[cfg::kStationCount];
    const int n = std::min(r.storedStationCount, cfg::kMaxStations);
    r.stationsClamped = n < r.storedStationCount;
    for (int k = 0; k < n; ++k)
        c.stations.push_back(StationEntry::Read(image, k));
    return r;
}

ConfigImage EncodeConfig(const StationConfig &c)
{
    ConfigImage image{};
    image[cfg::kVersion] = c.version;
    image[cfg::kStationFlags] = c.flags;
    // The count byte and the loop below share n, so the image never announces more entries than
    // are written.
    const int n = std::min(int(c.stations.size()), cfg::kMaxStations);
    image[cfg::kStationCount] = uint8_t(n);
    std::copy(c.modules.begin(), c.modules.end(), image.begin() + cfg::kModules);
    WriteIoTable(image, cfg::kIoTable, c.io);
    for (int k = 0; k < 2; ++k)
        c.channel[k].Write(image, cfg::kChannel[k]);
    for (int k = 0; k < n; ++k)
        c.stations[size_t(k)].Write(image, k);
    image[cfg::kEndMark] = 0xFF;
    return image;
}

StationConfig NewStationConfig()
{
    return StationConfig{};
}

QString VersionMessage()
{
    return QStringLiteral("Verze konfiguračního souboru je odlišná od aktuální!\n"
                          "        Použijte příslušou verzi programu VONTA3.");
}

QString VersionMessageTitle() { return QStringLiteral("Informace."); }

TRemoteStation ImportRemoteStation(const ConfigImage &image)
{
    TRemoteStation r;
    if (!(image[cfg::kStationFlags] & cfg::kFlagSubstation))
        return r;
    const int com0 = cfg::kChannel[0];
    // When Com0 lacks the property, ch falls to Com1, whose own bit the next test still has to
    // confirm. With neither bit set the four property bytes keep their defaults.
    const int ch = (image[com0 + cfg::kChGeneral] & gp::kSubstation) ? com0 : cfg::kChannel[1];
    if (image[ch + cfg::kChGeneral] & gp::kSubstation) {
        r.entry.address = image[ch];
        r.entry.general = image[ch + 7];
        r.entry.special = image[ch + 8];
        r.entry.transfers = image[ch + 9];
    }
    // Read even when no channel has the property. The number stays 0, so the caller has to set it.
    r.entry.io = ReadIoTable(image, cfg::kIoTable);
    return r;
}

uint8_t ControlsToFlags(const TPropertyControls &c)
{
    return uint8_t((c.master ? gp::kMaster : 0) | (c.localControl ? gp::kLocalControl : 0) |
                   (c.noSubstationParam ? gp::kNoSubstationParam : 0) |
                   (c.listening ? gp::kListening : 0) | (c.substation ? gp::kSubstation : 0) |
                   (c.retransmission ? gp::kRetransmission : 0) |
                   (c.receiveCom1 ? gp::kReceiveCom1 : 0) | (c.sendCom1 ? gp::kSendCom1 : 0));
}

TPropertyControls FlagsToControls(uint8_t f)
{
    TPropertyControls c;
    c.master = f & gp::kMaster;
    c.localControl = f & gp::kLocalControl;
    c.noSubstationParam = f & gp::kNoSubstationParam;
    c.listening = f & gp::kListening;
    c.substation = f & gp::kSubstation;
    c.retransmission = f & gp::kRetransmission;
    c.receiveCom1 = f & gp::kReceiveCom1;
    c.sendCom1 = f & gp::kSendCom1;
    return c;
}
