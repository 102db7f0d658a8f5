/*
 * Shows a project list as a two-page frame: a short status page and a full page with grid, filter
 * boxes and memos. TFRA_ListBase owns the widgets and the flow, while the to-do and material
 * frames supply the rows, cell texts, dialogs and store calls. What is shown comes from Refresh(),
 * which loads the rows by the filter, rebuilds the model and selects the same record again by its
 * idx. Grid row r and loaded row r must stay the same record, since actions take the row number
 * from the grid. Edits go to the store and come back through the project's listsChanged signal.
 */
#include "manager/ui/dialogs/db/ListFrames.h"

#include "manager/core/db/ZamborDB.h"
#include "manager/ui/dialogs/db/FormsCommon.h"
#include "manager/ui/dialogs/db/ListDialogs.h"
#include "platform/locale/CzechFormats.h"
#include "shared/dialogs/Msgdlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kOverviewLink = QStringLiteral("Zobrazit pouze přehled ...");

QString dateText(const std::optional<QDateTime> &dt)
{
    // A missing or invalid date gives an empty cell, as for an item without a realization date.
    return dt && dt->isValid() ? platform::DateTimeToStr(*dt) : QString();
}

QLabel *link(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::RichText);
    // Keyboard access lets the user tab to the link and open it with Enter. Both links are handled
    // through linkActivated; their "#" target leads nowhere.
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return l;
}

void setLink(QLabel *l, const QString &text)
{
    // The label holds rich text, so the caption is escaped before it goes into the markup. The
    // property keeps the plain caption, which can be read without taking the markup apart.
    l->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()));
    l->setProperty("linkText", text);
}

QPlainTextEdit *readOnlyMemo(QWidget *parent, const char *name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setReadOnly(true);
    return m;
}

QAction *action(QWidget *owner, const char *name, const QString &caption)
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    // Adding the action to the widget as well makes it reachable through the widget's own action
    // list, even without a button.
    owner->addAction(a);
    return a;
}

} // namespace

