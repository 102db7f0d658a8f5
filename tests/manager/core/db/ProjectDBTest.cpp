// The project database: creation, reopening, the legacy to-do import, a Jet
// file from Windows taken over (a damaged one left alone), and the lists
// read and written through the stores.
#include "manager/core/db/ProjectDB.h"
#include "manager/core/db/ProjectLists.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Cp1250.h"
#include "tests/manager/core/db/JetFixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ProjectDBTest : public ::testing::Test {
protected:
    // Writes a project file in code page 1250 and returns its path. The text goes after the
    // [General] section, so it can open a section of its own. An existing file of that name is
    // overwritten, and the new one is closed on return, before a database is opened for it.
    QString project(const QString &name = QStringLiteral("Stanice.PR3"), const QString &text = {})
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(platform::cp1250::encode(QStringLiteral("[General]\r\nDeviceType=0\r\n") + text));
        return path;
    }
    static QStringList columns(QSqlDatabase db, const QString &table)
    {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
        QStringList c;
        while (q.next())
            c << q.value(1).toString();
        return c;
    }
    // Lists each schema object as type and name, for example "index:TB_TODOs_idx_Primary". Equal
    // lists before and after a reopening show that no table or index was added.
    static QStringList schema(QSqlDatabase db)
    {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT type || ':' || name FROM sqlite_master ORDER BY name")));
        QStringList c;
        while (q.next())
            c << q.value(0).toString();
        return c;
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
};

TEST_F(ProjectDBTest, NewDatabaseHasBothTablesAndReopeningCreatesNothing)
{
    const QString pr3 = project();
    QStringList before;
    {
        TProjectDB db(pr3);
        ASSERT_TRUE(db.Available());
        EXPECT_EQ(db.FileName(), dir.filePath(QStringLiteral("Stanice.MDB")));
        EXPECT_EQ(columns(db.Connection(), QStringLiteral("TB_TODOs")),
                  (QStringList{"IDX", "CreationDT", "Creator", "Category", "Description", "ProgressNote",
                               "RealizationDT", "Realizator", "RealizationNote"}));
        EXPECT_EQ(columns(db.Connection(), QStringLiteral("TB_Material")),
                  (QStringList{"IDX", "CreationDT", "Creator", "MaterialGroup", "MaterialName", "ItemsCount",
                               "ProgressNote", "RealizationDT", "Realizator", "RealizationNote"}));
        before = schema(db.Connection());
        EXPECT_TRUE(before.contains("index:TB_TODOs_idx_Primary"));
        EXPECT_TRUE(before.contains("index:TB_Material_idx_Primary"));
        TTodoRow r;
        r.creator = "Jan";
        r.category = "Obecné";
        r.description = "Vyměnit baterii";
        // The row lets the second opening prove that it found the existing tables with their
        // content and did not start afresh.
        TodoStore::Add(db, r);
    }
    TProjectDB again(pr3);
    EXPECT_EQ(schema(again.Connection()), before);
    // An empty category means no restriction. The default filter shows unrealized entries, and
    // this one has no realization date.
    EXPECT_EQ(TodoStore::Rows(again, {}, {}).size(), 1);
    // Journal mode DELETE: nothing lies beside the database once closed.
    EXPECT_EQ(files(), (QStringList{"Stanice.MDB", "Stanice.PR3"}));
}

TEST_F(ProjectDBTest, DatabaseOfAnotherLetterCaseIsUsed)
{
    const QString pr3 = project();
    {
        // Opening and closing a project x is a simple way to get a real database file, which is
        // then renamed to differ from the usual "Stanice.MDB" in letter case only.
        TProjectDB db(dir.filePath("x.PR3"));
    }
    QFile::rename(dir.filePath("x.MDB"), dir.filePath("stanice.mdb"));
    EXPECT_EQ(TProjectDB::DatabaseFileFor(pr3), dir.filePath("stanice.mdb"));
}

