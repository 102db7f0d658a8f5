// The collections manager in both modes over an embedded catalog, and the
// copy of chosen items into a project.
#include "manager/core/db/ProjectLists.h"
#include "manager/ui/dialogs/db/AddRequestsDlg.h"
#include "manager/ui/dialogs/db/CollItemEdit.h"
#include "manager/ui/dialogs/db/CollectionsDlg.h"
#include "manager/ui/dialogs/db/FormsCommon.h"
#include "manager/ui/dialogs/db/ListFrames.h"
#include "tests/manager/ui/dialogs/db/FormsFixture.h"
#include "tests/manager/core/db/LoopbackPort.h"
#include "tests/support/ModalAnswer.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using kavor::test::ModalAnswer;

namespace {

// Drives the collections manager against an embedded catalog file in the fixture's temporary
// directory. SetUp connects the dialog and loads the list; the tests trigger its menu actions and
// read the result from the grids, the store or the project database. Message and input boxes take
// their answers from the fixture's queue, while modal forms are filled and closed by ModalAnswer
// callbacks. Both must be in place before the trigger, because the box or form opens inside that
// call. The last test uses the plain fixture, as its server cannot be reached.
class CollectionsDlg : public FormsFixture {
protected:
    void SetUp() override
    {
        // The base goes first: it creates the application database whose raw pointer the dialog
        // receives below.
        FormsFixture::SetUp();
        TCollectionsSettings s;
        s.embeddedFile = dir.filePath(QStringLiteral("PrjManagerDB.db"));
        dlg = std::make_unique<TDlg_CollectionsDB>(zambor.get());
        dlg->SetSettings(s);
        // A failed connection ends SetUp here and gtest then skips the test body, so the tests run
        // on a connected dialog; TearDown still runs.
        ASSERT_TRUE(dlg->ConnectServer());
        dlg->RefreshCollections();
    }
    void TearDown() override
    {
        // The dialog was given a raw pointer to the application database, so it goes before the
        // base withdraws the shared instance and the fixture frees its members.
        dlg.reset();
        FormsFixture::TearDown();
    }
    QStringList listed() const
    {
        QStringList names;
        for (int r = 0; r < dlg->CollectionsListGrid->rowCount(); ++r)
            names << dlg->CollectionsListGrid->item(r, 0)->text();
        return names;
    }
    // Column 3 holds the item's text. The tests also read column 1 for the kind, column 4 for the
    // count, and column 0 for the check mark.
    QStringList content(int column = 3) const
    {
        QStringList texts;
        for (int r = 0; r < dlg->ContentGrid->rowCount(); ++r)
            texts << dlg->ContentGrid->item(r, column)->text();
        return texts;
    }
    // Uses up one queued answer for the name box. The tests rely on the new collection becoming
    // the current one.
    void addCollection(const QString &name)
    {
        answer(CzMrOk, name);
        dlg->Menu_Coll_Add->trigger();
    }
    // Writes straight to the store, past the edit form. The collection name in the argument is
    // overwritten by the current one, so select the collection first. The content grid is not
    // reloaded here; a test that reads it must cause a reload.
    void addItem(const TCollectionItem &item)
    {
        TCollectionItem it = item;
        it.collName = dlg->CurrentCollection();
        dlg->Store()->AddItem(it);
    }
    static TCollectionItem item(const QString &table, const QString &grp, const QString &name, int cnt = 1)
    {
        TCollectionItem it;
        it.tableName = table;
        it.itemGrp = grp;
        it.itemName = name;
        it.itemCnt = cnt;
        return it;
    }
    std::unique_ptr<TDlg_CollectionsDB> dlg;
};

TEST_F(CollectionsDlg, AddRenameAndRemoveCollections)
{
    // The catalog starts empty, so there is nothing to rename or remove yet.
    EXPECT_FALSE(dlg->Menu_Coll_Edit->isEnabled());
    EXPECT_FALSE(dlg->Menu_Coll_Remove->isEnabled());
    addCollection(QStringLiteral("Sestava 'Čerpadlo'"));
    EXPECT_EQ(requests.back().title, QStringLiteral("Nová sestava ..."));
    EXPECT_EQ(requests.back().text, QStringLiteral("Zadejte název nové sestavy:"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Sestava 'Čerpadlo'")});
    EXPECT_EQ(dlg->CurrentCollection(), QStringLiteral("Sestava 'Čerpadlo'"));
    // A new collection has no items; their actions are off.
    EXPECT_EQ(dlg->ContentGrid->rowCount(), 0);
    EXPECT_FALSE(dlg->Menu_Content_Edit->isEnabled());
    EXPECT_FALSE(dlg->Menu_Content_Remove->isEnabled());
    EXPECT_TRUE(dlg->Menu_Coll_Edit->isEnabled());

    // The same name in other letters is refused and changes nothing.
    answer(CzMrOk, QStringLiteral("SESTAVA 'ČERPADLO'"));
    // Two boxes are expected: the name input, answered above, and then the refusal. The name
    // differs in the case of "Č" as well, so a comparison that folds ASCII letters alone would not
    // catch the duplicate.
    answer(CzMrOk);
    dlg->Menu_Coll_Add->trigger();
    EXPECT_EQ(lastText(), QStringLiteral("Sestava: \"SESTAVA 'ČERPADLO'\" již existuje."));
    EXPECT_EQ(listed().size(), 1);

    // Goes into the first collection, which is still current because the duplicate was refused. It
    // serves to show later that items survive a rename.
    addItem(item(kCollTodoTable, "Hardware", "Kryt"));
    addCollection("Armatury");
    EXPECT_EQ(dlg->CurrentCollection(), "Armatury");
    // Adding "Armatury" made it current; rename acts on the current collection, so go back first.
    dlg->SetCurrentCollection(QStringLiteral("Sestava 'Čerpadlo'"));
    answer(CzMrOk, "Zima");
    dlg->Menu_Coll_Edit->trigger();
    // The rename box opens with the old name filled in.
    EXPECT_EQ(requests.back().value, QStringLiteral("Sestava 'Čerpadlo'"));
    EXPECT_EQ(listed(), (QStringList{"Armatury", "Zima"}));
    EXPECT_EQ(dlg->CurrentCollection(), "Zima");
    // "Kryt" was stored under the old name, so the rename has to carry the items along.
    EXPECT_EQ(content(), QStringList{"Kryt"});

    answer(CzMrNo);
    dlg->Menu_Coll_Remove->trigger();
    EXPECT_EQ(lastText(), QStringLiteral("Sestava: \"Zima\" bude nenávratně smazána!\r\nOpravdu si přejete smazat sestavu ?"));
    EXPECT_EQ(listed().size(), 2);
    answer(CzMrYes);
    dlg->Menu_Coll_Remove->trigger();
    EXPECT_EQ(listed(), QStringList{"Armatury"});
    // The grid now belongs to another collection, so the store is asked directly whether the items
    // of "Zima" went with it.
    EXPECT_TRUE(dlg->Store()->Items("Zima", TCollKind::All).isEmpty());
}

TEST_F(CollectionsDlg, ItemsAreAddedOnlyOnOk)
{
    addCollection("S");
    ModalAnswer cancel([](QWidget *w) {
        auto *d = qobject_cast<TDlg_CollTodo_Edit *>(w);
        ASSERT_NE(d, nullptr);
        d->findChild<QPushButton *>("Storno")->click();
    });
    dlg->Menu_Content_AddTODO->trigger();
    EXPECT_EQ(dlg->ContentGrid->rowCount(), 0);

    ModalAnswer todo([](QWidget *w) {
        auto *d = qobject_cast<TDlg_CollTodo_Edit *>(w);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Nová TODO položka do sestavy ..."));
        EXPECT_EQ(d->CBX_Category->currentText(), QStringLiteral("Obecné"));
        d->CBX_Category->setEditText("Hardware");
        // setEditText does not emit editingFinished, so the signal is raised by hand. The dialog
        // then loads the descriptions of "Hardware", for which the fixture inserted two rows.
        d->CBX_Category->lineEdit()->editingFinished();
        EXPECT_EQ(d->CBX_Desc->count(), 2);
        d->Memo_Desc->setPlainText(QStringLiteral("Zkontrolovat 'těsnění'"));
        d->findChild<QPushButton *>("OK")->click();
    });
    dlg->Menu_Content_AddTODO->trigger();
    ModalAnswer material([](QWidget *w) {
        auto *d = qobject_cast<TDlg_CollMaterial_Edit *>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Edit_ItemsCount->text(), "1");
        d->CBX_MaterialGroup->setEditText("Kabely");
        d->CBX_MaterialName->setEditText("CYKY");
        // "x" is not a count: the first OK raises the error box and leaves the form open, and the
        // second, with "12", closes it.
        d->Edit_ItemsCount->setText("x");
        d->findChild<QPushButton *>("OK")->click();
        EXPECT_TRUE(d->isVisible());
        d->Edit_ItemsCount->setText("12");
        d->findChild<QPushButton *>("OK")->click();
    });
    // Queued before the trigger, since the callback's first OK needs it while the form is still
    // running.
    answer(CzMrOk); // the count error
    dlg->Menu_Content_AddMaterial->trigger();
    EXPECT_EQ(content(), (QStringList{QStringLiteral("Zkontrolovat 'těsnění'"), "CYKY"}));
    EXPECT_EQ(content(1), (QStringList{"TODO", QStringLiteral("Materiál")}));
    // The to-do row leaves the count column empty; the material row shows the 12 from the second
    // attempt.
    EXPECT_EQ(content(4), (QStringList{"", "12"}));
    EXPECT_TRUE(dlg->Menu_Content_Edit->isEnabled());

    // Edit and remove act on the current row, and its kind decides which form opens: row 1 is the
    // material "CYKY", row 0 the to-do.
    dlg->ContentGrid->setCurrentCell(1, 1);
    ModalAnswer edit([](QWidget *w) {
        auto *d = qobject_cast<TDlg_CollMaterial_Edit *>(w);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Editace materiálu v sestavě ..."));
        EXPECT_EQ(d->CBX_MaterialName->currentText(), "CYKY");
        d->Edit_ItemsCount->setText("3");
        d->findChild<QPushButton *>("OK")->click();
    });
    dlg->Menu_Content_Edit->trigger();
    EXPECT_EQ(content(4), (QStringList{"", "3"}));

    dlg->ContentGrid->setCurrentCell(0, 1);
    answer(CzMrYes);
    dlg->Menu_Content_Remove->trigger();
    EXPECT_EQ(lastText(), QStringLiteral("Opravdu si přejete smazat vybranou položku ?"));
    EXPECT_EQ(content(), QStringList{"CYKY"});
}

TEST_F(CollectionsDlg, FiltersShowTheirItemsAllChosen)
{
    addCollection("S");
    addItem(item(kCollTodoTable, "Hardware", "t1"));
    addItem(item(kCollMaterialTable, "Kabely", "m1", 2));
    addItem(item(kCollMaterialTable, "Hardware", "m2", 3));
    addItem(item(kCollMaterialTable, "Kabely", "m3", 4));
    // addItem wrote to the store alone, so the grid has to be reloaded by hand.
    dlg->RefreshContent();
    EXPECT_EQ(content(), (QStringList{"t1", "m1", "m2", "m3"}));
    // A choice taken away is forgotten by the next reload: every shown item starts chosen.
    dlg->ContentGrid->item(0, 0)->setCheckState(Qt::Unchecked);
    // Four items are shown and one is unchecked, which leaves three.
    EXPECT_EQ(dlg->SelectedItems().size(), 3);

    dlg->CBX_FilterTableName->setCurrentIndex(2); // "Materiál"
    EXPECT_EQ(content(), (QStringList{"m1", "m2", "m3"}));
    QStringList groups;
    for (int i = 0; i < dlg->CBX_FilterGroup->count(); ++i)
        groups << dlg->CBX_FilterGroup->itemText(i);
    // The groups come from the items of the chosen kind. "Kabely" occurs in m1 and m3 but is
    // offered once, and "Hardware" comes before it although it was added later.
    EXPECT_EQ(groups, (QStringList{QStringLiteral("<Vše>"), "Hardware", "Kabely"}));
    dlg->CBX_FilterGroup->setCurrentIndex(2);
    EXPECT_EQ(content(), (QStringList{"m1", "m3"}));
    // Both shown items count as chosen; those hidden by the filter do not.
    EXPECT_EQ(dlg->SelectedItems().size(), 2);
    // The group stays chosen while it is there.
    dlg->CBX_FilterTableName->setCurrentIndex(0);
    EXPECT_EQ(dlg->CBX_FilterGroup->currentText(), "Kabely");
    dlg->CBX_FilterTableName->setCurrentIndex(1); // "TODO": no "Kabely" there
    EXPECT_EQ(dlg->CBX_FilterGroup->currentText(), QStringLiteral("<Vše>"));
    // With the group filter back on everything, t1 appears although its group is "Hardware".
    EXPECT_EQ(content(), QStringList{"t1"});
}

TEST_F(CollectionsDlg, SelectModeShowsTheChoiceColumnAndCopiesIntoTheProject)
{
    addCollection(QStringLiteral("Údržba"));
    addItem(item(kCollTodoTable, "Hardware", "Kryt"));
    addItem(item(kCollTodoTable, QStringLiteral("Obecné"), "Fotky"));
    addItem(item(kCollMaterialTable, "Kabely", "CYKY", 20));
    addCollection("Jiná");
    // A decoy in the collection that is current when the dialog opens. The copy must take the
    // items of the collection picked in the callback instead.
    addItem(item(kCollTodoTable, "Hardware", "Nepatří sem"));
    TDlg_AddRequestsToPrj requests(db.get(), dlg.get());
    // The widget handed to the callback is the fixture's own dialog, reopened in select mode with
    // the choice column and the other button panel.
    ModalAnswer pick([&](QWidget *w) {
        ASSERT_EQ(w, dlg.get());
        EXPECT_FALSE(dlg->ContentGrid->isColumnHidden(0));
        EXPECT_TRUE(dlg->Panel_Select->isVisible());
        EXPECT_FALSE(dlg->Panel_Manage->isVisible());
        dlg->SetCurrentCollection(QStringLiteral("Údržba"));
        dlg->Panel_Select->findChild<QPushButton *>("OK")->click();
    });
    // One second of slack lets a creation time cut to whole seconds pass: a row made at 10:00:05.7
    // and stored as 10:00:05 is still not earlier than the limit.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // Nothing is unchecked in the callback, so all three items of "Údržba" are copied: two to-dos
    // and one material.
    ASSERT_TRUE(requests.AddCollection());
    const auto todos = TodoStore::Rows(*db, {}, {true, true});
    const auto materials = MaterialStore::Rows(*db, {true, true});
    ASSERT_EQ(todos.size(), 2);
    ASSERT_EQ(materials.size(), 1);
    for (const auto &t : todos) {
        EXPECT_EQ(t.creator, ListUserName());
        EXPECT_GE(t.creation, before);
        EXPECT_FALSE(t.realized());
    }
    EXPECT_EQ(materials[0].materialName, "CYKY");
    // The whole-number count of the collection item becomes a floating-point count in the project.
    EXPECT_DOUBLE_EQ(materials[0].itemsCount, 20);
    EXPECT_EQ(materials[0].creator, ListUserName());
    // The frames of the dialog show the new rows.
    EXPECT_EQ(requests.FRA_TODOs->RowCount(), 2);
    EXPECT_EQ(requests.FRA_Material->RowCount(), 1);

    // Storno copies nothing.
    ModalAnswer cancel([&](QWidget *) { dlg->Panel_Select->findChild<QPushButton *>("Storno")->click(); });
    EXPECT_FALSE(requests.AddCollection());
    // Still two rows: a second copy would have made four.
    EXPECT_EQ(TodoStore::Rows(*db, {}, {true, true}).size(), 2);
}

TEST_F(FormsFixture, UnreachableServerIsNamedAndNothingOpens)
{
    const int port = kavor::test::ClosedLoopbackPort();
    // Without a usable port the rest would prove nothing about a refused connection.
    ASSERT_GT(port, 0);
    TCollectionsSettings s;
    s.driver = QStringLiteral("QPSQL");
    s.server = QStringLiteral("127.0.0.1");
    s.port = port;
    s.loginTimeoutSeconds = 2;
    // A local dialog, because the other fixture's SetUp insists on a successful connection. It is
    // destroyed at the end of the body, before TearDown withdraws the application database.
    TDlg_CollectionsDB dlg(zambor.get());
    dlg.SetSettings(s);
    // Answers the error box. No callback is prepared for the dialog itself, because ShowSelect
    // must return without opening it.
    answer(CzMrOk);
    EXPECT_FALSE(dlg.ShowSelect());
    EXPECT_EQ(lastText(),
              QStringLiteral("Při pokusu o připojení k SQL serveru: \"127.0.0.1\" došlo k chybě, proces nemůže pokračovat."));
    EXPECT_EQ(requests.back().type, CzError);
    EXPECT_FALSE(dlg.isVisible());
}

} // namespace
