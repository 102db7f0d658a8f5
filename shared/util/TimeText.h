#pragma once
// Time stamps and file dates.
#include <QString>
#include <QTime>

// The current local time as hours, minutes and seconds of two digits each
// joined by separator, then msSeparator and three digits of milliseconds:
// TimeText(":", ".") -> "14:05:09.047".
QString TimeText(const QString &separator, const QString &msSeparator);
// The same for a given time.
QString TimeText(const QTime &time, const QString &separator, const QString &msSeparator);