TEST_F(ProjectDBTest, LegacyEntriesAreImportedOnceAndTheSectionGoes)
{
    // Written by the old program in code page 1250; 0xA0 stands for a line break.
    const QString text = QStringLiteral("[TODO_LIST]\r\n"
                                        "1=0,\"5.3.2004 - 9:05:00\",Obecné,\"Zkontrolovat\u00A0přívod 230\u00A0V\",NA\r\n"
                                        "Polozka2=0,\"17.11.2005 - 14:30:15\",_PLC,Nahrát,\"20.11.2005 - 8:00:00\","
                                        "\"Jiří Dvořák\"\r\n"
                                        "x=0,\"01.02.07 - 10:11:12\",Hardware,Kryt,NA,Petr\r\n");
    // The three entries differ in form on purpose: their keys follow no common pattern, the last
    // has a two-digit year, and the first has five items and no creator. "NA" in the fifth place
    // means not realized.
    const QString pr3 = project(QStringLiteral("Stanice.PR3"), text);
    {
        TProjectDB db(pr3);
        EXPECT_TRUE(db.ImportError().isEmpty()) << db.ImportError().toStdString();
        // Both flags are set because the default filter would hide the second entry, which has a
        // realization date.
        const QList<TTodoRow> rows = TodoStore::Rows(db, {}, {true, true});
        ASSERT_EQ(rows.size(), 3);
        // Newest first.
        EXPECT_EQ(rows[0].creation, QDateTime(QDate(2007, 2, 1), QTime(10, 11, 12)));
        EXPECT_EQ(rows[0].creator, "Petr");
        EXPECT_EQ(rows[1].category, "_PLC");
        EXPECT_EQ(rows[1].creator, QStringLiteral("Jiří Dvořák"));
        EXPECT_EQ(rows[1].realization, QDateTime(QDate(2005, 11, 20), QTime(8, 0)));
        // Dates are read day first, so 5.3.2004 is the 5th of March.
        EXPECT_EQ(rows[2].creation, QDateTime(QDate(2004, 3, 5), QTime(9, 5)));
        // Each 0xA0 becomes a CR LF pair, including the one between "230" and "V", so this
        // description ends up with two line breaks.
        EXPECT_EQ(rows[2].description, QStringLiteral("Zkontrolovat\r\npřívod 230\r\nV"));
        EXPECT_FALSE(rows[2].realization.has_value());
        EXPECT_TRUE(rows[2].creator.isEmpty());
        // The section is removed after the import, while the rest of the project file stays, as
        // DeviceType shows.
        EXPECT_FALSE(TIniFile(pr3).SectionExists("TODO_LIST"));
        EXPECT_EQ(TIniFile(pr3).ReadString("General", "DeviceType"), "0");
    }
    TProjectDB again(pr3);
    // Still 3 and not 6: with the section gone there is nothing left to import again.
    EXPECT_EQ(TodoStore::Rows(again, {}, {true, true}).size(), 3);
}

TEST_F(ProjectDBTest, BrokenLegacyEntryInsertsNothingAndKeepsTheSection)
{
    // Each case spoils the second entry in one way: too few items, a 32nd day of a 13th month, a
    // realization that is neither "NA" nor a date, and a date written year first.
    const struct {
        const char *name;
        QString entry;
    } cases[] = {
        {"three items", QStringLiteral("0,\"5.3.2004 - 9:05:00\",Obecné")},
        {"broken date", QStringLiteral("0,\"32.13.2004 - 9:05:00\",Obecné,Popis,NA")},
        {"broken realization", QStringLiteral("0,\"5.3.2004 - 9:05:00\",Obecné,Popis,včera")},
        {"month-first date", QStringLiteral("0,\"2004-03-05 09:05:00\",Obecné,Popis,NA")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Entry 1 is valid in every case. That it is missing from the database afterwards shows
        // that the import takes the whole section or nothing.
        const QString pr3 = project(QStringLiteral("B.PR3"),
                                    QStringLiteral("[TODO_LIST]\r\n1=0,\"5.3.2004 - 9:05:00\",Obecné,Dobrý,NA\r\n2=")
                                        + c.entry + QStringLiteral("\r\n"));
        // The second opening must fail in the same way, so a failed import neither counts as done
        // nor leaves rows behind. The database can still be read in the meantime.
        for (int opening = 0; opening < 2; ++opening) {
            TProjectDB db(pr3);
            EXPECT_FALSE(db.ImportError().isEmpty());
            EXPECT_TRUE(db.ImportError().contains("2")) << db.ImportError().toStdString();
            EXPECT_TRUE(TodoStore::Rows(db, {}, {true, true}).isEmpty());
            EXPECT_TRUE(TIniFile(pr3).SectionExists("TODO_LIST"));
        }
        // Mended by hand, the next opening takes both entries, once.
        TIniFile(pr3).WriteString("TODO_LIST", "2", "0,\"6.3.2004 - 9:05:00\",Obecné,Druhý,NA");
        {
            TProjectDB db(pr3);
            EXPECT_EQ(TodoStore::Rows(db, {}, {true, true}).size(), 2);
        }
        // Opens once more after the successful import to show that the two entries are not
        // doubled.
        TProjectDB db(pr3);
        EXPECT_EQ(TodoStore::Rows(db, {}, {true, true}).size(), 2);
        // The next case uses the name B.PR3 again and would otherwise start with this case's two
        // rows.
        QFile::remove(db.FileName());
    }
}

TEST_F(ProjectDBTest, JetFileIsLeftByteForByte)
{
    const QString pr3 = project();
    QByteArray jet(4096, '\0');
    // A valid start of a Jet header followed by zeros: enough to be recognized as Jet, but with no
    // tables to read. The explicit 19 is needed because the text contains zero bytes.
    jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
    const QString mdb = dir.filePath("Stanice.MDB");
    {
        QFile f(mdb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jet);
    }
    {
        TProjectDB db(pr3);
        // An unreadable Jet file does not make the constructor throw. The object exists without a
        // connection, Problem() gives the reason, and the stores throw EDbError when used.
        EXPECT_FALSE(db.Available());
        EXPECT_TRUE(db.Problem().contains("Jet"));
        EXPECT_FALSE(db.Connection().isValid());
        EXPECT_THROW(TodoStore::Rows(db, {}, {}), EDbError);
        EXPECT_TRUE(db.JetOriginal().isEmpty());
    }
    QFile f(mdb);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), jet);
    EXPECT_EQ(files(), (QStringList{"Stanice.MDB", "Stanice.PR3"}));
}

