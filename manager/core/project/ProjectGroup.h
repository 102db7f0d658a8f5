#pragma once
// The open project group: an ordered list of projects over its group file
// (".GR3", an INI file in code page 1250 written on every change), the group
// node at the top of the project tree and one row per project in the group
// view's list.
//
// The array of projects, the project nodes under the group node, the list
// rows and the keys "0".."n-1" of [Projects] always agree. Entries of the
// group file that could not be opened (a project on a share that is offline,
// a file that is no project) are kept after them, as keys n, n+1, ..., until
// the user agrees to drop them.
#include "manager/core/project/Project.h"

#include <QPointer>
#include <QStandardItemModel>
#include <QString>
#include <memory>
#include <vector>

class TLog;

class TProjectGroup {
public:
    // Loads the group. tree and list belong to the main window (none: the
    // group keeps models of its own). Raises EProjectError, before anything
    // reaches the models, for a file that cannot be read as a group (see
    // Readable); a missing file is a new, empty group.
    TProjectGroup(const QString &groupFile, TLog *log, QStandardItemModel *list, QStandardItemModel *tree,
                  const TProjectContext &context = {});
    ~TProjectGroup();
    TProjectGroup(const TProjectGroup &) = delete;
    TProjectGroup &operator=(const TProjectGroup &) = delete;

    // The new project, or none when one with that file is in the group.
    // Raises EProjectError for a file that cannot be opened as a project.
    TProject *AddProject(const QString &projectFile);
    bool RemoveProject(int index);
    // The project's name and the caption of its list row. Raises
    // EProjectError when the project file cannot be written.
    void RenameProject(int index, const QString &name);
    // Moves project from to the place to: memory, tree and list first, then
    // the keys in one write. The current index becomes to.
    bool MoveProject(int from, int to);
    // The group view's "up" and "down" for the project at index: the current
    // index follows that project.
    bool MoveProjectUp(int index);
    bool MoveProjectDown(int index);

    TProject *FindProjectByFile(const QString &fileName) const;
    TProject *FindProject(const QString &name) const;
    TProject *GetProject(int index) const;
    int ProjectCount() const { return int(projects_.size()); }
    int IndexOf(const TProject *project) const;
    TProject *GetCurrentProject() const;
    int CurrentIndex() const { return current_; }
    void SetCurrentIndex(int index) { current_ = index; }

    const QString &Name() const { return name_; }
    void SetName(const QString &name);
    const QString &FileName() const { return fileName_; }
    TIniFile &GroupFile() const { return *ini_; }
    QStandardItem *GroupNode() const { return groupItem_; }
    QStandardItemModel *Tree() const { return tree_; }
    QStandardItemModel *List() const { return list_; }

    // False only after a write of the group file failed; Save writes it again.
    bool Saved() const { return saved_; }
    bool Save();
    // Copies the group file to the new name; only then the group works on it
    // (keys rewritten relative to the new folder). False and nothing changed
    // when the copy failed.
    bool SaveAs(const QString &newFileName);
    bool SaveProjectAs(const QString &oldProjectFile, const QString &newProjectFile);
    bool AllProjectsSaved() const { return true; }

    // Empty when the file can be opened as a group (a missing file can: it
    // starts a new group); else why not: it cannot be read, it is no file,
    // or it is damaged.
    static QString Readable(const QString &groupFile);

    // Entries of the group file kept without a project (stored form).
    const QStringList &DormantEntries() const { return dormant_; }

private:
    void load();
    TProject *addProject(const QString &fullPath, bool write);
    QString storedPathOf(const QString &fullPath) const;
    bool writeProjectKeys();
    void addListRow(int row, TProject *project);
    void logError(const QString &text) const;
    void logInfo(const QString &text) const;

    std::vector<std::unique_ptr<TProject>> projects_;
    QString name_;
    QString fileName_;
    std::unique_ptr<TIniFile> ini_;
    bool saved_ = true;
    QPointer<QStandardItemModel> tree_;
    QPointer<QStandardItemModel> list_;
    std::unique_ptr<QStandardItemModel> ownTree_;
    std::unique_ptr<QStandardItemModel> ownList_;
    QStandardItem *groupItem_ = nullptr;
    int current_ = -1;
    TLog *log_;
    TProjectContext context_;
    QStringList dormant_;
};
