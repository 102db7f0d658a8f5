#include "shared/util/VersionInfoValue.h"

#include "platform/version/VersionInfo.h"

QString VersionInfoValue(const QString &file, const QString &lang, const QString &name)
{
    const std::optional<platform::VersionInfo> info = platform::VersionInfo::fromFile(file);
    return info ? info->value(lang, name) : QString();
}