TFRA_ListBase::TFRA_ListBase(const Names &names, QWidget *parent) : QWidget(parent), names_(names)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(names.title.toHtmlEscaped()), this));
    header->addStretch();
    LAB_ChangeView = link(this, "LAB_ChangeView");
    header->addWidget(LAB_ChangeView);
    layout->addLayout(header);

    // The order in which the pages are added matters: the overview becomes index 0 and the full
    // list index 1, the numbers ShowFullList() and FullListShown() use.
    stack_ = new QStackedWidget(this);
    layout->addWidget(stack_, 1);

    Panel_OnlyBasicInfo = new QWidget(stack_);
    Panel_OnlyBasicInfo->setObjectName(QStringLiteral("Panel_OnlyBasicInfo"));
    auto *overview = new QHBoxLayout(Panel_OnlyBasicInfo);
    IMG_Warning = new QLabel(Panel_OnlyBasicInfo);
    IMG_Warning->setObjectName(QStringLiteral("IMG_Warning"));
    IMG_Warning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    LAB_Status = new QLabel(Panel_OnlyBasicInfo);
    LAB_Status->setObjectName(QString::fromLatin1(names.status));
    LAB_ChangeView1 = link(Panel_OnlyBasicInfo, "LAB_ChangeView1");
    setLink(LAB_ChangeView1, names.fullListLink);
    overview->addWidget(IMG_Warning);
    overview->addWidget(LAB_Status, 1);
    overview->addWidget(LAB_ChangeView1);
    stack_->addWidget(Panel_OnlyBasicInfo);

    auto *full = new QWidget(stack_);
    auto *fullLayout = new QVBoxLayout(full);
    fullLayout->setContentsMargins(0, 0, 0, 0);
    Act_Add = action(this, "TODO_Add", QStringLiteral("Přidat"));
    Act_Edit = action(this, names.edit, QStringLiteral("Editovat"));
    Act_Realize = action(this, names.realize, QStringLiteral("Realizovat"));
    Act_Delete = action(this, "TODO_Delete", QStringLiteral("Odstranit"));
    // Has no caption and gets neither a button nor a menu entry below; it is reached through the
    // frame's actions.
    Act_Refresh = action(this, names.refresh, QString());
    auto *tools = new QHBoxLayout;
    for (QAction *a : {Act_Add, Act_Edit, Act_Realize, Act_Delete}) {
        auto *b = new QToolButton(full);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tools->addWidget(b);
    }
    tools->addStretch();
    CB_NotRealiz = new QCheckBox(QStringLiteral("Nerealizováno"), full);
    CB_NotRealiz->setObjectName(QStringLiteral("CB_NotRealiz"));
    // The list starts with open items alone, as CB_Realiz stays unchecked.
    CB_NotRealiz->setChecked(true);
    CB_NotRealiz->setToolTip(QStringLiteral("Zobrazit položky, které nejsou realizovány."));
    CB_NotRealiz->setStyleSheet(QStringLiteral("QCheckBox { background-color: %1; }").arg(NotRealizedColor().name()));
    CB_Realiz = new QCheckBox(QStringLiteral("Realizováno"), full);
    CB_Realiz->setObjectName(QStringLiteral("CB_Realiz"));
    CB_Realiz->setToolTip(QStringLiteral("Zobrazit položky, které jsou realizovány."));
    CB_Realiz->setStyleSheet(QStringLiteral("QCheckBox { background-color: %1; }").arg(RealizedColor().name()));
    tools->addWidget(CB_NotRealiz);
    tools->addWidget(CB_Realiz);
    fullLayout->addLayout(tools);

    Model = new QStandardItemModel(0, int(names.columns.size()), this);
    Model->setHorizontalHeaderLabels(names.columns);
    Grid = new QTableView(full);
    Grid->setObjectName(QString::fromLatin1(names.grid));
    // Must come before the connection to selectionModel() further down, because setModel() gives
    // the view a new selection model.
    Grid->setModel(Model);
    // Whole rows and one at a time: each action works on a single current row, so there is no
    // multiple selection to handle.
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    fullLayout->addWidget(Grid, 3);

    auto *memos = new QHBoxLayout;
    const std::pair<const char *, QString> memoNames[] = {{"Memo_Desc", QStringLiteral("Popis")},
                                                          {"Memo_ProgressNote", QStringLiteral("Popis průběhu realizace")},
                                                          {"Memo_RealizationNote", QStringLiteral("Popis realizace")}};
    // Paired with memoNames by index, so both arrays must keep the same order. updateActions()
    // fills the memos in this order from the texts of memos().
    QPlainTextEdit **targets[] = {&Memo_Desc, &Memo_ProgressNote, &Memo_RealizationNote};
    for (int i = 0; i < 3; ++i) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(memoNames[i].second + QStringLiteral(":"), full));
        *targets[i] = readOnlyMemo(full, memoNames[i].first);
        box->addWidget(*targets[i]);
        memos->addLayout(box);
    }
    fullLayout->addLayout(memos, 1);
    stack_->addWidget(full);
    // Also gives LAB_ChangeView its first caption, which link() left empty.
    ShowFullList(false);

    connect(Act_Add, &QAction::triggered, this, [this] {
        if (db_ && db_->Available())
            addRow();
    });
    connect(Act_Edit, &QAction::triggered, this, [this] {
        if (Act_Edit->isEnabled() && currentRow() >= 0)
            editRow(currentRow());
    });
    connect(Act_Realize, &QAction::triggered, this, [this] { realize(); });
    connect(Act_Delete, &QAction::triggered, this, [this] { remove(); });
    connect(Act_Refresh, &QAction::triggered, this, [this] { Refresh(); });
    // clicked, not toggled: showNotRealized() checks the box by code, and that must not start a
    // reload of its own.
    connect(CB_NotRealiz, &QCheckBox::clicked, this, [this] { legendClicked(); });
    connect(CB_Realiz, &QCheckBox::clicked, this, [this] { legendClicked(); });
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateActions(); });
    // A double click on a row that cannot be edited does nothing, as the action is disabled then.
    connect(Grid, &QTableView::doubleClicked, this, [this] {
        if (Act_Edit->isEnabled())
            Act_Edit->trigger();
    });
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        menu.addActions({Act_Add, Act_Edit, Act_Realize, Act_Delete});
        // The position arrives in the coordinates of the grid's viewport, not of the grid with its
        // header, so it is mapped from the viewport.
        menu.exec(Grid->viewport()->mapToGlobal(pos));
    });
    auto toggle = [this] { ShowFullList(!FullListShown()); };
    connect(LAB_ChangeView, &QLabel::linkActivated, this, toggle);
    connect(LAB_ChangeView1, &QLabel::linkActivated, this, toggle);
    // The row data belongs to derived classes that are not built yet at this point. It works
    // because the grid is empty: currentRow() gives -1 before asking for rows(), and
    // updateActions() then skips realizedAt() and memos().
    updateActions();
}

