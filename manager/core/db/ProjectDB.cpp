#include "manager/core/db/ProjectDB.h"

#include "platform/commatext/CommaText.h"
#include "platform/ini/IniFile.h"
#include "platform/locale/CzechFormats.h"
#include "platform/text/UpperCaseCz.h"
#include "shared/util/JetDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

using namespace kavor::db;

namespace {

const QString kTodoSection = QStringLiteral("TODO_LIST");

// Old entries put " - " between date and time. It becomes one space before parsing, so "5.3.2004 -
// 8:15:00" is read as "5.3.2004 8:15:00".
std::optional<QDateTime> legacyDateTime(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral(" - "), QStringLiteral(" "));
    return platform::ParseDateTime(t);
}

const char *const kCreateTodos =
    "CREATE TABLE TB_TODOs ("
    "IDX INTEGER PRIMARY KEY AUTOINCREMENT, "
    "CreationDT TEXT, "
    "Creator VARCHAR(30), "
    "Category VARCHAR(30), "
    "Description VARCHAR(255), "
    "ProgressNote VARCHAR(255), "
    "RealizationDT TEXT, "
    "Realizator VARCHAR(30), "
    "RealizationNote VARCHAR(255))";
// IDX as second column keeps the index unique when two entries carry the same CreationDT. Columns
// and directions match the ORDER BY of the list queries.
const char *const kIndexTodos = "CREATE UNIQUE INDEX TB_TODOs_idx_Primary ON TB_TODOs (CreationDT DESC, IDX DESC)";
const char *const kCreateMaterial =
    "CREATE TABLE TB_Material ("
    "IDX INTEGER PRIMARY KEY AUTOINCREMENT, "
    "CreationDT TEXT, "
    "Creator VARCHAR(30), "
    "MaterialGroup VARCHAR(30), "
    "MaterialName VARCHAR(255), "
    "ItemsCount DOUBLE, "
    "ProgressNote VARCHAR(255), "
    "RealizationDT TEXT, "
    "Realizator VARCHAR(30), "
    "RealizationNote VARCHAR(255))";
const char *const kIndexMaterial =
    "CREATE UNIQUE INDEX TB_Material_idx_Primary ON TB_Material (CreationDT DESC, IDX DESC)";

} // namespace

// Fills the entry by item position. With the five items x, "5.3.2004 - 8:15:00", "Obecné", "Text"
// and "NA" the result has no realization and an empty creator; a sixth item would become the
// creator. A failure leaves through fail(), which writes *error only when the caller passed one.
std::optional<TLegacyTodoEntry> ParseLegacyTodoEntry(const QString &value, QString *error)
{
    const QStringList items = platform::SplitCommaText(value);
    auto fail = [&](const QString &why) -> std::optional<TLegacyTodoEntry> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (items.size() < 5)
        return fail(QStringLiteral("záznam má %1 položek místo nejméně 5").arg(items.size()));
    TLegacyTodoEntry e;
    const auto created = legacyDateTime(items[1]);
    if (!created)
        return fail(QStringLiteral("nečitelné datum zadání \"%1\"").arg(items[1]));
    e.creation = *created;
    e.category = Cut(items[2], kDbNameLength);
    QString description = items[3];
    // Line breaks are expanded before the cut because each one grows from one character to two,
    // and the 255 limit has to hold for the text as stored.
    description.replace(QChar(0x00A0), QStringLiteral("\r\n"));
    e.description = Cut(description, kDbTextLength);
    if (items[4].trimmed() != QStringLiteral("NA")) {
        const auto realized = legacyDateTime(items[4]);
        if (!realized)
            return fail(QStringLiteral("nečitelné datum realizace \"%1\"").arg(items[4]));
        e.realization = realized;
    }
    if (items.size() > 5)
        e.creator = Cut(items[5], kDbNameLength);
    return e;
}

