/*
 * Picks the section of a version list that applies to a version, comparing section names as
 * decimal numbers.
 */
#include "manager/core/project/KernelVersions.h"

#include "platform/ini/IniFile.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace {

std::optional<double> versionNumber(QString text)
{
    text = text.trimmed();
    // "2.1.0" is turned down; "2,10" and "2.10" both read as 2.1.
    if (text.count(u',') + text.count(u'.') > 1)
        return std::nullopt;
    text.replace(u',', u'.');
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

QString FindKernelVersionSection(const QString &version, const TIniFile &versionList)
{
    const auto wanted = versionNumber(version);
    if (!wanted)
        return KernelVersionFallbackSection;
    const QStringList sections = versionList.ReadSections();
    // Searched from the end, so the first hit is the last fitting section: with 2.05, 2.10 and
    // 3.00, version 2.50 gives "2.10".
    for (auto it = sections.crbegin(); it != sections.crend(); ++it) {
        const auto v = versionNumber(*it);
        if (v && *v <= *wanted)
            return *it;
    }
    return KernelVersionFallbackSection;
}

QString FindBootVersionSection(const QString &version, const TIniFile &bootVersionList)
{
    return FindKernelVersionSection(version, bootVersionList);
}
