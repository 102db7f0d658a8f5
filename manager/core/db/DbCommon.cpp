/*
 * Runs SQL statements and turns their failures into EDbError, and supplies the date conversions,
 * ordering and connection handling that go with them. Exec is the path for statements: a failed
 * prepare or run leaves as an exception, so its callers test no result. DateTimeValue and
 * DateTimeFromText mirror each other to the second, with NULL standing for no date.
 * NewConnectionName and RemoveConnection stand at the two ends of a connection's life.
 */
#include "manager/core/db/DbCommon.h"

#include <QAtomicInteger>
#include <QCollator>
#include <QLocale>
#include <QSqlError>
#include <algorithm>

EDbError::EDbError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}

namespace kavor::db {

QString NewConnectionName(const QString &prefix)
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("%1-%2").arg(prefix).arg(counter.fetchAndAddRelaxed(1));
}

QString DateTimeText(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QDateTime> DateTimeFromText(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Text with a "T" between date and time fails the first form and is read by this one.
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

QVariant DateTimeValue(const std::optional<QDateTime> &value)
{
    if (!value || !value->isValid())
        return QVariant(QMetaType::fromType<QString>());
    return DateTimeText(*value);
}

void SortCzech(QStringList &list)
{
    QCollator collator(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(), [&](const QString &a, const QString &b) {
        const int c = collator.compare(a, b);
        // Names that differ only in case, such as "Abc" and "abc", are ordered by character code,
        // so the result does not depend on the input order.
        return c != 0 ? c < 0 : a < b;
    });
}

QSqlQuery Exec(const QSqlDatabase &db, const QString &statement, const QVariantList &values,
               const QString &action)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (values.isEmpty()) {
        // Without values nothing is prepared: some servers prepare no DDL.
        if (!q.exec(statement))
            throw EDbError(QStringLiteral("%1: %2").arg(action, q.lastError().text()));
        return q;
    }
    if (!q.prepare(statement))
        throw EDbError(QStringLiteral("%1: %2").arg(action, q.lastError().text()));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw EDbError(QStringLiteral("%1: %2").arg(action, q.lastError().text()));
    return q;
}

QStringList TableNames(const QSqlDatabase &db)
{
    return db.tables(QSql::Tables);
}

QString Cut(const QString &text, int length)
{
    return text.size() > length ? text.left(length) : text;
}

void RemoveConnection(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        // This handle must be gone before removeDatabase, or Qt warns that the connection is still
        // in use; false keeps the lookup from opening it.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace kavor::db
