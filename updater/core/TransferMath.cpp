/*
 * Computes the numbers that a progress display shows, as pure functions without shared state that
 * also accept zero and negative sizes.
 */
#include "updater/core/TransferMath.h"

#include <algorithm>
#include <limits>

// Adding half the divisor rounds to the nearest percent: 2 of 3 gives (400 + 3) / 6 = 67.
int TransferPercent(qint64 position, qint64 maximum)
{
    if (maximum <= 0 || position <= 0)
        return 0;
    if (position >= maximum)
        return 100;
    // position < maximum here, so position * 100 stays far below 2^63 for any real size.
    const qint64 p = position > std::numeric_limits<qint64>::max() / 200 ? position / (maximum / 100 + 1)
                                                                        : (position * 200 + maximum) / (2 * maximum);
    return int(std::clamp<qint64>(p, 0, 100));
}

QString TransferSizeText(qint64 position, qint64 maximum)
{
    position = std::max<qint64>(position, 0);
    maximum = std::max<qint64>(maximum, 0);
    // The position alone picks the unit, so 500 of 5000000 is still shown in bytes.
    if (position > 1024)
        return QStringLiteral("%1 / %2 kB").arg(position / 1000).arg(maximum / 1000);
    return QStringLiteral("%1 / %2 bytů").arg(position).arg(maximum);
}

qint64 RemainingSeconds(qint64 elapsedSeconds, qint64 position, qint64 maximum)
{
    if (position <= 0 || maximum <= 0 || elapsedSeconds <= 0)
        return 0;
    // elapsed * maximum in 128 bits: a long transfer of a large file must not wrap.
    const __int128 product = __int128(elapsedSeconds) * maximum;
    // For 10 s and 300 of 1000, total is (10000 + 150) / 300 = 33, which leaves 23.
    const qint64 total = qint64((product + position / 2) / position);
    return total > elapsedSeconds ? total - elapsedSeconds : 0;
}

int ProgressScaleShift(qint64 maximum)
{
    int shift = 0;
    // A maximum of 2^32 gives shift 2; the position must be shifted equally.
    while ((maximum >> shift) > std::numeric_limits<int>::max())
        ++shift;
    return shift;
}
