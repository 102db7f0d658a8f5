// The to-do and material frames with their edit dialogs, offscreen.
#include "manager/core/db/ProjectLists.h"
#include "manager/ui/dialogs/db/FormsCommon.h"
#include "manager/ui/dialogs/db/ListDialogs.h"
#include "manager/ui/dialogs/db/ListFrames.h"
#include "tests/manager/ui/dialogs/db/FormsFixture.h"
#include "tests/support/ModalAnswer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using kavor::test::ModalAnswer;

namespace {

// Exercises the to-do and material frames through their actions, with ModalAnswer callbacks
// filling in the edit dialogs and the two helpers here pressing their buttons by object name. Rows
// come either straight from the store, written before SetProjectDB loads them into a frame, or
// through the frame's own dialog. Results are read from the frame and, where it matters, from the
// store as well. Several frames can share one project database and must then see each other's
// changes.
void clickOk(QWidget *dialog) { dialog->findChild<QPushButton *>(QStringLiteral("OK"))->click(); }
void clickStorno(QWidget *dialog) { dialog->findChild<QPushButton *>(QStringLiteral("Storno"))->click(); }

class Frames : public FormsFixture {
protected:
    // Writes the row past the frame and returns its id. The minute sets the creation time apart,
    // so 7 gives 09:07:00. A row counts as realized once it has a realization time, and otherwise
    // that field stays null.
    qint64 todo(const QString &category, bool realized, int minute = 0)
    {
        TTodoRow r;
        r.creation = QDateTime(QDate(2026, 5, 1), QTime(9, minute));
        r.creator = "Jan";
        r.category = category;
        r.description = category + QStringLiteral(" úkol");
        if (realized)
            r.realization = QDateTime(QDate(2026, 5, 2), QTime(9, 0));
        return TodoStore::Add(*db, r);
    }
    void setLegend(TFRA_ListBase &f, bool notRealized, bool realized)
    {
        // Clicks when the state differs, because setChecked would not emit clicked; a box already
        // in the wanted state is left alone.
        if (f.CB_NotRealiz->isChecked() != notRealized)
            f.CB_NotRealiz->click();
        if (f.CB_Realiz->isChecked() != realized)
            f.CB_Realiz->click();
    }
    // Adds through the frame's dialog: the category typed (when enabled) and a description.
    void addThrough(TFRA_TODOs &f, const QString &category, const QString &description)
    {
        // The callback captures the arguments by reference, so it has to run inside the trigger
        // below, while they are alive.
        ModalAnswer a([&](QWidget *w) {
            auto *d = qobject_cast<TDlg_Todo_Edit *>(w);
            ASSERT_NE(d, nullptr);
            if (!category.isEmpty())
                d->CBX_Category->setEditText(category);
            d->Memo_Desc->setPlainText(description);
            clickOk(d);
        });
        f.Act_Add->trigger();
        // Without this check, a dialog that never opened would go unnoticed here.
        EXPECT_TRUE(a.answered());
    }
};

TEST_F(Frames, LegendFiltersRowsAndTheStatusCountsWhatItSays)
{
    todo("Obecné", false, 1);
    todo("Hardware", false, 2);
    todo("_PLC", true, 3);
    TFRA_TODOs frame;
    frame.SetProjectDB(db.get());
    // The fields are the two legend boxes, the rows expected and the unrealized count. Two of the
    // three rows are open, so both boxes on give 3 and 2, while realized alone gives 1 and 0.
    const struct {
        bool notRealized, realized;
        int rows, unrealized;
    } cases[] = {{true, false, 2, 2}, {false, true, 1, 0}, {true, true, 3, 2}, {false, false, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.notRealized << c.realized);
        setLegend(frame, c.notRealized, c.realized);
        EXPECT_EQ(frame.RowCount(), c.rows);
        // The status counts the rows on show, not those in the database: with the open rows
        // filtered out it reports 0.
        EXPECT_EQ(frame.Status().unrealized, c.unrealized);
        EXPECT_EQ(frame.LAB_Status->text(),
                  c.unrealized ? QStringLiteral("Seznam obsahuje: %1 nezrealizovaných položek !").arg(c.unrealized)
                               : QStringLiteral("Seznam neobsahuje žádné nezrealizované položky."));
        // The frame is never shown, so isVisible would be false throughout; isVisibleTo tells
        // whether the icon would appear along with its frame.
        EXPECT_EQ(frame.IMG_Warning->isVisibleTo(&frame), c.unrealized > 0);
        for (int r = 0; r < frame.RowCount(); ++r) {
            const bool done = frame.Rows()[r].realized();
            EXPECT_EQ(frame.Model->item(r, 0)->background().color(), done ? RealizedColor() : NotRealizedColor());
        }
    }
    EXPECT_EQ(RealizedColor(), QColor(0x84, 0xD7, 0xA7));
}

TEST_F(Frames, ItemsOfPartViewsMeetTheProjectView)
{
    TFRA_TODOs project;
    // The captions let the project view build its part categories: "GSM" is offered as
    // "_Konfigurace GSM", not under its bare name.
    project.SetPartCaptions({QStringLiteral("Jádro"), "Konfigurace", "GSM", "PLC", QStringLiteral("Zálohováná data")});
    TFRA_TODOs plc("PLC");
    // A part view lists the rows whose category is an underscore followed by its name, here
    // "_Jádro".
    TFRA_TODOs kernel(QStringLiteral("Jádro"));
    TFRA_TODOs gsm(QStringLiteral("Konfigurace GSM"));
    for (TFRA_TODOs *f : {&project, &plc, &kernel, &gsm})
        f->SetProjectDB(db.get());

    // In the PLC view the category is the part's and cannot be changed.
    ModalAnswer check([&](QWidget *w) {
        auto *d = qobject_cast<TDlg_Todo_Edit *>(w);
        EXPECT_FALSE(d->CBX_Category->isEnabled());
        EXPECT_EQ(d->CBX_Category->currentText(), "_PLC");
        // A new item has no progress note panel, and the dialog takes the lower height of 315.
        EXPECT_FALSE(d->Panel_ProgressNote->isVisible());
        EXPECT_EQ(d->height(), 315);
        d->Memo_Desc->setPlainText("Nahrát nový program");
        clickOk(d);
    });
    plc.Act_Add->trigger();
    ASSERT_EQ(plc.RowCount(), 1);
    EXPECT_EQ(plc.Rows()[0].category, "_PLC");
    EXPECT_EQ(plc.Rows()[0].creator, ListUserName());
    // The test does not reload the project view: a change made through one frame has to reach the
    // others on the same database.
    EXPECT_EQ(project.RowCount(), 1);

    // The project view offers the parts, with the GSM column filed under its part.
    ModalAnswer offer([&](QWidget *w) {
        auto *d = qobject_cast<TDlg_Todo_Edit *>(w);
        QStringList items;
        for (int i = 0; i < d->CBX_Category->count(); ++i)
            items << d->CBX_Category->itemText(i);
        EXPECT_TRUE(items.contains("Hardware"));
        // "_PLC" is both a part category and a lookup row of the fixture, yet it may be offered at
        // most once.
        EXPECT_FALSE(items.contains("_PLC") && items.count("_PLC") > 1);
        EXPECT_TRUE(items.contains(QStringLiteral("_Jádro")));
        EXPECT_TRUE(items.contains("_Konfigurace GSM"));
        // The caption "Zálohováná data" and this category differ by one accent, so the category is
        // not simply the caption with an underscore in front.
        EXPECT_TRUE(items.contains(QStringLiteral("_Zálohovaná data")));
        // The three general categories close the list in this fixed order.
        EXPECT_EQ(items.mid(items.size() - 3), (QStringList{"Obecné", "Komunikace", "Vizualizace"}));
        EXPECT_EQ(d->CBX_Category->currentText(), QStringLiteral("Obecné"));
        clickStorno(d);
    });
    project.Act_Add->trigger();
    EXPECT_EQ(project.RowCount(), 1);

    // The typed category alone decides which part view receives the row. After both additions the
    // kernel and GSM views hold one row each, PLC keeps its own, and the project view shows all
    // three.
    addThrough(project, QStringLiteral("_Jádro"), "Nový kernel");
    addThrough(project, "_Konfigurace GSM", "SIM karta");
    EXPECT_EQ(kernel.RowCount(), 1);
    EXPECT_EQ(gsm.RowCount(), 1);
    EXPECT_EQ(plc.RowCount(), 1);
    EXPECT_EQ(project.RowCount(), 3);
    // The new row is the current one.
    EXPECT_EQ(project.Rows()[project.Grid->currentIndex().row()].description, "SIM karta");
}

TEST_F(Frames, RealisingLeavesTheDefaultListAndStornoChangesNothing)
{
    const qint64 idx = todo("Obecné", false);
    TFRA_TODOs frame;
    frame.SetProjectDB(db.get());
    // Edit and realize depend on the current row, so select it before looking at the actions.
    frame.SetCurrentIdx(idx);
    ASSERT_TRUE(frame.Act_Realize->isEnabled());
    ASSERT_TRUE(frame.Act_Edit->isEnabled());

    ModalAnswer cancel([&](QWidget *w) {
        auto *d = qobject_cast<TDlg_TODO_Realize *>(w);
        ASSERT_NE(d, nullptr);
        d->Memo_RealizationNote->setPlainText("nic");
        clickStorno(d);
    });
    frame.Act_Realize->trigger();
    EXPECT_EQ(frame.RowCount(), 1);
    // The store is read too, because an unchanged row count would not prove that the row itself is
    // still open.
    EXPECT_FALSE(TodoStore::Find(*db, idx)->realized());

    ModalAnswer done([&](QWidget *w) {
        auto *d = qobject_cast<TDlg_TODO_Realize *>(w);
        EXPECT_EQ(d->windowTitle(), "Realizace TODO položky");
        EXPECT_EQ(d->LAB_Realizator->text(), ListUserName());
        d->Memo_RealizationNote->setPlainText("Vyměněno\nzkontrolováno");
        clickOk(d);
    });
    frame.Act_Realize->trigger();
    // The default legend hides realized rows, so the row leaves the list although it stays in the
    // store.
    EXPECT_EQ(frame.RowCount(), 0);
    const auto row = TodoStore::Find(*db, idx);
    EXPECT_TRUE(row->realized());
    // Line breaks are stored as CR LF, while the text boxes give and show a plain LF.
    EXPECT_EQ(row->realizationNote, "Vyměněno\r\nzkontrolováno");
    // The realized row must be on show again before it can be made current.
    setLegend(frame, true, true);
    frame.SetCurrentIdx(idx);
    EXPECT_EQ(frame.Model->item(0, 0)->background().color(), RealizedColor());
    // A realized row is closed to editing and to a second realization, but it can still be
    // deleted.
    EXPECT_FALSE(frame.Act_Edit->isEnabled());
    EXPECT_FALSE(frame.Act_Realize->isEnabled());
    EXPECT_TRUE(frame.Act_Delete->isEnabled());
    EXPECT_EQ(frame.Memo_RealizationNote->toPlainText(), "Vyměněno\nzkontrolováno");
}

TEST_F(Frames, DeletingAsksWithTheDateOfTheRow)
{
    const qint64 idx = todo("Obecné", false, 7);
    TFRA_TODOs frame;
    frame.SetProjectDB(db.get());
    frame.SetCurrentIdx(idx);
    answer(CzMrNo);
    frame.Act_Delete->trigger();
    // The question names the row by its creation time: 1 May 2026 at 9:07, from the minute passed
    // above.
    EXPECT_EQ(lastText(), QStringLiteral("Opravdu si přejete odstranit záznam: \"01.05.2026 09:07:00\" ?"));
    EXPECT_EQ(frame.RowCount(), 1);
    answer(CzMrYes);
    frame.Act_Delete->trigger();
    EXPECT_EQ(frame.RowCount(), 0);
    EXPECT_FALSE(TodoStore::Find(*db, idx).has_value());
}

TEST_F(Frames, MaterialDialogChecksTheCountAndKeepsDecimalComma)
{
    TFRA_Material frame;
    frame.SetProjectDB(db.get());
    ModalAnswer a([&](QWidget *w) {
        auto *d = qobject_cast<TDlg_Material_Edit *>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Edit_ItemsCount->text(), "1");
        EXPECT_EQ(d->CBX_MaterialGroup->count(), 1);
        d->CBX_MaterialGroup->setEditText("Kabely");
        // Typing by code does not emit editingFinished, and the names of the group are loaded on
        // that signal.
        d->CBX_MaterialGroup->lineEdit()->editingFinished();
        EXPECT_EQ(d->CBX_MaterialName->count(), 1);
        d->CBX_MaterialName->setEditText("CYKY 3x1,5");
        // Letters, a negative number and a mix of comma and point are refused. Each takes one
        // queued answer and leaves the dialog open for the next attempt.
        for (const char *bad : {"abc", "-1", "1,5.2"}) {
            d->Edit_ItemsCount->setText(QString::fromLatin1(bad));
            answer(CzMrOk);
            clickOk(d);
            EXPECT_TRUE(d->isVisible()) << bad;
        }
        d->Edit_ItemsCount->setText("2,5");
        clickOk(d);
    });
    frame.Act_Add->trigger();
    // Three boxes for three bad values; the accepted "2,5" raised none.
    EXPECT_EQ(requests.size(), 3u);
    ASSERT_EQ(frame.RowCount(), 1);
    EXPECT_DOUBLE_EQ(frame.Rows()[0].itemsCount, 2.5);
    // The comma is read as a decimal separator, giving 2.5, and the grid shows the number with a
    // comma again.
    EXPECT_EQ(frame.Model->item(0, 4)->text(), "2,5");
    EXPECT_EQ(frame.Rows()[0].materialGroup, "Kabely");
}

