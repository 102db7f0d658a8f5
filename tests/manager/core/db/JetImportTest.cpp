// The take-over of a Jet file, on a real one from Windows (data/README.md):
// what libmdb reads from it, the SQLite database that takes its name, the
// original kept beside it, and failures that leave everything as it was.
#include "manager/core/db/DbCommon.h"
#include "manager/core/db/JetImport.h"
#include "tests/manager/core/db/JetFixture.h"
#include "tests/support/AsUnprivileged.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kavor::test::FileDigest;
using kavor::test::JetFixture;
using kavor::test::kUsersRows;
using kavor::test::UsersRows;
using namespace kavor::db;

// An SQLite connection for one check.
class Sqlite {
public:
    // Opens the file read-only, so a check can neither change it nor create it when it is missing.
    // A failed open is not reported here; it shows up in the comparisons as an empty list or an
    // error row.
    explicit Sqlite(const QString &file) : name_(NewConnectionName(QStringLiteral("JetImportTest")))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
    }
    // Queries and handles on the connection must be gone by now. The tests declare a query after
    // its Sqlite, or use db() as a temporary, so these are destroyed first.
    ~Sqlite() { RemoveConnection(name_); }
    // The false keeps the lookup from opening the connection, which is the constructor's job.
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    QStringList columns(const QString &table) const
    {
        QSqlQuery q(db());
        // Each result row describes one column, with the name in field 1 and the declared type in
        // field 2, giving for example "UserId INTEGER". An unknown table yields no rows and so an
        // empty list.
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        QStringList c;
        while (q.next())
            c << q.value(1).toString() + u' ' + q.value(2).toString();
        return c;
    }
    QStringList tables() const
    {
        QSqlQuery q(db());
        // SQLite adds the internal table sqlite_sequence as soon as a table uses AUTOINCREMENT;
        // the name filter keeps it out of the expected lists.
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                              "ORDER BY name"));
        QStringList t;
        while (q.next())
            t << q.value(0).toString();
        return t;
    }

private:
    QString name_;
};

class JetImportTest : public ::testing::Test {
protected:
    // The tests work on a copy, so the shared fixture stays intact. QFile::copy refuses to
    // overwrite, so a name can be used once per folder unless the test removes the file first.
    QString copyFixture(const QString &as = QStringLiteral("Stanice.MDB"))
    {
        const QString path = dir.filePath(as);
        EXPECT_TRUE(QFile::copy(JetFixture(), path));
        return path;
    }
    // Lists plain files in name order and leaves subfolders out. Comparing the whole list also
    // catches temporary files left behind by an import.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
};

TEST_F(JetImportTest, ReadsTheUserTablesOfARealJetFile)
{
    ASSERT_TRUE(IsJetFile(JetFixture()));
    QList<TJetTable> tables;
    QString error;
    ASSERT_TRUE(ReadJetTables(JetFixture(), &tables, &error)) << error.toStdString();
    ASSERT_EQ(tables.size(), 1); // the MSys tables are left out
    const TJetTable &users = tables[0];
    EXPECT_EQ(users.name, "Users");
    QStringList names;
    for (const TJetTable::Column &c : users.columns)
        names << c.name;
    EXPECT_EQ(names, (QStringList{"UserId", "UserName", "UserSex", "UserBirthday", "UserMarried"}));
    ASSERT_EQ(users.rows.size(), 3);
    // Index 2 is the row with UserId 3, whose Chinese texts check the character conversion. Its
    // date is expected as text and UserMarried as the number 1 or 0, the form in which UsersRows
    // later reads them from SQLite.
    const QVariantList &third = users.rows[2];
    EXPECT_EQ(third[0], QVariant(qlonglong(3)));
    EXPECT_EQ(third[1], QVariant(QStringLiteral("张三")));
    EXPECT_EQ(third[2], QVariant(QStringLiteral("男")));
    EXPECT_EQ(third[3], QVariant(QStringLiteral("1986-12-18 00:00:00")));
    EXPECT_EQ(third[4], QVariant(qlonglong(1)));
    EXPECT_EQ(users.rows[1][4], QVariant(qlonglong(0)));
    // The file is only read.
    EXPECT_EQ(FileDigest(JetFixture()), "d93f2a9b03a7b27f39fad3ec543b9f49");
}