// completeBaseName() drops only the last extension, so "Stanice.v2.PR3" gives "Stanice.v2.MDB".
// The exact name wins; otherwise the folder is searched for the same name in other letter case,
// such as "stanice.mdb". When nothing matches, the returned path names a file that does not exist
// yet, and open() creates it.
QString TProjectDB::DatabaseFileFor(const QString &projectFile)
{
    const QFileInfo info(projectFile);
    const QString name = info.completeBaseName() + QStringLiteral(".MDB");
    QDir dir = info.absoluteDir();
    if (!dir.exists(name)) {
        const QString wanted = platform::UpperCaseCzText(name);
        for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden)) {
            if (platform::UpperCaseCzText(entry) == wanted)
                return dir.filePath(entry);
        }
    }
    return dir.filePath(name);
}

bool TProjectDB::IsJetFile(const QString &path) { return kavor::db::IsJetFile(path); }

// Uses the same statements as createMissingTables(), so a table taken over from Jet and a newly
// created one share their layout.
QList<TKnownTable> TProjectDB::Tables()
{
    return {{QStringLiteral("TB_TODOs"), {QString::fromLatin1(kCreateTodos), QString::fromLatin1(kIndexTodos)}},
            {QStringLiteral("TB_Material"),
             {QString::fromLatin1(kCreateMaterial), QString::fromLatin1(kIndexMaterial)}}};
}

// A failed import of the to-do section does not stop the opening: the return value is dropped and
// the reason stays in ImportError(). The signal it may send reaches nobody, since no slot can be
// connected before construction ends.
TProjectDB::TProjectDB(const QString &projectFile, QObject *parent)
    : QObject(parent),
      projectFile_(projectFile),
      fileName_(DatabaseFileFor(projectFile)),
      connectionName_(NewConnectionName(QStringLiteral("TProjectDB")))
{
    open();
    if (available_ && TIniFile(projectFile_).SectionExists(kTodoSection))
        ImportTodoList();
}

TProjectDB::~TProjectDB()
{
    RemoveConnection(connectionName_);
    // A lock file beside the database belongs to a Jet program holding it on a
    // share; this program makes none, so nothing is removed.
}

// The false argument returns the registered connection without trying to open it again. Copies
// should be short-lived, because Qt expects none in use when the connection is removed.
QSqlDatabase TProjectDB::Connection() const
{
    if (!available_)
        return {};
    return QSqlDatabase::database(connectionName_, false);
}

void TProjectDB::open()
{
    if (QFileInfo::exists(fileName_)) {
        if (IsJetFile(fileName_)) {
            // Source and target are the same path, so on success fileName_ names an SQLite file
            // and the code below opens it like any other. On failure the return comes before a
            // connection is registered.
            const QString why = ImportJetDatabase(fileName_, fileName_, Tables(), &jetOriginal_);
            if (!why.isEmpty()) {
                problem_ = QStringLiteral("Databázi projektu %1 z Windows nelze převzít, seznam TODO a materiálu "
                                          "nelze zobrazit; soubor zůstává beze změny. %2")
                               .arg(fileName_, why);
                return;
            }
        }
    } else {
        // Returns an error text, empty on success. The file is opened through the SQLite driver
        // below, whatever the function's name suggests.
        const QString error = CreateJetDatabase(fileName_);
        if (!error.isEmpty())
            throw EDbError(error);
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        db.setDatabaseName(fileName_);
        // Waits up to 5000 ms for a lock held by another connection before a statement fails as
        // busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            const QString why = db.lastError().text();
            // The local handle is released first, since Qt warns when a connection is removed
            // while a handle still refers to it. The error text was fetched before that for the
            // same reason.
            db = QSqlDatabase();
            RemoveConnection(connectionName_);
            throw EDbError(QStringLiteral("Databázi projektu %1 nelze otevřít: %2").arg(fileName_, why));
        }
    }
    // Set before the tables are made, because createMissingTables() gets its handle from
    // Connection(), which is invalid while this is false.
    available_ = true;
    try {
        QSqlDatabase db = Connection();
        // Keeps SQLite on a rollback journal that is deleted after each transaction. Write-ahead
        // logging would need shared memory, which does not work across a network share.
        Exec(db, QStringLiteral("PRAGMA journal_mode = DELETE"), {}, QStringLiteral("Databáze projektu"));
        createMissingTables();
    } catch (...) {
        // An exception here leaves the constructor, so the destructor will not run and the
        // connection has to be removed at this point.
        available_ = false;
        RemoveConnection(connectionName_);
        throw;
    }
}

