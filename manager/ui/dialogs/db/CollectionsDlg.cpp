/*
 * Manages named collections of to-do and material items, and doubles as a picker that hands chosen
 * items to a caller. Both modes share one window: the mode is set and the server connected before
 * the dialog runs, and showing it loads the collections. Data flows one way, from the store to the
 * collection grid, then through the two filters to the content grid; after each change to the
 * store the lists are read again, not patched. Content rows match the cached item list by
 * position, while ticks are kept by item id. A filling flag silences the grid and filter handlers
 * while the code itself changes the widgets.
 */
#include "manager/ui/dialogs/db/CollectionsDlg.h"

#include "manager/ui/dialogs/db/CollItemEdit.h"
#include "shared/dialogs/Msgdlg.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// First entry of both filter boxes. The code recognises it by index 0 and not by its text.
const QString kAll = QStringLiteral("<Vše>");

QTableWidget *grid(QWidget *parent, const char *name, const QStringList &headers)
{
    auto *g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Stops typing into cells; the check boxes in the first column of the content grid can still
    // be toggled, since they depend on the item flags.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QAction *action(QWidget *owner, const char *name, const QString &caption)
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    owner->addAction(a);
    return a;
}

QToolButton *button(QWidget *parent, QAction *a)
{
    auto *b = new QToolButton(parent);
    // The button takes its text and enabled state from the action and triggers it on a click, so
    // the refresh methods need to enable or disable just the actions.
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QString kindText(const QString &table)
{
    if (table == kCollTodoTable)
        return QStringLiteral("TODO");
    if (table == kCollMaterialTable)
        return QStringLiteral("Materiál");
    // An unknown table name is shown as it is, so the row still says where it belongs.
    return table;
}

} // namespace

