#include "manager/core/db/ProjectLists.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace kavor::db;

namespace {

QVariant text(const QString &value, int length)
{
    return Cut(value, length);
}

// Turns an empty text into a typed NULL, so an unfilled note or name is stored as no value.
QVariant nullableText(const QString &value, int length)
{
    if (value.isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return Cut(value, length);
}

// Both flags set means no restriction, hence the empty text. Neither set must give an empty list,
// and "IDX = -1" does that because automatically assigned numbers start at 1.
QString filterCondition(const TListFilter &f)
{
    if (f.notRealized && f.realized)
        return {};
    if (f.realized)
        return QStringLiteral("RealizationDT IS NOT NULL");
    if (f.notRealized)
        return QStringLiteral("RealizationDT IS NULL");
    return QStringLiteral("IDX = -1");
}

// Turns an unavailable database into an EDbError carrying Problem(), so that no statement runs on
// the invalid handle Connection() would return.
QSqlDatabase connection(TProjectDB &db)
{
    if (!db.Available())
        throw EDbError(db.Problem());
    return db.Connection();
}

// Reads by position in the order of kTodoColumns; a column added or moved there has to be changed
// here as well.
TTodoRow todoFrom(const QSqlQuery &q)
{
    TTodoRow r;
    r.idx = q.value(0).toLongLong();
    // A creation date that is missing or unreadable becomes an invalid QDateTime, and the row is
    // still listed.
    r.creation = DateTimeFromText(q.value(1)).value_or(QDateTime());
    r.creator = q.value(2).toString();
    r.category = q.value(3).toString();
    r.description = q.value(4).toString();
    r.progressNote = q.value(5).toString();
    r.realization = DateTimeFromText(q.value(6));
    r.realizator = q.value(7).toString();
    r.realizationNote = q.value(8).toString();
    return r;
}

TMaterialRow materialFrom(const QSqlQuery &q)
{
    TMaterialRow r;
    r.idx = q.value(0).toLongLong();
    r.creation = DateTimeFromText(q.value(1)).value_or(QDateTime());
    r.creator = q.value(2).toString();
    r.materialGroup = q.value(3).toString();
    r.materialName = q.value(4).toString();
    r.itemsCount = q.value(5).toDouble();
    r.progressNote = q.value(6).toString();
    r.realization = DateTimeFromText(q.value(7));
    r.realizator = q.value(8).toString();
    r.realizationNote = q.value(9).toString();
    return r;
}

const QString kTodoColumns = QStringLiteral(
    "IDX, CreationDT, Creator, Category, Description, ProgressNote, RealizationDT, Realizator, RealizationNote");
const QString kMaterialColumns = QStringLiteral("IDX, CreationDT, Creator, MaterialGroup, MaterialName, ItemsCount, "
                                                "ProgressNote, RealizationDT, Realizator, RealizationNote");

// Serves both INSERT and UPDATE, so the order has to match the placeholders of both statements.
// IDX is left out: an insert lets SQLite assign it, and update() appends it.
QVariantList todoValues(const TTodoRow &r)
{
    return {DateTimeText(r.creation),          text(r.creator, kDbNameLength),
            text(r.category, kDbNameLength),   text(r.description, kDbTextLength),
            nullableText(r.progressNote, kDbTextLength), DateTimeValue(r.realization),
            nullableText(r.realizator, kDbNameLength),   nullableText(r.realizationNote, kDbTextLength)};
}

QVariantList materialValues(const TMaterialRow &r)
{
    return {DateTimeText(r.creation),
            text(r.creator, kDbNameLength),
            text(r.materialGroup, kDbNameLength),
            text(r.materialName, kDbTextLength),
            r.itemsCount,
            nullableText(r.progressNote, kDbTextLength),
            DateTimeValue(r.realization),
            nullableText(r.realizator, kDbNameLength),
            nullableText(r.realizationNote, kDbTextLength)};
}

const QString kInsertTodo =
    QStringLiteral("INSERT INTO TB_TODOs (CreationDT, Creator, Category, Description, ProgressNote, RealizationDT, "
                   "Realizator, RealizationNote) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
const QString kInsertMaterial =
    QStringLiteral("INSERT INTO TB_Material (CreationDT, Creator, MaterialGroup, MaterialName, ItemsCount, "
                   "ProgressNote, RealizationDT, Realizator, RealizationNote) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Gives a new row the current time when it has no valid creation date and drops the milliseconds,
// so 14:03:27.845 becomes 14:03:27. Existing rows do not pass through here: update() writes their
// creation date as the caller gives it.
template <class Row>
void prepareNew(Row &r)
{
    if (!r.creation.isValid())
        r.creation = QDateTime::currentDateTime();
    r.creation.setTime(QTime(r.creation.time().hour(), r.creation.time().minute(), r.creation.time().second()));
}


struct TodoTable {
    using Row = TTodoRow;
    static QString table() { return QStringLiteral("TB_TODOs"); }
    static QString columns() { return kTodoColumns; }
    static QString insert() { return kInsertTodo; }
    static QString update()
    {
        return QStringLiteral("UPDATE TB_TODOs SET CreationDT = ?, Creator = ?, Category = ?, Description = ?, "
                              "ProgressNote = ?, RealizationDT = ?, Realizator = ?, RealizationNote = ? WHERE IDX = ?");
    }
    static QString what() { return QStringLiteral("seznamu TODO"); }
    static Row from(const QSqlQuery &q) { return todoFrom(q); }
    static QVariantList values(const Row &r) { return todoValues(r); }
};

struct MaterialTable {
    using Row = TMaterialRow;
    static QString table() { return QStringLiteral("TB_Material"); }
    static QString columns() { return kMaterialColumns; }
    static QString insert() { return kInsertMaterial; }
    static QString update()
    {
        // Nine values from materialValues() come first, then IDX as the tenth.
        return QStringLiteral("UPDATE TB_Material SET CreationDT = ?, Creator = ?, MaterialGroup = ?, "
                              "MaterialName = ?, ItemsCount = ?, ProgressNote = ?, RealizationDT = ?, Realizator = ?, "
                              "RealizationNote = ? WHERE IDX = ?");
    }
    static QString what() { return QStringLiteral("seznamu materiálu"); }
    static Row from(const QSqlQuery &q) { return materialFrom(q); }
    static QVariantList values(const Row &r) { return materialValues(r); }
};

// Joins the caller's conditions and the filter with AND. The filter text has no placeholder, so
// values needs entries only for those in where, in the same order. With no condition at all the
// WHERE part is left out.
template <class T>
QList<typename T::Row> rows(TProjectDB &db, QStringList where, QVariantList values, const TListFilter &filter)
{
    if (const QString f = filterCondition(filter); !f.isEmpty())
        where << f;
    QString statement = QStringLiteral("SELECT %1 FROM %2").arg(T::columns(), T::table());
    if (!where.isEmpty())
        statement += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // Newest first. Dates stored as "yyyy-MM-dd HH:mm:ss" sort as text in time order, and IDX
    // settles entries of the same second.
    statement += QStringLiteral(" ORDER BY CreationDT DESC, IDX DESC");
    QSqlQuery q = Exec(connection(db), statement, values, QStringLiteral("Čtení ") + T::what());
    QList<typename T::Row> result;
    while (q.next())
        result.append(T::from(q));
    return result;
}

// Takes the row by value, so completing its creation date does not touch the caller's copy.
template <class T>
qint64 add(TProjectDB &db, typename T::Row row)
{
    prepareNew(row);
    QSqlQuery q = Exec(connection(db), T::insert(), T::values(row), QStringLiteral("Zápis do ") + T::what());
    // Fetched before the signal, because SQLite keeps one last inserted id per connection and a
    // listener that inserts would replace it. IDX is the INTEGER PRIMARY KEY, so this id is the
    // row's IDX.
    const qint64 idx = q.lastInsertId().toLongLong();
    db.NotifyListsChanged();
    return idx;
}

template <class T>
void update(TProjectDB &db, const typename T::Row &row)
{
    QVariantList values = T::values(row);
    // Has to come last, as the WHERE placeholder follows all the SET placeholders.
    values << row.idx;
    Exec(connection(db), T::update(), values, QStringLiteral("Změna v ") + T::what());
    db.NotifyListsChanged();
}

template <class T>
void remove(TProjectDB &db, qint64 idx)
{
    Exec(connection(db), QStringLiteral("DELETE FROM %1 WHERE IDX = ?").arg(T::table()), {idx},
         QStringLiteral("Odstranění ze ") + T::what());
    db.NotifyListsChanged();
}

// IDX is the primary key, so one step through the result is enough; no row means there is no entry
// with that number.
template <class T>
std::optional<typename T::Row> find(TProjectDB &db, qint64 idx)
{
    QSqlQuery q = Exec(connection(db), QStringLiteral("SELECT %1 FROM %2 WHERE IDX = ?").arg(T::columns(), T::table()),
                       {idx}, QStringLiteral("Čtení ") + T::what());
    if (!q.next())
        return std::nullopt;
    return T::from(q);
}

// Inserts all rows or none. An empty list returns before connection() is called, so it neither
// throws on an unavailable database nor sends a signal.
template <class T>
void addAll(TProjectDB &db, const QList<typename T::Row> &rows)
{
    const QString action = QStringLiteral("Zápis do ") + T::what();
    if (rows.isEmpty())
        return;
    QSqlDatabase c = connection(db);
    if (!c.transaction())
        throw EDbError(QStringLiteral("%1: %2").arg(action, c.lastError().text()));
    try {
        // The loop variable is a copy, since prepareNew() changes the row and the caller's list is
        // const.
        for (typename T::Row r : rows) {
            prepareNew(r);
            Exec(c, T::insert(), T::values(r), action);
        }
    } catch (...) {
        // Catches every exception type, so that no transaction stays open on the shared
        // connection, and passes it on unchanged.
        c.rollback();
        throw;
    }
    if (!c.commit()) {
        const QString why = c.lastError().text();
        c.rollback();
        throw EDbError(QStringLiteral("%1: %2").arg(action, why));
    }
    // One signal for the whole batch, sent after the commit so that listeners read the final rows.
    db.NotifyListsChanged();
}

// Counts only the rows passed in, so the result depends on the filter they were read with. Three
// rows of which one is realized give 2 and a warning.
template <class Row>
TListStatus status(const QList<Row> &shown)
{
    int n = 0;
    for (const Row &r : shown)
        n += r.realized() ? 0 : 1;
    return ListStatus(n);
}

} // namespace

// The leading underscore sets a part's category apart from the built-in ones, which have none. Two
// captions map to differently worded categories; any other is just prefixed, so "Hardware" becomes
// "_Hardware".
QString TodoPartCategory(const QString &partCaption)
{
    if (partCaption == QStringLiteral("GSM"))
        return QStringLiteral("_Konfigurace GSM");
    if (partCaption == QStringLiteral("Zálohováná data"))
        return QStringLiteral("_Zálohovaná data");
    return QStringLiteral("_") + partCaption;
}

QStringList BuiltInTodoCategories()
{
    return {QStringLiteral("Obecné"), QStringLiteral("Hardware"), QStringLiteral("Komunikace"),
            QStringLiteral("Vizualizace")};
}

TListStatus ListStatus(int unrealizedShown)
{
    TListStatus s;
    s.unrealized = unrealizedShown;
    s.warning = unrealizedShown > 0;
    s.text = s.warning ? QStringLiteral("Seznam obsahuje: %1 nezrealizovaných položek !").arg(unrealizedShown)
                       : QStringLiteral("Seznam neobsahuje žádné nezrealizované položky.");
    return s;
}

namespace TodoStore {

// An empty caption adds no category condition and so lists the entries of all categories.
QList<TTodoRow> Rows(TProjectDB &db, const QString &partCaption, const TListFilter &filter)
{
    QStringList where;
    QVariantList values;
    if (!partCaption.isEmpty()) {
        const QString category = TodoPartCategory(partCaption);
        // GSM entries may carry either of two category names, and both are listed. The parentheses
        // are needed because AND binds tighter than OR: without them the realization filter would
        // apply to "_GSM" alone.
        if (category == QStringLiteral("_Konfigurace GSM")) {
            where << QStringLiteral("(Category = ? OR Category = ?)");
            values << category << QStringLiteral("_GSM");
        } else {
            where << QStringLiteral("Category = ?");
            values << category;
        }
    }
    return rows<TodoTable>(db, where, values, filter);
}

qint64 Add(TProjectDB &db, TTodoRow row) { return add<TodoTable>(db, std::move(row)); }
void AddAll(TProjectDB &db, const QList<TTodoRow> &rows) { addAll<TodoTable>(db, rows); }
void Update(TProjectDB &db, const TTodoRow &row) { update<TodoTable>(db, row); }
void Remove(TProjectDB &db, qint64 idx) { remove<TodoTable>(db, idx); }
std::optional<TTodoRow> Find(TProjectDB &db, qint64 idx) { return find<TodoTable>(db, idx); }
TListStatus Status(const QList<TTodoRow> &shown) { return status(shown); }

} // namespace TodoStore

namespace MaterialStore {

// Materials have no category restriction, so only the filter can narrow the list.
QList<TMaterialRow> Rows(TProjectDB &db, const TListFilter &filter) { return rows<MaterialTable>(db, {}, {}, filter); }
qint64 Add(TProjectDB &db, TMaterialRow row) { return add<MaterialTable>(db, std::move(row)); }
void AddAll(TProjectDB &db, const QList<TMaterialRow> &rows) { addAll<MaterialTable>(db, rows); }
void Update(TProjectDB &db, const TMaterialRow &row) { update<MaterialTable>(db, row); }
void Remove(TProjectDB &db, qint64 idx) { remove<MaterialTable>(db, idx); }
std::optional<TMaterialRow> Find(TProjectDB &db, qint64 idx) { return find<MaterialTable>(db, idx); }
TListStatus Status(const QList<TMaterialRow> &shown) { return status(shown); }

} // namespace MaterialStore
