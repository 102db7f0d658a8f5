/*
 * Keeps running figures for a stream of millisecond samples: each one updates the last value, the
 * extremes and a block mean, and Text puts them into words.
 */
#include "debugger/protocol/LoopStats.h"

#include <cmath>

namespace norvik {

void TLoopStats::Add(int ms)
{
    last_ = ms;
    if (count_ == SamplesPerMean) {
        mean_ = int(std::nearbyint(double(sum_) / SamplesPerMean));
        sum_ = 0;
        count_ = 0;
    } else {
        if (mean_ == 0)
            mean_ = ms;
        sum_ += ms;
        ++count_;
    }
    // samples_ is raised after both tests, so the first sample sets both extremes.
    if (samples_ == 0 || ms > max_)
        max_ = ms;
    if (samples_ == 0 || ms < min_)
        min_ = ms;
    ++samples_;
}

void TLoopStats::Reset()
{
    sum_ = 0;
    count_ = 0;
    min_ = 0;
    max_ = 0;
    samples_ = 0;
}

QString TLoopStats::Text() const
{
    return QStringLiteral("Délka smyčky PLC: %1 ms ; Průměr: %2 ms ; Min: %3 ms ; Max: %4 ms.")
        .arg(last_)
        .arg(mean_)
        .arg(min_)
        .arg(max_);
}

} // namespace norvik
