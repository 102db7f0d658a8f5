// The project manager against its SQLite database and its window, offscreen.
#include "outside/prjmanager/PrjManager.h"
#include "platform/text/Cp1250.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempProgramDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QThread>
#include <gtest/gtest.h>

using kavor::test::ModalAnswer;

namespace {

// One call of the library's callback. Whether it ran on the main thread has to be noted inside the
// callback, since it can't be found out afterwards.
struct Call {
    QString text;
    int kind;
    bool mainThread;
};

// Starts the library anew for each test and collects its callbacks in calls. dir is a member, so
// it exists before PrjManager_Init runs and lasts until after PrjManager_Free.
class OutsidePrjManager : public testing::Test {
protected:
    void SetUp() override
    {
        PrjManager_Init(nullptr);
        // The callback keeps a pointer to the fixture, which stays valid because TearDown frees
        // the library before the members are destroyed.
        PrjManager_AssignWorkWithPrjFromPrjMng([this](const QString &text, int kind) {
            calls.push_back({text, kind, QThread::currentThread() == QCoreApplication::instance()->thread()});
        });
    }
    void TearDown() override { PrjManager_Free(); }

    QString project(const QString &relative) { return dir.programFile("projects/" + relative); }
    // The interface takes Windows-1250 text as plain char pointers. The encoded temporaries live
    // until the end of the full expression, so the pointers are valid during the call. The result
    // is the object's id, or a negative number if the project is refused.
    int add(const QString &name, const QString &file, const char *type = "Vonta03")
    {
        return PrjManager_AddProjectIntoObject(platform::cp1250::encode(name).constData(),
                                               platform::cp1250::encode(file).constData(), type, 1);
    }
    // Runs the event loop until the callback has been called n times.
    bool waitForCalls(size_t n)
    {
        QDeadlineTimer deadline(10000);
        // Callbacks are delivered by the event loop, so it has to be run here; merely sleeping
        // would never bring them.
        while (calls.size() < n && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return calls.size() >= n;
    }
    // Reads the first column of the first row over a connection of its own. A failure gives -1,
    // which no expected count can match.
    int rows(const QString &sql)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(PrjManager_DatabaseFile());
        int n = -1;
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                n = q.value(0).toInt();
        }
        db.close();
        // removeDatabase needs a connection that nobody uses any more. The query has already gone
        // out of scope, and this assignment lets go of the last handle.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("check");
        return n;
    }

    kavor::test::TempProgramDir dir;
    std::vector<Call> calls;
};

} // namespace

// The folder decides the object: a project in the same folder or in one below it joins the
// existing object, and another folder gets a new one. Adding a known file again returns its object
// and adds no row, so six calls leave five projects.
TEST_F(OutsidePrjManager, ProjectsJoinTheObjectOfTheirFolder)
{
    const int a = add("Stanice A", project("Brno/A/A.PR3"));
    ASSERT_GE(a, 0);
    EXPECT_EQ(add("Stanice A2", project("Brno/A/A2.PR3")), a);
    EXPECT_EQ(add("Podstanice", project("Brno/A/sub/S.PR3"), "QOX01"), a); // a folder below the object's
    const int b = add("Stanice B", project("Brno/B/B.PR3"), "Mobr03");
    ASSERT_GE(b, 0);
    EXPECT_NE(b, a);
    EXPECT_EQ(add("Stanice A again", project("Brno/A/A.PR3")), a); // known project: its object
    // Names with quotes and Czech letters are data, not SQL.
    EXPECT_EQ(add(QStringLiteral("Ž'; DROP TABLE PrjProjects; --"), project("Brno/B/X.PR3")), b);

    EXPECT_EQ(rows("SELECT COUNT(*) FROM PrjObjects"), 2);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM PrjProjects"), 5);
    // The doubled quote is SQL's way of writing one quote inside a string, so this looks for the
    // name exactly as it was added.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM PrjProjects WHERE Name = 'Ž''; DROP TABLE PrjProjects; --'")), 1);

    // Kept across the library's life.
    PrjManager_Free();
    PrjManager_Init(nullptr);
    EXPECT_EQ(add("Stanice B", project("Brno/B/B.PR3"), "Mobr03"), b);
}

