/*
 * Edits one collection item in a modal dialog, and supplies the combo fillers, field checks and
 * button row such dialogs share. Execute loads the item into the fields, refills the dependent
 * list and runs the dialog; the item is written back after an accepted close, so a cancelled edit
 * leaves it unchanged. The accept overrides validate first and keep the dialog open on bad input,
 * which lets Execute read the fields without checking them again. Leaving the category or group
 * box reloads the suggestions that depend on it. A null database leads to empty suggestion lists,
 * not to an error.
 */
#include "manager/ui/dialogs/db/CollItemEdit.h"

#include "manager/core/db/ProjectLists.h"
#include "manager/core/db/ZamborDB.h"
#include "manager/ui/dialogs/db/FormsCommon.h"
#include "shared/dialogs/Msgdlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the list in three steps: stored categories without those that start with an underscore,
// then extra, then the built-in ones not yet present. Because extra is appended after the filter,
// an underscore entry passed there stays. With stored "A" and "_B" and extra "C", the list starts
// "A", "C". The duplicate test covers just the built-in names and is case-sensitive.
QStringList TodoCategoryChoices(TDM_ZamborDB *db, const QStringList &extra)
{
    QStringList list;
    if (db)
        db->FillDistinctList(QStringLiteral("TB_TODOs_Categories"), QStringLiteral("Category"), true, list);
    list.removeIf([](const QString &c) { return c.startsWith(u'_'); });
    list << extra;
    for (const QString &b : BuiltInTodoCategories()) {
        if (!list.contains(b))
            list << b;
    }
    return list;
}

// Offers the descriptions stored under one category. The list starts empty, so without a database
// the combo is given no suggestions.
void FillTodoDescriptions(TDM_ZamborDB *db, QComboBox *descriptions, const QString &category)
{
    QStringList list;
    if (db)
        db->FillDistinctListWhere(QStringLiteral("TB_TODOs_Categories"), QStringLiteral("Description"), true, list,
                                  QStringLiteral("Category"), category);
    SetComboItems(descriptions, list);
}

void FillMaterialGroups(TDM_ZamborDB *db, QComboBox *groups)
{
    QStringList list;
    if (db)
        db->FillDistinctList(QStringLiteral("TB_Material_Groups"), QStringLiteral("MaterialGroup"), true, list);
    SetComboItems(groups, list);
}

// The material counterpart of FillTodoDescriptions: names are narrowed to the given group, so it
// has to run again whenever the group changes.
void FillMaterialNames(TDM_ZamborDB *db, QComboBox *names, const QString &group)
{
    QStringList list;
    if (db)
        db->FillDistinctListWhere(QStringLiteral("TB_Material_Groups"), QStringLiteral("MaterialName"), true, list,
                                  QStringLiteral("MaterialGroup"), group);
    SetComboItems(names, list);
}

bool CheckTodoFields(QComboBox *category, QPlainTextEdit *description, int length)
{
    // The test uses the trimmed text, so a category of spaces counts as empty. The category is
    // checked first, so at most one of the two checks reports an error per attempt.
    if (ApplyComboSelection(category).trimmed().isEmpty()) {
        CzMessageDlg(QStringLiteral("Zadejte kategorii."), CzError, CzOk);
        category->setFocus();
        return false;
    }
    return CheckMemoLength(description, length, QStringLiteral("Popis"));
}

void FocusTodoFields(QComboBox *category, QPlainTextEdit *description)
{
    if (category->isEnabled()) {
        FocusCombo(category);
    } else {
        description->setFocus();
        description->selectAll();
    }
}

void FocusCombo(QComboBox *combo)
{
    combo->setFocus();
    // The combo must be editable, because lineEdit() returns null for one that is not.
    combo->lineEdit()->selectAll();
}

void AddOkCancel(QDialog *dialog, QBoxLayout *layout)
{
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("Storno"));
    // accept and reject are virtual, so these connections reach a dialog's own override. That is
    // how the checks in the accept methods below run when OK is clicked.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

// --- to-do item -------------------------------------------------------------------