TFRA_ListBase::~TFRA_ListBase() = default;

void TFRA_ListBase::SetProjectDB(TProjectDB *db)
{
    // A call with the same project skips the reconnecting, which would otherwise make each
    // listsChanged run Refresh() twice, and simply reloads.
    if (db_ != db) {
        // Drops both connections to the old project, so its later changes no longer reach this
        // frame.
        if (db_)
            disconnect(db_, nullptr, this, nullptr);
        db_ = db;
        if (db_) {
            connect(db_, &TProjectDB::listsChanged, this, &TFRA_ListBase::Refresh);
            // The project may go first: the frame then shows nothing.
            connect(db_, &QObject::destroyed, this, [this] { Refresh(); });
        }
        // Emptying the grid also clears the current row, so Refresh() has no idx to keep.
        // Otherwise the old project's idx could select an unrelated record with the same number in
        // the new one.
        Model->removeRows(0, Model->rowCount());
    }
    Refresh();
}

TDM_ZamborDB *TFRA_ListBase::zamborDB() const
{
    // A database set for this frame goes first; the shared instance is the fallback.
    return zamborDB_ ? zamborDB_ : TDM_ZamborDB::Instance();
}

TDlg_TODO_Realize *TFRA_ListBase::realizeDialog()
{
    // Built on first use and kept; the frame is its parent and deletes it.
    if (!realize_)
        realize_ = new TDlg_TODO_Realize(this);
    return realize_;
}

void TFRA_ListBase::ShowFullList(bool full)
{
    stack_->setCurrentIndex(full ? 1 : 0);
    setLink(LAB_ChangeView, full ? kOverviewLink : names_.fullListLink);
}

bool TFRA_ListBase::FullListShown() const { return stack_->currentIndex() == 1; }

int TFRA_ListBase::RowCount() const { return Model->rowCount(); }

int TFRA_ListBase::currentRow() const
{
    // During a reload the loaded rows and the grid can differ for a moment. The upper bound turns
    // a stale grid row into "none": row 5 with 3 rows loaded gives -1.
    const int r = Grid->currentIndex().row();
    return r >= 0 && r < rows() ? r : -1;
}

qint64 TFRA_ListBase::CurrentIdx() const
{
    const int r = currentRow();
    // 0 stands for "no current row".
    return r >= 0 ? idxAt(r) : 0;
}

void TFRA_ListBase::SetCurrentIdx(qint64 idx)
{
    for (int r = 0; r < rows(); ++r) {
        if (idxAt(r) == idx) {
            Grid->setCurrentIndex(Model->index(r, 0));
            return;
        }
    }
    // When the idx is gone, removed or hidden by the filter, the first row is selected; an empty
    // list clears the current index.
    Grid->setCurrentIndex(rows() > 0 ? Model->index(0, 0) : QModelIndex());
}

