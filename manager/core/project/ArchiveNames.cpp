/*
 * Converts between a QDateTime, the 16-character archive name and the display text, with the
 * QDateTime as the middle step. The name format is built and parsed here, while the display format
 * is left to prjfiles. Seconds are lost on the way to a name, so 10:20:45 comes back from its name
 * as 10:20:00.
 */
#include "manager/core/project/ArchiveNames.h"

#include "manager/core/project/ProjectFiles.h"

QString DateTimeToArchiveName(const QDateTime &date)
{
    const QDate d = date.date();
    const QTime t = date.time();
    return QString::asprintf("%04d_%02d_%02d-%02d_%02d", d.year(), d.month(), d.day(), t.hour(), t.minute());
}

std::optional<QDateTime> TryArchiveNameToDateTime(QStringView name)
{
    if (name.size() != 16)
        return std::nullopt;
    // Digit positions of YYYY_MM_DD-HH_NN; the four left out (4, 7, 10, 13) hold the separators.
    static constexpr int digits[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15};
    // isDigit accepts digits of other scripts too, so the upper bound narrows it to 0-9.
    for (int i : digits)
        if (!name[i].isDigit() || name[i].unicode() > u'9')
            return std::nullopt;
    if (name[4] != u'_' || name[7] != u'_' || name[10] != u'-' || name[13] != u'_')
        return std::nullopt;
    const QDate d(name.mid(0, 4).toInt(), name.mid(5, 2).toInt(), name.mid(8, 2).toInt());
    const QTime t(name.mid(11, 2).toInt(), name.mid(14, 2).toInt());
    // "2023_02_30-10_00" has the right shape and is turned down only here.
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t);
}

QDateTime ArchiveNameToDateTime(QStringView name)
{
    if (auto d = TryArchiveNameToDateTime(name))
        return *d;
    throw EConvertError(name.toString());
}

bool IsArchiveName(QStringView name) { return TryArchiveNameToDateTime(name).has_value(); }

QString ArchiveDisplayText(const QDateTime &date) { return prjfiles::VersionDateText(date); }

QString ArchiveNameToDisplay(QStringView name)
{
    if (name == ArchiveCurrentName)
        return ArchiveCurrentName;
    return ArchiveDisplayText(ArchiveNameToDateTime(name));
}

QDateTime ArchiveDisplayToDateTime(QStringView text)
{
    if (auto d = prjfiles::ParseVersionDateText(text))
        return *d;
    throw EConvertError(text.toString());
}

QString ArchiveDisplayToName(QStringView text)
{
    if (text == ArchiveCurrentName)
        return ArchiveCurrentName;
    return DateTimeToArchiveName(ArchiveDisplayToDateTime(text));
}
