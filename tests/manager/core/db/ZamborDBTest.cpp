// The application database: creation, the lookup lists in Czech order with
// bound values, a program folder where nothing can be created, and a Jet
// file from Windows taken over beside the program or, for an installed
// program, into the user's data folder.
#include "manager/core/db/ZamborDB.h"
#include "platform/paths/Paths.h"
#include "tests/manager/core/db/JetFixture.h"
#include "tests/support/AsUnprivileged.h"
#include "tests/support/TempProgramDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks TDM_ZamborDB on real files in temporary folders: rows go in through insert() on the
// object's own named Qt connection and come back through its list-filling calls. Tests that
// construct it without a path declare a TempProgramDir first, so the folder exists before the
// database and outlives it. insert() pastes the table name into the SQL, as a placeholder can't
// stand for one, and fits tables of exactly two columns, filled in order. A failed ASSERT here
// leaves only insert(); the calling test goes on.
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
    // The false keeps Qt from opening a closed connection on its own, which would hide a database
    // that was not open.
    const QStringList tables = QSqlDatabase::database(db.ConnectionName(), false).tables();
    EXPECT_TRUE(tables.contains("TB_TODOs_Categories"));
    EXPECT_TRUE(tables.contains("TB_Material_Groups"));
    // The leftover "x" makes the check tell a cleared list from one that was never touched.
    QStringList list{"x"};
    db.FillDistinctList("TB_TODOs_Categories", "Category", true, list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(ZamborDB, DistinctListsInCzechOrderWithBoundValues)
{
    QTemporaryDir dir;
    TDM_ZamborDB db(dir.filePath("ZamborDB.MDB"));
    ASSERT_TRUE(db.IsOpen());
    // Twelve rows give eight categories: "Hardware" comes twice and "O'Brien" four times, while
    // "hardware" counts as a category of its own.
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
    // Czech sorts Č after C and treats "ch" as a letter after H, so "Chlazení" follows both
    // spellings of hardware. Plain byte order would put it right after "Cejchování" and move
    // "Čidla" to the end.
    EXPECT_EQ(list, (QStringList{"Cejchování", "Čidla", "Hardware", "hardware", "Chlazení", "O'Brien", "Řízení",
                                 "Zálohování"}));
    // The apostrophe in the value would end a quoted SQL literal early; it works here because the
    // value is bound.
    db.FillDistinctListWhere("TB_TODOs_Categories", "Description", true, list, "Category", "O'Brien");
    EXPECT_EQ(list, (QStringList{"čep", "Přívod 'A'", "Šroubky", "Zámek"}));
    // Without clearing the list grows.
    db.FillDistinctListWhere("TB_TODOs_Categories", "Description", false, list, "Category", "Hardware");
    // Four entries from before plus "Anténa" and "Kryt" make six. "malé" belongs to "hardware" and
    // would make seven if the filter ignored case.
    EXPECT_EQ(list.size(), 6);
    EXPECT_THROW(db.FillDistinctList("TB_TODOs_Categories", "Category; DROP TABLE x", true, list),
                 std::invalid_argument);
    // This table does exist in SQLite, so being present in the file is not enough for a name to be
    // accepted.
    EXPECT_THROW(db.FillDistinctList("sqlite_master", "name", true, list), std::invalid_argument);
    // "Category" is accepted for TB_TODOs_Categories above but refused here: a column has to
    // belong to the table it is asked for.
    EXPECT_THROW(db.FillDistinctListWhere("TB_Material_Groups", "MaterialName", true, list, "Category", "x"),
                 std::invalid_argument);
}

TEST(ZamborDB, NoPlaceForTheDatabaseLeavesTheListsEmpty)
{
    QTemporaryDir dir;
    TDM_ZamborDB db(dir.filePath("missing/folder/ZamborDB.MDB"));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.Problem().isEmpty());
    // Even without an open database the old entry must go, and the call must not throw.
    QStringList list{"a"};
    db.FillDistinctList("TB_Material_Groups", "MaterialGroup", true, list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(ZamborDB, ExistingDatabaseOfAReadOnlyFolderIsOnlyRead)
{
    kavor::test::TempProgramDir program;
    {
        // The inner block ends this object before its file is copied.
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

QStringList lookupAndOtherTables(const TDM_ZamborDB &db)
{
    QStringList tables = QSqlDatabase::database(db.ConnectionName(), false).tables();
    // Qt promises no order for tables(); sorting lets callers compare the whole list, so an extra
    // table fails too.
    tables.sort();
    return tables;
}

TEST(ZamborDB, JetDatabaseBesideTheProgramIsTakenOver)
{
    kavor::test::TempProgramDir program;
    const QString beside = program.programFile("ZamborDB.MDB");
    ASSERT_TRUE(QFile::copy(kavor::test::JetFixture(), beside));
    {
        TDM_ZamborDB db;
        ASSERT_TRUE(db.IsOpen()) << db.Problem().toStdString();
        EXPECT_EQ(db.FileName(), beside);
        EXPECT_EQ(db.JetOriginal(), beside + ".jet");
        EXPECT_EQ(lookupAndOtherTables(db), (QStringList{"TB_Material_Groups", "TB_TODOs_Categories", "Users"}));
        // Written after the takeover, this row shows below that the second opening uses the
        // converted file and doesn't start again from the Jet data.
        insert(db, "TB_Material_Groups", "Kabely", "CYKY");
    }
    EXPECT_EQ(kavor::test::FileDigest(beside + ".jet"), kavor::test::FileDigest(kavor::test::JetFixture()));
    TDM_ZamborDB again;
    EXPECT_TRUE(again.JetOriginal().isEmpty());
    QStringList list;
    again.FillDistinctList("TB_Material_Groups", "MaterialGroup", true, list);
    EXPECT_EQ(list, QStringList{"Kabely"});
}

// The program folder of an installed program cannot be written: the Jet file
// there stays as it is and the user's data folder gets the database, once.
TEST(ZamborDB, JetDatabaseOfAnInstalledProgramIsTakenOverIntoTheUserFolder)
{
    kavor::test::TempProgramDir program;
    const QString beside = program.programFile("ZamborDB.MDB");
    ASSERT_TRUE(QFile::copy(kavor::test::JetFixture(), beside));
    const auto read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // A folder needs the execute bits to be entered; without write bits no file can be created or
    // renamed in it.
    const auto enter = read | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(beside, read));
    ASSERT_TRUE(QFile::setPermissions(program.programDir(), enter));
    ASSERT_TRUE(QFile::setPermissions(program.root(), enter | QFile::WriteOwner));
    // The user's folders are the unprivileged user's to write.
    QDirIterator folders(program.homeDir(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    // The iterator returns only what lies below the home folder, so that folder itself is put in
    // first.
    QStringList homeFolders{program.homeDir()};
    while (folders.hasNext())
        homeFolders << folders.next();
    for (const QString &folder : homeFolders)
        ASSERT_TRUE(QFile::setPermissions(folder, enter | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    // The outcome comes back as a number: 1 for a database not open or in the wrong place, 2 for
    // the wrong original, 3 for the tables, 4 for the second opening, 0 for success.
    const int result = kavor::test::asUnprivileged([&] {
        const QString own = platform::UserDataDir(u"Zambor") + QStringLiteral("/ZamborDB.MDB");
        {
            TDM_ZamborDB db;
            if (!db.IsOpen() || db.FileName() != own)
                return 1;
            // Here the original is the untouched file itself, with no ".jet" copy as in the
            // writable folder.
            if (db.JetOriginal() != beside)
                return 2;
            const QStringList tables = lookupAndOtherTables(db);
            if (tables != QStringList{"TB_Material_Groups", "TB_TODOs_Categories", "Users"})
                return 3;
        }
        TDM_ZamborDB again;
        if (!again.IsOpen() || again.FileName() != own || !again.JetOriginal().isEmpty())
            return 4;
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(kavor::test::FileDigest(beside), kavor::test::FileDigest(kavor::test::JetFixture()));
    EXPECT_EQ(QDir(program.programDir()).entryList(QDir::Files), QStringList{"ZamborDB.MDB"});
    // Write permission returns so that the temporary folder's contents can be deleted.
    QFile::setPermissions(program.programDir(), enter | QFile::WriteOwner);
}

} // namespace
