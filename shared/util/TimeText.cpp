/*
 * Joins the parts of a time, padded to fixed width, with the caller's separators; without a given
 * time the current one is used.
 */
#include "shared/util/TimeText.h"

namespace {

// Fills with zeros but cuts nothing: digits(7, 3) gives "007".
QString digits(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

} // namespace

QString TimeText(const QString &separator, const QString &msSeparator)
{
    return TimeText(QTime::currentTime(), separator, msSeparator);
}

QString TimeText(const QTime &time, const QString &separator, const QString &msSeparator)
{
    return digits(time.hour(), 2) + separator + digits(time.minute(), 2) + separator + digits(time.second(), 2)
           + msSeparator + digits(time.msec(), 3);
}
