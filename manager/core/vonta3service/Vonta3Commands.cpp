/*
 * Builds the payloads of the service requests and converts between currents and raw device values.
 * The builders send nothing and keep no state; they return bytes or a command list whose order the
 * sender has to keep. Currents are first brought to whole hundredths and then scaled in integers
 * through RoundHalfEven, so ties are settled the same way in each conversion.
 */
#include "manager/core/vonta3service/Vonta3Commands.h"

#include <cmath>

namespace {

QByteArray word(quint16 value)
{
    QByteArray out;
    out += char(value >> 8);
    out += char(value & 0xFF);
    return out;
}

QByteArray twoDigits(int value)
{
    // rightJustified pads but does not cut: 7 becomes "07", while 100 would stay three characters.
    // The callers therefore bound the value first.
    return QByteArray::number(value).rightJustified(2, '0');
}

struct TLamp {
    const char *name;
    int colour;
    char lit;
    char dark;
    char query;
};

// The lamps a click switches: the first command when the lamp shows its
// colour, the second when it does not, then the query of the lamp.
const TLamp kLamps[] = {
    {"LED_RUN", 0, '1', '0', '='},    {"LED_C0_DTR", 0, '%', '$', '@'}, {"LED_C0_RTS", 1, '\'', '&', 'A'},
    {"LED_C1_DTR", 0, ')', '(', 'C'}, {"LED_C1_RTS", 1, '+', '*', 'D'}, {"LED_PI0", 0, '3', '2', '>'},
    {"LED_PI1", 0, '5', '4', '?'},
};

// Returns a pointer into the constant table, or null for an unknown name, which callers must test
// before use.
const TLamp *lamp(const QString &name)
{
    for (const TLamp &l : kLamps)
        if (name == QLatin1String(l.name))
            return &l;
    return nullptr;
}

} // namespace

QByteArray Vonta3BaseQueryCodes()
{
    QByteArray codes("\x11\x13\x14\x15\x16\x17\x18", 7);
    codes += "HQRSTU69:U;<=>?@ABCDEFG78N/";
    return codes;
}

QByteArray Vonta3TestQueryCodes(const QByteArray &base, std::optional<quint8> moduleSlot)
{
    QByteArray codes = base;
    if (moduleSlot) {
        codes.append('Z');
        // The slot goes out as a raw byte, not as a digit: slot 3 is 0x03.
        codes.append(char(*moduleSlot));
    }
    return codes;
}

qint64 RoundHalfEven(qint64 numerator, qint64 denominator)
{
    const qint64 q = numerator / denominator;
    const qint64 r = numerator % denominator;
    // Comparing twice the remainder avoids fractions. For 5 / 2 the tie keeps the even 2; for 7 /
    // 2 the odd 3 moves up to 4.
    if (2 * r > denominator || (2 * r == denominator && (q & 1)))
        return q + 1;
    return q;
}

int MilliampHundredths(double mA)
{
    // Rounding is needed because a product such as 0.29 x 100 lies just below 29 in binary, and a
    // plain cast would give 28.
    return int(std::llround(mA * 100.0));
}

TVonta3Commands BinaryOutputCommands(quint8 mask)
{
    return {{QByteArray(1, '\x12') + char(mask)}, {QByteArrayLiteral("H")}};
}

std::optional<TVonta3Commands> LampClickCommands(const QString &name, bool lit)
{
    const TLamp *l = lamp(name);
    if (!l)
        return std::nullopt;
    // A lit LED_RUN gives "1" and then "=", a dark one "0" and then "=".
    return TVonta3Commands{{QByteArray(1, lit ? l->lit : l->dark)}, {QByteArray(1, l->query)}};
}

int LampColour(const QString &name)
{
    const TLamp *l = lamp(name);
    return l ? l->colour : -1;
}

