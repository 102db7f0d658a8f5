/*
 * Records the two classes and the type library in the registry store, removes them again, and
 * creates objects only for classes whose record is in place. Registration and removal walk the
 * same class table, so an entry added there is covered by both. The creating functions follow the
 * record from program id to class id to library file before they construct anything.
 */
#include "outside/mobrplc/MobrPlcRegistration.h"

#include "platform/registry/Registry.h"

#include <QFileInfo>
#include <dlfcn.h>

namespace {

struct ClassRecord {
    const char *progId;
    const char *clsid;
    const char *name;
};
constexpr ClassRecord classes[] = {
    {MobrPlcQueueExtProgId, MobrPlcQueueExtClsid, "QueueExt Class"},
    {MobrPlcServiceCommProgId, MobrPlcServiceCommClsid, "ServiceComm Class"},
};

// Returns false so that callers can report and leave in one statement; it must run before another
// registry call can replace the last error.
bool fail(TRegistry &reg, QString *error)
{
    if (error)
        *error = reg.lastError();
    return false;
}

} // namespace

QString MobrPlcLibraryFile()
{
    // Looks up the module that contains this very function, so the result is the library itself,
    // or the program if the code is linked into it. The loader may report a relative name, hence
    // the absolute path.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&MobrPlcLibraryFile), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

bool MobrPlcRegister(QString *error)
{
    const QString file = MobrPlcLibraryFile();
    TRegistry reg(RootKey::HKEY_CLASSES_ROOT);
    for (const ClassRecord &c : classes) {
        const QString clsid = QString::fromLatin1(c.clsid);
        // Each WriteString goes to the key opened just before it, so the pairs must stay together.
        // The chain stops at the first failing step, whose error is then reported.
        if (!reg.OpenKey(QStringLiteral("\\%1").arg(QLatin1String(c.progId)), true) || !reg.WriteString({}, QLatin1String(c.name))
            || !reg.OpenKey(QStringLiteral("\\%1\\CLSID").arg(QLatin1String(c.progId)), true) || !reg.WriteString({}, clsid)
            || !reg.OpenKey(QStringLiteral("\\CLSID\\%1").arg(clsid), true) || !reg.WriteString({}, QLatin1String(c.name))
            || !reg.OpenKey(QStringLiteral("\\CLSID\\%1\\InprocServer32").arg(clsid), true) || !reg.WriteString({}, file)
            || !reg.OpenKey(QStringLiteral("\\CLSID\\%1\\ProgID").arg(clsid), true)
            || !reg.WriteString({}, QLatin1String(c.progId)))
            return fail(reg, error);
    }
    if (!reg.OpenKey(QStringLiteral("\\TypeLib\\%1\\1.0").arg(QLatin1String(MobrPlcTypeLibId)), true)
        || !reg.WriteString({}, QStringLiteral("MOBRPLCLib")))
        return fail(reg, error);
    return true;
}

bool MobrPlcUnregister(QString *error)
{
    TRegistry reg(RootKey::HKEY_CLASSES_ROOT);
    for (const ClassRecord &c : classes) {
        // Keys that do not exist are skipped, so unregistering twice still succeeds.
        for (const QString &key : {QStringLiteral("\\%1").arg(QLatin1String(c.progId)),
                                   QStringLiteral("\\CLSID\\%1").arg(QLatin1String(c.clsid))})
            if (reg.KeyExists(key) && !reg.DeleteKey(key))
                return fail(reg, error);
    }
    const QString typeLib = QStringLiteral("\\TypeLib\\%1").arg(QLatin1String(MobrPlcTypeLibId));
    if (reg.KeyExists(typeLib) && !reg.DeleteKey(typeLib))
        return fail(reg, error);
    return true;
}

// C linkage keeps the name unmangled for lookup by name. The error text is not passed on, only 0
// or 1.
extern "C" int DllRegisterServer()
{
    return MobrPlcRegister() ? 0 : 1;
}

extern "C" int DllUnregisterServer()
{
    return MobrPlcUnregister() ? 0 : 1;
}

bool MobrPlcIsRegistered(const char *progId)
{
    TRegistry reg(RootKey::HKEY_CLASSES_ROOT);
    if (!reg.OpenKeyReadOnly(QStringLiteral("\\%1\\CLSID").arg(QLatin1String(progId))))
        return false;
    const QString clsid = reg.ReadString({});
    // An empty class id would give a path without a class in it, so it counts as not registered.
    if (clsid.isEmpty() || !reg.OpenKeyReadOnly(QStringLiteral("\\CLSID\\%1\\InprocServer32").arg(clsid)))
        return false;
    return QFileInfo(reg.ReadString({})).isFile();
}

std::unique_ptr<IQueueExt> MobrPlc_CreateQueueExt(const QString &machineName, quint16 port, int timeoutMs)
{
    // Checked before the constructor, which connects to the server and may block or throw. The
    // record only permits creation: the object is built directly, not loaded from the recorded
    // file.
    if (!MobrPlcIsRegistered(MobrPlcQueueExtProgId))
        throw EMobrPlc(QStringLiteral("Třída není registrována: %1").arg(QLatin1String(MobrPlcQueueExtProgId)));
    return std::make_unique<QueueExt>(machineName, port, timeoutMs);
}

std::unique_ptr<IServiceComm> MobrPlc_CreateServiceComm()
{
    if (!MobrPlcIsRegistered(MobrPlcServiceCommProgId))
        throw EMobrPlc(QStringLiteral("Třída není registrována: %1").arg(QLatin1String(MobrPlcServiceCommProgId)));
    return std::make_unique<ServiceComm>();
}