bool TFRA_ListBase::guarded(const std::function<void()> &action)
{
    // Database errors end here in a message box and a false result; exceptions of other types pass
    // through to the caller.
    try {
        action();
        return true;
    } catch (const EDbError &e) {
        CzMessageDlg(e.message(), CzError, CzOk);
        return false;
    }
}

void TFRA_ListBase::showNotRealized()
{
    CB_NotRealiz->setChecked(true);
}

void TFRA_ListBase::Refresh()
{
    // The error box of guarded() runs an event loop, in which listsChanged may arrive and call
    // this again. Such a nested call is dropped, as it would rebuild the model in the middle of
    // the outer one.
    if (refreshing_)
        return;
    refreshing_ = true;
    // Taken before loading, because row numbers can shift while the idx stays with its record.
    const qint64 keep = CurrentIdx();
    // Keeps the half-built grid from being painted; it must be switched on again below.
    Grid->setUpdatesEnabled(false);
    const TListFilter filter{CB_NotRealiz->isChecked(), CB_Realiz->isChecked()};
    bool loaded = false;
    if (db_ && db_->Available())
        loaded = guarded([&] { loadRows(db_, filter); });
    // With no usable project, or after a failed load, a null database empties the rows, so the
    // grid does not go on showing old data. This call reads no database and needs no guard.
    if (!loaded)
        loadRows(nullptr, filter);
    Model->removeRows(0, Model->rowCount());
    for (int r = 0; r < rows(); ++r) {
        QList<QStandardItem *> items;
        // The colour is set on each cell, since the background role belongs to items and not to
        // rows.
        const QColor colour = realizedAt(r) ? RealizedColor() : NotRealizedColor();
        for (const QString &text : cells(r)) {
            auto *item = new QStandardItem(text);
            item->setData(colour, Qt::BackgroundRole);
            items << item;
        }
        Model->appendRow(items);
    }
    // Needs the rebuilt model, as it turns the kept idx into a new row number.
    SetCurrentIdx(keep);
    Grid->setUpdatesEnabled(true);
    status_ = statusOf();
    LAB_Status->setText(status_.text);
    LAB_Status->setStyleSheet(status_.warning ? QStringLiteral("color: red; font-weight: bold;")
                                              : QStringLiteral("color: black; font-weight: normal;"));
    IMG_Warning->setVisible(status_.warning);
    // The status page offers its link to the full list just when there is a warning; the link in
    // the header stays in either case.
    LAB_ChangeView1->setVisible(status_.warning);
    // Called even though selecting a row does so too: when the current row number stays the same,
    // currentRowChanged is not sent, yet the record or the state of the project may have changed.
    updateActions();
    refreshing_ = false;
}

void TFRA_ListBase::updateActions()
{
    const int r = currentRow();
    const bool usable = db_ && db_->Available();
    Act_Add->setEnabled(usable);
    // A realized row can no longer be edited or realized again, but it can still be deleted.
    // Without a current row all three are off and the memos are emptied.
    Act_Edit->setEnabled(usable && r >= 0 && !realizedAt(r));
    Act_Realize->setEnabled(usable && r >= 0 && !realizedAt(r));
    Act_Delete->setEnabled(usable && r >= 0);
    const QStringList texts = r >= 0 ? memos(r) : QStringList{QString(), QString(), QString()};
    SetMemoText(Memo_Desc, texts.value(0));
    SetMemoText(Memo_ProgressNote, texts.value(1));
    SetMemoText(Memo_RealizationNote, texts.value(2));
}

void TFRA_ListBase::realize()
{
    const int r = currentRow();
    if (r < 0 || !Act_Realize->isEnabled())
        return;
    realizeRow(r);
}

void TFRA_ListBase::remove()
{
    const int r = currentRow();
    if (r < 0 || !db_)
        return;
    // The record is named by its creation time. Any answer but "Yes", closing the box included,
    // leaves it in place.
    if (CzMessageDlg(QStringLiteral("Opravdu si přejete odstranit záznam: \"%1\" ?")
                         .arg(platform::DateTimeToStr(creationAt(r))),
                     CzWarning, CzYesNo)
        != CzMrYes)
        return;
    const qint64 idx = idxAt(r);
    // The grid is not touched here; the row disappears with the reload that follows listsChanged.
    guarded([&] { removeRow(idx); });
}

