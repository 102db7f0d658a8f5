/*
 * Opens the application database through Qt's SQLite driver and reads sorted pick lists from it.
 * The constructors settle which file to use and in which mode; OpenDatabase creates or converts it
 * if needed, opens the connection and adds absent lookup tables. A failure there is kept in
 * problem_ and logged instead of thrown, and open_ tells the list functions whether to query at
 * all. Both of them go through fill, which accepts only names that knownColumn lists.
 */
#include "manager/core/db/ZamborDB.h"

#include "manager/core/db/DbCommon.h"
#include "manager/core/db/JetImport.h"
#include "platform/paths/Paths.h"
#include "shared/util/JetDatabase.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>
#include <stdexcept>

using namespace kavor::db;

namespace {

// Not owned: SetInstance only stores the pointer, and the destructor clears it when the registered
// object goes.
TDM_ZamborDB *g_instance = nullptr;

const QString kFile = QStringLiteral("ZamborDB.MDB");

// The two lookup tables with their indexes, as a new database gets them.
QList<TKnownTable> lookupTables()
{
    // The statements of one table run in order, since the index needs its table. The index covers
    // the pair of columns, so one Category may occur with many descriptions, which is why fill
    // asks for DISTINCT values.
    return {{QStringLiteral("TB_TODOs_Categories"),
             {QStringLiteral("CREATE TABLE TB_TODOs_Categories (Category VARCHAR(30) NOT NULL, "
                             "Description VARCHAR(255) NOT NULL)"),
              QStringLiteral("CREATE UNIQUE INDEX TB_TODOs_Categories_idx_Primary "
                             "ON TB_TODOs_Categories (Category, Description)")}},
            {QStringLiteral("TB_Material_Groups"),
             {QStringLiteral("CREATE TABLE TB_Material_Groups (MaterialGroup VARCHAR(30) NOT NULL, "
                             "MaterialName VARCHAR(255) NOT NULL)"),
              QStringLiteral("CREATE UNIQUE INDEX TB_Material_Groups_idx_Primary "
                             "ON TB_Material_Groups (MaterialGroup, MaterialName)")}}};
}

// Guards the names that fill puts into the SQL as plain text, because a bound parameter can stand
// for a value but not for a table or column. The comparison is case-sensitive.
bool knownColumn(const QString &table, const QString &column)
{
    if (table == QStringLiteral("TB_TODOs_Categories"))
        return column == QStringLiteral("Category") || column == QStringLiteral("Description");
    if (table == QStringLiteral("TB_Material_Groups"))
        return column == QStringLiteral("MaterialGroup") || column == QStringLiteral("MaterialName");
    return false;
}

} // namespace

TDM_ZamborDB *TDM_ZamborDB::Instance() { return g_instance; }
void TDM_ZamborDB::SetInstance(TDM_ZamborDB *db) { g_instance = db; }

TDM_ZamborDB::TDM_ZamborDB() : connectionName_(NewConnectionName(QStringLiteral("TDM_ZamborDB")))
{
    const QString programDir = platform::ProgramDir();
    const QString beside = platform::ProgramPath(kFile);
    const bool writable = platform::FolderWritable(programDir);
    if (IsJetFile(beside) && (!writable || !QFileInfo(beside).isWritable())) {
        // A Jet database that may not be replaced (an installed program's) is
        // taken over once into the user's data folder; it stays as it is.
        const QString own = platform::writableProgramPath(QStringLiteral("Zambor"), kFile);
        // An existing copy is not overwritten by a second import, so changes made in it survive
        // later starts.
        if (!QFileInfo::exists(own)) {
            if (const QString why = ImportJetDatabase(beside, own, lookupTables()); !why.isEmpty()) {
                fileName_ = own;
                problem_ = why;
                qWarning().noquote() << "Aplikační databáze:" << why;
                return;
            }
            jetOriginal_ = beside;
        }
        OpenDatabase(own, false, false);
        return;
    }
    if (QFileInfo::exists(beside) && (writable || QFileInfo(beside).isReadable())) {
        // Read-only also when just the folder is locked, since SQLite puts its journal beside the
        // file. A Jet file that reaches this point is writable in a writable folder, so
        // OpenDatabase can convert it in place.
        OpenDatabase(beside, false, !writable || !QFileInfo(beside).isWritable());
        return;
    }
    OpenDatabase(platform::writableProgramPath(QStringLiteral("Zambor"), kFile), true, false);
}

