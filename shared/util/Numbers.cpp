/*
 * Scales numbers linearly and joins or splits 16-bit words; results may leave the output range:
 * ScaleLinear(15, 100, 0, 10, 0) gives 150.
 */
#include "shared/util/Numbers.h"

double ScaleLinear(double x, double outHigh, double outLow, double inHigh, double inLow)
{
    if (inHigh == inLow)
        return outLow;
    return outLow + (x - inLow) * (outHigh - outLow) / (inHigh - inLow);
}

quint16 MakeWord(quint8 high, quint8 low) { return quint16(high << 8 | low); }

void SplitWord(quint16 word, quint8 &high, quint8 &low)
{
    high = quint8(word >> 8);
    low = quint8(word & 0xFF);
}
