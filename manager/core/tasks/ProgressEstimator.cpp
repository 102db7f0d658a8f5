/*
 * Projects the total time from the share done and subtracts the elapsed time; while the bar stands
 * still the last total is kept and the remainder counts down.
 */
#include "manager/core/tasks/ProgressEstimator.h"

void ProgressEstimator::Start(qint64 position)
{
    lastPosition_ = position;
    total_ = 0;
    remaining_ = 0;
}

qint64 ProgressEstimator::Step(qint64 elapsedSeconds, qint64 position, qint64 maximum)
{
    if (elapsedSeconds < SettleSeconds) {
        remaining_ = 0;
        return remaining_;
    }
    // At 10 s and position 15 of 100 the total is 2015 / 30 = 67 s, which leaves 57 s.
    if (position != lastPosition_) {
        lastPosition_ = position;
        // total = elapsed * maximum / position, rounded; 64 bits for byte counts.
        if (position > 0 && maximum > 0)
            total_ = (elapsedSeconds * maximum * 2 + position) / (position * 2);
        else
            total_ = 0;
    }
    remaining_ = total_ > 0 ? qMax<qint64>(0, total_ - elapsedSeconds) : 0;
    return remaining_;
}
