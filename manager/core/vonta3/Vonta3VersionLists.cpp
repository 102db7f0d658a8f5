/*
 * Looks up kernel and bootloader versions in two INI lists by handing them to the shared section
 * finders of KernelVersions.h. Both file names are fixed at construction, while each lookup makes
 * a new TIniFile, so this class keeps no parsed content between calls.
 */
#include "manager/core/vonta3/Vonta3VersionLists.h"

#include "platform/ini/IniFile.h"
#include "manager/core/project/KernelVersions.h"
#include "platform/paths/Paths.h"

TVonta3VersionLists::TVonta3VersionLists(QString kernelList, QString bootList)
    : kernel_(kernelList.isEmpty() ? platform::ProgramPath(u"Data\\Vonta3\\KrnlVersions.INI") : std::move(kernelList)),
      boot_(bootList.isEmpty() ? platform::ProgramPath(u"Data\\Vonta3\\BootVersions.INI") : std::move(bootList))
{
}

QString TVonta3VersionLists::FindKernelVersionSection(const QString &version) const
{
    // The leading :: picks the free function; a plain call would find this member, which takes one
    // argument, and would not compile.
    return ::FindKernelVersionSection(version, TIniFile(kernel_));
}

QString TVonta3VersionLists::FindBootVersionSection(const QString &version) const
{
    return ::FindBootVersionSection(version, TIniFile(boot_));
}

bool TVonta3VersionLists::KernelFlag(const QString &version, const QString &key, bool defaultValue) const
{
    const TIniFile ini(kernel_);
    return ini.ReadBool(::FindKernelVersionSection(version, ini), key, defaultValue);
}

bool TVonta3VersionLists::BootFlag(const QString &version, const QString &key, bool defaultValue) const
{
    const TIniFile ini(boot_);
    return ini.ReadBool(::FindBootVersionSection(version, ini), key, defaultValue);
}