TDlg_CollectionsDB::TDlg_CollectionsDB(TDM_ZamborDB *zamborDB, QWidget *parent)
    : QDialog(parent),
      zamborDB_(zamborDB),
      todoEdit_(new TDlg_CollTodo_Edit(zamborDB, this)),
      materialEdit_(new TDlg_CollMaterial_Edit(zamborDB, this))
{
    setObjectName(QStringLiteral("Dlg_CollectionsDB"));
    setWindowTitle(QStringLiteral("Správce sestav"));
    Menu_Coll_Add = action(this, "Menu_Coll_Add", QStringLiteral("Přidat"));
    Menu_Coll_Edit = action(this, "Menu_Coll_Edit", QStringLiteral("Editovat"));
    Menu_Coll_Remove = action(this, "Menu_Coll_Remove", QStringLiteral("Odebrat"));
    Menu_Content_AddTODO = action(this, "Menu_Content_AddTODO", QStringLiteral("Přidat TODO"));
    Menu_Content_AddMaterial = action(this, "Menu_Content_AddMaterial", QStringLiteral("Přidat materiál"));
    Menu_Content_Edit = action(this, "Menu_Content_Edit", QStringLiteral("Editovat"));
    Menu_Content_Remove = action(this, "Menu_Content_Remove", QStringLiteral("Odebrat"));

    CollectionsListGrid = grid(this, "CollectionsListGrid", {QStringLiteral("Název sestavy")});
    ContentGrid = grid(this, "ContentGrid",
                       {QStringLiteral("Vybrat"), QStringLiteral("Zařazení"), QStringLiteral("Skupina"),
                        QStringLiteral("Popis"), QStringLiteral("Počet")});
    Memo_Item = new QPlainTextEdit(this);
    Memo_Item->setObjectName(QStringLiteral("Memo_Item"));
    Memo_Item->setReadOnly(true);
    CBX_FilterTableName = new QComboBox(this);
    CBX_FilterTableName->setObjectName(QStringLiteral("CBX_FilterTableName"));
    // The order is fixed by RefreshContent, which reads index 1 as to-do and index 2 as material.
    CBX_FilterTableName->addItems({kAll, QStringLiteral("TODO"), QStringLiteral("Materiál")});
    CBX_FilterGroup = new QComboBox(this);
    CBX_FilterGroup->setObjectName(QStringLiteral("CBX_FilterGroup"));
    CBX_FilterGroup->addItem(kAll);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *collButtons = new QHBoxLayout;
    for (QAction *a : {Menu_Coll_Add, Menu_Coll_Edit, Menu_Coll_Remove})
        collButtons->addWidget(button(left, a));
    collButtons->addStretch();
    leftLayout->addLayout(collButtons);
    leftLayout->addWidget(CollectionsListGrid);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Zařazení:"), right));
    filters->addWidget(CBX_FilterTableName);
    filters->addWidget(new QLabel(QStringLiteral("Skupina:"), right));
    filters->addWidget(CBX_FilterGroup, 1);
    for (QAction *a : {Menu_Content_AddTODO, Menu_Content_AddMaterial, Menu_Content_Edit, Menu_Content_Remove})
        filters->addWidget(button(right, a));
    rightLayout->addLayout(filters);
    rightLayout->addWidget(ContentGrid, 3);
    rightLayout->addWidget(Memo_Item, 1);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 3);

    Panel_Manage = new QWidget(this);
    Panel_Manage->setObjectName(QStringLiteral("Panel_Manage"));
    auto *manage = new QHBoxLayout(Panel_Manage);
    manage->addStretch();
    auto *close = new QPushButton(QStringLiteral("Zavřít"), Panel_Manage);
    close->setObjectName(QStringLiteral("Zavrit"));
    manage->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    Panel_Select = new QWidget(this);
    Panel_Select->setObjectName(QStringLiteral("Panel_Select"));
    auto *select = new QHBoxLayout(Panel_Select);
    select->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), Panel_Select);
    ok->setObjectName(QStringLiteral("OK"));
    auto *cancel = new QPushButton(QStringLiteral("Storno"), Panel_Select);
    cancel->setObjectName(QStringLiteral("Storno"));
    select->addWidget(ok);
    select->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(Panel_Manage);
    layout->addWidget(Panel_Select);

    connect(Menu_Coll_Add, &QAction::triggered, this, [this] { addCollection(); });
    connect(Menu_Coll_Edit, &QAction::triggered, this, [this] { editCollection(); });
    connect(Menu_Coll_Remove, &QAction::triggered, this, [this] { removeCollection(); });
    connect(Menu_Content_AddTODO, &QAction::triggered, this, [this] { addItem(true); });
    connect(Menu_Content_AddMaterial, &QAction::triggered, this, [this] { addItem(false); });
    connect(Menu_Content_Edit, &QAction::triggered, this, [this] { editItem(); });
    connect(Menu_Content_Remove, &QAction::triggered, this, [this] { removeItem(); });
    // Fires for a click and for setCurrentCell alike. The flag holds it back while
    // RefreshCollections fills the grid, because that method reloads the content itself once at
    // the end.
    connect(CollectionsListGrid, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling_)
            RefreshContent();
    });
    connect(CollectionsListGrid, &QTableWidget::cellDoubleClicked, this, [this] {
        // A double click bypasses the action, so its enabled state has to be tested here.
        if (Menu_Coll_Edit->isEnabled())
            editCollection();
    });
    connect(ContentGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        // Column 0 holds the check box, where a quick double click is meant for the tick and must
        // not open the editor.
        if (column != 0 && Menu_Content_Edit->isEnabled())
            editItem();
    });
    connect(ContentGrid, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The row can be -1 when nothing is current, and during a refill the grid and shown_ can
        // differ in length, hence both bounds.
        Memo_Item->setPlainText(row >= 0 && row < shown_.size() ? shown_[row].itemName : QString());
    });
    connect(ContentGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // itemChanged also fires for cells set by code, so just a change of the tick column
        // outside a refill is recorded.
        if (filling_ || item->column() != 0 || item->row() >= shown_.size())
            return;
        // Keyed by the item's id. An item without an entry counts as chosen, which matches the
        // initially ticked boxes.
        chosen_[shown_[item->row()].idx] = item->checkState() == Qt::Checked;
    });
    connect(CBX_FilterTableName, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            RefreshContent();
    });
    connect(CBX_FilterGroup, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            RefreshContent();
    });
    resize(820, 480);
    // Comes last because setMode touches both panels and the content grid, which must exist by
    // then.
    setMode(false);
}

TDlg_CollectionsDB::~TDlg_CollectionsDB() = default;

void TDlg_CollectionsDB::SetSettings(const TCollectionsSettings &settings)
{
    settings_ = settings;
    // Drops the current connection, so the next ConnectServer opens one with the new settings.
    store_.reset();
}