TEST_F(Frames, TodoDialogOffersDescriptionsOfTheCategoryAndKeepsLengths)
{
    TFRA_TODOs frame;
    frame.SetProjectDB(db.get());
    ModalAnswer a([&](QWidget *w) {
        auto *d = qobject_cast<TDlg_Todo_Edit *>(w);
        d->CBX_Category->setEditText("Hardware");
        d->CBX_Category->lineEdit()->editingFinished();
        ASSERT_EQ(d->CBX_Desc->count(), 2);
        // The fixture inserted this description second, so the offer is sorted and does not follow
        // the order of insertion.
        EXPECT_EQ(d->CBX_Desc->itemText(0), QStringLiteral("Dotáhnout svorky"));
        EXPECT_EQ(d->CBX_Category->lineEdit()->maxLength(), 30);
        // One character over the limit of 255: OK raises a box and keeps the dialog open.
        d->Memo_Desc->setPlainText(QString(256, u'x'));
        answer(CzMrOk);
        clickOk(d);
        EXPECT_TRUE(d->isVisible());
        d->CBX_Desc->setCurrentIndex(0);
        // Setting the index by code does not emit activated, the signal on which the description
        // is copied over the long text in the memo.
        d->CBX_Desc->activated(0);
        EXPECT_EQ(d->Memo_Desc->toPlainText(), QStringLiteral("Dotáhnout svorky"));
        clickOk(d);
    });
    frame.Act_Add->trigger();
    ASSERT_EQ(frame.RowCount(), 1);
    EXPECT_EQ(frame.Rows()[0].description, QStringLiteral("Dotáhnout svorky"));
    // The last box is still the refusal of the long text, because the second OK went through
    // without one.
    EXPECT_TRUE(lastText().contains("255"));
}

TEST_F(Frames, OverviewLinkAndAProjectThatGoes)
{
    todo("Obecné", false);
    TFRA_TODOs frame;
    frame.SetProjectDB(db.get());
    EXPECT_FALSE(frame.FullListShown());
    EXPECT_EQ(frame.LAB_ChangeView->property("linkText").toString(), "Zobrazit celý TODO list ...");
    // Raises the link's signal as a mouse click would; the test then expects the other label to
    // carry the opposite offer.
    frame.LAB_ChangeView1->linkActivated("#");
    EXPECT_TRUE(frame.FullListShown());
    EXPECT_EQ(frame.LAB_ChangeView->property("linkText").toString(), QStringLiteral("Zobrazit pouze přehled ..."));
    // The database goes while the frame still exists. The frame has to notice it, drop its rows
    // and its pointer, and switch adding off.
    db.reset();
    EXPECT_EQ(frame.RowCount(), 0);
    EXPECT_FALSE(frame.Act_Add->isEnabled());
    EXPECT_EQ(frame.ProjectDB(), nullptr);
}

} // namespace
