#pragma once
// The QOX01's data areas as numbers and names, and the codecs of the two
// areas the model keeps: the 100-byte information block of area 3 and the
// restart records of area 6. Pure functions over QByteArray.
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

// The data areas of a QOX01 (one byte in the area commands).
enum TQox01AreaNo : int {
    Qox01AreaCalibration = 1,
    Qox01AreaParametrisation = 2,
    Qox01AreaInformation = 3,
    Qox01AreaGsmConfiguration = 4,
    Qox01AreaBackedUpData = 5,
    Qox01AreaRestartReasons = 6,
    Qox01AreaPelvakConfiguration = 7,
};

// The name of an area: form 0 genitive ("KALIBRACÍ"), form 1 accusative
// ("KALIBRACE"); any other form gives text back unchanged.
QString Qox01AreaName(int area, int form, const QString &text = {});

namespace Qox01InfoBlock {

constexpr int Size = 100;
constexpr int DeviceNameOffset = 0, DeviceNameWidth = 25;
constexpr int CompanyOffset = 25, CompanyWidth = 20;
constexpr int KernelDateOffset = 45, KernelComputerOffset = 51;
constexpr int CfgDateOffset = 63, CfgComputerOffset = 69;
constexpr int DateWidth = 6, ComputerWidth = 12;

QString DefaultDeviceName(); // "Neznámý QOX01"

struct TFields {
    QString deviceName;
    QString company;
    QString kernelDate; // "dd.mm.yy - hh:nn:ss"
    QString kernelComputer;
    QString cfgDate;
    QString cfgComputer;
    bool operator==(const TFields &) const = default;
};

// The six date bytes (year - 2000, month, day, hour, minute, second) of a
// "dd.mm.yy - hh:nn:ss" text (the year also with four digits, 2000..2255);
// none for a text that is no valid date and time.
std::optional<QByteArray> EncodeDate(const QString &text);
// The text of six date bytes; DefaultDate() when they form no valid date and time.
QString DecodeDate(const QByteArray &six);

// Every field of the block; empty texts and a short or empty block take the
// defaults.
TFields Decode(const QByteArray &block);
// The block: texts in code page 1250 cut to their widths and padded with
// zero bytes, dates that do not convert as six zero bytes.
QByteArray Encode(const TFields &fields);

} // namespace Qox01InfoBlock

namespace Qox01Restarts {

constexpr int RecordCount = 4, FirstRecordOffset = 3, RecordSize = 7;

struct TRecord {
    QString reason; // empty: no restart recorded
    QString date;   // empty with an empty reason
    bool operator==(const TRecord &) const = default;
};
struct TRestarts {
    int count = 0;
    std::array<TRecord, RecordCount> records;
    bool operator==(const TRestarts &) const = default;
};

QString ReasonText(int code);
// Area 6: the number of restarts and the four records, each as reason code
// and then hour, minute, second, day, month, year - 2000 in packed BCD.
// Bytes beyond the data read as zero.
TRestarts Decode(const QByteArray &area);

} // namespace Qox01Restarts
