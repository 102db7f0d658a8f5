/*
 * Keeps one shared state for the library: the parent window, the program's callback and a store
 * that is opened on first use. Projects are registered under the object whose folder holds them,
 * and the manager window shows those objects. What the user asks for in the window is collected
 * there, copied out when it closes and queued to the callback through the event loop.
 * PrjManager_Free drops the store and the callback, and a later call that needs the database opens
 * it again.
 */
#include "outside/prjmanager/PrjManager.h"

#include "outside/common/OutsidePaths.h"
#include "outside/prjmanager/PrjManagerWindow.h"
#include "outside/prjmanager/PrjStore.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Cp1250.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace {

struct State {
    // Turns null by itself when the window is destroyed, so a dialog never gets a dangling parent.
    QPointer<QWidget> application;
    PrjManagerCallback callback;
    std::unique_ptr<TPrjStore> store;
    QString storeFile;
    bool inWindow = false;
};

State &state()
{
    static State s;
    return s;
}

// Returns null when the database cannot be opened. The failed store is kept, so the warning
// appears once and opening is not tried again until the file path changes or PrjManager_Free is
// called.
TPrjStore *store()
{
    State &s = state();
    const QString file = PrjManager_DatabaseFile();
    if (!s.store || s.storeFile != file) {
        // The old connection is closed before the new one is opened.
        s.store.reset();
        s.store = std::make_unique<TPrjStore>(file);
        s.storeFile = file;
        if (!s.store->isOpen())
            qWarning("Zambor_PrjManager: database %s: %s", qPrintable(file), qPrintable(s.store->lastError()));
    }
    return s.store->isOpen() ? s.store.get() : nullptr;
}

// Hands requests to the program on the main thread, each in its own pass of
// the event loop, after the call that collected them has returned.
void deliver(const QList<std::pair<QString, int>> &requests)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    for (const auto &r : requests)
        QMetaObject::invokeMethod(
            app,
            [r] {
                // The callback is looked up at delivery, not when queued, so requests still
                // waiting after PrjManager_Free are dropped.
                const PrjManagerCallback cb = state().callback;
                if (cb && (r.second == 1 || r.second == 2))
                    cb(r.first, r.second);
            },
            Qt::QueuedConnection);
}

QString nativeFolder(const QString &projectFile)
{
    return QDir::cleanPath(QFileInfo(projectFile).absolutePath());
}

} // namespace

void PrjManager_Init(QWidget *application)
{
    state().application = application;
}

void PrjManager_Free()
{
    State &s = state();
    s.store.reset();
    s.storeFile.clear();
    s.callback = nullptr;
    s.application = nullptr;
}

void PrjManager_AssignWorkWithPrjFromPrjMng(PrjManagerCallback callback)
{
    state().callback = std::move(callback);
}

QString PrjManager_DatabaseFile()
{
    return QDir(OutsideWritableDir()).filePath(QStringLiteral("Zambor_PrjManager.db"));
}

QString PrjManager_SettingsFile()
{
    const QString found = OutsideProgramFile(QStringLiteral("Zambor_PrjManager.ini"));
    return found.isEmpty() ? QDir(OutsideProgramDir()).filePath(QStringLiteral("Zambor_PrjManager.ini")) : found;
}

QString PrjManager_SQLServer()
{
    return TIniFile(PrjManager_SettingsFile()).ReadString(QStringLiteral("General"), QStringLiteral("SQLServer"));
}

// Returns -1 for a null pointer, -2 for an empty name or file or an unknown type, and -3 for a
// database failure. The type is not trimmed and must match exactly.
int PrjManager_AddProjectIntoObject(const char *projectName, const char *projectFile, const char *deviceTypeName,
                                    int)
{
    if (!projectName || !projectFile || !deviceTypeName)
        return -1;
    const QString name = platform::cp1250::decode(QByteArrayView(projectName)).trimmed();
    const QString file = platform::cp1250::decode(QByteArrayView(projectFile)).trimmed();
    const QString type = platform::cp1250::decode(QByteArrayView(deviceTypeName));
    if (name.isEmpty() || file.isEmpty()
        || !QStringList{QStringLiteral("Vonta03"), QStringLiteral("Mobr03"), QStringLiteral("QOX01")}.contains(type))
        return -2;
    TPrjStore *db = store();
    if (!db)
        return -3;
    const QString absolute = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    // A file that is already registered keeps its stored name, type and object; only the index is
    // returned.
    if (const auto known = db->projectByFile(absolute))
        return known->objectIndex;
    const QString folder = nativeFolder(absolute);
    int object = -1;
    // For /p/a/x.prj an object at /p/a or /p takes the project. Without one, a new object named
    // "a" is made; the root folder has no last part, so its full path serves as the name.
    if (const auto holder = db->objectHolding(folder))
        object = holder->index;
    else
        object = db->addObject(QFileInfo(folder).fileName().isEmpty() ? folder : QFileInfo(folder).fileName(), folder);
    if (object < 0 || db->addProject(object, name, absolute, type) < 0)
        return -3;
    return object;
}

void PrjManager_RegisterZambor(const QString &version, const QString &applicationDatabase)
{
    if (TPrjStore *db = store()) {
        db->setSetting(QStringLiteral("ZamborVersion"), version);
        db->setSetting(QStringLiteral("ApplicationDatabase"), applicationDatabase);
    }
}

bool PrjManager_ShowObject(int objectIndex)
{
    State &s = state();
    TPrjStore *db = store();
    // The modal window runs its own event loop, so another call can arrive while it is shown; that
    // call is refused.
    if (!db || s.inWindow)
        return false;
    if (objectIndex != -1 && !db->object(objectIndex))
        return false;
    const QString server = PrjManager_SQLServer();
    const QString version = db->setting(QStringLiteral("ZamborVersion"));
    QString info = QStringLiteral("SQL server: %1").arg(server.isEmpty() ? QStringLiteral("(není nastaven)") : server);
    if (!version.isEmpty())
        info += QStringLiteral("\nZambor %1").arg(version);
    QList<std::pair<QString, int>> requests;
    {
        s.inWindow = true;
        // The window only borrows the store, which must therefore outlive it.
        TDlg_PrjManager window(*db, objectIndex, info, s.application);
        window.exec();
        // Copied while the window still exists, whichever button closed it.
        requests = window.requests();
        s.inWindow = false;
    }
    deliver(requests);
    return true;
}

void PrjManager_FindObjDirectory(const QString &folder)
{
    TPrjStore *db = store();
    if (!db)
        return;
    const auto holder = db->objectHolding(folder);
    PrjManager_ShowObject(holder ? holder->index : -1);
}
