/*
 * Shows the projects of one group and lets the user remove, rename and reorder them. The rows come
 * from the group's own list model through TGroupListProxy, which adds captions and pictures, so a
 * change made in the group reaches the view without copying. Each command takes the selected row,
 * acts on the group and, once done, emits CommandsChanged. Whenever the selection or the order may
 * have changed, Projects_LVSelectItem() works out again which actions are enabled.
 * SetProjectGroup() has to supply a group first; until then the commands return at once.
 */
#include "manager/ui/views/groupview/MDI_ProjectGroupInfo.h"

#include "manager/core/log/Log.h"
#include "manager/core/project/ProjectGroup.h"
#include "manager/core/project/ProjectTree.h"
#include "shared/dialogs/Msgdlg.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// The group's rows as the list shows them: column captions and pictures from
// the image indices the rows carry.
class TGroupListProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Empty until SetImages() is called, so both places that use it test it first.
    std::function<QIcon(int)> images;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Turns the image index carried by the row into an icon for the first column. A row
        // without an index falls through to whatever decoration the source gives.
        if (role == Qt::DecorationRole && index.column() == 0 && images) {
            const QVariant image = QIdentityProxyModel::data(index, ImageIndexRole);
            if (image.isValid())
                return images(image.toInt());
        }
        return QIdentityProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The two captions and their pictures are supplied here, whatever the source says. Other
        // sections, roles and the vertical header go to the base class.
        if (orientation == Qt::Horizontal && section >= 0 && section < 2) {
            if (role == Qt::DisplayRole)
                return section == 0 ? QStringLiteral("Název projektu") : QStringLiteral("Umístění projektu");
            if (role == Qt::DecorationRole && images)
                return images(section == 0 ? ProjectImages::Project : ProjectImages::Folder);
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        // Without a group there is no source model, and the list then has no columns to draw.
        return sourceModel() ? QIdentityProxyModel::columnCount(parent) : 0;
    }
};

// Works from two numbers alone, so the rules can be checked without a widget. A row outside 0 to
// count - 1, including -1 for no selection, returns the default states.
TGroupViewActionStates GroupViewActionStates(int row, int count)
{
    TGroupViewActionStates s;
    if (row < 0 || row >= count)
        return s;
    s.Remove = true;
    s.Rename = true;
    // With three projects, row 0 can go down, row 1 both ways and row 2 up. In a group of one,
    // neither move is offered.
    s.Up = row > 0;
    s.Down = row < count - 1;
    return s;
}

