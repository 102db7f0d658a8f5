/*
 * Fetches one string from a file's version block and cuts version texts at their dots.
 */
#include "shared/util/VersionInfoValue.h"

#include "platform/version/VersionInfo.h"

QString VersionInfoValue(const QString &file, const QString &lang, const QString &name)
{
    const std::optional<platform::VersionInfo> info = platform::VersionInfo::fromFile(file);
    return info ? info->value(lang, name) : QString();
}

TFileVersionParts SplitFileVersion(const QString &text)
{
    TFileVersionParts parts;
    const QString fileVersion = text.trimmed();
    const qsizetype first = fileVersion.indexOf(QLatin1Char('.'));
    // With no first dot this search is skipped, so both "7" and "2.3" end up whole in version.
    const qsizetype second = first < 0 ? -1 : fileVersion.indexOf(QLatin1Char('.'), first + 1);
    if (second < 0) {
        parts.version = fileVersion;
        return parts;
    }
    parts.version = fileVersion.left(second);
    const qsizetype third = fileVersion.indexOf(QLatin1Char('.'), second + 1);
    if (third < 0) {
        parts.release = fileVersion.mid(second + 1);
        return parts;
    }
    parts.release = fileVersion.mid(second + 1, third - second - 1);
    // Further dots stay in build: "1.2.3.4.5" gives "1.2", "3" and "4.5".
    parts.build = fileVersion.mid(third + 1);
    return parts;
}
