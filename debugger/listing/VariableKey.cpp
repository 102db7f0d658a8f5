/*
 * Converts variable keys between text and parts, and turns memory words into the texts of the
 * value cells. ParseVariableKey sets the bounds that VariableValueText builds on when it reads a
 * second word for D and T keys. Real-value limits travel as comma text and scale a raw word
 * linearly between minimum and maximum.
 */
#include "debugger/listing/VariableKey.h"

#include "debugger/listing/TextLines.h"
#include "platform/commatext/CommaText.h"
#include "platform/locale/CzechFormats.h"

#include <cmath>

namespace norvik {

namespace {

QString unreadable() { return QStringLiteral("????"); }

} // namespace

bool IsKeyLetter(QChar c) { return c.unicode() > u' ' && !c.isDigit() && !c.isSpace() && c.category() != QChar::Other_Control; }

std::optional<TVariableKey> ParseVariableKey(QStringView text)
{
    if (text.size() < 2 || !IsKeyLetter(text[0]))
        return std::nullopt;
    TVariableKey key;
    key.letter = text[0];
    QStringView rest = text.mid(1);
    if (key.letter == u'B') {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            return std::nullopt;
        const auto bit = DecimalUpTo(rest.mid(dot + 1), 15);
        if (!bit)
            return std::nullopt;
        key.bit = *bit;
        rest = rest.left(dot);
    }
    // The bound leaves room for the second word: D65534 also uses word 65535, and T65279 keeps its
    // state in word 65535.
    const int max = key.letter == u'D' ? 65534 : key.letter == u'T' ? 65535 - TimerStateOffset : 65535;
    const auto word = DecimalUpTo(rest, max);
    if (!word)
        return std::nullopt;
    key.word = *word;
    return key;
}

QString VariableKeyText(const TVariableKey &key)
{
    QString text = QString(key.letter) + QString::number(key.word);
    if (key.letter == u'B')
        text += u'.' + QString::number(key.bit);
    return text;
}

std::optional<TRealLimits> ParseRealLimits(QStringView commaText)
{
    const QStringList items = platform::SplitCommaText(commaText);
    if (items.size() < 3)
        return std::nullopt;
    const auto minimum = platform::ParseFloat(items[1]);
    const auto maximum = platform::ParseFloat(items[2]);
    // Infinite or NaN limits are refused because they would spoil every scaled value. A minimum
    // above the maximum is accepted and gives a falling scale.
    if (!minimum || !maximum || !std::isfinite(*minimum) || !std::isfinite(*maximum))
        return std::nullopt;
    return TRealLimits{items[0] == QLatin1String("-1"), *minimum, *maximum};
}

QString RealLimitsText(const TRealLimits &limits)
{
    return platform::JoinCommaText({limits.fourTo20 ? QStringLiteral("-1") : QStringLiteral("0"),
                                    platform::FloatToStr(limits.minimum), platform::FloatToStr(limits.maximum)});
}

double RealValueOf(double raw, const TRealLimits &limits)
{
    const int zero = limits.fourTo20 ? FourMilliampRaw : 0;
    // With the 4-20 mA range and limits 0 and 100, raw 39321 gives 26214 * 100 / 52428 = 50, and
    // raw 0 gives -25.
    return limits.minimum + (raw - zero) * (limits.maximum - limits.minimum) / double(65535 - zero);
}

std::optional<double> RealValue(quint16 raw, const TRealLimits &limits)
{
    if (raw < (limits.fourTo20 ? FourMilliampRaw : 0))
        return std::nullopt;
    return RealValueOf(raw, limits);
}

QString RealValueNumber(quint16 raw, const TRealLimits &limits)
{
    const auto real = RealValue(raw, limits);
    if (!real)
        return QStringLiteral("0");
    const double rounded = std::round(*real * 100.0) / 100.0;
    // A small negative value such as -0.004 rounds to negative zero; the plain 0.0 keeps a minus
    // sign out of the text.
    return platform::FloatToStr(rounded == 0 ? 0.0 : rounded);
}

QString VariableValueText(const TVariableKey &key, const TMemoryImage &memory, const TRealLimits *limits,
                          std::set<int> *indexes)
{
    auto need = [indexes](int index) {
        if (indexes)
            indexes->insert(index);
    };
    // A jump target is not a memory word, so it leaves before any index is noted.
    if (key.letter == u'L')
        return {};
    need(key.word);
    const auto word = memory.Word(key.word);
    if (key.letter == u'B') {
        if (!word)
            return unreadable();
        return (*word >> key.bit) & 1 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    if (key.letter == u'D') {
        need(key.word + 1);
        const auto low = memory.Word(key.word + 1);
        if (!word || !low)
            return unreadable();
        // The first word is the high one: words 1 and 2 give 65538. The 64-bit product avoids int
        // overflow for high words from 32768 on.
        return QString::number(quint64(*word) * 65536u + *low);
    }
    if (key.letter == u'T') {
        need(key.word + TimerStateOffset);
        const auto state = memory.Word(key.word + TimerStateOffset);
        if (!word || !state)
            return unreadable();
        return (*state & 1 ? QStringLiteral("T. ") : QStringLiteral("F. ")) + QString::number(*word);
    }
    if (!word)
        return unreadable();
    if (limits) {
        if (!RealValue(*word, *limits))
            return QStringLiteral("0 ");
        // The trailing blank marks a real value; ValueTextLook picks its colour by it.
        return RealValueNumber(*word, *limits) + u' ';
    }
    return QString::number(*word);
}

} // namespace norvik
