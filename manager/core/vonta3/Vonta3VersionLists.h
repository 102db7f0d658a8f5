#pragma once
// The kernel and bootloader version lists of the Vonta3 ("Vonta3\KrnlVersions.INI"
// and "Vonta3\BootVersions.INI" in "Data\" beside the program): the section
// of a version and the flags kept there.
#include <QString>

class TIniFile;

// The section of a version in a version list: the last section (visiting
// from the end) whose number is not greater than the version; "Starsi" when
// none is, or when the version is no number. Names that are no number are
// skipped.
QString FindKernelVersionSection(const QString &version, const TIniFile &list);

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
