/*
 * Shows the session's watch model in a two-column grid and turns mouse, key and menu input into
 * changes of that model. The model holds the rows; the grid holds only their texts, so a change
 * goes to the model first and fillRows then writes the names again. Values come from the memory
 * image through refreshRows, which handles just the rows scrolled into view and also serves the
 * poll when it asks for word indexes. Grid row 0 is the header, so data row r stands in grid row r
 * + 1 throughout.
 */
#include "debugger/ui/Frm_Watch.h"

#include "debugger/listing/ShownRows.h"
#include "debugger/plc/NorvikSession.h"
#include "debugger/ui/Dlg_AddNewVarToWatch.h"
#include "debugger/ui/EmiStringGrid.h"
#include "shared/dialogs/Msgdlg.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace norvik {

TFrm_Watch::TFrm_Watch(TNorvikSession &session, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), session_(session)
{
    setObjectName(QStringLiteral("Frm_Watch"));
    setWindowTitle(QStringLiteral("Sledování proměnných"));
    resize(261, 220);

    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setToolTip(QStringLiteral("Přidat nový seznam"));
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    SpeedButton2->setAutoRaise(true);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Odstanit aktuální seznam"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setEnabled(false);
    WatchLists = new QComboBox(this);
    WatchLists->setObjectName(QStringLiteral("WatchLists"));
    WatchLists->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    WatchView = new TEmiStringGrid(this);
    WatchView->setObjectName(QStringLiteral("WatchView"));
    WatchView->SetFixedCols(0);
    WatchView->SetFixedRows(1);
    WatchView->SetColCount(2);
    WatchView->SetRowCount(2);
    WatchView->SetColTitles({QStringLiteral("Hodnota"), QStringLiteral("Název proměnné")});
    WatchView->setColumnWidth(0, 60);
    WatchView->setColumnWidth(1, 193);
    WatchView->setSelectionMode(QAbstractItemView::SingleSelection);
    WatchView->setSelectionBehavior(QAbstractItemView::SelectRows);
    WatchView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    WatchView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    WatchView->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    WatchView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    WatchView->setMouseTracking(true);
    WatchView->SetCellLines(true);
    // The view's own drag and drop stays off because eventFilter moves the rows itself. Mouse and
    // tooltip events reach the viewport and key presses reach the grid, hence the two filters.
    WatchView->setDragEnabled(false);
    WatchView->viewport()->installEventFilter(this);
    WatchView->installEventFilter(this);
    WatchView->setContextMenuPolicy(Qt::CustomContextMenu);
    WatchView->OnGetCellColor = [this](TEmiStringGrid *grid, int row, TCanvasFont &font, QBrush &brush, bool &,
                                       TCellAlignment &, TGridDrawState, int col) {
        // Colours only the value column, and only rows the list really has; the header and spare
        // grid rows keep their look. The look depends on the value's text and on whether the row
        // has a key.
        if (col != 0 || row < 1 || row > model().List().Size())
            return;
        const TValueLook look = ValueTextLook(grid->Cells(0, row), !model().Row(row - 1).key.isEmpty(), font.color);
        font.color = look.color;
        font.font.setBold(look.bold);
        // A cell whose background differs from the grid colour takes a text colour fitted to that
        // background in place of the look's colour; the bold setting stays.
        if (brush.color() != grid->GridColor())
            font.color = FontColorOnBackground(brush.color());
    };

    auto *top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 2);
    top->addWidget(SpeedButton2);
    top->addWidget(SpeedButton1);
    top->addWidget(WatchLists, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(WatchView, 1);

    Watch_PopUp = new QMenu(this);
    Watch_PopUp->setObjectName(QStringLiteral("Watch_PopUp"));
    AddItem = Watch_PopUp->addAction(QStringLiteral("Přidat novou proměnnou ..."));
    AddItem->setShortcut(QKeySequence(Qt::Key_Insert));
    RemoveItem = Watch_PopUp->addAction(QStringLiteral("Odebrat ze sledovacího okna"));
    RemoveItem->setShortcut(QKeySequence(Qt::Key_Delete));
    GraphSeparator = Watch_PopUp->addSeparator();
    GraphItem = Watch_PopUp->addAction(QStringLiteral("Přidat do grafů"));
    Watch_PopUp->addSeparator();
    ChangeItem = Watch_PopUp->addAction(QStringLiteral("Změnit hodnotu"));
    // Adding the two actions to the window itself lets Insert and Delete work while the pop-up
    // menu is closed, and the context limits them to focus inside this window.
    for (QAction *a : {AddItem, RemoveItem}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }

    connect(SpeedButton2, &QToolButton::clicked, this, &TFrm_Watch::NewListClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrm_Watch::RemoveListClick);
    connect(WatchLists, &QComboBox::activated, this, [this](int) { WatchListsChange(); });
    connect(AddItem, &QAction::triggered, this, &TFrm_Watch::AddVariableExecute);
    connect(RemoveItem, &QAction::triggered, this, &TFrm_Watch::RemoveRowExecute);
    connect(ChangeItem, &QAction::triggered, this, &TFrm_Watch::ChangeValueExecute);
    connect(GraphItem, &QAction::triggered, this, [this] {
        const int row = CurrentRow();
        // AddTrendVariable may be unset, and calling an empty std::function would throw, so it is
        // tested before the call.
        if (row >= 0 && AddTrendVariable && !model().Row(row).key.isEmpty())
            AddTrendVariable(model().Row(row).key, model().Row(row).name);
    });
    connect(WatchView, &QWidget::customContextMenuRequested, this, &TFrm_Watch::popupAt);
    connect(WatchView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const int row = WatchView->GridRow(index) - 1;
        if (row >= 0 && row < model().List().Size() && !model().Row(row).key.isEmpty())
            ChangeValueExecute();
    });
    connect(&session_.Debug(), &TDebugSession::MemoryChanged, this, &TFrm_Watch::Refresh);
    // The session keeps this pointer from here on, and the destructor takes it back. The session
    // must therefore outlive the window.
    session_.Debug().AddIndexSource(this);
    ShowList();
}

