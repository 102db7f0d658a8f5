#pragma once
// The three faces of an analog value: the raw converter value (0 .. 65535,
// or a double word's 0 .. 4294967295), the loop current it stands for
// (65535 raw are 20 mA) and the real value between two limits, with the
// 4..20 mA zero point (13107 raw) or without it. The converter dialog keeps
// the three in step through these; the watch and listing windows use the
// same real-value function.
#include "debugger/listing/VariableKey.h"

#include <QtGlobal>
#include <optional>

namespace norvik {

class TAnalogConverter {
public:
    static constexpr double FullScaleRaw = 65535;
    static constexpr double RawPerMilliamp = 3276.75;
    static constexpr qint64 WordMaximum = 65535;
    static constexpr qint64 DoubleWordMaximum = 4294967295LL;
    // One step of a double word's track bar (65535 steps cover the range).
    static constexpr qint64 DoubleWordTrackStep = 65537;

    static double CurrentFromRaw(double raw) { return raw * 20.0 / FullScaleRaw; }
    static double RawFromCurrent(double current) { return current * RawPerMilliamp; }
    static double RealFromRaw(double raw, const TRealLimits &limits) { return RealValueOf(raw, limits); }
    // Nothing when the limits are equal (no raw value stands for a real one)
    // or the result is no finite number.
    static std::optional<double> RawFromReal(double real, const TRealLimits &limits);

    // Half to even, as the raw field rounds; within 0 .. maximum.
    static qint64 RoundRaw(double raw, qint64 maximum);
    // A double word on a track bar of 0 .. 65535.
    static int DoubleWordTrackPosition(qint64 raw);
    static qint64 DoubleWordFromTrackPosition(int position);
    // The ticks of a track bar over minimum .. maximum: every
    // max(1, round(|maximum - minimum| / 30)).
    static int TickInterval(int minimum, int maximum);
};

} // namespace norvik