TMDI_ProjectGroupInfo::TMDI_ProjectGroupInfo(TLog *log, QWidget *parent) : QWidget(parent), log_(log)
{
    setObjectName(QStringLiteral("MDI_ProjectGroupInfo"));
    setWindowTitle(QStringLiteral("Skupina projektů"));
    auto *top = new QVBoxLayout(this);

    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Umístění souboru:"), this));
    FileName = new QLabel(this);
    FileName->setObjectName(QStringLiteral("FileName"));
    FileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header->addWidget(FileName, 1);
    top->addLayout(header);

    auto *title = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("S k u p i n a  p r o j e k t ů"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setStyleSheet(QStringLiteral("color: grey;"));
    Butt_RenameGroup = new QPushButton(QStringLiteral("Přejmenovat skupinu projektů"), this);
    Butt_RenameGroup->setObjectName(QStringLiteral("Butt_RenameGroup"));
    title->addWidget(Label1, 1);
    title->addWidget(Butt_RenameGroup);
    top->addLayout(title);

    GroupBox1 = new QGroupBox(QStringLiteral("Seznam projektů ve skupině"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *box = new QVBoxLayout(GroupBox1);
    proxy_ = new TGroupListProxy(this);
    Projects_LV = new QTreeView(GroupBox1);
    Projects_LV->setObjectName(QStringLiteral("Projects_LV"));
    Projects_LV->setModel(proxy_);
    Projects_LV->setRootIsDecorated(false);
    Projects_LV->setItemsExpandable(false);
    Projects_LV->setUniformRowHeights(true);
    // The row order is the order of projects in the group, which the move commands change. Sorting
    // would break the match between a view row and a project index that GetProject(row) relies on.
    Projects_LV->setSortingEnabled(false);
    Projects_LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Projects_LV->setSelectionBehavior(QAbstractItemView::SelectRows);
    Projects_LV->setSelectionMode(QAbstractItemView::SingleSelection);
    Projects_LV->setContextMenuPolicy(Qt::CustomContextMenu);
    Projects_LV->header()->setSectionsClickable(false);
    Projects_LV->header()->setStretchLastSection(true);
    box->addWidget(Projects_LV);
    top->addWidget(GroupBox1, 1);

    auto action = [this](const char *name, const char16_t *text) {
        auto *a = new QAction(QString::fromUtf16(text), this);
        a->setObjectName(QString::fromLatin1(name));
        // Actions start disabled, since nothing is selected yet. Projects_LVSelectItem() enables
        // them.
        a->setEnabled(false);
        return a;
    };
    OdebratProjekt = action("OdebratProjekt", u"Odebrat projekt ze skupiny projektů");
    MoveProjectUP = action("MoveProjectUP", u"Posunout projekt nahoru");
    MoveProjectDown = action("MoveProjectDown", u"Posunout projekt dolů");
    RenameProject = action("RenameProject", u"Přejmenovat projekt");
    MoveProjectUP->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    MoveProjectDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));

    auto *bar = new QHBoxLayout;
    Butt_PridatNovyProjekt = new QToolButton(this);
    Butt_PridatNovyProjekt->setObjectName(QStringLiteral("Butt_PridatNovyProjekt"));
    Butt_PridatProjekt = new QToolButton(this);
    Butt_PridatProjekt->setObjectName(QStringLiteral("Butt_PridatProjekt"));
    // These two buttons have no action of their own yet. They stay hidden until
    // SetMainWindowCommands() gives them one.
    for (QToolButton *b : {Butt_PridatNovyProjekt, Butt_PridatProjekt}) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setVisible(false);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    for (QAction *a : {OdebratProjekt, MoveProjectUP, MoveProjectDown, RenameProject}) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Butt_") + a->objectName());
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // As default action it gives the button its text, icon and enabled state, so the button
        // follows the action without code of its own. The popup menu shares the same actions.
        b->setDefaultAction(a);
        bar->addWidget(b);
    }
    top->addLayout(bar);

    Projects_PopupMenu = new QMenu(this);
    Projects_PopupMenu->setObjectName(QStringLiteral("Projects_PopupMenu"));
    Projects_PopupMenu->addActions({OdebratProjekt, MoveProjectUP, MoveProjectDown, RenameProject});

    connect(OdebratProjekt, &QAction::triggered, this, [this] { OdebratProjektExecute(); });
    connect(MoveProjectUP, &QAction::triggered, this, [this] { MoveProjectUPExecute(); });
    connect(MoveProjectDown, &QAction::triggered, this, [this] { MoveProjectDownExecute(); });
    connect(RenameProject, &QAction::triggered, this, [this] { RenameProjectExecute(); });
    connect(Butt_RenameGroup, &QPushButton::clicked, this, [this] { RenameGroupClick(); });
    connect(Projects_LV, &QTreeView::doubleClicked, this, [this](const QModelIndex &i) { Projects_LVDblClick(i); });
    // The position arrives in viewport coordinates, so it is mapped through the viewport and not
    // through the tree view itself.
    connect(Projects_LV, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { Projects_PopupMenu->popup(Projects_LV->viewport()->mapToGlobal(at)); });
    bindSelection();
}

TMDI_ProjectGroupInfo::~TMDI_ProjectGroupInfo() = default;

