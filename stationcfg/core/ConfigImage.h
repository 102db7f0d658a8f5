#pragma once
// The 288-byte configuration block of a station and typed views of its parts.
// The offset of a byte is also its address in the S-record file.
#include <array>
#include <cstdint>

using ConfigImage = std::array<uint8_t, 288>;
using IoTable = std::array<uint8_t, 16>; // 8 pairs (first index, count): AI BI CI VAI VBI VCI VAO VBO

namespace cfg {
inline constexpr int kImageSize = 288;
inline constexpr int kVersion = 0;
inline constexpr int kStationFlags = 1;
inline constexpr int kStationCount = 2;
inline constexpr int kModules = 3;
inline constexpr int kModuleSlots = 15;
inline constexpr int kIoTable = 18;
inline constexpr int kChannel[2] = {34, 51};
inline constexpr int kChannelSize = 17;
inline constexpr int kEntries = 68;
inline constexpr int kEntrySize = 20;
inline constexpr int kMaxStations = 7;
inline constexpr int kEndMark = 287;

// Byte 1.
inline constexpr uint8_t kFlagSolar = 0x80;
inline constexpr uint8_t kFlagSimulation = 0x40;
inline constexpr uint8_t kFlagRetransmission = 0x20;
inline constexpr uint8_t kFlagSubstation = 0x10;

// Offsets inside a channel block.
inline constexpr int kChGeneral = 7;

inline constexpr int kDefaultVersion = 4;
inline bool IsKnownVersion(int v) { return v == 4 || v == 5; }
} // namespace cfg

// GeneralProperties bits (channel +7, station entry +1).
namespace gp {
inline constexpr uint8_t kMaster = 0x01;
inline constexpr uint8_t kLocalControl = 0x02;
inline constexpr uint8_t kNoSubstationParam = 0x04;
inline constexpr uint8_t kListening = 0x08;
inline constexpr uint8_t kSubstation = 0x10;
inline constexpr uint8_t kRetransmission = 0x20;
inline constexpr uint8_t kReceiveCom1 = 0x40;
inline constexpr uint8_t kSendCom1 = 0x80;
} // namespace gp

// One communication channel (17 bytes in the block).
struct ChannelBlock {
    uint8_t rxStation = 0;
    uint8_t txStation = 0;
    uint8_t rxModem = 0;
    uint8_t txModem = 0;
    uint8_t protocol = 0; // 0 Standardní, 1 CONEL, 2 SATEL
    uint8_t packet = 0;   // 0 SERVIS .. 6 MODBUS, version 5 also 7 GSM, 8 TERMINAL
    uint8_t baud = 4;     // 0 1200 .. 4 19200
    uint8_t general = 0;  // GeneralProperties
    uint8_t special = 0;
    uint8_t transfers = 0;
    uint16_t period = 0; // seconds; stored high byte first

    static ChannelBlock Read(const ConfigImage &image, int offset);
    void Write(ConfigImage &image, int offset) const; // +12 .. +16 become zero
    bool operator==(const ChannelBlock &) const = default;
};

// One substation (20 bytes in the block).
struct StationEntry {
    uint8_t address = 0;
    uint8_t general = 0;
    uint8_t special = 0;
    uint8_t transfers = 0;
    IoTable io{};

    static StationEntry Read(const ConfigImage &image, int index);
    void Write(ConfigImage &image, int index) const;
    bool operator==(const StationEntry &) const = default;
};

IoTable ReadIoTable(const ConfigImage &image, int offset);
void WriteIoTable(ConfigImage &image, int offset, const IoTable &io);
