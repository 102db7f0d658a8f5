#pragma once
// What the timed benchmark programs share: the best time of a few runs, and
// the plain line reader that a file's own reader is measured against (the
// file's bytes, decoded from code page 1250, cut into lines).
#include "platform/text/Cp1250.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <functional>

namespace bench {

inline double BestTimeMs(const std::function<void()> &f, int runs)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

// The lines of the file; 0 when it cannot be read.
inline qsizetype PlainLineRead(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return platform::cp1250::decode(f.readAll()).split(QStringLiteral("\r\n")).size();
}

} // namespace bench