std::optional<TVonta3Commands> CheckBoxCommands(const QString &box, bool checked)
{
    struct TBox {
        const char *name;
        char on;
        char off;
        int holdMs;
    };
    static const TBox boxes[] = {
        {"BI_Power", 0x1B, 0x1C, 0},
        {"AI_Power", 0x1D, 0x1E, Vonta3SupplyHoldMs},
        {"IDK_Power", 0x1F, '!', Vonta3SupplyHoldMs},
        {"IDK_Led", '"', '#', Vonta3SupplyHoldMs},
    };
    for (const TBox &b : boxes)
        if (box == QLatin1String(b.name))
            return TVonta3Commands{{QByteArray(1, checked ? b.on : b.off), b.holdMs}};
    return std::nullopt;
}

quint16 AnalogOutputValue(double mA)
{
    // x 3276.75 = x 13107 / 4, from hundredths of a mA: exact.
    const qint64 h = qBound(0, MilliampHundredths(mA), 2000);
    // 10 mA is h = 1000: 13107000 / 400 = 32767.5, which goes to the even 32768. The upper bound
    // of 2000 gives exactly 65535.
    return quint16(qMin<qint64>(65535, RoundHalfEven(h * 13107, 400)));
}

TVonta3Commands AnalogOutputCommands(int output, double mA, bool supplyOn)
{
    TVonta3Commands out;
    // The supply command has to come before the value in the list, since the requests are sent in
    // list order.
    if (!supplyOn)
        out.append({QByteArray(1, '\x1D')});
    out.append({QByteArray(1, output == 0 ? '\x19' : '\x1A') + word(AnalogOutputValue(mA))});
    return out;
}

int AnalogOutputHundredths(quint16 raw)
{
    // Reverses AnalogOutputValue to the nearest hundredth: 32768 gives 1000, that is 10 mA.
    return int(RoundHalfEven(qint64(raw) * 2000, 65535));
}

QByteArray TimeCommand(int hour, int minute, int second)
{
    // Negative parts become 0; the bounds also keep each number within the two digits that
    // twoDigits expects.
    hour = qBound(0, hour, 23);
    minute = qBound(0, minute, 59);
    second = qBound(0, second, 59);
    return QByteArray(",") + twoDigits(hour) + ':' + twoDigits(minute) + ':' + twoDigits(second);
}

std::optional<QByteArray> DateCommand(int day, int month, int year)
{
    // A year out of range is refused rather than bounded, as bounding would send a different date.
    if (year < 2000 || year > 2099)
        return std::nullopt;
    day = qBound(0, day, 31);
    month = qBound(0, month, 12);
    return QByteArray("-") + twoDigits(day) + '.' + twoDigits(month) + '.' + twoDigits(year - 2000);
}

QByteArray ModuleCommand(quint8 slot, const QByteArray &block16)
{
    QByteArray block = block16.left(16);
    // Cutting to 16 bytes first keeps this padding count from going negative; a full block gets no
    // padding.
    block.append(QByteArray(16 - block.size(), '\0'));
    return QByteArray(1, '[') + char(slot) + block + block;
}

QByteArray ModuleOutputCommand(quint8 slot, quint16 mask)
{
    return ModuleCommand(slot, word(mask));
}

int ModuleCurrentValue(int hundredths)
{
    // 1000 hundredths give 2047.5 and so the even 2048; ModuleCurrentHundredths turns 2048 back
    // into 1000.
    return int(qMin<qint64>(4095, RoundHalfEven(qint64(qBound(0, hundredths, 2000)) * 4095, 2000)));
}

int ModuleCurrentHundredths(int value)
{
    return int(RoundHalfEven(qint64(qBound(0, value, 4095)) * 2000, 4095));
}

QByteArray ModuleOutputCurrentsCommand(quint8 slot, const std::array<int, 4> &hundredths)
{
    static const quint8 masks[4] = {0x0F, 0x1F, 0x2F, 0x3F};
    QByteArray block;
    // Channel k fills bytes 2k and 2k + 1: 10 mA is 2048 or 0x0800, sent as 0x08, 0x00.
    // ModuleCommand adds the remaining 8 zero bytes.
    for (int k = 0; k < 4; ++k) {
        const int value = ModuleCurrentValue(hundredths[k]);
        block += char((value >> 8) & masks[k]);
        block += char(value & 0xFF);
    }
    return ModuleCommand(slot, block);
}
