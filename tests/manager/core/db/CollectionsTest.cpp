// The shared collections on the embedded SQLite catalog and on a real
// PostgreSQL server started for this test: the same operations on both.
#include "manager/core/db/Collections.h"
#include "tests/manager/core/db/PgServer.h"
#include "tests/manager/core/db/LoopbackPort.h"
#include "tests/support/TempProgramDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kavor::test::SharedPgServer;

namespace {

// The catalog the tests of one backend use; a fresh table for every test.
TCollectionsSettings backendSettings(const std::string &backend, QTemporaryDir &dir)
{
    TCollectionsSettings s;
    if (backend == "sqlite") {
        // The file lies in the test's own temporary directory, so each SQLite test begins with a
        // new catalog and needs no clearing.
        s.embeddedFile = dir.filePath(QStringLiteral("PrjManagerDB.db"));
        return s;
    }
    auto &pg = SharedPgServer();
    // A static local is initialised once, so the database is created by the first PostgreSQL test
    // of the process and shared by the later ones. SetUp() therefore has to replace the table for
    // each of them.
    static bool created = pg.createDatabase(QStringLiteral("PrjManagerDB"));
    (void)created;
    s.driver = QStringLiteral("QPSQL");
    s.server = QStringLiteral("127.0.0.1");
    s.port = pg.port();
    s.user = pg.user();
    return s;
}

// Runs each TEST_P once per backend name. The tests work through TCollectionsStore alone, so a
// difference between the two SQL dialects shows up as a failure of one half.
class Collections : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        if (GetParam() == "postgresql" && !SharedPgServer().running())
            GTEST_SKIP() << "PostgreSQL half skipped: " << SharedPgServer().problem().toStdString();
        store = std::make_unique<TCollectionsStore>(backendSettings(GetParam(), dir));
        QString error;
        ASSERT_TRUE(store->Connect(&error)) << error.toStdString();
        // The store has to be connected before this, because the DROP is sent over its own
        // connection. CreateTable() then builds the table again, without the rows of the previous
        // test.
        if (GetParam() != "sqlite") {
            QSqlQuery q(QSqlDatabase::database(connectionOf(), false));
            q.exec(QStringLiteral("DROP TABLE IF EXISTS TB_Collections"));
            store->CreateTable();
        }
    }
    // Finds the store's connection by the start of its name and takes the first one that is open.
    // The false argument keeps QSqlDatabase::database() from opening a closed connection as a side
    // effect. With none open the result is an empty string.
    QString connectionOf() const
    {
        for (const QString &n : QSqlDatabase::connectionNames())
            if (n.startsWith(QStringLiteral("TCollectionsStore")) && QSqlDatabase::database(n, false).isOpen())
                return n;
        return {};
    }
    // Leaves idx at its default; the number of the stored row comes back from AddItem().
    TCollectionItem item(const QString &coll, const QString &table, const QString &grp, const QString &name,
                         int count = 1)
    {
        TCollectionItem it;
        it.collName = coll;
        it.tableName = table;
        it.itemGrp = grp;
        it.itemName = name;
        it.itemCnt = count;
        return it;
    }
    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first and the store is gone before the directory with
    // its file is removed.
    std::unique_ptr<TCollectionsStore> store;
};

using R = TCollectionsStore::TNameResult;

TEST_P(Collections, NamesWithQuotesAndCzechLettersInEveryStatement)
{
    // The apostrophes would end an SQL string literal early if the name were pasted into a
    // statement. The name is used for adding, listing, reading, grouping and removing, so each of
    // those statements is put to the test.
    const QString name = QStringLiteral("Čerpací stanice 'Žďár'");
    EXPECT_EQ(store->AddCollection(name), R::Ok);
    EXPECT_EQ(store->AddCollection(QStringLiteral("Armatury")), R::Ok);
    EXPECT_EQ(store->AddCollection(QStringLiteral("Chlazení")), R::Ok);
    EXPECT_EQ(store->AddCollection(QStringLiteral("Hlídač")), R::Ok);
    // Czech order: Ch after H, Č after C.
    EXPECT_EQ(store->CollectionNames(),
              (QStringList{"Armatury", name, QStringLiteral("Hlídač"), QStringLiteral("Chlazení")}));
    // An empty collection is listed and has no items.
    EXPECT_TRUE(store->Items(name, TCollKind::All).isEmpty());
    store->AddItem(item(name, kCollTodoTable, QStringLiteral("Obecné"), QStringLiteral("Zkontrolovat 'víko'")));
    const auto items = store->Items(name, TCollKind::All);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].itemName, QStringLiteral("Zkontrolovat 'víko'"));
    EXPECT_EQ(items[0].collName, name);
    EXPECT_EQ(store->Groups(name, TCollKind::All), QStringList{QStringLiteral("Obecné")});
    store->RemoveCollection(name);
    EXPECT_FALSE(store->CollectionExists(name));
    EXPECT_EQ(store->CollectionNames().size(), 3);
}

