/*
 * Performs the registry steps of the start, each returning a TRegistryStep that gathers its
 * outcome. Failures pass through one helper that marks the step and keeps the first error, so a
 * step can go on after a refused write and still report the cause. What the values contain is
 * decided by the startup rules; here they are only read and written.
 */
#include "manager/core/startup/StartupRegistry.h"

#include "manager/core/startup/StartupRules.h"
#include "platform/registry/DesktopEntries.h"
#include "platform/registry/Registry.h"

namespace {

// Returns false in every case, so that callers can chain it after "||" or return it directly. A
// later failure leaves the first error text in place.
bool fail(TRegistryStep &step, const TRegistry &reg, const QString &what)
{
    step.ok = false;
    const QString why = reg.lastError();
    if (step.error.isEmpty())
        step.error = why.isEmpty() ? what : what + QStringLiteral(": ") + why;
    return false;
}

bool writeDefault(TRegistryStep &step, TRegistry &reg, const QString &key, const QString &value)
{
    if (!reg.OpenKey(key, true))
        return fail(step, reg, key);
    // The empty name addresses the key's default value. A failed write is recorded without
    // returning early, so the key is still closed below.
    const bool ok = reg.WriteString(QString(), value) || fail(step, reg, key);
    reg.CloseKey();
    return ok;
}

} // namespace

QString FileTypeOpenCommand(const QString &program)
{
    return QLatin1Char('"') + program + QStringLiteral("\" \"%1\"");
}

TRegistryStep RegisterFileType(const QString &extension, const QString &typeName, const QString &description,
                               const QString &program, const QString &icon)
{
    TRegistryStep step;
    QString ext = extension;
    // Removes inner dots as well: ".tar.gz" becomes "targz".
    ext.remove(QLatin1Char('.'));
    if (ext.isEmpty() || program.isEmpty())
        return step;
    const QString type = typeName.isEmpty() ? ext + QStringLiteral("_auto_file") : typeName;
    TRegistry reg(RootKey::HKEY_CLASSES_ROOT);
    // The results of these calls are ignored on purpose: each failure is already noted in the
    // step, and the remaining keys are still tried.
    writeDefault(step, reg, QStringLiteral("\\.") + ext, type);
    writeDefault(step, reg, QLatin1Char('\\') + type, description);
    if (!icon.isEmpty())
        writeDefault(step, reg, QLatin1Char('\\') + type + QStringLiteral("\\DefaultIcon"), icon);
    writeDefault(step, reg, QLatin1Char('\\') + type + QStringLiteral("\\shell\\open\\command"),
                 FileTypeOpenCommand(program));
    // Runs even when registry writes were refused, and its error is kept only if none came before
    // it.
    const platform::desktop::Result desk = platform::desktop::RegisterFileType(ext, type, description, program);
    if (!desk.ok) {
        step.ok = false;
        if (step.error.isEmpty())
            step.error = desk.error;
    }
    return step;
}

TRegistryStep WriteQvtEntry(const QString &programFolder, const QString &server, bool beta)
{
    TRegistryStep step;
    TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
    const QString key = QString::fromLatin1(kQvtApplicationsKey);
    if (!reg.OpenKey(key, true)) {
        fail(step, reg, key);
        return step;
    }
    if (!reg.WriteString(QStringLiteral("Zambor"), QvtEntryValue(programFolder, server, beta)))
        fail(step, reg, key);
    return step;
}

TRegistryStep MaintainIncludeDirectory(const QString &programFolder)
{
    TRegistryStep step;
    TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
    const QString key = QString::fromLatin1(kIncludeDirectoryKey);
    // Read even where the key cannot be created, so that the merge is known.
    if (!reg.OpenKey(key, true) && !reg.OpenKeyReadOnly(key))
        fail(step, reg, key);
    const QString value = reg.ReadString(QString());
    const QString macro = reg.ReadString(QStringLiteral("PLC_Makra_Kavor"));
    const TIncludeMerge merge = MergeIncludeDirectory(value, programFolder, macro);
    // The log lines are taken over before the write, so they are reported even when it is refused.
    step.logLines = merge.logLines;
    // No new value means the list already holds the folders, and nothing is written. When neither
    // way of opening the key worked, step.ok is false and the write is left out.
    if (merge.newValue && step.ok && !reg.WriteString(QString(), *merge.newValue))
        fail(step, reg, key);
    return step;
}
