/*
 * Switches the start at log-on in two places, the registry's Run value and a freedesktop autostart
 * entry. SetAutostart tries both even when the first fails and answers true only when both
 * succeeded.
 */
#include "updater/core/Autostart.h"

#include "platform/registry/DesktopEntries.h"
#include "platform/registry/Registry.h"

#include <QStringList>

namespace {
const QString kId = QStringLiteral("QVT");
}

QString AutostartCommand(const QString &programFile)
{
    // The quotes keep a path with blanks together: /opt/my app/qvt becomes "/opt/my app/qvt"
    // -minimize.
    return QLatin1Char('"') + programFile + QStringLiteral("\" -minimize");
}

QString AutostartEntryFile() { return platform::desktop::AutostartFilePath(kId); }

bool SetAutostart(bool on, const QString &programFile)
{
    TRegistry reg(RootKey::HKEY_CURRENT_USER);
    bool ok = reg.OpenKey(QString::fromLatin1(kRunKey), true);
    if (on) {
        ok = ok && reg.WriteString(QString::fromLatin1(kRunValue), AutostartCommand(programFile));
        // The call stands left of && so that a failed registry write cannot short-circuit it away.
        ok = platform::desktop::RegisterAutostart(kId, QStringLiteral("Felmora"), programFile,
                                                  {QStringLiteral("-minimize")})
                 .ok
             && ok;
    } else {
        // A value that is already gone counts as removed.
        if (ok && reg.ValueExists(QString::fromLatin1(kRunValue)))
            ok = reg.DeleteValue(QString::fromLatin1(kRunValue));
        ok = platform::desktop::RemoveAutostart(kId).ok && ok;
    }
    return ok;
}