TFrm_Watch::~TFrm_Watch() { session_.Debug().RemoveIndexSource(this); }

TWatchModel &TFrm_Watch::model() const { return session_.Watch(); }

int TFrm_Watch::CurrentRow() const
{
    // Grid row 0 gives -1 and a row past the end of the list is refused too, so any result other
    // than -1 is a valid index for model().Row().
    const int row = WatchView->Row() - 1;
    return row >= 0 && row < model().List().Size() ? row : -1;
}

void TFrm_Watch::fillRows()
{
    // Writes the names of all rows but the values of the visible ones only. An empty list leaves
    // just the header row. While the window is hidden refreshRows(nullptr) returns at once, and
    // showEvent fetches the values later.
    const TWatchList &list = model().List();
    WatchView->SetRowCount(1 + list.Size());
    for (int r = 0; r < list.Size(); ++r)
        WatchView->SetCells(1, r + 1, list.Rows()[r].name);
    refreshRows(nullptr);
}

void TFrm_Watch::ShowList()
{
    // Rebuilds the drop-down list from the model with its signals blocked, so that clearing and
    // refilling it tells no listener of a passing selection. The unnamed list cannot be removed,
    // so its button is disabled.
    WatchLists->blockSignals(true);
    WatchLists->clear();
    WatchLists->addItems(model().ListNames());
    WatchLists->setCurrentIndex(int(model().ListNames().indexOf(model().CurrentList())));
    WatchLists->blockSignals(false);
    SpeedButton1->setEnabled(model().CurrentList() != UnnamedWatchList);
    // Values of another list are not the ones shown before.
    for (int r = 1; r < WatchView->RowCount(); ++r)
        WatchView->SetCells(0, r, QString());
    fillRows();
}

void TFrm_Watch::WatchListsChange()
{
    model().ShowList(WatchLists->currentText());
    ShowList();
}

void TFrm_Watch::Add(const QString &key, const QString &name)
{
    if (model().Add(key, name))
        fillRows();
}

void TFrm_Watch::refreshRows(std::set<int> *indexes)
{
    // A hidden window needs no values drawn, but a call with an index set goes on regardless;
    // CollectWordIndexes makes its own visibility test for that reason.
    if (!isVisible() && !indexes)
        return;
    const TWatchList &list = model().List();
    const TMemoryImage &memory = session_.Debug().Memory();
    const bool real = RealValuesShown();
    // Limits the work to grid rows in view. With TopRow 5, four visible rows and 20 list rows, the
    // loop runs over grid rows 5 to 8, which are list rows 4 to 7. An empty list gives last = 0
    // and no pass at all.
    const int first = std::max(1, WatchView->TopRow());
    const int last = std::min(list.Size(), first + WatchView->VisibleRowCount() - 1);
    for (int r = first; r <= last; ++r) {
        const TWatchRow &row = list.Rows()[r - 1];
        // A row without a key names no variable, so its value cell is left as it is.
        if (row.key.isEmpty())
            continue;
        WatchView->SetCells(0, r, WatchValueText(row, memory, model().LimitsOf(row), real, indexes));
    }
}