// A project database from Windows: taken over once under its name with all
// its tables, the lists added, the Jet original kept beside it untouched.
TEST_F(ProjectDBTest, JetDatabaseFromWindowsIsTakenOverOnce)
{
    const QString pr3 = project();
    const QString mdb = dir.filePath("Stanice.MDB");
    ASSERT_TRUE(QFile::copy(kavor::test::JetFixture(), mdb));
    {
        TProjectDB db(pr3);
        ASSERT_TRUE(db.Available()) << db.Problem().toStdString();
        EXPECT_EQ(db.FileName(), mdb);
        // The original moves to the name with ".jet" added, while the new SQLite database takes
        // over "Stanice.MDB".
        EXPECT_EQ(db.JetOriginal(), mdb + ".jet");
        EXPECT_EQ(kavor::test::UsersRows(db.Connection()), kavor::test::kUsersRows);
        // The nine columns are those the first test lists for a new database, so a taken-over file
        // gets the same to-do table.
        EXPECT_EQ(columns(db.Connection(), QStringLiteral("TB_TODOs")).size(), 9);
        EXPECT_TRUE(TodoStore::Rows(db, {}, {true, true}).isEmpty());
        TTodoRow row;
        row.description = QStringLiteral("Vyměnit baterii");
        TodoStore::Add(db, row);
        // The row is written to the converted database and must be found again by the second
        // opening below.
        EXPECT_EQ(TodoStore::Rows(db, {}, {true, true}).size(), 1);
    }
    EXPECT_EQ(files(), (QStringList{"Stanice.MDB", "Stanice.MDB.jet", "Stanice.PR3"}));
    EXPECT_EQ(kavor::test::FileDigest(mdb + ".jet"), kavor::test::FileDigest(kavor::test::JetFixture()));
    TProjectDB again(pr3);
    ASSERT_TRUE(again.Available());
    EXPECT_TRUE(again.JetOriginal().isEmpty()); // nothing taken over the second time
    EXPECT_EQ(TodoStore::Rows(again, {}, {true, true}).size(), 1);
    EXPECT_EQ(kavor::test::UsersRows(again.Connection()), kavor::test::kUsersRows);
}

