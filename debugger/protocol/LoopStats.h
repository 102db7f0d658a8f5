#pragma once
// The PLC's loop time as the status reports it, one sample per status while
// the PLC runs: the last sample, the mean of the last full set of twelve
// (the first sample stands for the mean until then), the minimum and the
// maximum since the statistics were last zeroed.
#include <QString>

namespace norvik {

class TLoopStats {
public:
    static constexpr int SamplesPerMean = 12;
    // Times from this many milliseconds on are shown as an alarm.
    static constexpr int AlarmMs = 100;

    void Add(int ms);
    // Zeroes sum, count, minimum and maximum; the mean stays.
    void Reset();

    int Last() const { return last_; }
    int Mean() const { return mean_; }
    int Minimum() const { return min_; }
    int Maximum() const { return max_; }
    int Count() const { return count_; }
    bool HasSamples() const { return samples_ > 0; }
    bool Alarm() const { return last_ >= AlarmMs; }
    // "Délka smyčky PLC: 12 ms ; Průměr: 11 ms ; Min: 9 ms ; Max: 15 ms."
    QString Text() const;

private:
    int last_ = 0;
    int sum_ = 0;
    int count_ = 0;
    int mean_ = 0;
    int min_ = 0;
    int max_ = 0;
    // Samples since the last Reset: a minimum of 0 ms is a real minimum.
    int samples_ = 0;
};

} // namespace norvik
