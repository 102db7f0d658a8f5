#pragma once
// The service requests of the Vonta3 hardware-test window: the query codes
// that the periodic query appends, and one builder per command of the
// window. A click or a change gives one or two requests, sent one after the
// other; supply and lamp commands keep the requests after them back for a
// while (TVonta3CommandSender).
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

struct TVonta3Command {
    QByteArray payload;
    int holdMs = 0; // the next request waits this long
    bool operator==(const TVonta3Command &) const = default;
};
using TVonta3Commands = QList<TVonta3Command>;

// The pause after the supply and lamp commands.
inline constexpr int Vonta3SupplyHoldMs = 500;

// 0x11, 0x13 .. 0x18 and "HQRSTU69:U;<=>?@ABCDEFG78N/": 34 bytes ("U" twice).
QByteArray Vonta3BaseQueryCodes();
// The base codes, and "Z" with the slot while a module window is shown.
QByteArray Vonta3TestQueryCodes(const QByteArray &base, std::optional<quint8> moduleSlot);

// Half to even of numerator / denominator (denominator > 0, numerator >= 0).
qint64 RoundHalfEven(qint64 numerator, qint64 denominator);
// A value in mA with two decimals, as hundredths.
int MilliampHundredths(double mA);

// 0x12 and the output mask, then "H".
TVonta3Commands BinaryOutputCommands(quint8 mask);
// The command of a click on a switchable lamp (LED_RUN, LED_C0_DTR,
// LED_C0_RTS, LED_C1_DTR, LED_C1_RTS, LED_PI0, LED_PI1) that shows its
// colour (lit) or not, then the query of its state; none for other names.
std::optional<TVonta3Commands> LampClickCommands(const QString &lamp, bool lit);
// The colour a switchable lamp lights in: 0 green, 1 yellow (-1: none).
int LampColour(const QString &lamp);
// The command of a supply or lamp check box (BI_Power, AI_Power, IDK_Power,
// IDK_Led); all but BI_Power hold the next request.
std::optional<TVonta3Commands> CheckBoxCommands(const QString &box, bool checked);

// round(mA x 3276.75), half to even, within 0 .. 65535.
quint16 AnalogOutputValue(double mA);
// 0x1D first when the analog supply is off; then 0x19 (AO0) or 0x1A (AO1)
// with the value, high byte first.
TVonta3Commands AnalogOutputCommands(int output, double mA, bool supplyOn);
// The raw 16-bit value of an analog output in hundredths of a mA.
int AnalogOutputHundredths(quint16 raw);

// "," hh ":" mm ":" ss; an hour above 23 is sent as 23, minutes and seconds
// of 60 or more as 59.
QByteArray TimeCommand(int hour, int minute, int second);
// "-" dd "." mm "." yy; a day of 32 or more as 31, a month above 12 as 12.
// None for a year before 2000, and for one after 2099, which two digits
// cannot carry.
std::optional<QByteArray> DateCommand(int day, int month, int year);

// "[" and the slot, then a block of 16 bytes twice: 34 bytes.
QByteArray ModuleCommand(quint8 slot, const QByteArray &block16);
// The VONBO outputs: mask high byte, low byte and 14 zero bytes, twice.
QByteArray ModuleOutputCommand(quint8 slot, quint16 mask);
// A module current in mA as its 12-bit value: round(mA x 4095 / 20), half
// to even, within 0 .. 4095.
int ModuleCurrentValue(int hundredths);
// A 12-bit module value in hundredths of a mA: value x 20 / 4095.
int ModuleCurrentHundredths(int value);
// The VONAO output currents of channels 0..3 (hundredths of a mA): each
// value high byte ANDed with 0x0F, 0x1F, 0x2F, 0x3F, low byte; the 8 bytes
// and 8 zero bytes, twice.
QByteArray ModuleOutputCurrentsCommand(quint8 slot, const std::array<int, 4> &hundredths);
