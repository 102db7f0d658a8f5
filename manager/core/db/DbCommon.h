#pragma once
// Pieces every store of this folder shares: the error type, connection names,
// the one stored form of dates, and Czech ordering of lists.
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <stdexcept>

// A database operation that failed; what() and message() say which and why.
class EDbError : public std::runtime_error {
public:
    explicit EDbError(const QString &message);
    const QString &message() const { return message_; }

private:
    QString message_;
};

namespace kavor::db {

// A connection name no other connection of the process has.
QString NewConnectionName(const QString &prefix);

// Dates are stored as text in one form, "yyyy-MM-dd HH:mm:ss", so that
// ordering by the column orders by time.
QString DateTimeText(const QDateTime &value);
// The stored form back; nothing for NULL, empty or unreadable text.
std::optional<QDateTime> DateTimeFromText(const QVariant &value);
// A date bound into a statement: the stored text, or NULL.
QVariant DateTimeValue(const std::optional<QDateTime> &value);

// Sorted as a Czech reader expects (ch after h, Č after C), without case.
void SortCzech(QStringList &list);

// Prepares and runs a statement with its values bound in order; throws
// EDbError naming the action on failure. The query stays positioned for
// reading.
QSqlQuery Exec(const QSqlDatabase &db, const QString &statement, const QVariantList &values,
               const QString &action);

// The names of the tables of a database, as the database spells them.
QStringList TableNames(const QSqlDatabase &db);

// The first characters of a text, at most length.
QString Cut(const QString &text, int length);

// Removes a connection once every handle on it is gone; for destructors.
void RemoveConnection(const QString &name);

} // namespace kavor::db
