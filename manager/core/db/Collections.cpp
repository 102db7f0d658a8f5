/*
 * Keeps named collections of items in the single table TB_Collections, either in a local SQLite
 * file or on an SQL server, as the settings say. Connect() checks the settings and opens the
 * connection; the other queries fetch it through db(), which throws EDbError while there is none.
 * A collection is nothing but the rows that carry its name: a marker row without TableName keeps
 * an empty one listed, and rows with TableName are its items. Item queries therefore ask for
 * TableName IS NOT NULL.
 */
#include "manager/core/db/Collections.h"

#include "platform/ini/IniFile.h"
#include "platform/paths/Paths.h"
#include "platform/text/UpperCaseCz.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

using namespace kavor::db;

namespace {

const QString kGeneral = QStringLiteral("General");

bool validIdentifier(const QString &s)
{
    // One to 128 characters. A dot or hyphen is accepted except as the first character.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.\\-]{0,127}$"));
    return re.match(s).hasMatch();
}

// Value of an ODBC connection-string attribute, in braces.
QString braced(const QString &value)
{
    // A closing brace inside the value is doubled so that it does not end the value early: a}b
    // becomes {a}}b}. Within the braces a semicolon does not separate attributes.
    QString v = value;
    v.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return QStringLiteral("{%1}").arg(v);
}

// Returns a fragment that starts with " AND", so it can only follow a WHERE that already has a
// condition. All adds nothing. The table names are program constants, which is why they are not
// bound as values.
QString kindCondition(TCollKind kind)
{
    switch (kind) {
    case TCollKind::Todo:
        return QStringLiteral(" AND TableName = '") + kCollTodoTable + QStringLiteral("'");
    case TCollKind::Material:
        return QStringLiteral(" AND TableName = '") + kCollMaterialTable + QStringLiteral("'");
    case TCollKind::All:
        break;
    }
    return {};
}

} // namespace

QString TCollectionsSettings::displayName() const
{
    return embedded() ? embeddedFile : server;
}

QString CollectionsSettingsFile()
{
    return platform::ProgramPath(QStringLiteral("Zambor_PrjManager.ini"));
}

TCollectionsSettings ReadCollectionsSettings(const QString &iniFile)
{
    // The defaults of the structure are passed as fallbacks for driver, database and ODBC driver,
    // so a key missing from the file leaves them in force. Port 0 means that none is set and the
    // driver uses its own.
    TCollectionsSettings s;
    const TIniFile ini(iniFile);
    s.server = ini.ReadString(kGeneral, QStringLiteral("SQLServer")).trimmed();
    s.driver = ini.ReadString(kGeneral, QStringLiteral("SQLDriver"), s.driver).trimmed();
    s.port = ini.ReadInteger(kGeneral, QStringLiteral("SQLPort"), 0);
    s.database = ini.ReadString(kGeneral, QStringLiteral("SQLDatabase"), s.database).trimmed();
    s.user = ini.ReadString(kGeneral, QStringLiteral("SQLUser")).trimmed();
    s.odbcDriver = ini.ReadString(kGeneral, QStringLiteral("ODBCDriver"), s.odbcDriver).trimmed();
    // Asked only after the keys above have been read, since the answer depends on the settings.
    if (s.embedded())
        s.embeddedFile = platform::writableProgramPath(QStringLiteral("Zambor"), QStringLiteral("PrjManagerDB.db"));
    return s;
}

bool ValidServerName(const QString &server)
{
    // A host name that starts and ends with a letter or digit, then optionally a backslash with an
    // instance and a comma with a port. "db1\main,1433" matches in full; "-db1" and an empty name
    // do not.
    static const QRegularExpression re(QStringLiteral(
        "^[A-Za-z0-9]([A-Za-z0-9.\\-]{0,251}[A-Za-z0-9])?(\\\\[A-Za-z0-9_$\\-]{1,32})?(,[0-9]{1,5})?$"));
    return re.match(server).hasMatch();
}

TCollectionsStore::TCollectionsStore(TCollectionsSettings settings)
    : settings_(std::move(settings)), connectionName_(NewConnectionName(QStringLiteral("TCollectionsStore")))
{
    // Settings that were filled in without ReadCollectionsSettings() get the same default file
    // here.
    if (settings_.embedded() && settings_.embeddedFile.isEmpty())
        settings_.embeddedFile =
            platform::writableProgramPath(QStringLiteral("Zambor"), QStringLiteral("PrjManagerDB.db"));
}

TCollectionsStore::~TCollectionsStore() { Disconnect(); }

