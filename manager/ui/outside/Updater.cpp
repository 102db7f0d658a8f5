/*
 * Looks up the updater's program file in the registry and starts it detached, in its own folder,
 * without waiting for it to end.
 */
#include "manager/ui/outside/Updater.h"

#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"

#include <QFileInfo>

namespace zambor {

QString QvtProgramFile()
{
    TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\Kavor\\QVT")))
        return {};
    return reg.ReadString(QStringLiteral("PathToExe"));
}

bool StartQvt(QString *error)
{
    const QString program = QvtProgramFile();
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        // Here the error receives the path that was looked for, possibly empty, and not a message.
        if (error)
            *error = program;
        return false;
    }
    return platform::startDetached(program, {QStringLiteral("Zambor")}, QFileInfo(program).absolutePath(), error);
}

} // namespace zambor