Qt::WindowFlags TMDI_ProjectGroupInfo::SubWindowFlags()
{
    return Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

// Connects the current selection model and brings the action states up to date at once, as a new
// model does not itself announce a selection.
void TMDI_ProjectGroupInfo::bindSelection()
{
    // This runs at construction and again for each group, possibly with the same selection model.
    // UniqueConnection prevents a second connection, and it works with a member function but not
    // with a lambda, which is why the slot is named directly.
    if (QItemSelectionModel *s = Projects_LV->selectionModel())
        connect(s, &QItemSelectionModel::selectionChanged, this, &TMDI_ProjectGroupInfo::Projects_LVSelectItem,
                Qt::UniqueConnection);
    Projects_LVSelectItem();
}

// Switches the view to another group, or to none with nullptr. The group is not taken over: just
// the pointer is kept, so it has to stay valid until the next call.
void TMDI_ProjectGroupInfo::SetProjectGroup(TProjectGroup *group)
{
    group_ = group;
    proxy_->setSourceModel(group ? group->List() : nullptr);
    // Set after the source model, because the proxy reports no columns without one.
    Projects_LV->setColumnWidth(0, 200);
    bindSelection();
    ShowGroupFileName();
}

void TMDI_ProjectGroupInfo::ShowGroupFileName() { FileName->setText(group_ ? group_->FileName() : QString()); }

// Takes the main window's two commands for adding projects, either of which may be null. A null
// command hides its button and leaves out its menu entry. The method can be called again, as
// buttons and menu are set up anew each time.
void TMDI_ProjectGroupInfo::SetMainWindowCommands(QAction *addNewProject, QAction *addProject)
{
    addNew_ = addNewProject;
    addExisting_ = addProject;
    const std::pair<QToolButton *, QAction *> buttons[] = {{Butt_PridatNovyProjekt, addNewProject},
                                                           {Butt_PridatProjekt, addProject}};
    for (const auto &[button, command] : buttons) {
        button->setVisible(command != nullptr);
        if (command)
            button->setDefaultAction(command);
    }
    // The menu is rebuilt so that a repeated call does not add entries twice. The four actions
    // belong to this widget and survive clear(), while the old separator belongs to the menu and
    // goes with it.
    Projects_PopupMenu->clear();
    Projects_PopupMenu->addActions({OdebratProjekt, MoveProjectUP, MoveProjectDown, RenameProject});
    if (addNewProject || addProject)
        Projects_PopupMenu->addSeparator();
    for (QAction *command : {addNewProject, addProject})
        if (command)
            Projects_PopupMenu->addAction(command);
}

void TMDI_ProjectGroupInfo::SetImages(std::function<QIcon(int)> images)
{
    proxy_->images = std::move(images);
}

// Gives the selected row or -1. The view allows a single selection, so the first entry is the
// whole answer.
int TMDI_ProjectGroupInfo::SelectedRow() const
{
    const QModelIndexList rows = Projects_LV->selectionModel() ? Projects_LV->selectionModel()->selectedRows()
                                                               : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

// Selects the row, scrolls to it and gives the list the keyboard focus. A row out of range, such
// as the -1 of a failed IndexOf(), clears the selection.
void TMDI_ProjectGroupInfo::SelectRow(int row)
{
    QItemSelectionModel *s = Projects_LV->selectionModel();
    if (!s)
        return;
    if (row < 0 || row >= proxy_->rowCount()) {
        s->clearSelection();
    } else {
        const QModelIndex index = proxy_->index(row, 0);
        s->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Projects_LV->scrollTo(index);
        Projects_LV->setFocus();
    }
    // Called directly because selectionChanged may stay silent. A project moved from row 1 to row
    // 0 can remain selected throughout, yet moving up must now be disabled.
    Projects_LVSelectItem();
}

void TMDI_ProjectGroupInfo::Projects_LVSelectItem()
{
    // The count comes from the proxy, so a missing group gives 0 and disables all four actions.
    const TGroupViewActionStates s = GroupViewActionStates(SelectedRow(), proxy_->rowCount());
    OdebratProjekt->setEnabled(s.Remove);
    RenameProject->setEnabled(s.Rename);
    MoveProjectUP->setEnabled(s.Up);
    MoveProjectDown->setEnabled(s.Down);
}

// The log is optional: with a null pointer the message is dropped.
void TMDI_ProjectGroupInfo::log(const QString &text, bool error) const
{
    if (log_)
        log_->AddMessage(text, error ? TLog::Error : TLog::Info);
}

void TMDI_ProjectGroupInfo::Projects_LVDblClick(const QModelIndex &index)
{
    if (!group_ || !index.isValid())
        return;
    // The view row serves as the project index, which holds as long as the list is unsorted. A row
    // without a project emits nothing.
    if (TProject *p = group_->GetProject(index.row()))
        emit ProjectActivated(p);
}

// Removes the selected project from the group, logs it and refreshes the actions. It also looks at
// the action's enabled state, so a direct call respects the same rule as the button.
void TMDI_ProjectGroupInfo::OdebratProjektExecute()
{
    const int row = SelectedRow();
    if (!group_ || row < 0 || !OdebratProjekt->isEnabled())
        return;
    // Name and file are read before the removal, because afterwards the row is gone or shows
    // another project. The name is still needed for the log.
    const QString name = proxy_->index(row, 0).data().toString();
    const QString file = proxy_->index(row, 1).data().toString();
    // The project is looked up by the file in the second column, and its index is then taken from
    // the group, so the removal does not depend on the view's row number.
    TProject *p = group_->FindProjectByFile(file);
    if (!p)
        return;
    group_->RemoveProject(group_->IndexOf(p));
    log(QStringLiteral("Projekt ") + name + QStringLiteral(" byl odebrán"), false);
    // The row count has changed, and with it perhaps the selection. A project that has become the
    // last one can no longer move down, for example.
    Projects_LVSelectItem();
    emit CommandsChanged();
}

void TMDI_ProjectGroupInfo::RenameProjectExecute()
{
    const int row = SelectedRow();
    if (!group_ || row < 0)
        return;
    TProject *p = group_->GetProject(row);
    if (!p)
        return;
    QString name = proxy_->index(row, 0).data().toString();
    if (!CzInputQuery(QStringLiteral("Změna názvu projektu"), QStringLiteral("Zadejte nový název projektu:"), name))
        return;
    try {
        // A refused name arrives as EProjectError. It is logged as an error, and CommandsChanged
        // is not emitted, since the rename did not go through.
        group_->RenameProject(row, name);
    } catch (const EProjectError &e) {
        log(e.message(), true);
        return;
    }
    emit CommandsChanged();
}

// Acts on the group as a whole, so it needs a group but no selected row. Cancelling the dialog
// keeps the old name.
void TMDI_ProjectGroupInfo::RenameGroupClick()
{
    if (!group_)
        return;
    QString name = group_->Name();
    if (!CzInputQuery(QStringLiteral("Změna názvu skupiny projektů"),
                      QStringLiteral("Zadejte nový název skupiny projektů:"), name))
        return;
    group_->SetName(name);
    emit CommandsChanged();
}

void TMDI_ProjectGroupInfo::MoveProjectUPExecute()
{
    const int row = SelectedRow();
    // Covers two cases at once: -1 when nothing is selected and 0 for the first project, which has
    // nowhere to go.
    if (!group_ || row <= 0)
        return;
    // The pointer is taken before the move, because the row number then belongs to another
    // project. Asking IndexOf() afterwards keeps the selection on the moved project, wherever it
    // ended up.
    TProject *moved = group_->GetProject(row);
    group_->MoveProjectUp(row); // a failed write of the keys is logged by the group
    SelectRow(group_->IndexOf(moved));
    emit CommandsChanged();
}

void TMDI_ProjectGroupInfo::MoveProjectDownExecute()
{
    const int row = SelectedRow();
    // With three projects, row 2 gives 2 + 1 >= 3 and the call ends, as the last project cannot go
    // lower.
    if (!group_ || row < 0 || row + 1 >= group_->ProjectCount())
        return;
    TProject *moved = group_->GetProject(row);
    group_->MoveProjectDown(row);
    SelectRow(group_->IndexOf(moved));
    emit CommandsChanged();
}
