#pragma once
// The remaining-time estimate of the progress window: no estimate during the
// first seconds, a new total only when the bar has moved, and none at all
// unless both the position and the maximum are above 0.
#include <QtGlobal>

class ProgressEstimator {
public:
    static constexpr qint64 SettleSeconds = 3;

    // At showing: the bar's position then; no estimate.
    void Start(qint64 position);
    // One estimate step; returns the remaining seconds (0: none).
    qint64 Step(qint64 elapsedSeconds, qint64 position, qint64 maximum);

    qint64 Remaining() const { return remaining_; }
    qint64 EstimatedTotal() const { return total_; }

private:
    qint64 lastPosition_ = 0;
    qint64 total_ = 0;
    qint64 remaining_ = 0;
};