// A missing or empty name or file and an unknown type are refused with a negative result. The last
// call uses the same path with a valid type, and the single row shows that the refused ones stored
// nothing.
TEST_F(OutsidePrjManager, UnusableArgumentsAreNotRegistered)
{
    EXPECT_LT(PrjManager_AddProjectIntoObject(nullptr, "x.PR3", "Vonta03", 1), 0);
    EXPECT_LT(PrjManager_AddProjectIntoObject("P", nullptr, "Vonta03", 1), 0);
    EXPECT_LT(add("", project("a/a.PR3")), 0);
    EXPECT_LT(add("P", ""), 0);
    EXPECT_LT(add("P", project("a/a.PR3"), "Vonta3"), 0);
    EXPECT_LT(add("P", project("a/a.PR3"), ""), 0);
    EXPECT_GE(add("P", project("a/a.PR3"), "Mobr03"), 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM PrjProjects"), 1);
}

TEST_F(OutsidePrjManager, ShowObjectSelectsTheObjectOrListsAll)
{
    const int a = add("A", project("x/A/A.PR3"));
    const int b = add("B", project("x/B/B.PR3"));
    // -1 asks for the full list, but other unknown ids, negative ones included, must give false.
    // No ModalAnswer is set up yet, so no window may open here.
    EXPECT_FALSE(PrjManager_ShowObject(b + 100));
    EXPECT_FALSE(PrjManager_ShowObject(-2));

    // The answer must be set up before ShowObject, which returns only once the window is closed;
    // the click at the end of the lambda does that.
    ModalAnswer one([](QWidget *w) {
        auto *objects = w->findChild<QTableWidget *>("Objects");
        auto *projects = w->findChild<QTableWidget *>("Projects");
        ASSERT_TRUE(objects && projects);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Správce projektů"));
        EXPECT_EQ(objects->rowCount(), 2);
        // Rows count from 0, so row 1 is the second object, B, and only its own project is listed.
        ASSERT_EQ(objects->currentRow(), 1);
        ASSERT_EQ(projects->rowCount(), 1);
        EXPECT_EQ(projects->item(0, 0)->text(), "B");
        EXPECT_EQ(projects->item(0, 1)->text(), "Vonta03");
        kavor::test::ModalAnswer::clickButton(QStringLiteral("Zavřít"))(w);
    });
    PrjManager_RegisterZambor("4.2.0", "/tmp/app.db");
    EXPECT_TRUE(PrjManager_ShowObject(b));
    EXPECT_TRUE(one.answered());
    EXPECT_TRUE(one.seenText().contains("Zambor 4.2.0"));

    ModalAnswer all([](QWidget *w) {
        auto *objects = w->findChild<QTableWidget *>("Objects");
        ASSERT_TRUE(objects);
        EXPECT_EQ(objects->rowCount(), 2);
        // -1 means that no row is current: the full list opens without a selection.
        EXPECT_EQ(objects->currentRow(), -1);
        kavor::test::ModalAnswer::clickButton(QStringLiteral("Zavřít"))(w);
    });
    EXPECT_TRUE(PrjManager_ShowObject(-1));
    EXPECT_TRUE(all.answered());

    ModalAnswer found([a](QWidget *w) {
        auto *objects = w->findChild<QTableWidget *>("Objects");
        ASSERT_TRUE(objects && objects->currentRow() >= 0);
        EXPECT_EQ(objects->item(objects->currentRow(), 0)->data(Qt::UserRole).toInt(), a);
        kavor::test::ModalAnswer::clickButton(QStringLiteral("Zavřít"))(w);
    });
    // The folder was never registered itself. It lies below A's folder, so A's object must be the
    // one selected.
    PrjManager_FindObjDirectory(project("x/A/deeper"));
    EXPECT_TRUE(found.answered());
    EXPECT_TRUE(calls.empty());
}

// Both projects lie in one folder and share one object. Removing a project reports kind 2 with its
// name, and opening one reports kind 1 with its full path. In both cases the call arrives only
// after ShowObject has returned.
TEST_F(OutsidePrjManager, CallbackKindsArriveOnTheMainThreadAfterTheWindowIsGone)
{
    const int a = add("Alfa", project("o/Alfa.PR3"));
    add("Beta", project("o/Beta.PR3"));
    ModalAnswer remove([this](QWidget *w) {
        auto *projects = w->findChild<QTableWidget *>("Projects");
        ASSERT_TRUE(projects);
        ASSERT_EQ(projects->rowCount(), 2);
        // The buttons act on the selected project, so the row has to be chosen before the click.
        projects->selectRow(1); // Beta
        kavor::test::ModalAnswer::clickButton(QStringLiteral("Odebrat z objektu"))(w);
        EXPECT_EQ(projects->rowCount(), 1);
        // Not while the window is open, even though the loop runs.
        QCoreApplication::processEvents();
        EXPECT_TRUE(calls.empty());
        kavor::test::ModalAnswer::clickButton(QStringLiteral("Zavřít"))(w);
    });
    EXPECT_TRUE(PrjManager_ShowObject(a));
    EXPECT_TRUE(remove.answered());
    EXPECT_TRUE(calls.empty()); // queued, not yet delivered
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(calls[0].text, "Beta");
    EXPECT_EQ(calls[0].kind, 2);
    EXPECT_TRUE(calls[0].mainThread);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM PrjProjects"), 1);

    // Nothing clicks the closing button here, so opening a project must close the window by
    // itself. Only Alfa is left in the list, and no row is selected by hand.
    ModalAnswer open([](QWidget *w) {
        kavor::test::ModalAnswer::clickButton(QStringLiteral("Otevřít projekt"))(w);
    });
    EXPECT_TRUE(PrjManager_ShowObject(a));
    EXPECT_TRUE(open.answered());
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(calls[1].text, project("o/Alfa.PR3"));
    EXPECT_EQ(calls[1].kind, 1);
    EXPECT_TRUE(calls[1].mainThread);
}

TEST_F(OutsidePrjManager, SqlServerFromItsSettingsFile)
{
    // Without a settings file the name is empty. The file is written after this first query, so
    // the second one must read it afresh and decode it from Windows-1250.
    EXPECT_EQ(PrjManager_SQLServer(), "");
    dir.writeFile("Zambor_PrjManager.ini", platform::cp1250::encode(QStringLiteral("[General]\r\nSQLServer=ŠKOLA\\SQLEXPRESS\r\n")));
    EXPECT_EQ(PrjManager_SQLServer(), QStringLiteral("ŠKOLA\\SQLEXPRESS"));
    EXPECT_EQ(PrjManager_SettingsFile(), dir.programFile("Zambor_PrjManager.ini"));
}