TDlg_CollTodo_Edit::TDlg_CollTodo_Edit(TDM_ZamborDB *zamborDB, QWidget *parent) : QDialog(parent), db_(zamborDB)
{
    setObjectName(QStringLiteral("Dlg_CollTodo_Edit"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    CBX_Category = EditableCombo(this, "CBX_Category", kCollGroupLength);
    CBX_Desc = EditableCombo(this, "CBX_Desc", kCollItemLength);
    Memo_Desc = new QPlainTextEdit(this);
    Memo_Desc->setObjectName(QStringLiteral("Memo_Desc"));
    form->addRow(QStringLiteral("Kategorie:"), CBX_Category);
    form->addRow(QStringLiteral("Popis:"), CBX_Desc);
    form->addRow(QString(), Memo_Desc);
    layout->addLayout(form);
    AddOkCancel(this, layout);
    OnComboLeft(CBX_Category, this, [this] { CategoryLeft(); });
    // CBX_Desc is a source of ready texts, while the memo holds the value that is saved. The
    // activated signal comes from a user's choice and not from setEditText, so preparing the
    // dialog does not overwrite the memo.
    connect(CBX_Desc, &QComboBox::activated, this, [this] { SetMemoText(Memo_Desc, ApplyComboSelection(CBX_Desc)); });
    resize(450, 300);
}

bool TDlg_CollTodo_Edit::Execute(const QString &caption, TCollectionItem &item)
{
    setWindowTitle(caption);
    {
        // Signals stay blocked while the list is rebuilt, so half-filled states reach no listener;
        // CategoryLeft is called by hand below instead.
        const QSignalBlocker block(CBX_Category);
        CBX_Category->clear();
        CBX_Category->addItems(TodoCategoryChoices(db_));
        // Adding items to an empty combo selects the first one. Clearing the index leaves the edit
        // text unattached to any entry before the item's own category goes in.
        CBX_Category->setCurrentIndex(-1);
        CBX_Category->setEditText(item.itemGrp.isEmpty() ? kDefaultTodoCategory : item.itemGrp);
    }
    CBX_Desc->setEditText(QString());
    SetMemoText(Memo_Desc, item.itemName);
    // Has to come after the category text is set, because the descriptions are looked up by it.
    CategoryLeft();
    if (exec() != QDialog::Accepted)
        return false;
    item.itemGrp = ApplyComboSelection(CBX_Category).trimmed();
    item.itemName = MemoText(Memo_Desc);
    return true;
}

void TDlg_CollTodo_Edit::CategoryLeft()
{
    FillTodoDescriptions(db_, CBX_Desc, ApplyComboSelection(CBX_Category));
}

void TDlg_CollTodo_Edit::accept()
{
    if (CheckTodoFields(CBX_Category, Memo_Desc, kCollItemLength))
        QDialog::accept();
}

void TDlg_CollTodo_Edit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FocusTodoFields(CBX_Category, Memo_Desc);
}

// --- material item ----------------------------------------------------------------

TDlg_CollMaterial_Edit::TDlg_CollMaterial_Edit(TDM_ZamborDB *zamborDB, QWidget *parent)
    : QDialog(parent), db_(zamborDB)
{
    setObjectName(QStringLiteral("Dlg_CollMaterial_Edit"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    CBX_MaterialGroup = EditableCombo(this, "CBX_MaterialGroup", kCollGroupLength);
    CBX_MaterialName = EditableCombo(this, "CBX_MaterialName", kCollItemLength);
    Edit_ItemsCount = new QLineEdit(this);
    Edit_ItemsCount->setObjectName(QStringLiteral("Edit_ItemsCount"));
    form->addRow(QStringLiteral("Skupina:"), CBX_MaterialGroup);
    form->addRow(QStringLiteral("Název:"), CBX_MaterialName);
    form->addRow(QStringLiteral("Počet:"), Edit_ItemsCount);
    layout->addLayout(form);
    AddOkCancel(this, layout);
    OnComboLeft(CBX_MaterialGroup, this, [this] { GroupLeft(); });
    resize(450, 180);
}

bool TDlg_CollMaterial_Edit::Execute(const QString &caption, TCollectionItem &item)
{
    setWindowTitle(caption);
    FillMaterialGroups(db_, CBX_MaterialGroup);
    CBX_MaterialGroup->setEditText(item.itemGrp);
    CBX_MaterialName->setEditText(item.itemName);
    Edit_ItemsCount->setText(QString::number(item.itemCnt));
    // The group must already be in its box here, since the names offered are those of that group.
    GroupLeft();
    if (exec() != QDialog::Accepted)
        return false;
    item.itemGrp = ApplyComboSelection(CBX_MaterialGroup).trimmed();
    item.itemName = ApplyComboSelection(CBX_MaterialName);
    // No check of the conversion is needed: accept has already parsed the same trimmed text before
    // the dialog could close with OK.
    item.itemCnt = Edit_ItemsCount->text().trimmed().toInt();
    return true;
}

void TDlg_CollMaterial_Edit::GroupLeft()
{
    FillMaterialNames(db_, CBX_MaterialName, ApplyComboSelection(CBX_MaterialGroup));
}

void TDlg_CollMaterial_Edit::accept()
{
    bool ok = false;
    const int n = Edit_ItemsCount->text().trimmed().toInt(&ok);
    // toInt reports failure for empty text, for "2.5" and for numbers too large for an int, while
    // "-1" parses and is caught by the second test. " 3 " passes because of the trim, and 0 is
    // allowed.
    if (!ok || n < 0) {
        CzMessageDlg(QStringLiteral("Počet musí být celé nezáporné číslo."), CzError, CzOk);
        Edit_ItemsCount->setFocus();
        Edit_ItemsCount->selectAll();
        // Returning without calling QDialog::accept keeps the dialog open, so exec in Execute goes
        // on waiting.
        return;
    }
    QDialog::accept();
}

void TDlg_CollMaterial_Edit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FocusCombo(CBX_MaterialGroup);
}
