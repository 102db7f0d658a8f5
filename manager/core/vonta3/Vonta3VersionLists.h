#pragma once
// The kernel and bootloader version lists of the Vonta3 ("Vonta3\KrnlVersions.INI"
// and "Vonta3\BootVersions.INI" in "Data\" beside the program): the section
// of a version and the flags kept there.
#include <QString>

class TVonta3VersionLists {
public:
    // Empty names take the default files of "Data\".
    explicit TVonta3VersionLists(QString kernelList = {}, QString bootList = {});

    QString KernelListFile() const { return kernel_; }
    QString BootListFile() const { return boot_; }

    QString FindKernelVersionSection(const QString &version) const;
    QString FindBootVersionSection(const QString &version) const;
    // A Boolean key of the kernel's (or, for bootloader versions, the
    // bootloader's) section.
    bool KernelFlag(const QString &version, const QString &key, bool defaultValue = false) const;
    bool BootFlag(const QString &version, const QString &key, bool defaultValue = false) const;

private:
    QString kernel_;
    QString boot_;
};