void TFrm_Watch::Refresh() { refreshRows(nullptr); }

void TFrm_Watch::CollectWordIndexes(std::set<int> &indexes, TPurpose purpose)
{
    (void)purpose;
    if (!isVisible())
        return;
    // Goes through the same loop as drawing, so the indexes gathered belong to exactly the rows
    // whose values are being shown. The value cells are rewritten on the way.
    refreshRows(&indexes);
}

QString TFrm_Watch::ValueHint(int row) const
{
    if (row < 0 || row >= model().List().Size() || model().Row(0).name.isEmpty())
        return {};
    const TWatchRow &r = model().Row(row);
    return WatchValueHint(r, session_.Debug().Memory(), model().LimitsOf(r));
}

void TFrm_Watch::NewListClick()
{
    QString name;
    if (!CzInputQuery(QStringLiteral("Vytvoření nového seznamu proměnných"), QStringLiteral("Zadejte název:"), name))
        return;
    // The view is read again only when the model accepts the name; otherwise the list shown stays.
    if (model().NewList(name))
        ShowList();
}

void TFrm_Watch::RemoveListClick()
{
    if (model().CurrentList() == UnnamedWatchList)
        return;
    // Only an explicit Yes removes the list; closing the question in another way keeps it.
    if (CzMessageDlg(QStringLiteral("Opravdu si přejete aktuální seznam odstranit ?"), CzWarning, CzYesNo) != CzMrYes)
        return;
    model().RemoveCurrentList();
    ShowList();
}

void TFrm_Watch::AddVariableExecute()
{
    const TFrm_ViewLst &listing = session_.ViewLst();
    if (!listing.ArraysPresent()) {
        CzMessageDlg(QStringLiteral("Pro tuto funkci musí být použita nová verze kompiléru PLC.\r\nZkontrolujte, zda "
                                    "používáte nejnovější součásti tohoto programu.\r\nPokud ano, zkompilujte znovu "
                                    "Vaše PLC."),
                     CzError, CzOk);
        return;
    }
    if (!addDialog_)
        return;
    addDialog_->SetTables(listing.SymbolNames(), listing.SymbolKeys(), listing.Arrays());
    // Retry adds the chosen variable and opens the dialog again for the next one, Ok adds it and
    // ends, and any other result ends without adding. The tables are set once, before the first
    // round.
    for (;;) {
        const int result = addDialog_->exec();
        if (result != CzMrOk && result != CzMrRetry)
            return;
        Add(addDialog_->Result().key, addDialog_->Result().name);
        if (result == CzMrOk)
            return;
    }
}

void TFrm_Watch::RemoveRowExecute()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    model().Remove(row);
    // The values belong to grid rows, not to variables, so after a removal the cells below would
    // show a neighbour's value. They are emptied before the names move up.
    for (int r = 1; r < WatchView->RowCount(); ++r)
        WatchView->SetCells(0, r, QString());
    fillRows();
    // Keeps the selection at the same place, or on the new last row. When five rows become four by
    // removing row 4, min(4, 3) + 1 selects grid row 4; when none is left the result is 0, the
    // header row.
    WatchView->SetRow(std::min(row, model().List().Size() - 1) + 1);
}

void TFrm_Watch::ChangeValueExecute()
{
    const int row = CurrentRow();
    if (row < 0 || model().Row(row).key.isEmpty())
        return;
    session_.Changer().ChangeVariable(model().Row(row).key, model().Row(row).name);
}

void TFrm_Watch::MoveCurrentRow(int step)
{
    const int row = CurrentRow();
    // The model decides whether the neighbour exists; if it refuses the swap, the grid is left
    // untouched.
    if (row < 0 || !model().Swap(row, row + step))
        return;
    // fillRows renews only the names and the visible values, so the two value cells are exchanged
    // by hand. Moving data row 2 by +1 exchanges grid rows 3 and 4 and leaves grid row 4 current.
    const QString a = WatchView->Cells(0, row + 1);
    WatchView->SetCells(0, row + 1, WatchView->Cells(0, row + 1 + step));
    WatchView->SetCells(0, row + 1 + step, a);
    fillRows();
    WatchView->SetRow(row + 1 + step);
}