void TProjectDB::createMissingTables()
{
    QSqlDatabase db = Connection();
    const QString action = QStringLiteral("Vytvoření tabulek v databázi %1").arg(fileName_);
    // Names are collected in a block of their own, so that the query is finished before the CREATE
    // statements change the schema it reads.
    QStringList present;
    {
        QSqlQuery q = Exec(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'index')"), {},
                           action);
        while (q.next())
            present << q.value(0).toString();
    }
    // Each table stands before its index, which cannot be created without it. The names are
    // checked one by one, so a file that has TB_TODOs but not its index gets just the index.
    const struct {
        const char *name;
        const char *statement;
    } steps[] = {{"TB_TODOs", kCreateTodos},
                 {"TB_TODOs_idx_Primary", kIndexTodos},
                 {"TB_Material", kCreateMaterial},
                 {"TB_Material_idx_Primary", kIndexMaterial}};
    for (const auto &s : steps) {
        if (!present.contains(QString::fromLatin1(s.name), Qt::CaseInsensitive))
            Exec(db, QString::fromLatin1(s.statement), {}, action);
    }
}

// Works in two stages: all entries are parsed before the database is touched, so one unreadable
// entry ends the import with nothing written. Then rows are inserted, the section is erased and
// the transaction is committed, in that order.
bool TProjectDB::ImportTodoList()
{
    importError_.clear();
    if (!available_) {
        importError_ = problem_;
        return false;
    }
    TIniFile ini(projectFile_);
    const QStringList keys = ini.ReadSection(kTodoSection);
    QList<TLegacyTodoEntry> entries;
    for (const QString &key : keys) {
        QString why;
        const auto e = ParseLegacyTodoEntry(ini.ReadString(kTodoSection, key), &why);
        if (!e) {
            importError_ = QStringLiteral("[%1] %2: %3").arg(kTodoSection, key, why);
            return false;
        }
        entries.append(*e);
    }
    QSqlDatabase db = Connection();
    if (!db.transaction()) {
        importError_ = db.lastError().text();
        return false;
    }
    try {
        for (const TLegacyTodoEntry &e : entries) {
            Exec(db,
                 QStringLiteral("INSERT INTO TB_TODOs (CreationDT, Creator, Category, Description, RealizationDT) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {DateTimeText(e.creation), e.creator.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : e.creator,
                  e.category, e.description, DateTimeValue(e.realization)},
                 QStringLiteral("Převzetí starého seznamu TODO"));
        }
    } catch (const EDbError &err) {
        db.rollback();
        importError_ = err.message();
        return false;
    }
    // The section goes while the rows are not yet committed: a failure of
    // either leaves the other as it was.
    const QStringList saved = ini.ReadSectionValues(kTodoSection);
    if (!ini.EraseSection(kTodoSection)) {
        db.rollback();
        importError_ = ini.lastError();
        return false;
    }
    if (!db.commit()) {
        // Read before the rollback, which could replace the connection's last error with its own.
        importError_ = db.lastError().text();
        db.rollback();
        for (const QString &line : saved) {
            // Splits at the first "=", so a value that contains one stays whole: "A=b=c" gives key
            // "A" and value "b=c".
            const qsizetype eq = line.indexOf(u'=');
            ini.WriteString(kTodoSection, line.left(eq), line.mid(eq + 1));
        }
        return false;
    }
    // An empty section is erased too, but with no new rows there is nothing to announce.
    if (!entries.isEmpty())
        NotifyListsChanged();
    return true;
}
