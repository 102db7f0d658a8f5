#pragma once
// TProjectDB: the database beside a project file (Stanice.PR3 -> Stanice.MDB,
// an SQLite file) with the project's to-do list "TB_TODOs" and material list
// "TB_Material". It opens the file, creates what is missing, and takes over
// once the to-do entries that older project files kept in [TODO_LIST].
//
// A file there that is a Jet database from a Windows installation is taken
// over once into SQLite under the same name, its tables and rows as they
// were; the Jet original stays beside it (JetOriginal()) and is never
// written. When the take-over fails, the file stays as it is, the database
// stays closed, Available() is false and Problem() says why; the project goes
// on without its lists.
#include "manager/core/db/DbCommon.h"
#include "manager/core/db/JetImport.h"

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Lengths of the text columns; the program keeps to them.
inline constexpr int kDbNameLength = 30;
inline constexpr int kDbTextLength = 255;

// One [TODO_LIST] entry of an older project file.
struct TLegacyTodoEntry {
    QDateTime creation;
    QString category;
    QString description; // line breaks as "\r\n"
    std::optional<QDateTime> realization;
    QString creator; // empty when the entry has none
};

// Reads one entry's value (comma text: unused, creation "d.m.yyyy - h:nn:ss",
// category, description with 0xA0 for line breaks, realization or "NA",
// optionally the creator). Nothing, and the reason in *error, when the entry
// has too few items or a date that cannot be read.
std::optional<TLegacyTodoEntry> ParseLegacyTodoEntry(const QString &value, QString *error = nullptr);

class TProjectDB : public QObject {
    Q_OBJECT
public:
    // Opens or creates the database of the project file projectFile. Throws
    // EDbError when the file cannot be created, opened or given its tables.
    explicit TProjectDB(const QString &projectFile, QObject *parent = nullptr);
    ~TProjectDB() override;
    TProjectDB(const TProjectDB &) = delete;
    TProjectDB &operator=(const TProjectDB &) = delete;

    // The database file of a project file: the same name with ".MDB" (an
    // existing file of that name in another letter case is used).
    static QString DatabaseFileFor(const QString &projectFile);
    // True when the file begins with a Jet database header.
    static bool IsJetFile(const QString &path);
    // The layout of the two lists, as a new database gets it.
    static QList<kavor::db::TKnownTable> Tables();

    const QString &FileName() const { return fileName_; }
    const QString &ProjectFile() const { return projectFile_; }

    bool Available() const { return available_; }
    const QString &Problem() const { return problem_; }
    // Where the Jet file taken over at this opening was kept; empty when
    // nothing was taken over.
    const QString &JetOriginal() const { return jetOriginal_; }

    // The connection the list stores work on (invalid when not Available()).
    QSqlDatabase Connection() const;
    const QString &ConnectionName() const { return connectionName_; }

    // Inserts the [TODO_LIST] entries of the project file in one transaction
    // and erases the section; true when every entry went in. On any failure
    // nothing is inserted, the section stays and ImportError() says why.
    bool ImportTodoList();
    const QString &ImportError() const { return importError_; }

    // Told by every store after it wrote to the lists.
    void NotifyListsChanged() { emit listsChanged(); }

signals:
    void listsChanged();

private:
    void open();
    void createMissingTables();

    QString projectFile_;
    QString fileName_;
    QString connectionName_;
    bool available_ = false;
    QString problem_;
    QString jetOriginal_;
    QString importError_;
};
