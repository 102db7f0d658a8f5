#pragma once
// Lookup in the version lists "KrnlVersions.INI" and "BootVersions.INI": one
// section per version, in ascending order, and the fallback "Starsi".
#include <QString>

class TIniFile;

inline const QString KernelVersionFallbackSection = QStringLiteral("Starsi");

// The section of a version: the last section (in file order) whose name,
// read as a number, is not greater than the version. Names that are no
// number are skipped; a version that is no number gives "Starsi". Numbers
// are read with "," or "." as the decimal point, never by the locale.
QString FindKernelVersionSection(const QString &version, const TIniFile &versionList);
// The same over the boot loader list.
QString FindBootVersionSection(const QString &version, const TIniFile &bootVersionList);