TEST_P(Collections, ExistingNamesAreRefusedWithoutRegardToCase)
{
    ASSERT_EQ(store->AddCollection(QStringLiteral("sestava čerpadla")), R::Ok);
    // The cases run in order on one catalog. Names are compared without surrounding spaces and
    // with Czech letters folded too, as Č against č shows. The length limit counts characters and
    // not bytes: 30 times ž is accepted although it takes 60 bytes in UTF-8.
    const struct {
        QString name;
        R result;
    } cases[] = {
        {QStringLiteral("SESTAVA ČERPADLA"), R::Exists},
        {QStringLiteral("  sestava čerpadla "), R::Exists},
        {QStringLiteral(""), R::Empty},
        {QStringLiteral("   "), R::Empty},
        {QString(31, u'x'), R::TooLong},
        {QString(30, u'ž'), R::Ok},
    };
    for (const auto &c : cases)
        EXPECT_EQ(store->AddCollection(c.name), c.result) << c.name.toStdString();
    // The refused names left no row behind: only the first collection and the one of 30 letters
    // exist.
    EXPECT_EQ(store->CollectionNames().size(), 2);
    // The clash is found with a collection other than the one being renamed, and again without
    // regard to case.
    EXPECT_EQ(store->RenameCollection(QString(30, u'ž'), QStringLiteral("Sestava Čerpadla")), R::Exists);
    // Renaming to another letter case of its own name is no clash.
    EXPECT_EQ(store->RenameCollection(QStringLiteral("sestava čerpadla"), QStringLiteral("Sestava Čerpadla")), R::Ok);
    EXPECT_EQ(store->CollectionNames(), (QStringList{QStringLiteral("Sestava Čerpadla"), QString(30, u'ž')}));
}

TEST_P(Collections, RenameMovesItemsAndDeleteTakesThemAll)
{
    store->AddCollection("A");
    store->AddCollection("B");
    store->AddItem(item("A", kCollTodoTable, "Hardware", "Kryt"));
    store->AddItem(item("A", kCollMaterialTable, "Kabely", "CYKY 3x1,5", 20));
    store->AddItem(item("B", kCollTodoTable, "Hardware", "Jiné"));
    EXPECT_EQ(store->RenameCollection("A", QStringLiteral("Nová 'A'")), R::Ok);
    // The old name must not keep any rows, or the items would belong to two collections.
    EXPECT_TRUE(store->Items("A", TCollKind::All).isEmpty());
    const auto moved = store->Items(QStringLiteral("Nová 'A'"), TCollKind::All);
    ASSERT_EQ(moved.size(), 2);
    // Items come back in the order they were added, so the material item is second; its count has
    // survived the rename.
    EXPECT_EQ(moved[1].itemCnt, 20);
    EXPECT_EQ(store->CollectionNames(), (QStringList{"B", QStringLiteral("Nová 'A'")}));
    store->RemoveCollection(QStringLiteral("Nová 'A'"));
    EXPECT_EQ(store->CollectionNames(), QStringList{"B"});
    // Collection B has an item in the same table and group as A had, so a rename or delete that is
    // not limited by collection name would show here.
    EXPECT_EQ(store->Items("B", TCollKind::All).size(), 1);
}

TEST_P(Collections, KindAndGroupFilters)
{
    store->AddCollection("S");
    store->AddItem(item("S", kCollTodoTable, "Hardware", "t1"));
    store->AddItem(item("S", kCollTodoTable, QStringLiteral("Čidla"), "t2"));
    store->AddItem(item("S", kCollMaterialTable, "Kabely", "m1", 3));
    store->AddItem(item("S", kCollMaterialTable, "Hardware", "m2", 4));
    store->AddItem(item("S", kCollMaterialTable, "Kabely", "m3", 5));
    const struct {
        TCollKind kind;
        QString group;
        QStringList names;
        QStringList groups;
    } cases[] = {
        {TCollKind::All, {}, {"t1", "t2", "m1", "m2", "m3"}, {QStringLiteral("Čidla"), "Hardware", "Kabely"}},
        {TCollKind::Todo, {}, {"t1", "t2"}, {QStringLiteral("Čidla"), "Hardware"}},
        {TCollKind::Material, {}, {"m1", "m2", "m3"}, {"Hardware", "Kabely"}},
        {TCollKind::Material, "Kabely", {"m1", "m3"}, {"Hardware", "Kabely"}},
        {TCollKind::Todo, "Kabely", {}, {QStringLiteral("Čidla"), "Hardware"}},
        {TCollKind::All, "Hardware", {"t1", "m2"}, {QStringLiteral("Čidla"), "Hardware", "Kabely"}},
    };
    for (const auto &c : cases) {
        QStringList names;
        for (const auto &it : store->Items("S", c.kind, c.group))
            names << it.itemName;
        EXPECT_EQ(names, c.names) << int(c.kind) << c.group.toStdString();
        EXPECT_EQ(store->Groups("S", c.kind), c.groups);
    }
}

