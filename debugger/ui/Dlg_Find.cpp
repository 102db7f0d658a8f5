/*
 * Searches the active listing window for a text and jumps to labels by double click. The dialog
 * holds no windows itself: it asks the Windows and ActiveWindow callables each time, so it works
 * on the window active at that moment. A search reads the chosen columns row by row and moves the
 * current row to the first match. Showing the dialog reloads the label list, and hiding it emits
 * Hidden so that others can react.
 */
#include "debugger/ui/Dlg_Find.h"

#include "debugger/ui/Frm_DbgWin.h"
#include "debugger/util/NorvikText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvik {

// Non-modal and on top, so the listing can be used while the dialog stays open.
TDlg_Find::TDlg_Find(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Dlg_Find"));
    setWindowTitle(QStringLiteral("Hledání textu ..."));
    setModal(false);
    TextToFind = new QComboBox(this);
    TextToFind->setObjectName(QStringLiteral("TextToFind"));
    TextToFind->setEditable(true);
    // Enter does not add the text to the list by itself; XiButton1Click keeps the history.
    TextToFind->setInsertPolicy(QComboBox::NoInsert);
    auto *where = new QGroupBox(QStringLiteral("Kde hledat ..."), this);
    Find_DoLabels = new QCheckBox(QStringLiteral("Návěští"), where);
    Find_DoInstr = new QCheckBox(QStringLiteral("Instrukce"), where);
    Find_DoParams = new QCheckBox(QStringLiteral("Parametry"), where);
    Find_DoComment = new QCheckBox(QStringLiteral("Komentáře"), where);
    Find_DoLabels->setObjectName(QStringLiteral("Find_DoLabels"));
    Find_DoInstr->setObjectName(QStringLiteral("Find_DoInstr"));
    Find_DoParams->setObjectName(QStringLiteral("Find_DoParams"));
    Find_DoComment->setObjectName(QStringLiteral("Find_DoComment"));
    Find_DoLabels->setChecked(true);
    Find_DoParams->setChecked(true);
    auto *whereLayout = new QVBoxLayout(where);
    for (QCheckBox *b : {Find_DoLabels, Find_DoInstr, Find_DoParams, Find_DoComment})
        whereLayout->addWidget(b);
    auto *jump = new QGroupBox(QStringLiteral("Přímý skok na návěští (dvojklikem)"), this);
    LabelsList = new QListWidget(jump);
    LabelsList->setObjectName(QStringLiteral("LabelsList"));
    auto *jumpLayout = new QVBoxLayout(jump);
    jumpLayout->addWidget(LabelsList);
    FindButton = new QPushButton(QStringLiteral("Hledat"), this);
    FindButton->setProperty("Tag", 1);
    FindButton->setDefault(true);
    NextButton = new QPushButton(QStringLiteral("Další (F3)"), this);
    CloseButton = new QPushButton(QStringLiteral("Zavřít"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FindButton);
    buttons->addWidget(NextButton);
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Hledaný text:"), this));
    layout->addWidget(TextToFind);
    layout->addWidget(where);
    layout->addWidget(jump, 1);
    layout->addLayout(buttons);
    resize(300, 420);

    connect(FindButton, &QPushButton::clicked, this, &TDlg_Find::Find);
    connect(NextButton, &QPushButton::clicked, this, &TDlg_Find::FindNext);
    // The dialog is hidden, not destroyed, so the text, its history and the check boxes are still
    // there at the next showing.
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::hide);
    // Its own Enter and F3.
    auto *find = new QAction(this);
    find->setObjectName(QStringLiteral("Find"));
    // Return on the main keyboard and Enter on the keypad are different keys in Qt, so both are
    // listed.
    find->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Window scope makes the keys work whichever widget of the dialog has the focus.
    find->setShortcutContext(Qt::WindowShortcut);
    connect(find, &QAction::triggered, this, &TDlg_Find::Find);
    addAction(find);
    auto *next = new QAction(this);
    next->setObjectName(QStringLiteral("FindNext"));
    next->setShortcut(QKeySequence(Qt::Key_F3));
    next->setShortcutContext(Qt::WindowShortcut);
    connect(next, &QAction::triggered, this, &TDlg_Find::FindNext);
    addAction(next);
    connect(LabelsList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        // The target row travels with the item, so labels with equal text still lead to their own
        // rows.
        const int row = item->data(Qt::UserRole).toInt();
        if (!Windows)
            return;
        // The active window is used only if it is also in the Windows list. With no active window
        // the pointer is null and the double click does nothing.
        TFrm_DbgWin *active = ActiveWindow ? ActiveWindow() : nullptr;
        for (TFrm_DbgWin *w : Windows())
            if (w == active)
                w->SetCurrentRow(row);
    });
}

void TDlg_Find::SetLabels(const QList<QPair<QString, int>> &labels)
{
    labels_ = labels;
    LabelsList->clear();
    for (const auto &[label, row] : labels) {
        auto *item = new QListWidgetItem(label, LabelsList);
        item->setData(Qt::UserRole, row);
    }
}

// Looks for the text from the first searched row or from the row after the current one, and stops
// at the first hit. Without a hit the current row stays where it was, and the search does not wrap
// round to the start.
void TDlg_Find::XiButton1Click(bool fromStart)
{
    const QString text = TextToFind->currentText();
    // A new text goes to the top of the history. The comparison is exact and minds case, so "abc"
    // and "ABC" are kept as two entries, while a repeated text is not added again.
    if (!text.isEmpty() && TextToFind->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        TextToFind->insertItem(0, text);
        TextToFind->setCurrentIndex(0);
    }
    if (!Windows)
        return;
    // Column numbers of the listing: 1 label, 2 instruction, 3 to 5 parameters, 6 comment. With no
    // box checked the list stays empty and nothing can match.
    QList<int> columns;
    if (Find_DoLabels->isChecked())
        columns << 1;
    if (Find_DoInstr->isChecked())
        columns << 2;
    if (Find_DoParams->isChecked())
        columns << 3 << 4 << 5;
    if (Find_DoComment->isChecked())
        columns << 6;
    TFrm_DbgWin *active = ActiveWindow ? ActiveWindow() : nullptr;
    for (TFrm_DbgWin *w : Windows()) {
        if (w != active)
            continue;
        const int rows = w->CodeView->RowCount();
        // From the start the search begins at row 1, and row 0 is not looked at. With row 7
        // current it continues at 8, so repeating it moves on instead of finding the same row. A
        // negative current row is raised to 0 and also gives 1.
        for (int row = fromStart ? 1 : std::max(w->CurrentRow(), 0) + 1; row < rows; ++row)
            for (int col : std::as_const(columns))
                if (ContainsFrom(1, w->CodeText(col, row), text, false)) {
                    w->SetCurrentRow(row);
                    return;
                }
    }
}

void TDlg_Find::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    TextToFind->setFocus();
    TextToFind->lineEdit()->selectAll();
    // Labels belong to one listing, so they are taken afresh from the active window at each
    // showing. Without an active window the previous list remains.
    if (TFrm_DbgWin *w = ActiveWindow ? ActiveWindow() : nullptr)
        SetLabels(w->Shown().labels);
}

void TDlg_Find::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    emit Hidden();
}

} // namespace norvik