TEST_F(JetImportTest, TakesTheNameInOneStepAndKeepsTheOriginal)
{
    const QString mdb = copyFixture();
    QString kept;
    // Source and target are the same path, so the original has to give up its name and move to the
    // one reported in kept. The empty list means no known tables, so the column types below follow
    // from the Jet file.
    const QString error = ImportJetDatabase(mdb, mdb, {}, &kept);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(kept, mdb + ".jet");
    EXPECT_EQ(files(), (QStringList{"Stanice.MDB", "Stanice.MDB.jet"}));
    EXPECT_EQ(FileDigest(kept), FileDigest(JetFixture()));
    EXPECT_FALSE(IsJetFile(mdb));
    Sqlite s(mdb);
    EXPECT_EQ(s.tables(), QStringList{"Users"});
    EXPECT_EQ(s.columns("Users"), (QStringList{"UserId INTEGER", "UserName TEXT", "UserSex TEXT",
                                               "UserBirthday TEXT", "UserMarried INTEGER"}));
    EXPECT_EQ(UsersRows(s.db()), kUsersRows);
}

// The program's own layout of a table it knows, with the Jet table's other
// columns added and its numbering carried on.
TEST_F(JetImportTest, KnownTableGetsItsOwnLayoutAndLosesNoColumn)
{
    const QString mdb = copyFixture();
    // The name differs from the Jet table's "Users" in letter case alone and must still match it.
    // Note exists only in this layout, while UserSex, UserBirthday and UserMarried exist only in
    // the Jet table and are expected after the layout's own columns.
    const TKnownTable users{QStringLiteral("USERS"),
                            {QStringLiteral("CREATE TABLE USERS (UserId INTEGER PRIMARY KEY AUTOINCREMENT, "
                                            "UserName VARCHAR(30) NOT NULL, Note VARCHAR(255))"),
                             QStringLiteral("CREATE INDEX USERS_idx_Name ON USERS (UserName DESC)")}};
    const QString error = ImportJetDatabase(mdb, mdb, {users});
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    {
        Sqlite s(mdb);
        EXPECT_EQ(s.tables(), QStringList{"USERS"});
        EXPECT_EQ(s.columns("USERS"), (QStringList{"UserId INTEGER", "UserName VARCHAR(30)", "Note VARCHAR(255)",
                                                   "UserSex TEXT", "UserBirthday TEXT", "UserMarried INTEGER"}));
        // The query inside asks for "Users", which finds USERS because SQLite ignores letter case
        // in table names.
        EXPECT_EQ(UsersRows(s.db()), kUsersRows);
        QSqlQuery q(s.db());
        ASSERT_TRUE(q.exec("SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'USERS_idx_Name'"));
        EXPECT_TRUE(q.next());
    }
    // The Sqlite helper is read-only, so the insert needs a connection of its own, opened after
    // the helper's has been closed by the block above.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("JetImportTest-write"));
    db.setDatabaseName(mdb);
    ASSERT_TRUE(db.open());
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("INSERT INTO USERS (UserName, UserMarried) VALUES ('Nový', 0)"))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec("SELECT UserId FROM USERS WHERE UserName = 'Nový'"));
        ASSERT_TRUE(q.next());
        // The imported rows hold the ids 1 to 3, so the next automatic number must be 4.
        EXPECT_EQ(q.value(0).toInt(), 4);
    }
    // The query has ended with its block, and this drops the last handle. Qt warns that a
    // connection is still in use if it is removed before that.
    db = QSqlDatabase();
    RemoveConnection(QStringLiteral("JetImportTest-write"));
}

TEST_F(JetImportTest, TakenKeptNameIsLeftAloneAndTheNextIsUsed)
{
    const QString mdb = copyFixture();
    {
        // Occupies the first name the import would give the original, so it has to choose another
        // without touching this file.
        QFile other(mdb + ".jet");
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("someone else's");
    }
    QString kept;
    ASSERT_TRUE(ImportJetDatabase(mdb, mdb, {}, &kept).isEmpty());
    EXPECT_EQ(kept, mdb + ".2.jet");
    EXPECT_EQ(FileDigest(kept), FileDigest(JetFixture()));
    QFile other(mdb + ".jet");
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "someone else's");
}

TEST_F(JetImportTest, ElsewhereTheOriginalStaysWhereItIs)
{
    const QString mdb = copyFixture();
    // With a target other than the source, nothing has to make room for the new database, so the
    // original keeps its name and kept reports that same path.
    const QString target = dir.filePath("own/ZamborDB.MDB");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("own")));
    QString kept;
    ASSERT_TRUE(ImportJetDatabase(mdb, target, {}, &kept).isEmpty());
    EXPECT_EQ(kept, mdb);
    // The subfolder "own" does not appear here, as files() lists plain files only.
    EXPECT_EQ(files(), QStringList{"Stanice.MDB"});
    EXPECT_EQ(FileDigest(mdb), FileDigest(JetFixture()));
    EXPECT_EQ(QDir(dir.filePath("own")).entryList(QDir::Files), QStringList{"ZamborDB.MDB"});
    Sqlite s(target);
    EXPECT_EQ(UsersRows(s.db()), kUsersRows);
    // A target that exists by now is never replaced.
    EXPECT_FALSE(ImportJetDatabase(mdb, target, {}).isEmpty());
    // Reads the target through a new connection after the refused import, to show that the rows of
    // the first import are still there.
    Sqlite again(target);
    EXPECT_EQ(UsersRows(again.db()), kUsersRows);
}