TDM_ZamborDB::TDM_ZamborDB(const QString &fileName)
    : connectionName_(NewConnectionName(QStringLiteral("TDM_ZamborDB")))
{
    OpenDatabase(fileName, true, false);
}

TDM_ZamborDB::~TDM_ZamborDB()
{
    if (g_instance == this)
        g_instance = nullptr;
    RemoveConnection(connectionName_);
}

void TDM_ZamborDB::OpenDatabase(const QString &fileName, bool mayCreate, bool readOnly)
{
    fileName_ = fileName;
    readOnly_ = readOnly;
    auto fail = [&](const QString &why) {
        problem_ = why;
        open_ = false;
        RemoveConnection(connectionName_);
        qWarning().noquote() << "Aplikační databáze:" << why;
    };
    if (!QFileInfo::exists(fileName)) {
        if (!mayCreate)
            return fail(QStringLiteral("Databáze %1 neexistuje.").arg(fileName));
        const QString error = CreateJetDatabase(fileName);
        if (!error.isEmpty())
            return fail(error);
    } else if (IsJetFile(fileName)) {
        if (readOnly)
            return fail(QStringLiteral("Databázi Jet %1 nelze převzít: soubor nelze nahradit.").arg(fileName));
        if (const QString why = ImportJetDatabase(fileName, fileName, lookupTables(), &jetOriginal_); !why.isEmpty())
            return fail(why);
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        db.setDatabaseName(fileName);
        // Options take effect only when set before open(). With the timeout, a locked database is
        // waited for up to 5000 ms before a statement fails.
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            return fail(QStringLiteral("Databázi %1 nelze otevřít: %2").arg(fileName, db.lastError().text()));
    }
    open_ = true;
    // A table absent from a read-only file cannot be added; a query on it then fails in fill,
    // which logs it and leaves the list without new entries.
    if (readOnly)
        return;
    try {
        const QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        const QStringList tables = TableNames(db);
        const QString action = QStringLiteral("Aplikační databáze %1").arg(fileName);
        for (const TKnownTable &t : lookupTables()) {
            if (tables.contains(t.name, Qt::CaseInsensitive))
                continue;
            for (const QString &statement : t.create)
                Exec(db, statement, {}, action);
        }
    } catch (const EDbError &e) {
        fail(e.message());
    }
}

void TDM_ZamborDB::FillDistinctList(const QString &table, const QString &column, bool clear,
                                    QStringList &list) const
{
    fill(table, column, clear, list, {}, nullptr);
}

void TDM_ZamborDB::FillDistinctListWhere(const QString &table, const QString &column, bool clear, QStringList &list,
                                         const QString &whereColumn, const QString &value) const
{
    fill(table, column, clear, list, whereColumn, &value);
}

void TDM_ZamborDB::fill(const QString &table, const QString &column, bool clear, QStringList &list,
                        const QString &whereColumn, const QString *value) const
{
    // Checked before the list is cleared, so a rejected name leaves it as it was. whereColumn
    // counts only together with a value; FillDistinctList passes it empty.
    if (!knownColumn(table, column) || (value && !knownColumn(table, whereColumn)))
        throw std::invalid_argument("TDM_ZamborDB: unknown table or column");
    if (clear)
        list.clear();
    if (!open_)
        return;
    QString statement = QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(column, table);
    QVariantList values;
    // A null pointer means no condition, whereas an empty string is still compared. Column
    // Description with whereColumn Category and value Hardware gives SELECT DISTINCT Description
    // FROM TB_TODOs_Categories WHERE Category = ?, with Hardware bound.
    if (value) {
        statement += QStringLiteral(" WHERE %1 = ?").arg(whereColumn);
        values << *value;
    }
    // Collected apart so that only the new values are sorted: without clear, earlier entries keep
    // their places at the front, and values equal to them are still appended.
    QStringList found;
    try {
        QSqlQuery q = Exec(QSqlDatabase::database(connectionName_, false), statement, values,
                           QStringLiteral("Aplikační databáze"));
        while (q.next()) {
            const QString v = q.value(0).toString();
            if (!v.isEmpty())
                found << v;
        }
    } catch (const EDbError &e) {
        qWarning().noquote() << e.message();
        return;
    }
    SortCzech(found);
    list << found;
}