void TFRA_ListBase::legendClicked()
{
    // Only this frame: the data did not change.
    Refresh();
}

// --- to-do ---------------------------------------------------------------------------

TFRA_TODOs::TFRA_TODOs(const QString &partName, QWidget *parent)
    : TFRA_ListRows({QStringLiteral("TODO List:"),
                     QStringLiteral("Zobrazit celý TODO list ..."),
                     QStringLiteral("Realizace TODO položky"),
                     {QStringLiteral("Datum"), QStringLiteral("Zadal"), QStringLiteral("Kategorie"),
                      QStringLiteral("Popis"), QStringLiteral("Datum realizace"), QStringLiteral("Realizoval")},
                     "TODO_Edit",
                     "TODO_Realize",
                     "TODO_Refresh",
                     "TODOsGrid",
                     "LAB_TODO_Status"},
                    parent),
      partName_(partName)
{
    setObjectName(QStringLiteral("FRA_TODOs"));
}

TDlg_Todo_Edit *TFRA_TODOs::EditDialog()
{
    // Created at the first edit, with the database that zamborDB() gives at that moment, then used
    // again for every later row.
    if (!edit_)
        edit_ = new TDlg_Todo_Edit(zamborDB(), this);
    return edit_;
}

void TFRA_TODOs::loadRows(TProjectDB *db, const TListFilter &filter)
{
    // Cleared first, so if Rows() throws, the list is left empty instead of stale. The same
    // partName_ goes to the edit dialog, where it fixes the category.
    rows_.clear();
    if (db)
        rows_ = TodoStore::Rows(*db, partName_, filter);
}

QStringList TFRA_TODOs::cells(int row) const
{
    const TTodoRow &r = rows_[row];
    QString description = r.description;
    // A cell shows one line, so stored line breaks become spaces; memos() returns the text with
    // its breaks.
    description.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return {dateText(r.creation), r.creator, r.category, description, dateText(r.realization), r.realizator};
}

QStringList TFRA_TODOs::memos(int row) const
{
    const TTodoRow &r = rows_[row];
    return {r.description, r.progressNote, r.realizationNote};
}

void TFRA_TODOs::addRow()
{
    TTodoRow row;
    row.creator = ListUserName();
    if (!EditDialog()->Execute(row, partName_, false, QStringLiteral("Nový záznam do TODO listu ..."), partCaptions_))
        return;
    // Stamped after "OK", so the time is that of confirming and not of opening the dialog.
    row.creation = QDateTime::currentDateTime();
    // A new item is not realized, so with this box unchecked the reload would filter it out and
    // SetCurrentIdx() would fall back to the first row. It must therefore come before Add().
    showNotRealized();
    qint64 idx = 0;
    // idx is used only when Add() succeeded. Selecting it relies on the grid having been reloaded
    // by then through listsChanged.
    if (guarded([&] { idx = TodoStore::Add(*ProjectDB(), row); }))
        SetCurrentIdx(idx);
}

void TFRA_TODOs::editRow(int r)
{
    // A copy, so cancelling leaves the shown row as it was. After the dialog r is not used again,
    // and a reload while it is open cannot redirect the update.
    TTodoRow row = rows_[r];
    if (!EditDialog()->Execute(row, partName_, true, QStringLiteral("Editace záznamu v TODO listu ..."),
                               partCaptions_))
        return;
    showNotRealized();
    guarded([&] { TodoStore::Update(*ProjectDB(), row); });
}

void TFRA_TODOs::realizeRow(int r)
{
    TTodoRow row = rows_[r];
    row.realizator = ListUserName();
    if (!realizeDialog()->Execute(QStringLiteral("Realizace TODO položky"), row.realizator, row.realizationNote))
        return;
    // The name, note and time are stored together by one Update(). Unlike editing, this leaves the
    // filter boxes as they are, so the row may drop out of view.
    row.realization = QDateTime::currentDateTime();
    guarded([&] { TodoStore::Update(*ProjectDB(), row); });
}

