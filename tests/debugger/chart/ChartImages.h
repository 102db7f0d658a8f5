// Small helpers of the chart suites for looking at rendered images.
#pragma once

#include <QImage>
#include <QString>

namespace kavor::test {

// Pixels of exactly colour c (alpha ignored).
inline int CountColour(const QImage &img, QRgb c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xffffff) == (c & 0xffffff);
    return n;
}

// With KAVOR_CHART_PNG_DIR set, keeps a picture to look at.
inline void KeepPicture(const QImage &img, const char *name)
{
    const QString dir = qEnvironmentVariable("KAVOR_CHART_PNG_DIR");
    if (!dir.isEmpty())
        img.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

} // namespace kavor::test