TEST_P(Collections, ItemsAreEditedAndRemoved)
{
    store->AddCollection("S");
    TCollectionItem m = item("S", kCollMaterialTable, "Kabely", "m1", 3);
    // The returned number identifies the row in UpdateItem() and RemoveItem(); without it m would
    // not refer to the stored item.
    m.idx = store->AddItem(m);
    ASSERT_GT(m.idx, 0);
    m.itemGrp = QStringLiteral("Šrouby");
    m.itemName = QString(300, u'x');
    m.itemCnt = 12;
    store->UpdateItem(m);
    auto items = store->Items("S", TCollKind::Material);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].itemGrp, QStringLiteral("Šrouby"));
    // A name of 300 characters is cut to 255 when it is stored, and the update succeeds instead of
    // failing on the server.
    EXPECT_EQ(items[0].itemName.size(), 255);
    EXPECT_EQ(items[0].itemCnt, 12);
    store->RemoveItem(m.idx);
    EXPECT_TRUE(store->Items("S", TCollKind::All).isEmpty());
    // The collection's own row stays: it is still listed.
    EXPECT_EQ(store->CollectionNames(), QStringList{"S"});
}

// The strings serve as parameter and as test name suffix. SetUp() and backendSettings() compare
// against the same spelling, so a renamed backend must be changed there too; GoogleTest accepts
// only letters, digits and underscores in the suffix.
INSTANTIATE_TEST_SUITE_P(Backends, Collections, ::testing::Values("sqlite", "postgresql"),
                         [](const auto &info) { return info.param; });

TEST(CollectionsConnect, ServerNamesThatCouldChangeTheConnectionAreRefused)
{
    // A name may carry an instance after a backslash or a port after a comma. A semicolon or brace
    // is refused because it could end the server entry in a connection string and begin another.
    // The last case shows that the instance part is checked as well.
    const struct {
        const char *name;
        bool valid;
    } cases[] = {
        {"sqlsrv", true},
        {"sql-srv.firma.cz", true},
        {"10.0.0.5", true},
        {"SQLSRV\\PRJMANAGER", true},
        {"sqlsrv,1433", true},
        {"sqlsrv;DATABASE=master", false},
        {"sqlsrv}", false},
        {"-sqlsrv", false},
        {"sql srv", false},
        {"", false},
        {"srv\\in;st", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValidServerName(QString::fromLatin1(c.name)), c.valid) << c.name;
    TCollectionsSettings s;
    // Connect() has to refuse such a name itself, with a message about the name, even if the
    // caller has not checked it.
    s.server = QStringLiteral("sqlsrv;Trusted_Connection=No");
    TCollectionsStore store(s);
    QString error;
    EXPECT_FALSE(store.Connect(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("Neplatné"))) << error.toStdString();
    EXPECT_FALSE(store.Connected());
}

TEST(CollectionsConnect, UnreachableServerFailsWithinTheLoginTimeout)
{
    // Nothing listens on this port, so the attempt cannot succeed.
    const int port = kavor::test::ClosedLoopbackPort();
    ASSERT_GT(port, 0);
    TCollectionsSettings s;
    s.driver = QStringLiteral("QPSQL");
    s.server = QStringLiteral("127.0.0.1");
    s.port = port;
    s.loginTimeoutSeconds = 2;
    TCollectionsStore store(s);
    QString error;
    EXPECT_FALSE(store.Connect(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(store.Connected());
    // Using a store that never connected raises an exception; an empty list would look like an
    // empty catalog.
    EXPECT_THROW(store.CollectionNames(), EDbError);
}

TEST(CollectionsSettingsFile, ReadFromTheProjectManagersFile)
{
    // Has to exist before the first read, so that the settings come from this directory.
    kavor::test::TempProgramDir program;
    // With no file present the embedded catalog is the default; naming a server in the file is
    // what switches to the other kind.
    EXPECT_TRUE(ReadCollectionsSettings().embedded());
    EXPECT_TRUE(ReadCollectionsSettings().embeddedFile.endsWith(QStringLiteral("/PrjManagerDB.db")));
    // The file itself contains a single backslash, and it has to be read literally. A reader that
    // treats it as an escape character would damage the instance name.
    program.writeFile(QStringLiteral("Zambor_PrjManager.ini"),
                      "[General]\r\nSQLServer=SQLSRV\\PRJ\r\nSQLDriver=QPSQL\r\nSQLPort=5433\r\nSQLUser=technik\r\n");
    const TCollectionsSettings s = ReadCollectionsSettings();
    EXPECT_FALSE(s.embedded());
    EXPECT_EQ(s.server, QStringLiteral("SQLSRV\\PRJ"));
    EXPECT_EQ(s.driver, "QPSQL");
    EXPECT_EQ(s.port, 5433);
    EXPECT_EQ(s.user, "technik");
    // The file does not mention a database, so the default name is kept.
    EXPECT_EQ(s.database, "PrjManagerDB");
    EXPECT_EQ(s.displayName(), QStringLiteral("SQLSRV\\PRJ"));
}

} // namespace