bool TDlg_CollectionsDB::ConnectServer()
{
    if (store_ && store_->Connected())
        return true;
    // Settings given through SetSettings win; without them they are read anew for each new
    // connection attempt.
    const TCollectionsSettings settings = settings_ ? *settings_ : ReadCollectionsSettings();
    store_ = std::make_unique<TCollectionsStore>(settings);
    QString error;
    if (store_->Connect(&error))
        return true;
    // A store that failed to connect is not kept, so guarded sees a null pointer and reports the
    // missing connection.
    store_.reset();
    CzMessageDlg(QStringLiteral("Při pokusu o připojení k SQL serveru: \"%1\" došlo k chybě, proces nemůže "
                                "pokračovat.")
                     .arg(settings.displayName()),
                 CzError, CzOk);
    return false;
}

void TDlg_CollectionsDB::setMode(bool select)
{
    selectMode_ = select;
    Panel_Manage->setVisible(!select);
    Panel_Select->setVisible(select);
    // The tick column has a meaning just when picking, so it is hidden while managing. The ticks
    // exist in both modes.
    ContentGrid->setColumnHidden(0, !select);
}

void TDlg_CollectionsDB::ShowManage()
{
    setMode(false);
    if (ConnectServer())
        exec();
}

bool TDlg_CollectionsDB::ShowSelect()
{
    setMode(true);
    if (!ConnectServer())
        return false;
    // The picked items stay readable after the dialog closes, because shown_ and chosen_ keep
    // their contents until the next refresh.
    return exec() == QDialog::Accepted;
}

// Works on the rows that pass the current filters, so items filtered out are not returned even
// though nobody unticked them. With the filter on material, five rows shown and one unticked, the
// result is four items and no to-dos.
QList<TCollectionItem> TDlg_CollectionsDB::SelectedItems() const
{
    QList<TCollectionItem> items;
    for (const TCollectionItem &it : shown_) {
        if (chosen_.value(it.idx, true))
            items << it;
    }
    return items;
}

void TDlg_CollectionsDB::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reloads the collections at every show, which also ticks the items again through
    // RefreshContent. The connection must be made before exec, as both Show methods do.
    RefreshCollections();
}

QString TDlg_CollectionsDB::CurrentCollection() const
{
    const QTableWidgetItem *it = CollectionsListGrid->item(CollectionsListGrid->currentRow(), 0);
    // With no current row the index is -1 and item() returns null, so an empty string stands for
    // "no collection". The callers rely on that.
    return it ? it->text() : QString();
}

// Expects a filled grid, since item(r, 0) is used without a null test. The match is exact and
// case-sensitive; if no row matches, the current row stays. Moving to another row reloads the
// content through currentCellChanged.
void TDlg_CollectionsDB::SetCurrentCollection(const QString &name)
{
    for (int r = 0; r < CollectionsListGrid->rowCount(); ++r) {
        if (CollectionsListGrid->item(r, 0)->text() == name) {
            CollectionsListGrid->setCurrentCell(r, 0);
            return;
        }
    }
}

// Runs one piece of store work and turns EDbError into a message box and a false result. The null
// test comes first, so the lambdas passed in can use store_ directly. Other exception types pass
// through to the caller.
bool TDlg_CollectionsDB::guarded(const std::function<void()> &action)
{
    try {
        if (!store_)
            throw EDbError(QStringLiteral("Databáze sestav není připojena."));
        action();
        return true;
    } catch (const EDbError &e) {
        CzMessageDlg(e.message(), CzError, CzOk);
        return false;
    }
}

void TDlg_CollectionsDB::RefreshCollections()
{
    const QString current = CurrentCollection();
    QStringList names;
    // On failure names stays empty, so the grid is cleared and the actions that need a collection
    // are disabled.
    guarded([&] { names = store_->CollectionNames(); });
    filling_ = true;
    CollectionsListGrid->setRowCount(int(names.size()));
    // Keeps the current collection by name, else takes the first row, or -1 for an empty list. If
    // "B" was current and the names are now "A" and "C", row 0 is selected; if they are "A", "B"
    // and "C", row 1.
    int keep = names.isEmpty() ? -1 : 0;
    for (int r = 0; r < names.size(); ++r) {
        CollectionsListGrid->setItem(r, 0, new QTableWidgetItem(names[r]));
        if (names[r] == current)
            keep = r;
    }
    CollectionsListGrid->setCurrentCell(keep, 0);
    filling_ = false;
    Menu_Coll_Edit->setEnabled(!names.isEmpty());
    Menu_Coll_Remove->setEnabled(!names.isEmpty());
    Menu_Content_AddTODO->setEnabled(!names.isEmpty());
    Menu_Content_AddMaterial->setEnabled(!names.isEmpty());
    RefreshContent();
}