// Gate for the statements of this class. Qt ties a connection to the thread that opened it, so use
// the store on the thread that called Connect().
QSqlDatabase TCollectionsStore::db() const
{
    if (!Connected())
        throw EDbError(QStringLiteral("Databáze sestav není připojena."));
    // The false keeps Qt from silently reopening a closed connection.
    return QSqlDatabase::database(connectionName_, false);
}

bool TCollectionsStore::Connected() const
{
    // The name is looked up first because Qt prints a warning when asked for a connection it does
    // not know.
    return QSqlDatabase::contains(connectionName_) && QSqlDatabase::database(connectionName_, false).isOpen();
}

void TCollectionsStore::Disconnect() { RemoveConnection(connectionName_); }

bool TCollectionsStore::Connect(QString *error)
{
    // An open connection is kept as it is, so calling this repeatedly costs nothing.
    if (Connected())
        return true;
    // Removes the half-made connection so that a later Connect() can register the same name again.
    // The caller may pass no error string.
    auto fail = [&](const QString &why) {
        RemoveConnection(connectionName_);
        if (error)
            *error = why;
        return false;
    };
    const TCollectionsSettings &s = settings_;
    const QString driver = s.embedded() ? QStringLiteral("QSQLITE") : s.driver;
    if (!QSqlDatabase::isDriverAvailable(driver))
        return fail(QStringLiteral("Ovladač databáze %1 není k dispozici.").arg(driver));
    // These values come from a settings file and go into the connection parameters, so they are
    // checked before a connection is made. The embedded database uses none of them.
    if (!s.embedded()) {
        if (!ValidServerName(s.server))
            return fail(QStringLiteral("Neplatné jméno SQL serveru."));
        if (!validIdentifier(s.database) || (!s.user.isEmpty() && !validIdentifier(s.user))
            || s.port < 0 || s.port > 65535)
            return fail(QStringLiteral("Neplatné nastavení připojení k SQL serveru."));
    }
    {
        // The block ends the life of this handle before CreateTable() runs, as Qt wants no handle
        // left when a connection is removed.
        QSqlDatabase c = QSqlDatabase::addDatabase(driver, connectionName_);
        // At least one second, because 0 means waiting without limit both for ODBC and for
        // PostgreSQL.
        const int timeout = std::max(1, s.loginTimeoutSeconds);
        if (s.embedded()) {
            c.setDatabaseName(s.embeddedFile);
            c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        } else if (driver == QStringLiteral("QODBC")) {
            QString host = s.server;
            int port = s.port;
            // A port written in the server name wins over SQLPort: "db1\main,1500" with SQLPort
            // 1433 gives host "db1\main" and port 1500.
            if (const qsizetype comma = host.indexOf(u','); comma >= 0) {
                port = host.mid(comma + 1).toInt();
                host = host.left(comma);
            }
            QString cs = QStringLiteral("DRIVER=%1;SERVER=%2;").arg(braced(s.odbcDriver), braced(host));
            if (port > 0)
                cs += QStringLiteral("PORT=%1;").arg(port);
            cs += QStringLiteral("DATABASE=%1;").arg(braced(s.database));
            // Without a user name the login uses the Windows or domain account of the process.
            if (s.user.isEmpty())
                cs += QStringLiteral("Trusted_Connection=Yes;");
            else
                cs += QStringLiteral("UID=%1;").arg(braced(s.user));
            cs += QStringLiteral("ClientCharset=UTF-8;");
            c.setDatabaseName(cs);
            c.setConnectOptions(
                QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(timeout));
        } else {
            QString host = s.server;
            int port = s.port;
            if (const qsizetype comma = host.indexOf(u','); comma >= 0) {
                port = host.mid(comma + 1).toInt();
                host = host.left(comma);
            }
            if (host.contains(u'\\'))
                return fail(QStringLiteral("Jméno instance SQL serveru platí jen pro ovladač QODBC."));
            c.setHostName(host);
            if (port > 0)
                c.setPort(port);
            c.setDatabaseName(s.database);
            if (!s.user.isEmpty())
                c.setUserName(s.user);
            if (driver == QStringLiteral("QPSQL"))
                c.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(timeout));
        }
        if (!c.open()) {
            const QString why = c.lastError().text();
            // Lets go of the connection before fail() removes it. The error text has to be copied
            // first, since it is read through this handle.
            c = QSqlDatabase();
            return fail(why);
        }
    }
    // Only the embedded database gets its table here; with a server, Connect() succeeds without
    // looking for it. An exception from the creation becomes an ordinary false result.
    if (s.embedded()) {
        try {
            CreateTable();
        } catch (const EDbError &e) {
            return fail(e.message());
        }
    }
    return true;
}

