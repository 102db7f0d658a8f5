/*
 * Reads the list of updated applications from the registry and records QVT's own path there.
 * ReadUpdatedApplications gives the names, ReadUpdatedApplication the data of one name, and
 * ParseUpdatedApplication splits that data. Each registry function opens the key anew, so no state
 * passes between calls.
 */
#include "updater/core/InstalledApps.h"

#include "platform/registry/Registry.h"
#include "updater/core/UpdaterPaths.h"

QStringList ReadUpdatedApplications()
{
    TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(QString::fromLatin1(kUpdatedApplicationsKey)))
        return {};
    return reg.GetValueNames();
}

QString ReadUpdatedApplication(const QString &name)
{
    TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(QString::fromLatin1(kUpdatedApplicationsKey)))
        return {};
    return reg.ReadString(name);
}

std::optional<TInstalledApp> ParseUpdatedApplication(const QString &data)
{
    const qsizetype bar = data.indexOf(QLatin1Char('|'));
    // Only the first bar separates: "a|b|c" splits into "a" and "b|c".
    if (bar < 0)
        return std::nullopt;
    TInstalledApp app;
    const QString folder = data.left(bar).trimmed();
    // An entry without a folder is refused, but one with an empty address passes.
    if (folder.isEmpty())
        return std::nullopt;
    app.folder = ResolveStoredFolder(QStringLiteral("/"), folder);
    app.address = data.mid(bar + 1).trimmed();
    return app;
}

bool RegisterQvtPath(const QString &programFile)
{
    TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(QString::fromLatin1(kQvtKey), true))
        return false;
    // An unchanged path is not written again.
    if (reg.ReadString(QString::fromLatin1(kPathToExeValue)) == programFile)
        return true;
    return reg.WriteString(QString::fromLatin1(kPathToExeValue), programFile);
}