// Rereads the groups and items of the current collection under both filters. The old group, the
// current item's id and the old shown_ must be read before they are replaced. If a store call
// fails, items stays empty and so does the grid.
void TDlg_CollectionsDB::RefreshContent()
{
    const QString collection = CurrentCollection();
    const TCollKind kind = CBX_FilterTableName->currentIndex() == 1   ? TCollKind::Todo
                           : CBX_FilterTableName->currentIndex() == 2 ? TCollKind::Material
                                                                      : TCollKind::All;
    // Index 0 is the entry for everything, so it maps to an empty group name, as does a box with
    // no selection.
    const QString previousGroup = CBX_FilterGroup->currentIndex() > 0 ? CBX_FilterGroup->currentText() : QString();
    QStringList groups;
    QList<TCollectionItem> items;
    filling_ = true;
    if (!collection.isEmpty()) {
        guarded([&] {
            groups = store_->Groups(collection, kind);
            // A group that does not occur in the newly chosen collection or kind is dropped, so a
            // stale filter does not hide the content.
            const QString group = groups.contains(previousGroup) ? previousGroup : QString();
            items = store_->Items(collection, kind, group);
        });
    }
    CBX_FilterGroup->clear();
    CBX_FilterGroup->addItem(kAll);
    CBX_FilterGroup->addItems(groups);
    const int g = int(groups.indexOf(previousGroup));
    // The offset of one is for the leading entry for everything. With groups "X" and "Y" and "Y"
    // chosen before, g is 1 and index 2 is selected.
    CBX_FilterGroup->setCurrentIndex(previousGroup.isEmpty() || g < 0 ? 0 : g + 1);

    // Remembers the item by id, since its row can change after an edit or another filter. It must
    // precede the assignment to shown_, because the grid's row still refers to the old list.
    const qint64 currentIdx =
        ContentGrid->currentRow() >= 0 && ContentGrid->currentRow() < shown_.size() ? shown_[ContentGrid->currentRow()].idx : 0;
    shown_ = items;
    // Ticks do not survive a reload: changing a filter or an item starts again with everything
    // chosen.
    chosen_.clear();
    ContentGrid->setRowCount(int(items.size()));
    int keep = items.isEmpty() ? -1 : 0;
    for (int r = 0; r < items.size(); ++r) {
        const TCollectionItem &it = items[r];
        auto *check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        check->setCheckState(Qt::Checked);
        // setItem emits itemChanged, and filling_ keeps the handler from recording these initial
        // ticks as choices of the user.
        ContentGrid->setItem(r, 0, check);
        ContentGrid->setItem(r, 1, new QTableWidgetItem(kindText(it.tableName)));
        ContentGrid->setItem(r, 2, new QTableWidgetItem(it.itemGrp));
        ContentGrid->setItem(r, 3, new QTableWidgetItem(it.itemName));
        // A count applies to materials, so the cell stays blank for a to-do.
        ContentGrid->setItem(r, 4, new QTableWidgetItem(it.isTodo() ? QString() : QString::number(it.itemCnt)));
        if (it.idx == currentIdx)
            keep = r;
    }
    filling_ = false;
    // Column 1 is used because column 0 is hidden while managing.
    ContentGrid->setCurrentCell(keep, 1);
    // Set directly because the signal does not fire when the current cell stays the same, for
    // example after editing the text of the row that was already current.
    Memo_Item->setPlainText(keep >= 0 ? items[keep].itemName : QString());
    Menu_Content_Edit->setEnabled(!items.isEmpty());
    Menu_Content_Remove->setEnabled(!items.isEmpty());
}

// Returns true when the name was refused, after telling the user why, so callers can stop right
// away. Ok is the one result that shows no message.
bool TDlg_CollectionsDB::nameRefused(TCollectionsStore::TNameResult result, const QString &name)
{
    switch (result) {
    case TCollectionsStore::TNameResult::Ok:
        return false;
    case TCollectionsStore::TNameResult::Exists:
        CzMessageDlg(QStringLiteral("Sestava: \"%1\" již existuje.").arg(name), CzError, CzOk);
        break;
    case TCollectionsStore::TNameResult::Empty:
        CzMessageDlg(QStringLiteral("Název sestavy nesmí být prázdný."), CzError, CzOk);
        break;
    case TCollectionsStore::TNameResult::TooLong:
        CzMessageDlg(QStringLiteral("Název sestavy může mít nejvýše %1 znaků.").arg(kCollNameLength), CzError, CzOk);
        break;
    }
    return true;
}