// Nothing changes when the take-over fails: a file libmdb cannot read or
// that upsets it, a table layout that refuses the rows, a folder that takes
// no new file.
TEST_F(JetImportTest, FailuresLeaveTheFileAndItsFolderAsTheyWere)
{
    {
        const QString bad = dir.filePath("Bad.MDB");
        QByteArray jet(4096, '\0');
        // The header is 4 bytes plus the 15 characters of "Standard Jet DB", 19 in all. The length
        // is passed explicitly because the text starts with a zero byte, where a plain C string
        // would end. The file thus looks like Jet, but the rest is zeros.
        jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jet);
        f.close();
        const QString error = ImportJetDatabase(bad, bad, {});
        EXPECT_TRUE(error.contains("Jet")) << error.toStdString();
        EXPECT_EQ(files(), QStringList{"Bad.MDB"});
        // Each block clears the folder, so the next one's files() check sees its own files alone.
        ASSERT_TRUE(QFile::remove(bad));
    }
    {
        // A file on which libmdb overruns a buffer: that ends only its reading
        // process (or, where the overrun goes unnoticed, what it read is taken
        // over); either way the Jet file is there as it was.
        const QString damaged = dir.filePath("Damaged.MDB");
        ASSERT_TRUE(QFile::copy(QStringLiteral(DB_TEST_DATA_DIR "/damaged-catalog.mdb"), damaged));
        // Taken before the import because on success the name belongs to the new database, and the
        // original's bytes must then be found under kept.
        const QByteArray before = FileDigest(damaged);
        QString kept;
        const QString error = ImportJetDatabase(damaged, damaged, {}, &kept);
        if (error.isEmpty()) {
            EXPECT_EQ(FileDigest(kept), before);
            // With the kept original removed, both outcomes leave one file called Damaged.MDB, so
            // one check below serves them both.
            ASSERT_TRUE(QFile::remove(kept));
        } else {
            EXPECT_TRUE(error.contains("Jet")) << error.toStdString();
            EXPECT_EQ(FileDigest(damaged), before);
        }
        EXPECT_EQ(files(), QStringList{"Damaged.MDB"});
        ASSERT_TRUE(QFile::remove(damaged));
    }
    {
        const QString mdb = copyFixture();
        // UserSex is empty nowhere, but this layout wants a number there.
        const TKnownTable strict{QStringLiteral("Users"),
                                 {QStringLiteral("CREATE TABLE Users (UserId INTEGER, "
                                                 "UserSex INTEGER CHECK (typeof(UserSex) = 'integer'))")}};
        // SQLite tries to store a text as a number in an INTEGER column, but "Male" has no numeric
        // form and stays text. typeof then gives 'text', the CHECK rejects the row, and the import
        // fails after the file was read successfully.
        const QString error = ImportJetDatabase(mdb, mdb, {strict});
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(files(), QStringList{"Stanice.MDB"});
        EXPECT_EQ(FileDigest(mdb), FileDigest(JetFixture()));
    }
    {
        // A folder the user may read but not write.
        const QString locked = dir.filePath("locked");
        ASSERT_TRUE(QDir().mkpath(locked));
        const QString mdb = locked + "/Stanice.MDB";
        ASSERT_TRUE(QFile::copy(JetFixture(), mdb));
        const auto read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const auto enter = read | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        // Others may write the file itself, so for another user it is the folder's missing write
        // permission that has to stop the import.
        ASSERT_TRUE(QFile::setPermissions(mdb, read | QFile::WriteOther));
        ASSERT_TRUE(QFile::setPermissions(locked, enter));
        // QTemporaryDir creates its folder for the owner alone; another user could not even reach
        // the locked folder without this.
        ASSERT_TRUE(QFile::setPermissions(dir.path(), enter | QFile::WriteOwner));
        // Root is not held back by permission bits, so the import has to run without its rights.
        // The lambda gives 0 when the import reported an error, which is the result wanted here.
        const int result = kavor::test::asUnprivileged([&] {
            return ImportJetDatabase(mdb, mdb, {}).isEmpty() ? 1 : 0;
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(QDir(locked).entryList(QDir::Files), QStringList{"Stanice.MDB"});
        EXPECT_EQ(FileDigest(mdb), FileDigest(JetFixture()));
        // Without write permission on the folder its file could not be deleted when the temporary
        // folder is cleaned up.
        QFile::setPermissions(locked, enter | QFile::WriteOwner);
    }
}

} // namespace
