#pragma once
// The plain model between the configuration block and the forms: what the
// main form shows, decoded from the block and encoded back into it.
#include "stationcfg/core/ConfigImage.h"

#include <QString>
#include <QStringList>
#include <vector>

// Extension module codes of bytes 3 .. 17.
namespace mod {
inline constexpr uint8_t kNone = 0x00;
inline constexpr uint8_t kVonBI = 0x13;
inline constexpr uint8_t kVonBO = 0x23;
inline constexpr uint8_t kVonAI = 0x33;
inline constexpr uint8_t kVonAO = 0x43;
} // namespace mod

using ModuleSlots = std::array<uint8_t, cfg::kModuleSlots>;

struct ModuleCounts {
    int none = 0, bi = 0, bo = 0, ai = 0, ao = 0, unknown = 0;
};

ModuleSlots CopyModules(const ConfigImage &image);
ModuleCounts CountModules(const ModuleSlots &modules);
QString ModuleName(uint8_t code);           // "  -  ", "VONBI", ..., "Neznámý"
uint8_t ModuleCodeOfTag(int tag);           // pop-up item 0 .. 4 -> code
QStringList ModuleRowText(int slot, uint8_t code); // the row's columns: slot, name
// The AI and BI counts that follow from the modules.
int AiCountOfModules(const ModuleCounts &c);
int BiCountOfModules(const ModuleCounts &c);

// The choices of the channel lists.
QStringList ProtocolNames();
QStringList BaudNames();
QStringList PacketNames(int version); // seven names, nine for version 5

// One substation record: exactly the bytes of a StationEntry, and the row
// index at which it was created.
struct TRemoteStation {
    StationEntry entry{0, 0, 0, 1, {}};
    int number = 0;
};

// The substations of the main form, at most seven, in list order.
class TStationList {
public:
    static constexpr int kMax = cfg::kMaxStations;

    int Count() const { return int(rows_.size()); }
    bool CanAdd() const { return Count() < kMax; }
    TRemoteStation &At(int row) { return rows_.at(size_t(row)); }
    const TRemoteStation &At(int row) const { return rows_.at(size_t(row)); }
    // Appends a record with the defaults; nullptr when the list is full.
    TRemoteStation *Add();
    // Removes a row; the later rows move up. False for a row that does not exist.
    bool Remove(int row);
    void Clear() { rows_.clear(); }
    const std::vector<TRemoteStation> &Rows() const { return rows_; }
    void Assign(std::vector<TRemoteStation> rows);

private:
    std::vector<TRemoteStation> rows_;
};

// Everything the main form edits.
struct StationConfig {
    uint8_t version = cfg::kDefaultVersion;
    uint8_t flags = 0; // byte 1
    ModuleSlots modules{};
    IoTable io{};
    ChannelBlock channel[2];
    std::vector<StationEntry> stations; // at most seven

    bool operator==(const StationConfig &) const = default;
};

struct DecodeResult {
    enum Code { Ok, BadVersion };
    Code code = Ok;
    StationConfig config;
    int storedStationCount = 0; // byte 2 as the file has it
    bool stationsClamped = false; // byte 2 named more substations than the block holds
};

// Decodes a block. A version other than 4 or 5 is refused (BadVersion).
// List indexes beyond their list become its last entry; byte 2 above seven
// gives seven substations.
DecodeResult DecodeConfig(const ConfigImage &image);
// Builds the block: byte 2 is the number of substations, unused entries and
// bytes 208 .. 286 zero, byte 287 0xFF.
ConfigImage EncodeConfig(const StationConfig &config);
// A new configuration: version 4, both channels Standardní / SERVIS / 19200.
StationConfig NewStationConfig();

// The message shown for a block of another version.
QString VersionMessage();
QString VersionMessageTitle();

// The record a substation's own configuration file gives (import): with the
// substation flag in byte 1 the I/O table of the station and, from the channel
// that has the substation property (Com0 first, else Com1), address, general
// and special properties and transfers; otherwise the defaults.
TRemoteStation ImportRemoteStation(const ConfigImage &image);

// The check boxes and radio groups of the general-properties editor.
struct TPropertyControls {
    bool master = false;
    bool localControl = false;
    bool noSubstationParam = false;
    bool listening = false;
    bool substation = false;
    bool retransmission = false;
    bool receiveCom1 = false;
    bool sendCom1 = false;
    bool operator==(const TPropertyControls &) const = default;
};
uint8_t ControlsToFlags(const TPropertyControls &c);
TPropertyControls FlagsToControls(uint8_t flags);
