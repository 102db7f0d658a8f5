/*
 * Declares the records read from the database and the class that owns the connection; a project
 * entry points to its object through objectIndex, and lookups return copies that stay valid after
 * the store is gone.
 */
#pragma once
// The project manager's SQLite database.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

struct TPrjObject {
    // -1 means not read from the database.
    int index = -1;
    QString name;
    QString directory;
};

struct TPrjEntry {
    int id = -1;
    int objectIndex = -1;
    QString name;
    QString projectFile;
    QString deviceType;
};

class TPrjStore {
public:
    explicit TPrjStore(const QString &fileName);
    ~TPrjStore();
    // Copying is barred because the destructor removes the connection by name, which would cut off
    // a second owner.
    TPrjStore(const TPrjStore &) = delete;
    TPrjStore &operator=(const TPrjStore &) = delete;

    bool isOpen() const { return open_; }
    QString lastError() const { return error_; }

    QList<TPrjObject> objects();
    std::optional<TPrjObject> object(int index);
    // The object whose folder is the folder or one above it (the deepest).
    std::optional<TPrjObject> objectHolding(const QString &folder);
    int addObject(const QString &name, const QString &directory);
    QList<TPrjEntry> projects(int objectIndex);
    std::optional<TPrjEntry> projectByFile(const QString &projectFile);
    int addProject(int objectIndex, const QString &name, const QString &projectFile, const QString &deviceType);
    bool removeProject(int id);
    bool setSetting(const QString &key, const QString &value);
    QString setting(const QString &key);

private:
    bool exec(const QString &sql);
    // Kept because the destructor needs the name after db_ has been emptied.
    QString connection_;
    QSqlDatabase db_;
    bool open_ = false;
    QString error_;
};
