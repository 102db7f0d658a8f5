/*
 * Turns raw device records and settings entries into values and texts for display, with free
 * functions that share no state. Range entries have two readers: a strict one that the analog
 * label relies on, falling back to a fixed scale when it fails, and a lenient one that fills in
 * defaults for editing. The module functions work on type bytes: the list keeps the slots whose
 * type has a name, and the data function decodes a record according to its type.
 */
#include "manager/core/vonta3service/Vonta3TestView.h"

#include "manager/core/vonta3service/Vonta3Bytes.h"
#include "manager/core/vonta3service/Vonta3Commands.h"
#include "platform/commatext/CommaText.h"
#include "platform/locale/CzechFormats.h"

#include <cmath>

namespace {

// Accepts what FormatAiRange writes ("-1" and "0") as well as words in any letter case; spaces
// around the text are ignored. Empty text is neither, so it gives none rather than false.
std::optional<bool> flag(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int value = t.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value != 0;
}

QString number(double value)
{
    // A decimal point: the entry is a comma text.
    QString text = platform::FloatToStr(value);
    text.replace(platform::kDecimalSeparator, QLatin1Char('.'));
    return text;
}

} // namespace

std::array<bool, 12> BinaryInputLamps(const QByteArray &twoBytes)
{
    std::array<bool, 12> lamps{};
    // The first byte holds the upper inputs: 0x02 0x81 lights lamps 0 and 7 from the second byte
    // and lamp 9 from the first. The upper four bits of the first byte are not used.
    const quint8 high = Vonta3ByteAt(twoBytes, 0), low = Vonta3ByteAt(twoBytes, 1);
    for (int i = 0; i < 8; ++i)
        lamps[i] = low & (1 << i);
    for (int i = 0; i < 4; ++i)
        lamps[8 + i] = high & (1 << i);
    return lamps;
}

std::optional<TAiRange> ParseAiRange(const QString &entry)
{
    const QStringList items = platform::SplitCommaText(entry);
    if (items.size() != 5)
        return std::nullopt;
    const std::optional<double> lower = platform::ParseFloat(items[0]);
    const std::optional<double> upper = platform::ParseFloat(items[1]);
    const std::optional<bool> from4mA = flag(items[3]);
    const std::optional<bool> shown = flag(items[4]);
    // Infinite and NaN bounds are refused because AnalogInputText would carry them through its
    // scaling into a conversion to an integer.
    if (!lower || !upper || !from4mA || !shown || !std::isfinite(*lower) || !std::isfinite(*upper))
        return std::nullopt;
    return TAiRange{*lower, *upper, items[2], *from4mA, *shown};
}

TAiRange AiRangeForWindow(const QString &entry)
{
    TAiRange r{0, 65535, QString(), true, false};
    const QStringList items = platform::SplitCommaText(entry);
    // Unlike ParseAiRange, more than five elements are accepted here and the extra ones ignored;
    // with fewer than five, none of them is used.
    if (items.size() <= 4)
        return r;
    if (const std::optional<double> v = platform::ParseFloat(items[0]); v && std::isfinite(*v))
        r.lower = *v;
    if (const std::optional<double> v = platform::ParseFloat(items[1]); v && std::isfinite(*v))
        r.upper = *v;
    r.unit = items[2];
    // An unreadable flag keeps its default without affecting the other elements.
    r.from4mA = flag(items[3]).value_or(r.from4mA);
    r.shown = flag(items[4]).value_or(r.shown);
    return r;
}

QString FormatAiRange(const TAiRange &range)
{
    auto f = [](bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); };
    return platform::JoinCommaText({number(range.lower), number(range.upper), range.unit, f(range.from4mA),
                                    f(range.shown)});
}

QString AiRangeKey(int input)
{
    return QStringLiteral("LAB_AI") + QString::number(input);
}

QString HundredthsText(qint64 hundredths)
{
    // The sign is split off first because integer division would lose it for small values: -5
    // gives 0 and 5, written as "-0,05".
    const bool negative = hundredths < 0;
    const qint64 a = negative ? -hundredths : hundredths;
    return (negative ? QStringLiteral("-") : QString()) + QString::number(a / 100) + platform::kDecimalSeparator +
           QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
}

