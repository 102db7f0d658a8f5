#pragma once
// Import of a project of the older Vonta3 configuration program: its ".CFG"
// file (INI) names a kernel, a configuration and a PLC file. The import lays
// out a new Vonta3 project folder, copies the three into it (the PLC with
// every file of its folder), replaces the open project group by a new default
// group that holds only the new project, and archives the imported parts at
// one date.
#include <QDateTime>
#include <QString>
#include <functional>

class QStandardItemModel;
class TLog;
class TProject;
class TProjectGroup;

// What the old file names, as the import dialog shows it (full paths).
struct TOldProject {
    QString OldFile;     // the ".CFG"
    QString Name;        // the new project's name
    QString ProjectFile; // the new ".PR3"
    QString KernelFile;
    QString CfgFile;
    QString PlcFile;     // empty: no PLC
};

// Reads the old file: name and project file from its own name, the three
// paths from [Program], [Konfigurace] and [PLC] "File", relative ones
// resolved against the old file's folder (without case). A path that cannot
// mean anything here (a Windows drive) is shown as it stands.
TOldProject ReadOldProject(const QString &oldFile);

// What the import needs from the main window, which owns the project group.
class IOldProjectImportHost {
public:
    virtual ~IOldProjectImportHost() = default;
    // Frees the open group, deletes the default group file "$NewProjectGroup.GR3"
    // of "Temp\" and opens a new group on it. Raises on failure.
    virtual TProjectGroup *ReplaceByDefaultGroup() = 0;
    // [General] "LastProjectGroupFile" of the settings.
    virtual void StoreLastProjectGroupFile(const QString &groupFile) = 0;
    // Selects the project's folder node and shows the project as after a
    // change of the tree selection; refreshes the commands.
    virtual void ShowProject(TProject &project) = 0;
    virtual void AddRecentProject(const QString &projectFile) = 0;
    // The project view's archive list, filled at the end (none: not shown).
    virtual QStandardItemModel *ProjectArchiveList() { return nullptr; }
    // Lets pending window messages run between the archives.
    virtual void ProcessEvents() {}
};

class TOldProjectImport {
public:
    TOldProjectImport(IOldProjectImportHost &host, TLog *log);

    // The date of the archives (now when not set).
    using Clock = std::function<QDateTime()>;
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    // The checks before anything is made, with their boxes: kernel and
    // configuration must exist, a missing PLC file is a question, and so is a
    // project file already at the target. False: nothing may be done.
    bool Check(const TOldProject &old) const;
    // The import itself (after Check). Every failure is logged as an error and
    // ends it with false; only a complete import logs its success line.
    bool Run(const TOldProject &old);

    // The project made by the last Run (owned by the group).
    TProject *Project() const { return project_; }

private:
    bool copyParts(const TOldProject &old, const QString &folder);
    void fail(const QString &text) const;

    IOldProjectImportHost &host_;
    TLog *log_;
    Clock clock_;
    TProject *project_ = nullptr;
};
