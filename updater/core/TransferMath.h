#pragma once
// Arithmetic of the download and unpack dialogs, in 64 bits: percentage,
// size text and the estimate of the remaining time.
#include <QString>
#include <QtGlobal>

// position * 100 / maximum rounded; 0 while the maximum is 0 or unknown; at most 100.
int TransferPercent(qint64 position, qint64 maximum);
// "<pos/1000> / <max/1000> kB" above 1024 bytes, else "<pos> / <max> bytů"
// (integer division, no locale); an unknown maximum counts as 0.
QString TransferSizeText(qint64 position, qint64 maximum);
// Remaining seconds: total = elapsed * maximum / position rounded; the
// remaining time is total - elapsed when positive, else 0 (nothing to show).
qint64 RemainingSeconds(qint64 elapsedSeconds, qint64 position, qint64 maximum);
// A QProgressBar is int: the scale that keeps maximum within int.
int ProgressScaleShift(qint64 maximum);
