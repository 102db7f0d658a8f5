#pragma once
// Zambor_PrjManager: the network project manager. Objects (an installation
// with its folder) and the projects assigned to them are kept in an SQLite
// database of the library's own, "Zambor_PrjManager.db" in the program folder
// (or the user's data folder when the program folder is not writable).
#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

// text: a project file (kind 1, open it) or a project name (kind 2, it leaves
// its object: the open group is to be replaced by an empty one).
using PrjManagerCallback = std::function<void(const QString &text, int kind)>;

void PrjManager_Init(QWidget *application);
void PrjManager_Free();

// The callback runs on the main thread, never inside the manager's own window:
// requests made there are delivered after the call that showed it returned.
void PrjManager_AssignWorkWithPrjFromPrjMng(PrjManagerCallback callback);

// Shows the object whose folder holds this folder (the list of all objects
// when none does).
void PrjManager_FindObjDirectory(const QString &folder);

// Registers a project with the object of its folder (a new object named after
// the folder when no object holds it) and returns the object's index (0 or
// more). The texts are zero-terminated 8-bit texts in code page 1250; the
// device type name is "Vonta03", "Mobr03" or "QOX01". Negative when the
// arguments are unusable or the database fails.
int PrjManager_AddProjectIntoObject(const char *projectName, const char *projectFile, const char *deviceTypeName,
                                    int flags);

// Remembers the calling program's version and its application database.
void PrjManager_RegisterZambor(const QString &version, const QString &applicationDatabase);

// Shows one object (index from PrjManager_AddProjectIntoObject) or, for -1,
// the list of all objects, as a modal window. False when no such object exists
// or the database cannot be opened.
bool PrjManager_ShowObject(int objectIndex);

// The settings file "Zambor_PrjManager.ini" in the program folder and its
// [General] "SQLServer" (empty when none is set).
QString PrjManager_SettingsFile();
QString PrjManager_SQLServer();
// The database file in use.
QString PrjManager_DatabaseFile();