void TCollectionsStore::CreateTable()
{
    const QSqlDatabase c = db();
    for (const QString &t : TableNames(c)) {
        // Compared without regard to case because PostgreSQL folds unquoted names, so the table
        // created below is listed there as tb_collections.
        if (t.compare(QStringLiteral("TB_Collections"), Qt::CaseInsensitive) == 0)
            return;
    }
    const QString driver = c.driverName();
    // The column types start out as those of SQLite and are replaced for the servers. IDX numbers
    // itself in each variant, and Items() relies on it for the order of rows.
    QString idx = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    QString boolean = QStringLiteral("INTEGER");
    if (driver == QStringLiteral("QPSQL")) {
        idx = QStringLiteral("SERIAL PRIMARY KEY");
        boolean = QStringLiteral("BOOLEAN");
    } else if (driver == QStringLiteral("QODBC")) {
        idx = QStringLiteral("INT IDENTITY(1,1) PRIMARY KEY");
        boolean = QStringLiteral("BIT");
    }
    Exec(c,
         QStringLiteral("CREATE TABLE TB_Collections (IDX %1, Selected %2, CollName VARCHAR(30), "
                        "TableName VARCHAR(30), ItemGrp VARCHAR(30), ItemName VARCHAR(255), ItemCnt INTEGER)")
             .arg(idx, boolean),
         {}, QStringLiteral("Vytvoření tabulky sestav"));
}

