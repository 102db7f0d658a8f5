/*
 * Stores objects, their projects and a few settings in an SQLite file over a connection of its
 * own. The constructor opens the file and creates missing tables, and open_ becomes true only if
 * every step succeeds, so callers check isOpen before using the rest. Each method runs its own
 * short query with bound values. Lookups report a failed query like a missing row, while the two
 * add methods return -1 and keep the error text.
 */
#include "outside/prjmanager/PrjStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

// The random part gives each store its own connection name; Qt would replace an existing
// connection of the same name.
TPrjStore::TPrjStore(const QString &fileName)
    : connection_(QStringLiteral("prjmanager-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db_.setDatabaseName(fileName);
    if (!db_.open()) {
        error_ = db_.lastError().text();
        return;
    }
    // The chain stops at the first failure, leaving its text in error_. SQLite applies
    // foreign_keys per connection, so it is switched on at each opening.
    open_ = exec(QStringLiteral("PRAGMA foreign_keys = ON"))
            && exec(QStringLiteral("CREATE TABLE IF NOT EXISTS PrjObjects ("
                                   "ObjIDX INTEGER PRIMARY KEY, Name TEXT NOT NULL, Directory TEXT NOT NULL UNIQUE)"))
            && exec(QStringLiteral("CREATE TABLE IF NOT EXISTS PrjProjects ("
                                   "ID INTEGER PRIMARY KEY, ObjIDX INTEGER NOT NULL REFERENCES PrjObjects(ObjIDX),"
                                   " Name TEXT NOT NULL, ProjectFile TEXT NOT NULL UNIQUE, DeviceType TEXT NOT NULL)"))
            && exec(QStringLiteral("CREATE TABLE IF NOT EXISTS PrjSettings (Key TEXT PRIMARY KEY, Value TEXT)"));
}

TPrjStore::~TPrjStore()
{
    db_.close();
    // Qt expects no handle to a connection when it is removed, so db_ is emptied first.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

bool TPrjStore::exec(const QString &sql)
{
    QSqlQuery q(db_);
    if (!q.exec(sql)) {
        error_ = q.lastError().text();
        return false;
    }
    return true;
}

QList<TPrjObject> TPrjStore::objects()
{
    QList<TPrjObject> out;
    QSqlQuery q(db_);
    if (q.exec(QStringLiteral("SELECT ObjIDX, Name, Directory FROM PrjObjects ORDER BY Name, ObjIDX")))
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

std::optional<TPrjObject> TPrjStore::object(int index)
{
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("SELECT ObjIDX, Name, Directory FROM PrjObjects WHERE ObjIDX = ?"));
    q.addBindValue(index);
    if (q.exec() && q.next())
        return TPrjObject{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
    return std::nullopt;
}

// Compares whole path parts, with case: /p/ab does not lie in /p/a, because a slash is added
// before the prefix test. Returns nothing when no object's folder fits.
std::optional<TPrjObject> TPrjStore::objectHolding(const QString &folder)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    std::optional<TPrjObject> best;
    for (const TPrjObject &o : objects()) {
        // The root needs its own test, since adding a slash to it gives "//", which no cleaned
        // path here starts with. Of /p and /p/a, the folder /p/a/b gets the longer one, /p/a.
        const QString dir = QDir::cleanPath(o.directory);
        if ((clean == dir || clean.startsWith(dir + QLatin1Char('/')) || dir == QLatin1String("/"))
            && (!best || dir.size() > best->directory.size()))
            best = o;
    }
    return best;
}

// The folder is stored cleaned, the form objectHolding compares with. A second object for the same
// folder breaks the UNIQUE rule and gives -1.
int TPrjStore::addObject(const QString &name, const QString &directory)
{
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("INSERT INTO PrjObjects (Name, Directory) VALUES (?, ?)"));
    q.addBindValue(name);
    q.addBindValue(QDir::cleanPath(directory));
    if (!q.exec()) {
        error_ = q.lastError().text();
        return -1;
    }
    // SQLite assigns the integer primary key left out of the INSERT, and this reads it back as the
    // index.
    return q.lastInsertId().toInt();
}

QList<TPrjEntry> TPrjStore::projects(int objectIndex)
{
    QList<TPrjEntry> out;
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("SELECT ID, ObjIDX, Name, ProjectFile, DeviceType FROM PrjProjects WHERE ObjIDX = ? "
                             "ORDER BY Name, ID"));
    q.addBindValue(objectIndex);
    if (q.exec())
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString()});
    return out;
}

// Matches the stored text exactly, so the caller must pass the path in the same cleaned, absolute
// form used when adding.
std::optional<TPrjEntry> TPrjStore::projectByFile(const QString &projectFile)
{
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("SELECT ID, ObjIDX, Name, ProjectFile, DeviceType FROM PrjProjects WHERE ProjectFile = ?"));
    q.addBindValue(projectFile);
    if (q.exec() && q.next())
        return TPrjEntry{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString()};
    return std::nullopt;
}

// Gives -1 when the file is already registered or, through the foreign key, when the object does
// not exist.
int TPrjStore::addProject(int objectIndex, const QString &name, const QString &projectFile, const QString &deviceType)
{
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("INSERT INTO PrjProjects (ObjIDX, Name, ProjectFile, DeviceType) VALUES (?, ?, ?, ?)"));
    q.addBindValue(objectIndex);
    q.addBindValue(name);
    q.addBindValue(projectFile);
    q.addBindValue(deviceType);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return -1;
    }
    return q.lastInsertId().toInt();
}

bool TPrjStore::removeProject(int id)
{
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("DELETE FROM PrjProjects WHERE ID = ?"));
    q.addBindValue(id);
    // An unknown id deletes nothing and still runs without error, so the row count decides the
    // result. The object stays even without projects.
    return q.exec() && q.numRowsAffected() == 1;
}

bool TPrjStore::setSetting(const QString &key, const QString &value)
{
    QSqlQuery q(db_);
    // Key is the primary key, so a second write replaces the old value.
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO PrjSettings (Key, Value) VALUES (?, ?)"));
    q.addBindValue(key);
    q.addBindValue(value);
    return q.exec();
}

QString TPrjStore::setting(const QString &key)
{
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("SELECT Value FROM PrjSettings WHERE Key = ?"));
    q.addBindValue(key);
    // A missing key and a failed query both give a null string.
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}
