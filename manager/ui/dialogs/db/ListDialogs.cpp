/*
 * Runs three modal dialogs that edit a row, or a note, passed in by reference. Each Execute fills
 * the fields from it, runs exec() and reads the fields back after "OK". The accept() overrides
 * stand between the button and closing: when a check fails they return without calling the base,
 * so the dialog stays open with the user's text. One dialog object can serve many calls, which is
 * why Execute sets the title, the size or panel and the field contents anew each time.
 */
#include "manager/ui/dialogs/db/ListDialogs.h"

#include "manager/core/db/ZamborDB.h"
#include "manager/ui/dialogs/db/CollItemEdit.h"
#include "manager/ui/dialogs/db/FormsCommon.h"
#include "platform/locale/CzechFormats.h"
#include "shared/dialogs/Msgdlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QPlainTextEdit *memo(QWidget *parent, const char *name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

QLabel *label(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The progress-note panel below the main fields.
QWidget *progressPanel(QWidget *parent, QPlainTextEdit **note)
{
    // The memo is a child of the panel, so hiding the panel hides both; note hands the memo back
    // to the dialog, which fills and reads it directly.
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("Panel_ProgressNote"));
    auto *l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Popis průběhu realizace:"), panel));
    *note = memo(panel, "Memo_ProgressNote");
    l->addWidget(*note);
    return panel;
}

} // namespace

// --- to-do ---------------------------------------------------------------------------