void TFrm_Watch::popupAt(const QPoint &pos)
{
    // A right click on a row makes it current first, because the menu's actions work on
    // CurrentRow. A click on empty space keeps the row that was current.
    const QModelIndex index = WatchView->indexAt(pos);
    if (index.isValid())
        WatchView->SetRow(WatchView->GridRow(index));
    const int row = CurrentRow();
    const QString key = row >= 0 ? model().Row(row).key : QString();
    const bool has = !key.isEmpty();
    // Without a variable in the row only the add action is left in the menu.
    for (QAction *a : {ChangeItem, RemoveItem, GraphItem, GraphSeparator})
        a->setVisible(has);
    // The first letter of the key picks the caption: B gives the binary one, D, T and W the analog
    // one, and other keys the neutral one.
    ChangeItem->setText(key.startsWith(u'B') ? QStringLiteral("Změnit binární hodnotu")
                        : key.startsWith(u'D') || key.startsWith(u'T') || key.startsWith(u'W')
                            ? QStringLiteral("Změnit analagovou hodnotu")
                            : QStringLiteral("Změnit hodnotu"));
    Watch_PopUp->popup(WatchView->viewport()->mapToGlobal(pos));
}

void TFrm_Watch::fitColumns()
{
    // The horizontal scroll bar is off, so the name column takes what the value column leaves. A
    // 254 pixel viewport with a 60 pixel value column gives 254 - 60 - 4 = 190; the lower limit of
    // 10 keeps the width positive in a very narrow window.
    WatchView->setColumnWidth(1, std::max(10, WatchView->viewport()->width() - WatchView->columnWidth(0) - 4));
}

void TFrm_Watch::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitColumns();
    // Refresh does nothing while the window is hidden, so values that changed meanwhile are
    // fetched here.
    Refresh();
    emit VisibilityChanged(true);
}

void TFrm_Watch::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit VisibilityChanged(false);
}

void TFrm_Watch::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

bool TFrm_Watch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == WatchView) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->text() == QLatin1String("+")) {
                MoveCurrentRow(+1);
                return true;
            }
            if (key->text() == QLatin1String("-")) {
                MoveCurrentRow(-1);
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                ChangeValueExecute();
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched != WatchView->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *m = static_cast<QMouseEvent *>(event);
        const QModelIndex index = WatchView->indexAt(m->position().toPoint());
        // Remembers the pressed data row as the start of a possible drag, or -1 when the press was
        // beside the rows. The event goes on to the grid, which still selects the row.
        dragRow_ = index.isValid() ? WatchView->GridRow(index) - 1 : -1;
        dragged_ = false;
        break;
    }
    case QEvent::MouseMove: {
        const auto *m = static_cast<QMouseEvent *>(event);
        if (dragRow_ < 0 || !(m->buttons() & Qt::LeftButton))
            break;
        const QModelIndex index = WatchView->indexAt(m->position().toPoint());
        const int row = index.isValid() ? WatchView->GridRow(index) - 1 : -1;
        // The dragged row swaps with each neighbour on its way to the row
        // the mouse reached.
        while (row >= 0 && row != dragRow_) {
            // Pressing on row 1 and jumping to row 3 swaps 1 with 2 and then 2 with 3, so the rows
            // passed keep their order. The swaps pass false to the model, and the list is saved
            // once when the button is released.
            const int next = dragRow_ + (row > dragRow_ ? 1 : -1);
            if (!model().Swap(dragRow_, next, false))
                break;
            const QString a = WatchView->Cells(0, dragRow_ + 1);
            WatchView->SetCells(0, dragRow_ + 1, WatchView->Cells(0, next + 1));
            WatchView->SetCells(0, next + 1, a);
            dragRow_ = next;
            dragged_ = true;
        }
        if (dragged_) {
            fillRows();
            WatchView->SetRow(dragRow_ + 1);
        }
        // The move is kept from the grid, which would otherwise change its selection while a row
        // is being dragged.
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (dragged_)
            model().Save();
        dragRow_ = -1;
        dragged_ = false;
        break;
    case QEvent::MouseButtonDblClick: {
        const auto *m = static_cast<QMouseEvent *>(event);
        // A double click beside the rows opens the add dialog. On a row the event passes on, and
        // the grid's doubleClicked signal starts the change of the value.
        if (!WatchView->indexAt(m->position().toPoint()).isValid()) {
            AddVariableExecute();
            return true;
        }
        break;
    }
    case QEvent::ToolTip: {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = WatchView->indexAt(help->pos());
        const QString hint = ValueHintsShown() && index.isValid() ? ValueHint(WatchView->GridRow(index) - 1) : QString();
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, WatchView->viewport(), WatchView->visualRect(index));
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace norvik
