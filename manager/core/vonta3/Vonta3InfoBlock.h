#pragma once
// The 256-byte information block of a Vonta3 (area 14): its layout, the
// decoding of its texts and restart records, and the writing of one text
// field. Texts are code page 1250, cut to the field width after conversion
// and padded with zero bytes; they are read up to the first zero byte.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>

namespace Vonta3InfoBlock {

constexpr int Size = 256;

constexpr int BootVersionOffset = 0, BootVersionWidth = 4;
constexpr int BootDateOffset = 4, BootDateWidth = 10;
constexpr int RestartOffset = 14, RestartStride = 7, RestartCount = 4;
constexpr int DeviceNameOffset = 50, DeviceNameWidth = 32;
constexpr int DateWidth = 21;
constexpr std::array<int, 5> DateOffsets = {82, 103, 124, 145, 166};
constexpr int CompanyOffset = 187, CompanyWidth = 20;
constexpr int ComputerWidth = 10;
constexpr std::array<int, 4> ComputerOffsets = {207, 217, 227, 237};

// Defaults of empty fields.
QString DefaultDeviceName();  // "Neznámý VONTA03"
QString DefaultDate();        // "??.??.???? - ??:??:??"
QString DefaultCompany();     // "Firma neidentifikována"
QString DefaultComputer();    // "Neznámé PC"
QString NotSupportedText();   // "Tuto funkci jádro nepodporuje"

// The text of a restart reason code.
QString RestartReasonText(int code);

// "dd.mm.yy - hh:nn:ss", the form of every date written into the block.
QString FormatShortDateTime(const QDateTime &value);

struct TRestartRecord {
    QString date;   // empty: no record
    QString reason;
    bool invalid = false; // the bytes were no valid date and time
};

struct TFields {
    QString bootVersion;
    QString bootDate;
    QString deviceName;
    std::array<QString, 5> dates;
    QString company;
    std::array<QString, 4> computers;
    std::array<TRestartRecord, 4> restarts;
};

// A block of exactly Size bytes: shorter data padded with zero bytes,
// longer data cut.
QByteArray Normalized(const QByteArray &data);

// The text of a field, up to its first zero byte.
QString ReadText(const QByteArray &block, int offset, int width);
// One restart record: six plain byte values (day, month, year of the
// century, hour, minute, second) after the reason byte. All six zero is no
// record; values that form no date and time are invalid.
TRestartRecord DecodeRestartRecord(const QByteArray &block, int index);
// Every field; empty texts take their defaults (the bootloader texts stay
// as read).
TFields Decode(const QByteArray &block);
// The block with the text cut to the width, padded with zero bytes, at the
// offset. The block is normalised first.
QByteArray PutField(const QByteArray &block, int offset, int width, const QString &text);

} // namespace Vonta3InfoBlock
