#pragma once
// The one-time take-over of a database that a Windows installation left as a
// Jet (Microsoft Access) file: its tables are read once through mdbtools'
// libmdb, which opens the file read-only, and written into a new SQLite
// database that takes the file's name in one step (a rename). The Jet
// original stays beside it under a name that says what it is, and is never
// written.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kavor::db {

// True when the file begins with a Jet database header.
bool IsJetFile(const QString &path);

// The name under which the Jet original of a database file is kept:
// "Stanice.MDB" -> "Stanice.MDB.jet", or "Stanice.MDB.2.jet" and so on when
// that name is taken.
QString KeptJetName(const QString &databaseFile);

// One table as the Jet file holds it.
struct TJetTable {
    struct Column {
        QString name;
        int type = 0; // the Jet column type (libmdb's MDB_TEXT, MDB_DATETIME, ...)
    };
    QString name;
    QList<Column> columns;
    // Values per row, in column order: text for text, memo, date (in the
    // stored form "yyyy-MM-dd HH:mm:ss"), currency and decimal columns,
    // integers and doubles for numbers, 0/1 for Yes/No, bytes for binary and
    // OLE columns; a null value for an empty field other than text.
    QList<QVariantList> rows;
};

// Reads every user table of a Jet file; the system tables are left out.
// False, with the reason in *error, when libmdb cannot read the file or a
// value does not fit its buffer (nothing is cut short).
bool ReadJetTables(const QString &file, QList<TJetTable> *tables, QString *error);

// A table the program keeps with its own layout: the statements that create
// it (the table first, then its indexes). An imported table of that name
// (compared without case) gets this layout, and any column the Jet table has
// beyond it is added, so that no value is lost.
struct TKnownTable {
    QString name;
    QStringList create;
};

// Takes over the Jet file source into a new SQLite database at target. When
// target is the source itself, the Jet file is kept under KeptJetName and the
// SQLite database replaces it in one rename; otherwise (a folder that cannot
// be written) target must not exist and the source stays as it is. Returns an
// empty text on success and the reason otherwise; a failure leaves the
// source, its name and target as they were. *keptAs names the kept original.
QString ImportJetDatabase(const QString &source, const QString &target, const QList<TKnownTable> &known,
                          QString *keptAs = nullptr);

} // namespace kavor::db