TDlg_Todo_Edit::TDlg_Todo_Edit(TDM_ZamborDB *zamborDB, QWidget *parent) : QDialog(parent), db_(zamborDB)
{
    setObjectName(QStringLiteral("Dlg_Todo_Edit"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    LAB_Creator = label(this, "LAB_Creator");
    CBX_Category = EditableCombo(this, "CBX_Category", kDbNameLength);
    CBX_Desc = EditableCombo(this, "CBX_Desc", kDbTextLength);
    Memo_Desc = memo(this, "Memo_Desc");
    form->addRow(QStringLiteral("Zadal:"), LAB_Creator);
    form->addRow(QStringLiteral("Kategorie:"), CBX_Category);
    form->addRow(QStringLiteral("Popis:"), CBX_Desc);
    form->addRow(QString(), Memo_Desc);
    layout->addLayout(form);
    Panel_ProgressNote = progressPanel(this, &Memo_ProgressNote);
    layout->addWidget(Panel_ProgressNote);
    AddOkCancel(this, layout);
    // The descriptions on offer depend on the category, so they are loaded again whenever the user
    // leaves that box.
    OnComboLeft(CBX_Category, this,
            [this] { FillTodoDescriptions(db_, CBX_Desc, ApplyComboSelection(CBX_Category)); });
    // CBX_Desc is just a source of ready texts: a pick replaces the whole memo, and Execute reads
    // the description from the memo, not from this box. activated comes from the user's choice, so
    // filling the box by code leaves the memo alone.
    connect(CBX_Desc, &QComboBox::activated, this, [this] { SetMemoText(Memo_Desc, ApplyComboSelection(CBX_Desc)); });
}

bool TDlg_Todo_Edit::Execute(TTodoRow &row, const QString &partName, bool showProgress, const QString &caption,
                             const QStringList &partCaptions)
{
    Panel_ProgressNote->setVisible(showProgress);
    // Keeps a width the user has enlarged but goes no lower than 450: 600 stays 600, 300 becomes
    // 450. The height is set on every call, since it depends on whether the progress panel is
    // shown.
    resize(width() > 0 ? std::max(width(), 450) : 450, showProgress ? 450 : 315);
    setWindowTitle(caption);
    LAB_Creator->setText(row.creator);
    {
        const QSignalBlocker block(CBX_Category);
        CBX_Category->clear();
        if (!partName.isEmpty()) {
            // The caller's row changes here, before exec(), and so does an empty category below. A
            // cancelled dialog can therefore leave row.category altered; callers should pass a
            // copy they can drop.
            row.category = TodoPartCategory(partName);
            CBX_Category->setEnabled(false);
        } else {
            CBX_Category->setEnabled(true);
            QStringList parts;
            for (const QString &p : partCaptions)
                parts << TodoPartCategory(p);
            CBX_Category->addItems(TodoCategoryChoices(db_, parts));
            if (row.category.isEmpty())
                row.category = kDefaultTodoCategory;
        }
        // addItems has selected the first choice; without this reset and the next line the box
        // would show that choice instead of the row's category.
        CBX_Category->setCurrentIndex(-1);
        CBX_Category->setEditText(row.category);
    }
    // The picker starts empty because the row's own description goes to the memo.
    CBX_Desc->setEditText(QString());
    SetMemoText(Memo_Desc, row.description);
    SetMemoText(Memo_ProgressNote, row.progressNote);
    FillTodoDescriptions(db_, CBX_Desc, row.category);
    if (exec() != QDialog::Accepted)
        return false;
    row.category = ApplyComboSelection(CBX_Category).trimmed();
    row.description = MemoText(Memo_Desc);
    // With the panel hidden the row keeps the progress note it came with.
    if (showProgress)
        row.progressNote = MemoText(Memo_ProgressNote);
    return true;
}

void TDlg_Todo_Edit::accept()
{
    // The first failing check stops the chain, so the user gets one error at a time. The note is
    // checked only while its panel is visible, because the user could not correct a hidden one.
    if (!CheckTodoFields(CBX_Category, Memo_Desc, kDbTextLength)
        || (Panel_ProgressNote->isVisible()
            && !CheckMemoLength(Memo_ProgressNote, kDbTextLength, QStringLiteral("Popis průběhu realizace"))))
        return;
    QDialog::accept();
}

void TDlg_Todo_Edit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FocusTodoFields(CBX_Category, Memo_Desc);
}

// --- material ------------------------------------------------------------------------

TDlg_Material_Edit::TDlg_Material_Edit(TDM_ZamborDB *zamborDB, QWidget *parent) : QDialog(parent), db_(zamborDB)
{
    setObjectName(QStringLiteral("Dlg_Material_Edit"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    LAB_Creator = label(this, "LAB_Creator");
    CBX_MaterialGroup = EditableCombo(this, "CBX_MaterialGroup", kDbNameLength);
    CBX_MaterialName = EditableCombo(this, "CBX_MaterialName", kDbTextLength);
    Edit_ItemsCount = new QLineEdit(this);
    Edit_ItemsCount->setObjectName(QStringLiteral("Edit_ItemsCount"));
    form->addRow(QStringLiteral("Zadal:"), LAB_Creator);
    form->addRow(QStringLiteral("Skupina:"), CBX_MaterialGroup);
    form->addRow(QStringLiteral("Název:"), CBX_MaterialName);
    form->addRow(QStringLiteral("Počet:"), Edit_ItemsCount);
    layout->addLayout(form);
    Panel_ProgressNote = progressPanel(this, &Memo_ProgressNote);
    layout->addWidget(Panel_ProgressNote);
    layout->addStretch();
    AddOkCancel(this, layout);
    OnComboLeft(CBX_MaterialGroup, this,
            [this] { FillMaterialNames(db_, CBX_MaterialName, ApplyComboSelection(CBX_MaterialGroup)); });
}

bool TDlg_Material_Edit::Execute(TMaterialRow &row, const QString &caption, bool showProgress)
{
    Panel_ProgressNote->setVisible(showProgress);
    // At least 450 wide, and a larger width set by the user stays; the height follows the progress
    // panel.
    resize(std::max(width(), 450), showProgress ? 400 : 265);
    setWindowTitle(caption);
    LAB_Creator->setText(row.creator);
    FillMaterialGroups(db_, CBX_MaterialGroup);
    CBX_MaterialGroup->setEditText(row.materialGroup);
    CBX_MaterialName->setEditText(row.materialName);
    FillMaterialNames(db_, CBX_MaterialName, row.materialGroup);
    // Shown by the platform's number format and read back by ParseFloat, both here and in
    // accept(), so the two must agree on the decimal separator.
    Edit_ItemsCount->setText(platform::FloatToStr(row.itemsCount));
    SetMemoText(Memo_ProgressNote, row.progressNote);
    if (exec() != QDialog::Accepted)
        return false;
    row.materialGroup = ApplyComboSelection(CBX_MaterialGroup).trimmed();
    row.materialName = ApplyComboSelection(CBX_MaterialName);
    // accept() has already refused text that is not a number, so the fallback to the old count is
    // just a second guard.
    row.itemsCount = platform::ParseFloat(Edit_ItemsCount->text()).value_or(row.itemsCount);
    if (showProgress)
        row.progressNote = MemoText(Memo_ProgressNote);
    return true;
}

void TDlg_Material_Edit::accept()
{
    const auto n = platform::ParseFloat(Edit_ItemsCount->text());
    // Zero is a valid count: "0" passes, "-1" and "abc" are refused. The text is then selected, so
    // the next key typed replaces it.
    if (!n || *n < 0) {
        CzMessageDlg(QStringLiteral("Počet musí být nezáporné číslo."), CzError, CzOk);
        Edit_ItemsCount->setFocus();
        Edit_ItemsCount->selectAll();
        return;
    }
    // Reached when the count is good; a note that is too long keeps the dialog open in the same
    // way.
    if (Panel_ProgressNote->isVisible()
        && !CheckMemoLength(Memo_ProgressNote, kDbTextLength, QStringLiteral("Popis průběhu realizace")))
        return;
    QDialog::accept();
}

void TDlg_Material_Edit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FocusCombo(CBX_MaterialGroup);
}

// --- realisation ---------------------------------------------------------------------

TDlg_TODO_Realize::TDlg_TODO_Realize(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dlg_TODO_Realize"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    LAB_Realizator = label(this, "LAB_Realizator");
    Memo_RealizationNote = memo(this, "Memo_RealizationNote");
    form->addRow(QStringLiteral("Realizoval:"), LAB_Realizator);
    form->addRow(QStringLiteral("Popis realizace:"), Memo_RealizationNote);
    layout->addLayout(form);
    AddOkCancel(this, layout);
    resize(420, 260);
}

bool TDlg_TODO_Realize::Execute(const QString &caption, const QString &realizator, QString &note)
{
    setWindowTitle(caption);
    // The name is for display and is not read back; the caller stores it in the row itself.
    LAB_Realizator->setText(realizator);
    SetMemoText(Memo_RealizationNote, note);
    if (exec() != QDialog::Accepted)
        return false;
    // Written after "OK" alone, so on cancel the caller's note is unchanged.
    note = MemoText(Memo_RealizationNote);
    return true;
}

void TDlg_TODO_Realize::accept()
{
    if (CheckMemoLength(Memo_RealizationNote, kDbTextLength, QStringLiteral("Popis realizace")))
        QDialog::accept();
}