void TDlg_CollectionsDB::addCollection()
{
    QString name;
    if (!CzInputQuery(QStringLiteral("Nová sestava ..."), QStringLiteral("Zadejte název nové sestavy:"), name))
        return;
    TCollectionsStore::TNameResult result{};
    // guarded is evaluated first, so nameRefused judges the result just after a store call that
    // completed.
    if (!guarded([&] { result = store_->AddCollection(name); }) || nameRefused(result, name))
        return;
    RefreshCollections();
    // RefreshCollections keeps the collection that was current before, so the new one has to be
    // selected separately.
    SetCurrentCollection(name.trimmed());
}

void TDlg_CollectionsDB::editCollection()
{
    const QString old = CurrentCollection();
    if (old.isEmpty())
        return;
    // The input box starts with the old name, while old is kept for the store call.
    QString name = old;
    if (!CzInputQuery(QStringLiteral("Editace sestavy ..."), QStringLiteral("Zadejte nový název sestavy:"), name))
        return;
    TCollectionsStore::TNameResult result{};
    if (!guarded([&] { result = store_->RenameCollection(old, name); }) || nameRefused(result, name))
        return;
    filling_ = true;
    // With no current row, RefreshCollections has no old name to look for and starts from the
    // first row; the renamed collection is selected afterwards. The flag prevents a reload of the
    // content for the empty selection in between.
    CollectionsListGrid->setCurrentCell(-1, 0);
    filling_ = false;
    RefreshCollections();
    SetCurrentCollection(name.trimmed());
}

void TDlg_CollectionsDB::removeCollection()
{
    const QString name = CurrentCollection();
    if (name.isEmpty())
        return;
    if (CzMessageDlg(QStringLiteral("Sestava: \"%1\" bude nenávratně smazána!\r\nOpravdu si přejete smazat sestavu ?")
                         .arg(name),
                     CzWarning, CzYesNo)
        != CzMrYes)
        return;
    guarded([&] { store_->RemoveCollection(name); });
    // Runs whether or not the removal worked. A removed collection gives way to the first row,
    // while one that could not be removed stays current if it is still listed.
    RefreshCollections();
}

// Returns a copy, so the edit dialogs can change it without touching shown_. It is empty when no
// row is current or the row lies outside the list.
std::optional<TCollectionItem> TDlg_CollectionsDB::currentItem() const
{
    const int row = ContentGrid->currentRow();
    if (row < 0 || row >= shown_.size())
        return std::nullopt;
    return shown_[row];
}

void TDlg_CollectionsDB::addItem(bool todo)
{
    const QString collection = CurrentCollection();
    if (collection.isEmpty())
        return;
    TCollectionItem item;
    item.collName = collection;
    item.tableName = todo ? kCollTodoTable : kCollMaterialTable;
    // Start value for the material dialog's count field; the to-do dialog leaves it unchanged.
    item.itemCnt = 1;
    const bool ok = todo ? todoEdit_->Execute(QStringLiteral("Nová TODO položka do sestavy ..."), item)
                         : materialEdit_->Execute(QStringLiteral("Nový materiál do sestavy ..."), item);
    if (!ok)
        return;
    guarded([&] { store_->AddItem(item); });
    // The selection follows the item that was current before, so the new item is not selected
    // unless it is the first in a list that was empty.
    RefreshContent();
}

void TDlg_CollectionsDB::editItem()
{
    auto item = currentItem();
    if (!item)
        return;
    // The kind of the stored item decides the dialog. The dialogs change the group, the name and,
    // for a material, the count, so the copy keeps the idx it was loaded with.
    const bool ok = item->isTodo()
                        ? todoEdit_->Execute(QStringLiteral("Editace TODO položky v sestavě ..."), *item)
                        : materialEdit_->Execute(QStringLiteral("Editace materiálu v sestavě ..."), *item);
    if (!ok)
        return;
    guarded([&] { store_->UpdateItem(*item); });
    RefreshContent();
}

void TDlg_CollectionsDB::removeItem()
{
    const auto item = currentItem();
    if (!item)
        return;
    if (CzMessageDlg(QStringLiteral("Opravdu si přejete smazat vybranou položku ?"), CzWarning, CzYesNo) != CzMrYes)
        return;
    guarded([&] { store_->RemoveItem(item->idx); });
    // The removed id is no longer found among the reloaded items, so the selection moves to the
    // first row, or to none when the list is empty.
    RefreshContent();
}