QStringList TCollectionsStore::CollectionNames() const
{
    QSqlQuery q = Exec(db(), QStringLiteral("SELECT DISTINCT CollName FROM TB_Collections WHERE CollName IS NOT NULL"),
                       {}, QStringLiteral("Čtení sestav"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    names.removeDuplicates();
    // Sorted here and not by the statement, so the order does not depend on the collation of the
    // database.
    SortCzech(names);
    return names;
}

bool TCollectionsStore::CollectionExists(const QString &name, const QString &except) const
{
    // Compares in the program with EqualsCz, so the result does not hang on how the database
    // compares text. The exception is matched exactly: when "Byt" is renamed, its own entry is
    // skipped and cannot block a new spelling of the same name. A null exception skips nothing.
    for (const QString &n : CollectionNames()) {
        if (platform::EqualsCz(n, name) && (except.isNull() || n != except))
            return true;
    }
    return false;
}

TCollectionsStore::TNameResult TCollectionsStore::AddCollection(const QString &name)
{
    // The trimmed name is what gets measured, compared and stored, so surrounding spaces can
    // neither make a name too long nor create a second one.
    const QString n = name.trimmed();
    if (n.isEmpty())
        return TNameResult::Empty;
    if (n.size() > kCollNameLength)
        return TNameResult::TooLong;
    if (CollectionExists(n))
        return TNameResult::Exists;
    // Writes the marker row: only CollName is set, so the row lists the collection but is not
    // returned as an item.
    Exec(db(), QStringLiteral("INSERT INTO TB_Collections (CollName) VALUES (?)"), {n},
         QStringLiteral("Přidání sestavy"));
    return TNameResult::Ok;
}

TCollectionsStore::TNameResult TCollectionsStore::RenameCollection(const QString &oldName, const QString &newName)
{
    const QString n = newName.trimmed();
    if (n.isEmpty())
        return TNameResult::Empty;
    if (n.size() > kCollNameLength)
        return TNameResult::TooLong;
    if (CollectionExists(n, oldName))
        return TNameResult::Exists;
    // One statement renames the marker row and the items together, so they cannot end up under
    // different names.
    Exec(db(), QStringLiteral("UPDATE TB_Collections SET CollName = ? WHERE CollName = ?"), {n, oldName},
         QStringLiteral("Přejmenování sestavy"));
    return TNameResult::Ok;
}

void TCollectionsStore::RemoveCollection(const QString &name)
{
    // Deletes the marker row and the items alike, as both carry the name.
    Exec(db(), QStringLiteral("DELETE FROM TB_Collections WHERE CollName = ?"), {name},
         QStringLiteral("Odebrání sestavy"));
}

QStringList TCollectionsStore::Groups(const QString &collection, TCollKind kind) const
{
    QSqlQuery q = Exec(db(),
                       QStringLiteral("SELECT DISTINCT ItemGrp FROM TB_Collections WHERE CollName = ? "
                                      "AND TableName IS NOT NULL AND ItemGrp IS NOT NULL")
                           + kindCondition(kind),
                       {collection}, QStringLiteral("Čtení sestavy"));
    QStringList groups;
    while (q.next()) {
        const QString g = q.value(0).toString();
        // Empty names are left out; Items() takes an empty group as "no filter", so such an entry
        // would select the whole collection.
        if (!g.isEmpty())
            groups << g;
    }
    groups.removeDuplicates();
    SortCzech(groups);
    return groups;
}

QList<TCollectionItem> TCollectionsStore::Items(const QString &collection, TCollKind kind,
                                                const QString &group) const
{
    QString statement = QStringLiteral("SELECT IDX, CollName, TableName, ItemGrp, ItemName, ItemCnt "
                                       "FROM TB_Collections WHERE CollName = ? AND TableName IS NOT NULL")
                        + kindCondition(kind);
    // Values are bound by position, so each added condition must append its value in the same
    // order. With a group there are two placeholders and two values.
    QVariantList values{collection};
    if (!group.isEmpty()) {
        statement += QStringLiteral(" AND ItemGrp = ?");
        values << group;
    }
    // IDX grows with each insert, so items come back in the order they were added.
    statement += QStringLiteral(" ORDER BY IDX");
    QSqlQuery q = Exec(db(), statement, values, QStringLiteral("Čtení sestavy"));
    QList<TCollectionItem> items;
    while (q.next()) {
        TCollectionItem it;
        it.idx = q.value(0).toLongLong();
        it.collName = q.value(1).toString();
        it.tableName = q.value(2).toString();
        it.itemGrp = q.value(3).toString();
        it.itemName = q.value(4).toString();
        it.itemCnt = q.value(5).isNull() ? 0 : q.value(5).toInt();
        items << it;
    }
    return items;
}

qint64 TCollectionsStore::AddItem(const TCollectionItem &item)
{
    // Checked before anything is written. kindCondition() knows just these two names, so a row
    // with another one would appear only under All.
    if (item.tableName != kCollTodoTable && item.tableName != kCollMaterialTable)
        throw EDbError(QStringLiteral("Neznámé zařazení položky sestavy."));
    const QSqlDatabase c = db();
    const QVariantList values{true,
                              Cut(item.collName, kCollNameLength),
                              item.tableName,
                              Cut(item.itemGrp, kCollGroupLength),
                              Cut(item.itemName, kCollItemLength),
                              item.isTodo() ? QVariant(QMetaType::fromType<int>()) : QVariant(item.itemCnt)};
    QSqlQuery q = Exec(c,
                       QStringLiteral("INSERT INTO TB_Collections (Selected, CollName, TableName, ItemGrp, ItemName, "
                                      "ItemCnt) VALUES (?, ?, ?, ?, ?, ?)"),
                       values, QStringLiteral("Přidání položky sestavy"));
    QVariant id = q.lastInsertId();
    if (!id.isValid() || id.isNull()) {
        // Drivers without the last id: the newest row of that collection.
        QSqlQuery m = Exec(c, QStringLiteral("SELECT MAX(IDX) FROM TB_Collections WHERE CollName = ?"),
                           {values[1]}, QStringLiteral("Přidání položky sestavy"));
        // Searches with the cut name from values, since that is what was stored. MAX yields NULL
        // when no row matches, and the result is then 0.
        id = m.next() ? m.value(0) : QVariant();
    }
    return id.toLongLong();
}

void TCollectionsStore::UpdateItem(const TCollectionItem &item)
{
    // Collection, kind and Selected stay as stored. Whether the count becomes NULL depends on the
    // item passed in and not on the row, so its tableName must be filled in, as Items() does.
    Exec(db(), QStringLiteral("UPDATE TB_Collections SET ItemGrp = ?, ItemName = ?, ItemCnt = ? WHERE IDX = ?"),
         {Cut(item.itemGrp, kCollGroupLength), Cut(item.itemName, kCollItemLength),
          item.isTodo() ? QVariant(QMetaType::fromType<int>()) : QVariant(item.itemCnt), item.idx},
         QStringLiteral("Změna položky sestavy"));
}

void TCollectionsStore::RemoveItem(qint64 idx)
{
    // The condition protects marker rows: an idx that belongs to one deletes nothing, and a
    // collection that has its marker stays listed after its last item is gone.
    Exec(db(), QStringLiteral("DELETE FROM TB_Collections WHERE IDX = ? AND TableName IS NOT NULL"), {idx},
         QStringLiteral("Odebrání položky sestavy"));
}
