// The application database: creation, the lookup lists in Czech order with
// bound values, and a program folder where nothing can be created.
#include "manager/core/db/ZamborDB.h"
#include "tests/support/TempProgramDir.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void insert(const TDM_ZamborDB &db, const QString &table, const QString &a, const QString &b)
{
    QSqlQuery q(QSqlDatabase::database(db.ConnectionName(), false));
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(table)));
    q.addBindValue(a);
    q.addBindValue(b);
    ASSERT_TRUE(q.exec());
}

TEST(ZamborDB, CreatedBesideTheProgramWithBothTables)
{
    kavor::test::TempProgramDir program;
    TDM_ZamborDB db;
    ASSERT_TRUE(db.IsOpen()) << db.Problem().toStdString();
    EXPECT_EQ(QFileInfo(db.FileName()).fileName(), "ZamborDB.MDB");
    EXPECT_TRUE(QFileInfo::exists(program.programFile("ZamborDB.MDB")));
    const QStringList tables = QSqlDatabase::database(db.ConnectionName(), false).tables();
    EXPECT_TRUE(tables.contains("TB_TODOs_Categories"));
    EXPECT_TRUE(tables.contains("TB_Material_Groups"));
    QStringList list{"x"};
    db.FillDistinctList("TB_TODOs_Categories", "Category", true, list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(ZamborDB, DistinctListsInCzechOrderWithBoundValues)
{
    QTemporaryDir dir;
    TDM_ZamborDB db(dir.filePath("ZamborDB.MDB"));
    ASSERT_TRUE(db.IsOpen());
    const char *const rows[][2] = {
        {"Zálohování", "Baterie"}, {"Hardware", "Kryt"},      {"Chlazení", "Ventilátor"},
        {"Hardware", "Anténa"},    {"Čidla", "Teplota"},      {"Cejchování", "Protokol"},
        {"O'Brien", "Přívod 'A'"}, {"O'Brien", "Šroubky"},    {"O'Brien", "Zámek"},
        {"O'Brien", "čep"},        {"Řízení", "PLC"},         {"hardware", "malé"},
    };
    for (const auto &r : rows)
        insert(db, "TB_TODOs_Categories", QString::fromUtf8(r[0]), QString::fromUtf8(r[1]));
    QStringList list;
    db.FillDistinctList("TB_TODOs_Categories", "Category", true, list);
    EXPECT_EQ(list, (QStringList{"Cejchování", "Čidla", "Hardware", "hardware", "Chlazení", "O'Brien", "Řízení",
                                 "Zálohování"}));
    db.FillDistinctListWhere("TB_TODOs_Categories", "Description", true, list, "Category", "O'Brien");
    EXPECT_EQ(list, (QStringList{"čep", "Přívod 'A'", "Šroubky", "Zámek"}));
    // Without clearing the list grows.
    db.FillDistinctListWhere("TB_TODOs_Categories", "Description", false, list, "Category", "Hardware");
    EXPECT_EQ(list.size(), 6);
    EXPECT_THROW(db.FillDistinctList("TB_TODOs_Categories", "Category; DROP TABLE x", true, list),
                 std::invalid_argument);
    EXPECT_THROW(db.FillDistinctList("sqlite_master", "name", true, list), std::invalid_argument);
    EXPECT_THROW(db.FillDistinctListWhere("TB_Material_Groups", "MaterialName", true, list, "Category", "x"),
                 std::invalid_argument);
}

TEST(ZamborDB, NoPlaceForTheDatabaseLeavesTheListsEmpty)
{
    QTemporaryDir dir;
    TDM_ZamborDB db(dir.filePath("missing/folder/ZamborDB.MDB"));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.Problem().isEmpty());
    QStringList list{"a"};
    db.FillDistinctList("TB_Material_Groups", "MaterialGroup", true, list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(ZamborDB, ExistingDatabaseOfAReadOnlyFolderIsOnlyRead)
{
    kavor::test::TempProgramDir program;
    {
        TDM_ZamborDB db;
        insert(db, "TB_Material_Groups", "Kabely", "CYKY");
    }
    QTemporaryDir dir;
    // Opened read-only, the lists still come.
    QFile::copy(program.programFile("ZamborDB.MDB"), dir.filePath("ZamborDB.MDB"));
    QFile::setPermissions(dir.filePath("ZamborDB.MDB"), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    TDM_ZamborDB db(dir.filePath("ZamborDB.MDB"));
    QStringList list;
    db.FillDistinctList("TB_Material_Groups", "MaterialGroup", true, list);
    EXPECT_EQ(list, QStringList{"Kabely"});
}

} // namespace
