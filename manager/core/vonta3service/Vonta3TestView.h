#pragma once
// What the Vonta3 hardware-test window shows, from the records the decoder
// hands it: the binary inputs, the scaled analog inputs with their ranges
// from [TestHW_AIRanges], the device clock, the SPI module list and the data
// of one module. Short or malformed records give nothing to show.
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// BI0 .. BI11: the second byte's bits 7..0 are BI7..BI0, the first byte's
// bits 3..0 BI11..BI8.
std::array<bool, 12> BinaryInputLamps(const QByteArray &twoBytes);

// One entry of [TestHW_AIRanges]: lower bound, upper bound, unit, the
// 4..20 mA flag and the show flag, as a comma text.
struct TAiRange {
    double lower = 0;
    double upper = 20;
    QString unit;
    bool from4mA = false;
    bool shown = false;
    bool operator==(const TAiRange &) const = default;
};
// An entry of exactly five elements with numeric bounds and flags (a
// number, non-zero for true, or "true"/"false"); none otherwise.
std::optional<TAiRange> ParseAiRange(const QString &entry);
// What the range window starts from: the entry's first five elements when
// it has more than four (an element that does not read takes its default),
// else 0, 65535, no unit, 4..20 mA on, not shown.
TAiRange AiRangeForWindow(const QString &entry);
// The entry's text: numbers with a decimal point (so that a comma never
// splits one), flags "-1" and "0".
QString FormatAiRange(const TAiRange &range);
// The settings key of an analog-input label.
QString AiRangeKey(int input);
inline const QString AiRangeSection = QStringLiteral("TestHW_AIRanges");

// The label of analog input n (0..4: "AI n: <value> <unit>"; 5, the
// battery: " <value> V ") for a raw value and the input's entry. Without a
// shown entry the scale is 0..20 over 0..65535, in "mA" for inputs 0..3 and
// "V" for 4 and 5; with 4..20 mA the raw 13107 is the lower bound. The
// value has two decimals and a decimal comma.
QString AnalogInputText(int input, quint16 raw, const QString &entry);
// Hundredths (of a mA or a unit) with two decimals and a decimal comma.
QString HundredthsText(qint64 hundredths);

// The device clock: three two-digit numbers at positions 1-2, 4-5 and 7-8
// of the 8-character text; none when the text is short or not digits.
std::optional<std::array<int, 3>> ParseDeviceClock(const QString &text);

// The SPI modules by type byte.
inline constexpr quint8 ModuleVONBI = 0x13, ModuleVONBO = 0x23, ModuleVONAI = 0x33, ModuleVONAO = 0x43;
// "VONBI", "VONBO", "VONAI", "VONAO"; empty for any other byte.
QString ModuleTypeName(quint8 type);
struct TModuleListRow {
    int slot = 0;
    quint8 type = 0;
    QString name;
    bool operator==(const TModuleListRow &) const = default;
};
// One row per slot 0..14 of a known type; nothing from a short list.
QList<TModuleListRow> ModuleListRows(const QByteArray &fifteenBytes);

// The data of one module (slot, type, 32 data bytes).
struct TModuleData {
    quint8 slot = 0;
    quint8 type = 0;
    // VONBI inputs, VONBO outputs: bit i is input or output i.
    quint16 bits = 0;
    // VONAI channels 0..7, VONAO channels 0..3, in hundredths of a mA.
    QList<int> hundredths;
};
// None for a short record or a type that is none of the four.
std::optional<TModuleData> ModuleData(const QByteArray &thirtyFourBytes);
