#pragma once
// Linear scaling and 16-bit words.
#include <QtGlobal>

// outLow + (x - inLow) * (outHigh - outLow) / (inHigh - inLow). An empty input
// range (inHigh == inLow) gives outLow; callers that convert the result to an
// integer clamp it first.
double ScaleLinear(double x, double outHigh, double outLow, double inHigh, double inLow);

// high * 256 + low.
quint16 MakeWord(quint8 high, quint8 low);
// The inverse of MakeWord.
void SplitWord(quint16 word, quint8 &high, quint8 &low);
