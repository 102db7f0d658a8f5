/*
 * Computes a wait's position and end from the clock at each query, so late ticks add no error.
 */
#include "manager/core/startup/WaitDialog.h"

#include <algorithm>

TTimedWait::TTimedWait(Clock clock) : clock_(std::move(clock))
{
    if (!clock_) {
        elapsed_.start();
        // Captures this, so the default clock reads the timer of this very object.
        clock_ = [this] { return elapsed_.elapsed(); };
    }
}

void TTimedWait::Start(int maximumMs)
{
    maximum_ = std::max(0, maximumMs);
    start_ = clock_();
    running_ = true;
}

int TTimedWait::Position() const
{
    if (!running_)
        return 0;
    return int(std::clamp<qint64>(clock_() - start_, 0, maximum_));
}

bool TTimedWait::Finished() const
{
    return running_ && clock_() - start_ >= maximum_;
}