void TFRA_TODOs::removeRow(qint64 idx)
{
    // A database error thrown here is caught by remove(), which calls this inside guarded().
    TodoStore::Remove(*ProjectDB(), idx);
}

// --- material ------------------------------------------------------------------------

TFRA_Material::TFRA_Material(QWidget *parent)
    : TFRA_ListRows({QStringLiteral("Požadavky na materiál:"),
                     QStringLiteral("Zobrazit celý seznam materiálu ..."),
                     QStringLiteral("Realizace požadavku na materiál"),
                     {QStringLiteral("Datum"), QStringLiteral("Zadal"), QStringLiteral("Skupina"),
                      QStringLiteral("Název"), QStringLiteral("Počet"), QStringLiteral("Datum realizace"),
                      QStringLiteral("Realizoval")},
                     "Material_Edit",
                     "Material_Realize",
                     "Material_Refresh",
                     "MaterialGrid",
                     "LAB_TODO_Status"},
                    parent)
{
    setObjectName(QStringLiteral("FRA_Material"));
}

TDlg_Material_Edit *TFRA_Material::EditDialog()
{
    if (!edit_)
        edit_ = new TDlg_Material_Edit(zamborDB(), this);
    return edit_;
}

void TFRA_Material::loadRows(TProjectDB *db, const TListFilter &filter)
{
    // As for to-do items, clearing first means that a null database or a failed query leaves no
    // old rows; material has no part to filter by.
    rows_.clear();
    if (db)
        rows_ = MaterialStore::Rows(*db, filter);
}

QStringList TFRA_Material::cells(int row) const
{
    const TMaterialRow &r = rows_[row];
    return {dateText(r.creation), r.creator,          r.materialGroup,         r.materialName,
            platform::FloatToStr(r.itemsCount), dateText(r.realization), r.realizator};
}

QStringList TFRA_Material::memos(int row) const
{
    const TMaterialRow &r = rows_[row];
    // A request has no separate description, so the first memo shows the material name in full,
    // which a narrow column may cut off.
    return {r.materialName, r.progressNote, r.realizationNote};
}

void TFRA_Material::addRow()
{
    TMaterialRow row;
    row.creator = ListUserName();
    // The dialog opens with a count of 1, which the user can accept unchanged.
    row.itemsCount = 1;
    if (!EditDialog()->Execute(row, QStringLiteral("Nový požadavek na materiál ..."), false))
        return;
    row.creation = QDateTime::currentDateTime();
    // Makes the new request pass the filter before the reload, so that its idx can be found and
    // selected.
    showNotRealized();
    qint64 idx = 0;
    if (guarded([&] { idx = MaterialStore::Add(*ProjectDB(), row); }))
        SetCurrentIdx(idx);
}

void TFRA_Material::editRow(int r)
{
    TMaterialRow row = rows_[r];
    if (!EditDialog()->Execute(row, QStringLiteral("Editace požadavku na materiál ..."), true))
        return;
    // Done after "OK", so a cancelled edit does not change the filter.
    showNotRealized();
    guarded([&] { MaterialStore::Update(*ProjectDB(), row); });
}

void TFRA_Material::realizeRow(int r)
{
    TMaterialRow row = rows_[r];
    row.realizator = ListUserName();
    if (!realizeDialog()->Execute(QStringLiteral("Realizace požadavku na materiál"), row.realizator,
                                  row.realizationNote))
        return;
    // Set on the copy after "OK"; if Update() fails, the shown row still has its old values.
    row.realization = QDateTime::currentDateTime();
    guarded([&] { MaterialStore::Update(*ProjectDB(), row); });
}

void TFRA_Material::removeRow(qint64 idx)
{
    MaterialStore::Remove(*ProjectDB(), idx);
}
