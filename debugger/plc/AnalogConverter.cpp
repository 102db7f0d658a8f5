/*
 * Converts linearly between real values and raw converter values, and maps double words onto a
 * track bar limited to the word range. The functions are stateless, and the rounding one also
 * serves the track bar position.
 */
#include "debugger/plc/AnalogConverter.h"

#include <algorithm>
#include <cmath>

namespace norvik {

std::optional<double> TAnalogConverter::RawFromReal(double real, const TRealLimits &limits)
{
    const double span = limits.maximum - limits.minimum;
    if (span == 0 || !std::isfinite(span) || !std::isfinite(real))
        return std::nullopt;
    // With limits 0 to 100 and the 4..20 mA zero, real 50 gives 13107 + 50 * 52428 / 100 = 39321.
    // The result is not clamped to the raw range.
    const double zero = limits.fourTo20 ? FourMilliampRaw : 0;
    const double raw = zero + (real - limits.minimum) * (FullScaleRaw - zero) / span;
    if (!std::isfinite(raw))
        return std::nullopt;
    return raw;
}

qint64 TAnalogConverter::RoundRaw(double raw, qint64 maximum)
{
    // The range is settled before the cast, because converting an out-of-range double to an
    // integer is undefined. Infinity also gives 0, not the maximum.
    if (!std::isfinite(raw) || raw <= 0)
        return 0;
    if (raw >= double(maximum))
        return maximum;
    return std::min<qint64>(qint64(std::nearbyint(raw)), maximum);
}

int TAnalogConverter::DoubleWordTrackPosition(qint64 raw)
{
    return int(RoundRaw(double(raw) / double(DoubleWordTrackStep), WordMaximum));
}

qint64 TAnalogConverter::DoubleWordFromTrackPosition(int position)
{
    return qint64(std::clamp(position, 0, int(WordMaximum))) * DoubleWordTrackStep;
}

int TAnalogConverter::TickInterval(int minimum, int maximum)
{
    // Subtracting as doubles avoids int overflow for extreme bounds. A range of 0 to 65535 gives
    // 2184.5, rounded to 2185.
    return std::max(1, int(std::lround(std::abs(double(maximum) - double(minimum)) / 30.0)));
}

} // namespace norvik