TEST_F(ProjectDBTest, OtherFileThatIsNoDatabaseIsAnError)
{
    const QString pr3 = project();
    QFile f(dir.filePath("Stanice.MDB"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // These bytes form neither an SQLite nor a Jet header. Unlike with a damaged Jet file, the
    // constructor throws here.
    f.write(QByteArray(2048, 'x'));
    f.close();
    EXPECT_THROW(TProjectDB db(pr3), EDbError);
    // The unchanged size shows that the file was not replaced by a new, empty database.
    EXPECT_EQ(QFile(dir.filePath("Stanice.MDB")).size(), 2048);
}

TEST_F(ProjectDBTest, TwoProjectsCloseWithoutConnectionsLeft)
{
    // Compared with the list after both projects have closed, so connections opened elsewhere in
    // the program do not disturb the check.
    const QStringList before = QSqlDatabase::connectionNames();
    {
        TProjectDB a(project("A.PR3"));
        TProjectDB b(project("B.PR3"));
        EXPECT_NE(a.ConnectionName(), b.ConnectionName());
        // Rows without any content are accepted. One goes into each project, in different lists,
        // so a mix-up of the two connections would show in the counts below.
        TodoStore::Add(a, TTodoRow{});
        MaterialStore::Add(b, TMaterialRow{});
        EXPECT_EQ(TodoStore::Rows(a, {}, {}).size(), 1);
        EXPECT_EQ(TodoStore::Rows(b, {}, {}).size(), 0);
        EXPECT_EQ(MaterialStore::Rows(b, {}).size(), 1);
    }
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
    EXPECT_EQ(files(), (QStringList{"A.MDB", "A.PR3", "B.MDB", "B.PR3"}));
}

// --- the lists ----------------------------------------------------------------

class ListsTest : public ProjectDBTest {
protected:
    // The database is a member of this class and the folder one of the base class, so the database
    // closes before its folder is deleted.
    void SetUp() override { db = std::make_unique<TProjectDB>(project()); }
    // The minute sets the creation time and so the order in the list. It also ends the
    // description: category "_PLC" and minute 3 give "_PLC3".
    TTodoRow todo(const QString &category, int minute, bool realized)
    {
        TTodoRow r;
        r.creation = QDateTime(QDate(2026, 1, 1), QTime(10, minute));
        r.creator = "Jan";
        r.category = category;
        r.description = category + QString::number(minute);
        if (realized)
            r.realization = QDateTime(QDate(2026, 2, 1), QTime(8, 0));
        return r;
    }
    std::unique_ptr<TProjectDB> db;
};

TEST_F(ListsTest, FilterOfTheLegendAndStatusTexts)
{
    TodoStore::Add(*db, todo("Obecné", 1, false));
    TodoStore::Add(*db, todo("_PLC", 2, false));
    TodoStore::Add(*db, todo("_PLC", 3, true));
    TMaterialRow m;
    m.materialName = "Kabel";
    MaterialStore::Add(*db, m);
    m.realization = QDateTime::currentDateTime();
    MaterialStore::Add(*db, m);
    // Two to-dos are open and one is realized; of the "_PLC" pair one is each. The first filter
    // therefore gives 2 entries, 1 of them for PLC, and the third gives 3 and 2. With both flags
    // off nothing is shown.
    const struct {
        TListFilter filter;
        int all, plc, material;
        int unrealized;
    } cases[] = {
        {{true, false}, 2, 1, 1, 2},
        {{false, true}, 1, 1, 1, 0},
        {{true, true}, 3, 2, 2, 2},
        {{false, false}, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.filter.notRealized << c.filter.realized);
        const auto rows = TodoStore::Rows(*db, {}, c.filter);
        EXPECT_EQ(rows.size(), c.all);
        // The view asks for "PLC" and finds what is stored as "_PLC".
        EXPECT_EQ(TodoStore::Rows(*db, "PLC", c.filter).size(), c.plc);
        EXPECT_EQ(MaterialStore::Rows(*db, c.filter).size(), c.material);
        // The status counts the rows it is given, not the table. With the realized filter it
        // reports 0 although two open entries exist, and so gives no warning.
        const TListStatus s = TodoStore::Status(rows);
        EXPECT_EQ(s.unrealized, c.unrealized);
        EXPECT_EQ(s.warning, c.unrealized > 0);
        EXPECT_EQ(s.text, c.unrealized ? QStringLiteral("Seznam obsahuje: %1 nezrealizovaných položek !")
                                             .arg(c.unrealized)
                                       : QStringLiteral("Seznam neobsahuje žádné nezrealizované položky."));
    }
    // Newest first.
    const auto rows = TodoStore::Rows(*db, {}, {true, true});
    EXPECT_EQ(rows.first().description, "_PLC3");
    EXPECT_EQ(rows.last().description, QStringLiteral("Obecné1"));
}

TEST_F(ListsTest, PartCategoriesMeetTheirViews)
{
    // The project view files an item under an archive-list column caption.
    TodoStore::Add(*db, todo(TodoPartCategory("GSM"), 1, false));
    // These two captions are expected to come back under the same name, whereas "GSM" is filed
    // under "Konfigurace GSM".
    TodoStore::Add(*db, todo(TodoPartCategory(QStringLiteral("Jádro")), 2, false));
    TodoStore::Add(*db, todo(TodoPartCategory(QStringLiteral("Zálohováná data")), 3, false));
    TodoStore::Add(*db, todo("_GSM", 4, false)); // written by an older version
    EXPECT_EQ(TodoPartCategory("GSM"), "_Konfigurace GSM");
    // Finds both the entry filed today as "_Konfigurace GSM" and the older "_GSM".
    EXPECT_EQ(TodoStore::Rows(*db, "Konfigurace GSM", {}).size(), 2);
    EXPECT_EQ(TodoStore::Rows(*db, QStringLiteral("Jádro"), {}).size(), 1);
    EXPECT_EQ(TodoStore::Rows(*db, QStringLiteral("Zálohovaná data"), {}).size(), 1);
    EXPECT_EQ(TodoStore::Rows(*db, "PLC", {}).size(), 0);
    EXPECT_EQ(TodoStore::Rows(*db, {}, {}).size(), 4);
}

TEST_F(ListsTest, WritesTellTheViewsOnceAndReadsNever)
{
    // Counts the signals sent after this point. Each write is expected to add exactly one, however
    // many rows it touches, and the reads none.
    QSignalSpy spy(db.get(), &TProjectDB::listsChanged);
    TTodoRow r = todo("Obecné", 1, false);
    // Add returns the number of the new row, which Update, Find and Remove need to address it.
    r.idx = TodoStore::Add(*db, r);
    EXPECT_EQ(spy.count(), 1);
    TodoStore::Rows(*db, {}, {});
    TodoStore::Find(*db, r.idx);
    EXPECT_EQ(spy.count(), 1);
    r.realization = QDateTime(QDate(2026, 3, 3), QTime(3, 3, 3));
    r.realizator = "Eva";
    TodoStore::Update(*db, r);
    EXPECT_EQ(spy.count(), 2);
    // The update set a realization date, so the default filter no longer shows the entry, though
    // Find still returns it.
    EXPECT_TRUE(TodoStore::Rows(*db, {}, {}).isEmpty());
    EXPECT_EQ(TodoStore::Find(*db, r.idx)->realizator, "Eva");
    // Two rows in one call raise the count from 2 to 3, not to 4.
    TodoStore::AddAll(*db, {todo("a", 2, false), todo("b", 3, false)});
    EXPECT_EQ(spy.count(), 3);
    TodoStore::Remove(*db, r.idx);
    EXPECT_EQ(spy.count(), 4);
    EXPECT_FALSE(TodoStore::Find(*db, r.idx).has_value());
}

TEST_F(ListsTest, TextsAreKeptToTheirLengthsAndQuotesAreData)
{
    // The quotes and the SQL in the category must arrive as plain text. Limited to 30 characters,
    // it ends in "TB_TODO", without the final "s".
    TTodoRow r = todo("O'Neil \"x\"; DROP TABLE TB_TODOs; --", 1, false);
    r.creator = QString(40, u'ř');
    r.description = QString(300, u'a');
    const qint64 idx = TodoStore::Add(*db, r);
    const auto back = TodoStore::Find(*db, idx);
    ASSERT_TRUE(back.has_value());
    // The limit counts characters, not bytes: 30 of the 40 letters remain, although each takes two
    // bytes in UTF-8.
    EXPECT_EQ(back->creator, QString(30, u'ř'));
    EXPECT_EQ(back->category, QStringLiteral("O'Neil \"x\"; DROP TABLE TB_TODOs; --").left(30));
    EXPECT_EQ(back->description.size(), 255);
    TMaterialRow m;
    // A fraction shows that the count is not stored as a whole number.
    m.itemsCount = 2.5;
    const auto mb = MaterialStore::Find(*db, MaterialStore::Add(*db, m));
    ASSERT_TRUE(mb.has_value());
    EXPECT_DOUBLE_EQ(mb->itemsCount, 2.5);
}

} // namespace
