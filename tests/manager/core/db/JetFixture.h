/*
 * Locates the shared Jet file and gives two ways to check a copy of it: an MD5 digest of its
 * bytes, and its table read through an open SQL connection for comparison with the expected rows.
 */
#pragma once
// The real Jet file of the database suites (data/README.md) and small helpers
// around it.
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kavor::test {

inline QString JetFixture() { return QStringLiteral(DB_TEST_DATA_DIR "/node-adodb.mdb"); }

// A file that cannot be opened gives a text that no hex digest can equal.
inline QByteArray FileDigest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
}

// The fixture's one table as rows of text: "1|Nuintun|Male|1989-01-25 00:00:00|1".
inline QStringList UsersRows(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    QStringList rows;
    // A failed query becomes the single row returned, so a comparison with kUsersRows prints the
    // SQL error.
    if (!q.exec(QStringLiteral("SELECT UserId, UserName, UserSex, UserBirthday, UserMarried FROM Users "
                               "ORDER BY UserId")))
        return {q.lastError().text()};
    while (q.next()) {
        QStringList fields;
        // The bound is the number of columns selected above.
        for (int i = 0; i < 5; ++i)
            fields << q.value(i).toString();
        rows << fields.join(u'|');
    }
    return rows;
}

inline const QStringList kUsersRows = {
    QStringLiteral("1|Nuintun|Male|1989-01-25 00:00:00|1"),
    QStringLiteral("2|Angela|Female|1988-12-18 00:00:00|0"),
    QStringLiteral("3|张三|男|1986-12-18 00:00:00|1"),
};

} // namespace kavor::test
