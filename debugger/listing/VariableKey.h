#pragma once
// Variable keys: a type letter and a word index, as B12.3 (bit 3 of word
// 12), W12 (word 12), D12 (words 12 and 13, 12 high), T12 (timer: its value
// in word 12, its state in bit 0 of word 268), L120 (a jump target). Any
// other letter is shown like a word. The listing windows, the watch window,
// the trend window and the desktop file use the same keys.
#include "debugger/protocol/MemoryImage.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <set>

namespace norvik {

struct TVariableKey {
    QChar letter;
    int word = 0;
    int bit = -1; // B keys only
};

// The word a timer keeps its state in, after its value word.
inline constexpr int TimerStateOffset = 256;

// The characters a key can begin with: any but digits, blanks and control
// characters.
bool IsKeyLetter(QChar c);

// Nothing for a text that is not a letter and a word index of 0 .. 65535
// (and for B a dot and a bit of 0 .. 15).
std::optional<TVariableKey> ParseVariableKey(QStringView text);
QString VariableKeyText(const TVariableKey &key);

// Real-value limits of a word variable (the desktop file's RealLimits):
// with the 4-20 mA range the raw zero point is 13107, else 0.
struct TRealLimits {
    bool fourTo20 = false;
    double minimum = 0;
    double maximum = 65535;
};
inline constexpr int FourMilliampRaw = 13107;
// The comma text "-1"/"0",minimum,maximum; nothing with fewer than three
// items or numbers that do not read (either decimal separator is read).
std::optional<TRealLimits> ParseRealLimits(QStringView commaText);
QString RealLimitsText(const TRealLimits &limits);
// real = minimum + (raw - zero) * (maximum - minimum) / (65535 - zero),
// for any raw value (below the zero point it lies beyond the minimum).
double RealValueOf(double raw, const TRealLimits &limits);
// The same for a word; nothing below the zero point.
std::optional<double> RealValue(quint16 raw, const TRealLimits &limits);
// Rounded to two decimals in its shortest form with the decimal comma
// ("33,33", "100"); "0" below the zero point.
QString RealValueNumber(quint16 raw, const TRealLimits &limits);

// What a value cell shows for a key, as the listing windows show it:
// "TRUE"/"FALSE" for a bit, the unsigned double word, "T. "/"F. " and the
// timer's word, nothing for a jump target, the unsigned word (or, with
// limits, the real value followed by a blank) for any other letter. A word
// outside the image shows "????". The word indexes the value needs go into
// indexes (when given).
QString VariableValueText(const TVariableKey &key, const TMemoryImage &memory, const TRealLimits *limits,
                          std::set<int> *indexes = nullptr);

} // namespace norvik
