#include "manager/core/vonta3/Vonta3VersionLists.h"

#include "platform/ini/IniFile.h"
#include "platform/locale/CzechFormats.h"
#include "platform/paths/Paths.h"

QString FindKernelVersionSection(const QString &version, const TIniFile &list)
{
    const QString older = QStringLiteral("Starsi");
    const auto wanted = platform::ParseFloat(version);
    if (!wanted)
        return older;
    const QStringList sections = list.ReadSections();
    for (auto it = sections.crbegin(); it != sections.crend(); ++it) {
        const auto value = platform::ParseFloat(*it);
        if (value && *value <= *wanted + 1e-9)
            return *it;
    }
    return older;
}

TVonta3VersionLists::TVonta3VersionLists(QString kernelList, QString bootList)
    : kernel_(kernelList.isEmpty() ? platform::ProgramPath(u"Data\\Vonta3\\KrnlVersions.INI") : std::move(kernelList)),
      boot_(bootList.isEmpty() ? platform::ProgramPath(u"Data\\Vonta3\\BootVersions.INI") : std::move(bootList))
{
}

QString TVonta3VersionLists::FindKernelVersionSection(const QString &version) const
{
    return ::FindKernelVersionSection(version, TIniFile(kernel_));
}

QString TVonta3VersionLists::FindBootVersionSection(const QString &version) const
{
    return ::FindKernelVersionSection(version, TIniFile(boot_));
}

bool TVonta3VersionLists::KernelFlag(const QString &version, const QString &key, bool defaultValue) const
{
    const TIniFile ini(kernel_);
    return ini.ReadBool(::FindKernelVersionSection(version, ini), key, defaultValue);
}

bool TVonta3VersionLists::BootFlag(const QString &version, const QString &key, bool defaultValue) const
{
    const TIniFile ini(boot_);
    return ini.ReadBool(::FindKernelVersionSection(version, ini), key, defaultValue);
}
