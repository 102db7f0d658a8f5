/*
 * Creates an SQLite file in two steps: an exclusive open makes the empty file, then a short-lived
 * SQLite connection writes the header into it. The exclusive open must come first, because SQLite
 * alone would also open a file that already exists. When the second step fails, the new file is
 * removed so that the call can be repeated.
 */
#include "shared/util/JetDatabase.h"

#include <QAtomicInteger>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString connectionName()
{
    // Qt keeps connections in one table by name, and adding a name again replaces the earlier
    // connection; the atomic counter gives each call its own name, also across threads.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("CreateJetDatabase-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString writeHeader(const QString &path)
{
    const QString name = connectionName();
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            // A write transaction puts the database header into the empty file.
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA user_version = 0")) || !q.exec(QStringLiteral("VACUUM")))
                error = q.lastError().text();
            db.close();
        }
    }
    // The block above has ended, so db and q no longer hold the connection; Qt requires this
    // before a connection is removed.
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace

QString CreateJetDatabase(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("Databázový soubor nemá jméno.");
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL: an existing file (perhaps a real database from elsewhere) is never overwritten.
    const int fd = ::open(native.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Copied at once, since later calls may change errno.
        const int e = errno;
        if (e == EEXIST)
            return QStringLiteral("Databáze již existuje: %1").arg(path);
        return QStringLiteral("Databázi %1 nelze vytvořit: %2").arg(path, QString::fromLocal8Bit(std::strerror(e)));
    }
    ::close(fd);
    const QString error = writeHeader(path);
    if (!error.isEmpty()) {
        // The exclusive open has succeeded here, so the file removed is the one this call made.
        QFile::remove(path);
        return QStringLiteral("Databázi %1 nelze vytvořit: %2").arg(path, error);
    }
    return {};
}
