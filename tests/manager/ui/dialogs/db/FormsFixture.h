/*
 * Gives a dialog test a small project file with its database and an application database with
 * lookup rows, all in a temporary directory. SetUp also installs a responder that records each box
 * request and answers it from a queue, which the test fills before it acts. TearDown checks that
 * the queue is empty, so a missing box fails a test just as an unexpected one does.
 */
#pragma once
// A project database, an application database with lookup rows, and a
// scripted answer for every message and input box.
#include "manager/core/db/ProjectDB.h"
#include "manager/core/db/ZamborDB.h"
#include "shared/dialogs/Msgdlg.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

class FormsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString pr3 = dir.filePath(QStringLiteral("Stanice.PR3"));
        QFile f(pr3);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[General]\r\nDeviceType=0\r\n");
        f.close();
        db = std::make_unique<TProjectDB>(pr3);
        zambor = std::make_unique<TDM_ZamborDB>(dir.filePath(QStringLiteral("ZamborDB.MDB")));
        TDM_ZamborDB::SetInstance(zambor.get());
        lookup("TB_TODOs_Categories", "Hardware", "Vyměnit kryt");
        lookup("TB_TODOs_Categories", "Hardware", "Dotáhnout svorky");
        lookup("TB_TODOs_Categories", "_PLC", "Nepatří do nabídky");
        lookup("TB_Material_Groups", "Kabely", "CYKY 3x1,5");
        previous = SetCzDialogResponder([this](const CzDialogRequest &r) {
            requests.push_back(r);
            // An unplanned box fails the test but still gets an answer, Cancel for an input and OK
            // otherwise, so the code under test can run on to its end.
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected box: " << r.text.toStdString();
                return CzDialogAnswer{r.kind == CzDialogRequest::Input ? CzMrCancel : CzMrOk, {}};
            }
            CzDialogAnswer a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    void TearDown() override
    {
        // The installed responder captures this fixture, so it must be replaced before the fixture
        // is destroyed.
        SetCzDialogResponder(previous);
        TDM_ZamborDB::SetInstance(nullptr);
        EXPECT_TRUE(answers.empty()) << "boxes expected but not shown: " << answers.size();
    }
    void lookup(const char *table, const QString &a, const QString &b)
    {
        QSqlQuery q(QSqlDatabase::database(zambor->ConnectionName(), false));
        // A table name cannot be bound as a parameter, so it is put into the text; the two values
        // are bound.
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(QString::fromLatin1(table))));
        q.addBindValue(a);
        q.addBindValue(b);
        ASSERT_TRUE(q.exec());
    }
    void answer(int result, const QString &value = {}) { answers.push_back({result, value}); }
    QString lastText() const { return requests.empty() ? QString() : requests.back().text; }

    // Declared first and so destroyed last: the databases are released before their directory is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<TProjectDB> db;
    std::unique_ptr<TDM_ZamborDB> zambor;
    std::deque<CzDialogAnswer> answers;
    std::vector<CzDialogRequest> requests;
    CzDialogResponder previous;
};