QString AnalogInputText(int input, quint16 raw, const QString &entry)
{
    double lower = 0, upper = 20, zero = 0;
    const double full = 65535;
    QString unit = input <= 3 ? QStringLiteral("mA") : QStringLiteral("V");
    // An entry that is valid but not marked as shown counts the same as no entry: bounds, zero
    // point and unit all keep their defaults.
    if (const std::optional<TAiRange> r = ParseAiRange(entry); r && r->shown) {
        lower = r->lower;
        upper = r->upper;
        // 13107 is one fifth of 65535, as 4 mA is of 20 mA.
        zero = r->from4mA ? 13107 : 0;
        unit = r->unit;
    }
    // With bounds 0..100 and the 4 mA start, raw 39321 gives 26214 * 100 / 52428 = 50. A raw value
    // under 13107 falls below the lower bound: raw 0 gives -25. The subtraction is done in double,
    // so it cannot wrap around.
    const double value = lower + (raw - zero) * (upper - lower) / (full - zero);
    const qint64 hundredths = qint64(std::nearbyint(value * 100.0));
    const QString text = HundredthsText(hundredths);
    // Input 5 is labelled in V whatever unit its entry names; the entry's bounds still apply.
    if (input == 5)
        return QStringLiteral(" ") + text + QStringLiteral(" V ");
    return QStringLiteral("AI ") + QString::number(input) + QStringLiteral(": ") + text + QLatin1Char(' ') + unit;
}

std::optional<std::array<int, 3>> ParseDeviceClock(const QString &text)
{
    if (text.size() < 8)
        return std::nullopt;
    std::array<int, 3> parts{};
    for (int i = 0; i < 3; ++i) {
        const QString digits = text.mid(i * 3, 2);
        // Both characters are tested because toInt alone would also accept a pair such as "-5".
        // The characters between the pairs are not looked at.
        if (!digits[0].isDigit() || !digits[1].isDigit())
            return std::nullopt;
        parts[i] = digits.toInt();
    }
    return parts;
}

QString ModuleTypeName(quint8 type)
{
    switch (type) {
    case ModuleVONBI:
        return QStringLiteral("VONBI");
    case ModuleVONBO:
        return QStringLiteral("VONBO");
    case ModuleVONAI:
        return QStringLiteral("VONAI");
    case ModuleVONAO:
        return QStringLiteral("VONAO");
    default:
        return {};
    }
}

QList<TModuleListRow> ModuleListRows(const QByteArray &fifteenBytes)
{
    QList<TModuleListRow> rows;
    if (fifteenBytes.size() < 15)
        return rows;
    for (int slot = 0; slot < 15; ++slot) {
        const quint8 type = Vonta3ByteAt(fifteenBytes, slot);
        const QString name = ModuleTypeName(type);
        // Slots without a known type are left out but the numbering is kept: modules in slots 0
        // and 3 give two rows, with slot 0 and slot 3.
        if (!name.isEmpty())
            rows.append({slot, type, name});
    }
    return rows;
}

std::optional<TModuleData> ModuleData(const QByteArray &r)
{
    if (r.size() < 34)
        return std::nullopt;
    TModuleData d;
    d.slot = Vonta3ByteAt(r, 0);
    d.type = Vonta3ByteAt(r, 1);
    switch (d.type) {
    case ModuleVONBI:
        // The two binary types use opposite byte orders. Bytes 0x01 0x80 mean 0x8001 for a VONBI,
        // inputs 0 and 15, but 0x0180 for a VONBO, outputs 7 and 8.
        d.bits = quint16(Vonta3ByteAt(r, 3) << 8 | Vonta3ByteAt(r, 2));
        break;
    case ModuleVONBO:
        d.bits = quint16(Vonta3ByteAt(r, 2) << 8 | Vonta3ByteAt(r, 3));
        break;
    case ModuleVONAI:
    case ModuleVONAO: {
        const int channels = d.type == ModuleVONAI ? 8 : 4;
        // Each pair is read as a current without testing bit 7, so the result is meaningful only
        // for a record taken while the module is measuring.
        for (int k = 0; k < channels; ++k)
            d.hundredths.append(ModuleCurrentHundredths((Vonta3ByteAt(r, 2 + 2 * k) & 0x0F) * 256 + Vonta3ByteAt(r, 3 + 2 * k)));
        break;
    }
    default:
        return std::nullopt;
    }
    return d;
}
