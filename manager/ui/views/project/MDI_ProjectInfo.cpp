/*
 * Shows a project's archive list and runs the operations that cover the whole project: archives,
 * comments, renaming, writing to the device and reading from it. The selected row drives the rest:
 * Archive_LVSelectItem stores it in the project, moves the part views to matching archives and
 * recomputes the actions. A write or read asks its questions, builds a plan of steps from the row
 * and lets runner_ call a step function, which hands each part to its own view. Dialogs and steps
 * let the event loop run, so Project() is asked again after them.
 */
#include "manager/ui/views/project/MDI_ProjectInfo.h"

#include "manager/core/project/ArchiveNames.h"
#include "manager/core/project/KernelVersions.h"
#include "manager/core/project/Project.h"
#include "manager/core/project/ProjectFiles.h"
#include "manager/core/project/ProjectGroup.h"
#include "manager/core/project/ProjectTree.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/core/vonta3/Vonta3Area.h"
#include "manager/ui/dialogs/comment/Dlg_EditComment.h"
#include "manager/ui/dialogs/db/AddRequestsDlg.h"
#include "manager/ui/dialogs/db/CollectionsDlg.h"
#include "manager/ui/dialogs/db/ListFrames.h"
#include "manager/ui/dialogs/project/Dlg_SelectTasksForWriteReadProject.h"
#include "manager/ui/dialogs/project/Dlg_WritingReadingProject.h"
#include "manager/ui/logic/CfgViewRules.h"
#include "manager/ui/logic/NodeViewRules.h"
#include "manager/ui/logic/ProjectViewRules.h"
#include "manager/ui/views/bckdata/MDI_BckData.h"
#include "manager/ui/views/cfg/MDI_Cfg.h"
#include "manager/ui/views/cfg/MDI_GSM.h"
#include "manager/ui/views/kernel/MDI_Jadro.h"
#include "manager/ui/views/node/NodeView.h"
#include "manager/ui/views/plc/MDI_PLC.h"
#include "outside/common/ZamborCommon.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/util/Facts.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zambor {

namespace {

const QString kVonta3Text = QStringLiteral("VONTA03");

} // namespace

// While a sequence runs its steps let the loop run: the views around it
// offer no device action, the MDI area takes no click, and no second
// sequence starts.
class TMDI_ProjectInfo::TSequenceScope {
public:
    explicit TSequenceScope(TMDI_ProjectInfo &view) : view_(view)
    {
        // The area is found through the enclosing sub-window; without one just the actions are
        // turned off. The QPointer keeps the destructor from touching an area that was destroyed
        // during the steps.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(view_.parentWidget()))
            area_ = sub->mdiArea();
        if (area_)
            area_->setEnabled(false);
        for (QAction *a : view_.ActionList1->findChildren<QAction *>())
            a->setEnabled(false);
        // view() gives null for a part view that shows another project, so the actions of such a
        // view are left alone, here and in the destructor.
        for (TNodeViewKind kind : {TNodeViewKind::Jadro, TNodeViewKind::Cfg, TNodeViewKind::GSM, TNodeViewKind::PLC,
                                   TNodeViewKind::BckData})
            if (TNodeView *v = view_.view(kind))
                for (QAction *a : {v->Zapsat, v->Vycist, v->Vymazat, v->Editovat})
                    a->setEnabled(false);
    }
    ~TSequenceScope()
    {
        if (area_)
            area_->setEnabled(true);
        // The earlier enabled states are not remembered. Each part view handles its selection
        // again instead, and this view calls applyActions(), which reads the device and the row as
        // they are now.
        for (TNodeViewKind kind : {TNodeViewKind::Jadro, TNodeViewKind::Cfg, TNodeViewKind::GSM, TNodeViewKind::PLC,
                                   TNodeViewKind::BckData})
            if (TNodeView *v = view_.view(kind))
                v->Archive_LVSelectItem();
        // This has an effect because the scope ends after runner_.Run() has returned: while
        // SequenceRunning() holds, applyActions() keeps the project actions off.
        view_.applyActions();
    }
    TSequenceScope(const TSequenceScope &) = delete;
    TSequenceScope &operator=(const TSequenceScope &) = delete;

private:
    TMDI_ProjectInfo &view_;
    QPointer<QMdiArea> area_;
};

TMDI_ProjectInfo::TMDI_ProjectInfo(ZamborSession &session, INodeViewHost &host, QWidget *parent)
    : QWidget(parent), session_(session), host_(host)
{
    setObjectName(QStringLiteral("MDI_ProjectInfo"));
    setWindowTitle(QStringLiteral("Projekt"));
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);

    QFrame *fileBar = MakeFileBar(this, &FileName);
    static_cast<QHBoxLayout *>(fileBar->layout())->addStretch(1);
    top->addWidget(fileBar);
    Label1 = MakeHeading(this);
    top->addWidget(Label1);

    // makeAction() hands each project action to this object, and TSequenceScope finds them as its
    // children. An action made under another parent would stay enabled during a sequence.
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    Zapsat = makeAction("Zapsat", QStringLiteral("Zapsat do zařízení"));
    Vycist = makeAction("Vycist", QStringLiteral("Vyčíst ze zařízení"));
    MakeArchive = makeAction("MakeArchive", QStringLiteral("Vytvořit &nový archív"));
    EditComment = makeAction("EditComment", QStringLiteral("Editovat &komentář"));
    DeleteArchive = makeAction("DeleteArchive", QStringLiteral("O&dstranit archív"));
    RenameProject = makeAction("RenameProject", QStringLiteral("&Přejmenovat projekt"));
    Zapsat->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    Vycist->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    MakeArchive->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    EditComment->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    DeleteArchive->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    connect(Zapsat, &QAction::triggered, this, &TMDI_ProjectInfo::ZapsatExecute);
    connect(Vycist, &QAction::triggered, this, &TMDI_ProjectInfo::VycistExecute);
    connect(MakeArchive, &QAction::triggered, this, &TMDI_ProjectInfo::MakeArchiveExecute);
    connect(EditComment, &QAction::triggered, this, &TMDI_ProjectInfo::EditCommentExecute);
    connect(RenameProject, &QAction::triggered, this, &TMDI_ProjectInfo::RenameProjectExecute);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->setChildrenCollapsible(false);
    auto *upper = new QWidget(split);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    ArchiveList = new QStandardItemModel(this);
    Archive_LV = MakeArchiveList(upper, ArchiveList);
    upperLayout->addWidget(Archive_LV, 1);
    // The connection is to the selection model the list has now. Setting another model on
    // Archive_LV would give it a new selection model and lose this connection, so fillList()
    // refills the same ArchiveList.
    connect(Archive_LV->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Archive_LVSelectItem(); });
    connect(Archive_LV, &QTreeView::doubleClicked, this, &TMDI_ProjectInfo::Archive_LVDblClick);

    auto *buttonPanel = new QWidget(upper);
    buttonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    auto *buttons = new QHBoxLayout(buttonPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    // A button takes its text, icon and enabled state from its action, and so do the entries of
    // the popup menu, so applyActions() has to touch the actions alone.
    for (QAction *a : {Zapsat, Vycist, MakeArchive, EditComment, DeleteArchive, RenameProject}) {
        auto *b = new QToolButton(buttonPanel);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setObjectName(a->objectName() + QStringLiteral("_Butt"));
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    upperLayout->addWidget(buttonPanel);

    Archive_PopupMenu = new QMenu(this);
    Archive_PopupMenu->setObjectName(QStringLiteral("Archive_PopupMenu"));
    Archive_PopupMenu->addAction(Zapsat);
    Archive_PopupMenu->addAction(Vycist);
    Archive_PopupMenu->addSeparator();
    Archive_PopupMenu->addAction(MakeArchive);
    Archive_PopupMenu->addAction(EditComment);
    Archive_PopupMenu->addAction(DeleteArchive);
    Archive_PopupMenu->addSeparator();
    Archive_PopupMenu->addAction(RenameProject);
    connect(Archive_LV, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { Archive_PopupMenu->popup(Archive_LV->viewport()->mapToGlobal(at)); });

    auto *lower = new QWidget(split);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto *links = new QHBoxLayout;
    LAB_CollectionsAdd = new QLabel(QStringLiteral("<a href=\"#\">Přidat sestavu ...</a>"), lower);
    LAB_CollectionsAdd->setObjectName(QStringLiteral("LAB_CollectionsAdd"));
    LAB_CollectionsManage = new QLabel(QStringLiteral("<a href=\"#\">Správce sestav</a>"), lower);
    LAB_CollectionsManage->setObjectName(QStringLiteral("LAB_CollectionsManage"));
    links->addStretch(1);
    links->addWidget(LAB_CollectionsAdd);
    links->addWidget(LAB_CollectionsManage);
    lowerLayout->addLayout(links);
    connect(LAB_CollectionsAdd, &QLabel::linkActivated, this, [this] { LAB_CollectionsAddClick(); });
    connect(LAB_CollectionsManage, &QLabel::linkActivated, this, [this] { LAB_CollectionsManageClick(); });
    PageControl1 = new QTabWidget(lower);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    FRA_TODOs1 = new TFRA_TODOs(QStringLiteral("Projekt"), PageControl1);
    FRA_TODOs1->setObjectName(QStringLiteral("FRA_TODOs1"));
    FRA_Material1 = new TFRA_Material(PageControl1);
    FRA_Material1->setObjectName(QStringLiteral("FRA_Material1"));
    PageControl1->addTab(FRA_TODOs1, QStringLiteral("TODO List"));
    PageControl1->addTab(FRA_Material1, QStringLiteral("Materiál"));
    lowerLayout->addWidget(PageControl1, 1);
    split->addWidget(upper);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    top->addWidget(split, 1);

    // The step window stays a moment after the last step; a sequence
    // started meanwhile keeps it.
    hideSteps_ = new QTimer(this);
    hideSteps_->setSingleShot(true);
    hideSteps_->setInterval(500);
    connect(hideSteps_, &QTimer::timeout, this, [this] { StepWindow()->hide(); });
    // Nothing is bound yet, so this puts the default state on the actions before the view is first
    // shown.
    applyActions();
}

TMDI_ProjectInfo::~TMDI_ProjectInfo()
{
    // The child widgets and models are destroyed by the base destructor, after this class's own
    // members. A selection change sent in that phase must not reach Archive_LVSelectItem of an
    // object that is already partly gone.
    disconnect(Archive_LV->selectionModel(), nullptr, this, nullptr);
}

QAction *TMDI_ProjectInfo::makeAction(const char *name, const QString &text)
{
    return MakeViewAction(ActionList1, QString::fromLatin1(name), text);
}

void TMDI_ProjectInfo::error(const QString &text) const { session_.Log().AddMessage(text, TLog::Error); }

void TMDI_ProjectInfo::info(const QString &text) const { session_.Log().AddMessage(text, TLog::Info); }

// Null covers two cases: the host has no such view, or the view shows another project. Callers
// must take it as a part without a view and never fall back on the host's view, whose file would
// belong to a different project.
TNodeView *TMDI_ProjectInfo::view(TNodeViewKind kind) const
{
    TNodeView *v = host_.NodeView(kind);
    // Only a view that shows this project's part takes part.
    return v && project_ && identity_ && v->Project() == project_ ? v : nullptr;
}

// ---- Binding -----------------------------------------------------------------------------

TProject *TMDI_ProjectInfo::Project() const { return identity_ ? project_ : nullptr; }

void TMDI_ProjectInfo::Bind(TProject *project)
{
    if (!project) {
        Unbind();
        return;
    }
    project_ = project;
    // identity_ is what Project() asks before it gives out project_, so the two must be set
    // together. After a dialog or a step, a null from Project() means that the project is gone or
    // unbound.
    identity_ = project->Identity();
    // Filling the list and choosing the row must not move the part views. The earlier value is
    // saved and put back instead of setting false, so a Bind inside another suppressed stretch
    // leaves that one suppressed. The chosen row is still stored in the project.
    const bool suppressed = suppressSync_;
    suppressSync_ = true;
    fillList(*project);
    // An empty remembered archive selects the live row. A remembered one that is no longer in the
    // list selects nothing, because SelectRow clears the selection when it finds no such caption.
    SelectRow(project->SelectedProjectArchive().isEmpty() ? ArchiveCurrentName : project->SelectedProjectArchive());
    UpdateFileName(project->FileName());
    Label1->setText(project->Name() + QStringLiteral("\r\n")
                    + SpaceOutText(project->FolderNode() ? project->FolderNode()->text() : project->Name()));
    suppressSync_ = suppressed;
    FRA_TODOs1->SetProjectDB(project->Database());
    FRA_Material1->SetProjectDB(project->Database());
}

void TMDI_ProjectInfo::Unbind()
{
    // The project is dropped before the list is cleared, so a selection change from the emptied
    // list finds no project and cannot overwrite its remembered row.
    project_ = nullptr;
    identity_ = nullptr;
    ArchiveList->clear();
    FileName->clear();
    Label1->clear();
    FRA_TODOs1->SetProjectDB(nullptr);
    FRA_Material1->SetProjectDB(nullptr);
    applyActions();
}

// The header items carry the layout: a column marked with AutoWidthRole is left alone, the others
// get the width stored under ColumnWidthRole. The row is left to the callers, which call SelectRow
// afterwards.
void TMDI_ProjectInfo::fillList(TProject &project)
{
    project.FillArchiveListView(ArchiveList);
    for (int c = 0; c < ArchiveList->columnCount(); ++c)
        if (const QStandardItem *h = ArchiveList->horizontalHeaderItem(c); h && !h->data(AutoWidthRole).toBool())
            Archive_LV->header()->resizeSection(c, h->data(ColumnWidthRole).toInt());
}

void TMDI_ProjectInfo::UpdateFileName(const QString &path) { FileName->setText(path); }

// ---- The list ------------------------------------------------------------------------------

int TMDI_ProjectInfo::selectedRow() const
{
    // The -1 for no selection goes straight into QStandardItemModel::item(), which gives null for
    // it. SelectedRowCaption() and SelectedColumnText() then answer with an empty string and need
    // no test of their own.
    const QModelIndexList rows = Archive_LV->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString TMDI_ProjectInfo::SelectedRowCaption() const
{
    const QStandardItem *item = ArchiveList->item(selectedRow(), 0);
    return item ? item->text() : QString();
}

int TMDI_ProjectInfo::columnOf(const QString &caption) const
{
    // Starts at 1, since column 0 holds the row's own caption. If the kernel stands in column 1
    // and the PLC in column 2, the PLC's caption gives 2; a caption without a column gives -1,
    // which SelectedColumnText() turns into an empty text.
    for (int c = 1; c < ArchiveList->columnCount(); ++c)
        if (const QStandardItem *h = ArchiveList->horizontalHeaderItem(c); h && h->text() == caption)
            return c;
    return -1;
}

QString TMDI_ProjectInfo::SelectedColumnText(const QString &caption) const
{
    const int column = columnOf(caption);
    const QStandardItem *item = column < 0 ? nullptr : ArchiveList->item(selectedRow(), column);
    return item ? item->text() : QString();
}

void TMDI_ProjectInfo::SelectRow(const QString &caption)
{
    for (int row = 0; row < ArchiveList->rowCount(); ++row) {
        if (const QStandardItem *item = ArchiveList->item(row, 0); item && item->text() == caption) {
            const QModelIndex index = ArchiveList->index(row, 0);
            // The first row with the caption wins. The Rows flag is needed because selectedRow()
            // asks selectedRows(), which leaves out a row that is selected in part.
            Archive_LV->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                                     | QItemSelectionModel::Rows);
            Archive_LV->scrollTo(index);
            return;
        }
    }
    Archive_LV->selectionModel()->clearSelection();
}

void TMDI_ProjectInfo::Archive_LVSelectItem()
{
    TProject *project = Project();
    // With no row selected the remembered archive stays as it was, so refilling the list does not
    // lose it. suppressSync_ holds back just the part views; storing the row and updating the
    // actions happen either way.
    if (project && selectedRow() >= 0) {
        project->SetSelectedProjectArchive(SelectedRowCaption());
        if (!suppressSync_)
            syncNodeViews();
    }
    applyActions();
}

// Puts the part views on the archives that belong to the selected row. This matters for more than
// the display: the whole-project write takes its files from the part views.
void TMDI_ProjectInfo::syncNodeViews()
{
    TProject *project = Project();
    if (!project)
        return;
    const bool live = SelectedRowCaption() == ArchiveCurrentName;
    const std::pair<TNodeViewKind, const TProjectNode *> parts[] = {
        {TNodeViewKind::Jadro, &project->Jadro()}, {TNodeViewKind::Cfg, &project->Cfg()},
        {TNodeViewKind::GSM, &project->GSM()},     {TNodeViewKind::PLC, &project->PLC()},
        {TNodeViewKind::BckData, &project->BckData()}};
    const std::vector<TProjectNode *> columns = project->ArchiveListParts();
    for (const auto &[kind, node] : parts) {
        // A part whose column the family lacks is left as it is.
        if (std::find(columns.begin(), columns.end(), node) == columns.end())
            continue;
        TNodeView *v = view(kind);
        if (!v)
            continue;
        if (live) {
            v->SelectArchiveRow(ArchiveCurrentName);
            continue;
        }
        // The newest of the part's archives (its live row is none) with
        // the row's version or file date.
        QStringList values, keys;
        for (int row = 0; row < v->ArchiveList->rowCount(); ++row) {
            const QStandardItem *first = v->ArchiveList->item(row, 0);
            const QStandardItem *value = v->ArchiveList->item(row, 1);
            // Keys and values grow together, so an index into one fits the other. With the live
            // row in list row 0 and archives A and B holding 1.2 and 1.3, a project row with 1.3
            // gives match 1 and so key B, although B stands in list row 2.
            const QString key = first ? first->data(ArchiveKeyRole).toString() : QString();
            if (key.isEmpty() || key == ArchiveCurrentName)
                continue;
            keys << key;
            values << (value ? value->text() : QString());
        }
        const int match = MatchingArchiveRow(values, SelectedColumnText(node->Caption()));
        if (match >= 0)
            v->SelectArchiveRow(keys[match]);
    }
}

void TMDI_ProjectInfo::applyActions()
{
    const TProject *project = Project();
    // With no project, or while a sequence runs, this stays as constructed, so a selection change
    // in the middle of the steps cannot turn the device actions back on. Otherwise the device
    // asked about is the one of the project's family, whatever else is connected.
    TProjectActionState s;
    if (project && !SequenceRunning()) {
        TProjectActionInput in;
        in.family = TDeviceType(project->DeviceType());
        in.row = selectedRow() >= 0;
        in.live = SelectedRowCaption() == ArchiveCurrentName;
        TDevices &devices = session_.Devices();
        switch (in.family) {
        case TDeviceType::Vonta3: in.present = devices.Vonta3().IsPresent(); break;
        case TDeviceType::Mobr3: in.present = devices.Mobr3().IsPresent(); break;
        case TDeviceType::QOX01: in.present = devices.Qox01().IsPresent(); break;
        }
        in.serial = session_.Channel().CommType() == TCommType::Serial;
        s = ProjectActionState(in);
    }
    Zapsat->setEnabled(s.Zapsat);
    Vycist->setEnabled(s.Vycist);
    MakeArchive->setEnabled(s.MakeArchive);
    EditComment->setEnabled(s.EditComment);
    DeleteArchive->setEnabled(s.DeleteArchive);
    // Renaming needs neither a row nor a device, so it is decided outside ProjectActionState().
    RenameProject->setEnabled(project != nullptr && !SequenceRunning());
}

void TMDI_ProjectInfo::Archive_LVDblClick()
{
    // A double click does not go through the action, so the enabled state is checked by hand.
    // Without this the comment dialog could open while a sequence runs.
    if (EditComment->isEnabled())
        EditCommentExecute();
}

// ---- Archives, comments, name, collections ---------------------------------------------------

void TMDI_ProjectInfo::MakeArchiveExecute()
{
    TProject *project = Project();
    TDlg_EditComment *dialog = host_.CommentDialog();
    if (!project || !dialog)
        return;
    if (CzMessageDlg(MakeAllArchivesQuestion(), CzConfirmation, CzYesNo) != CzMrYes)
        return;
    // The time goes through the archive name and back, so the dialog, the parts' archives and the
    // list row all carry a value that an archive name can hold exactly.
    const QDateTime time = ArchiveNameToDateTime(DateTimeToArchiveName(QDateTime::currentDateTime()));
    QString comment;
    if (!dialog->AskComment(comment, QStringLiteral("Vytvoření nového seznamu archívů ..."),
                            prjfiles::DefaultDateTimeText(time)))
        return;
    // The dialog let the loop run, so the pointer taken above may be stale. The parts below are
    // reached through the new one.
    if (!(project = Project()))
        return;
    const std::pair<TNodeViewKind, TProjectNode *> parts[] = {
        {TNodeViewKind::Jadro, &project->Jadro()}, {TNodeViewKind::Cfg, &project->Cfg()},
        {TNodeViewKind::GSM, &project->GSM()},     {TNodeViewKind::PLC, &project->PLC()},
        {TNodeViewKind::BckData, &project->BckData()}};
    // The views go to their live rows before the first archive is made, so that ExistingFile() in
    // the next loop is asked about the live files and not about an archive chosen earlier.
    for (const auto &[kind, node] : parts)
        if (TNodeView *v = view(kind))
            v->SelectArchiveRow(ArchiveCurrentName);
    for (const auto &[kind, node] : parts) {
        // A part without a file gets no archive; the others get the same time, which ties them to
        // one row of the project's list. node points into the project, so the loop stops as soon
        // as Project() gives null.
        TNodeView *v = view(kind);
        if (v && !v->ExistingFile().isEmpty())
            node->CreateArchive(QString(), QString(), time);
        if (!Project())
            return;
    }
    host_.ClearLoadedProject();
    project->AddArchiveListRow(comment, time);
    if (!Project())
        return;
    fillList(*project);
    // The parts are bound again so that their views list the archives just made. The SelectRow()
    // after it runs without suppressSync_ and takes the part views along to the live row.
    for (const auto &[kind, node] : parts)
        if (node->HasTreeNode())
            if (TNodeView *v = view(kind))
                v->Bind(node);
    SelectRow(ArchiveCurrentName);
    host_.CheckProjectButtons();
}

void TMDI_ProjectInfo::EditCommentExecute()
{
    TProject *project = Project();
    TDlg_EditComment *dialog = host_.CommentDialog();
    const int row = selectedRow();
    if (!project || !dialog || row < 0)
        return;
    const QStandardItem *first = ArchiveList->item(row, 0);
    // The key finds the row in the project, the caption is for display and the last column holds
    // the comment. They are copied before the dialog, because the items may be replaced while it
    // is open.
    const QString key = first ? first->data(ArchiveKeyRole).toString() : QString();
    const QString caption = first ? first->text() : QString();
    const QString dateText = key == ArchiveCurrentName ? ArchiveCurrentName : ShortDateTimeToText(caption);
    const QStandardItem *last = ArchiveList->item(row, ArchiveList->columnCount() - 1);
    QString comment = last ? last->text() : QString();
    if (!dialog->AskComment(comment, QStringLiteral("Editace komentáře seznamu archívů ..."), dateText))
        return;
    if (!(project = Project()))
        return;
    // By the row's key: a two-digit year is never read back.
    try {
        project->SetArchiveListCommentByName(key, comment);
    } catch (const EProjectError &e) {
        error(e.message());
    }
    // The list is refilled after a failed change too, so it shows what the project really holds.
    // The sync is held back because the same row is chosen again and the part views have no reason
    // to move.
    const bool suppressed = suppressSync_;
    suppressSync_ = true;
    fillList(*project);
    SelectRow(project->SelectedProjectArchive());
    suppressSync_ = suppressed;
    host_.CheckProjectButtons();
}

void TMDI_ProjectInfo::RenameProjectExecute()
{
    TProject *project = Project();
    if (!project)
        return;
    QString name = project->Name();
    if (!CzInputQuery(QStringLiteral("Změna názvu projektu"), QStringLiteral("Zadejte nový název projektu:"), name))
        return;
    if (!(project = Project()))
        return;
    name = OneLineName(name);
    try {
        TProjectGroup *group = session_.ProjectGroup();
        // A project found in the group is renamed through the group by its index; one outside it,
        // or with no group open, gets the name directly. An EProjectError from either way is
        // logged and leaves the heading as it was.
        const int index = group ? group->IndexOf(project) : -1;
        if (index >= 0)
            group->RenameProject(index, name);
        else
            project->SetName(name);
    } catch (const EProjectError &e) {
        error(e.message());
        return;
    }
    // The name is read back from the project and not taken from the input, so the heading shows
    // what was stored.
    Label1->setText(project->Name() + QStringLiteral("\r\n")
                    + SpaceOutText(project->FolderNode() ? project->FolderNode()->text() : project->Name()));
    host_.CheckProjectButtons();
}

void TMDI_ProjectInfo::LAB_CollectionsAddClick()
{
    TProject *project = Project();
    if (!project || !AddCollectionToProject(collections_, project->Database()))
        return;
    // The two lists read the project's database, so they are refreshed once a collection was
    // added; when the call above gives false nothing has changed for them.
    FRA_TODOs1->Refresh();
    FRA_Material1->Refresh();
}

void TMDI_ProjectInfo::LAB_CollectionsManageClick()
{
    if (collections_)
        collections_->ShowManage();
}

// ---- The step window -------------------------------------------------------------------------

void TMDI_ProjectInfo::SetCollections(TDlg_CollectionsDB *dialog) { collections_ = dialog; }

void TMDI_ProjectInfo::SetStepWindow(TDlg_WritingReadingProject *steps) { steps_ = steps; }

void TMDI_ProjectInfo::SetTasksWindow(TDlg_SelectTasksForWriteReadProject *tasks) { tasks_ = tasks; }

// The window is made at first use, with the main window as its parent, unless SetStepWindow() gave
// one before. Code in this class goes through this method and not through steps_, which may still
// be null.
TDlg_WritingReadingProject *TMDI_ProjectInfo::StepWindow()
{
    if (!steps_)
        steps_ = new TDlg_WritingReadingProject(window());
    return steps_;
}

TDlg_SelectTasksForWriteReadProject *TMDI_ProjectInfo::TasksWindow()
{
    if (!tasks_)
        tasks_ = new TDlg_SelectTasksForWriteReadProject(window());
    return tasks_;
}

void TMDI_ProjectInfo::SetStepState(int state, int row) { StepWindow()->SetStepState(state, row); }

void TMDI_ProjectInfo::showSteps(const QString &caption, const QStringList &rows)
{
    // A hide still pending from an earlier sequence has to be stopped first, or it would close the
    // window within the first 500 ms of the new one.
    hideSteps_->stop();
    TDlg_WritingReadingProject *steps = StepWindow();
    steps->setWindowTitle(caption);
    steps->SetRows(rows);
    // The step window is centred across the main window, 20 pixels below its top. For a main
    // window at x 100 and 1000 wide and a step window 400 wide, x becomes 100 + 600 / 2 = 400.
    const QRect main = window()->frameGeometry();
    steps->move(main.x() + (main.width() - steps->width()) / 2, main.y() + 20);
    steps->show();
}

void TMDI_ProjectInfo::finishSteps()
{
    TDlg_WritingReadingProject *steps = StepWindow();
    steps->TimShowTimeTimer();
    steps->ListView->viewport()->update();
    // A finished sequence hides the window by the timer, so the last step can still be read; the
    // two abort methods hide it at once.
    hideSteps_->start();
}

void TMDI_ProjectInfo::AbortProjectWrite()
{
    error(WriteAbortedLog());
    StepWindow()->hide();
}

void TMDI_ProjectInfo::AbortProjectRead()
{
    error(ReadAbortedLog());
    StepWindow()->hide();
}

// Pairs each part that the family lists with the selected row's text in that part's column; the
// plan builders work from these pairs. Parts the family lacks keep a default column. The row is
// read at the time of the call, so the selection has to be settled before.
TPlanColumns TMDI_ProjectInfo::planColumns() const
{
    TPlanColumns c;
    const TProject *project = Project();
    if (!project)
        return c;
    for (TProjectNode *part : project->ArchiveListParts()) {
        const TPlanColumn column{part->Caption(), SelectedColumnText(part->Caption())};
        switch (part->Kind()) {
        case nkJadro: c.kernel = column; break;
        case nkCfg: c.cfg = column; break;
        case nkGSM: c.gsm = column; break;
        case nkPLC: c.plc = column; break;
        case nkBckData: c.bckData = column; break;
        }
    }
    return c;
}

// Compares the versions in the configuration file with what the section of the given kernel
// version allows. A false answer has already been explained to the user, so callers just return. A
// file whose version cannot be read counts as not fitting.
bool TMDI_ProjectInfo::cfgFitsProjectKernel(TDeviceType family, const QString &file, const QString &kernelVersion)
{
    TVersionCheck check;
    try {
        if (family == TDeviceType::QOX01) {
            TIniFile &list = session_.QOX01KrnlVersions();
            // For a QOX01 the list is read by the data version alone, so the second section name
            // stays empty; a Vonta3 is checked by its structure version and its data version.
            check = CheckQox01CfgVersion(ReadVersionSections(list, QStringLiteral("CFG_DataVersion"), {}),
                                         FindKernelVersionSection(kernelVersion, list), LoadQOX01DataFromFile(file));
        } else {
            quint8 structVersion = 0, dataVersion = 0, flags = 0;
            GetCfgVersionFromS19File(file, structVersion, dataVersion, flags);
            TIniFile &list = session_.Vonta3KrnlVersions();
            check = CheckVonta3CfgVersion(
                ReadVersionSections(list, QStringLiteral("CFG_StructVersion"), QStringLiteral("CFG_DataVersion")),
                FindKernelVersionSection(kernelVersion, list), structVersion, dataVersion);
        }
    } catch (const EZamborCommon &e) {
        CzMessageDlg(CfgVersionUnreadableText(file, e.message()), CzError, CzOk);
        return false;
    }
    if (!check.compatible)
        CzMessageDlg(ProjectCfgIncompatibleText(check.lower, check.upper, kernelVersion), CzError, CzOk);
    return check.compatible;
}

// ---- The whole write -------------------------------------------------------------------------

void TMDI_ProjectInfo::ZapsatExecute()
{
    TProject *project = Project();
    if (!project)
        return;
    // The actions are off during a sequence; this test also stops a call that does not come
    // through them, since runner_ and the step window serve one sequence at a time.
    if (SequenceRunning()) {
        info(SequenceRunningText());
        return;
    }
    switch (TDeviceType(project->DeviceType())) {
    case TDeviceType::Vonta3: writeVonta3(*project); break;
    case TDeviceType::QOX01: writeQox01(*project); break;
    // There is no whole write for a Mobr3; its PLC program is written from the PLC view.
    case TDeviceType::Mobr3: break;
    }
    applyActions();
}

// Makes sure of the files before any question about the device is asked. kernelVersion is filled
// from the selected row once the files are there, for the caller's comparison with the running
// kernel. When this returns false the user has been told why.
bool TMDI_ProjectInfo::checkProjectFiles(TProject &project, TDeviceType family, QString &kernelVersion)
{
    // The part views may have been moved to other archives by hand since the row was chosen.
    // Handling the selection again lines them up with the row before their files are checked.
    Archive_LVSelectItem();
    TNodeView *kernelView = view(TNodeViewKind::Jadro);
    TNodeView *cfgView = view(TNodeViewKind::Cfg);
    if (project.Jadro().HasTreeNode() && (!kernelView || kernelView->ExistingFile().isEmpty())) {
        CzMessageDlg(KernelFileMissingText(), CzError, CzOk);
        return false;
    }
    if (project.Cfg().HasTreeNode() && (!cfgView || cfgView->ExistingFile().isEmpty())) {
        CzMessageDlg(CfgFileMissingForProjectText(), CzError, CzOk);
        return false;
    }
    kernelVersion = SelectedColumnText(project.Jadro().Caption());
    // cfgView is not null in the last term: it is reached only with a configuration node in the
    // project, and then the test above has already returned for a null view. A project that lacks
    // one of the two parts has nothing to compare and passes.
    return !project.Jadro().HasTreeNode() || !project.Cfg().HasTreeNode()
           || cfgFitsProjectKernel(family, cfgView->ExistingFile(), kernelVersion);
}

bool TMDI_ProjectInfo::askKernelIncluded(bool running, bool sameVersion, const QString &familyText, bool &withKernel)
{
    // A kernel that does not run or has another version is written without a question. If the same
    // version runs, the user decides: Yes gives withKernel true, No gives false and the write goes
    // on, Cancel makes the method return false and ends the write.
    withKernel = !running || !sameVersion;
    if (withKernel)
        return true;
    const int answer = CzMessageDlg(SameKernelQuestion(familyText), CzConfirmation, CzYesNoCancel);
    withKernel = answer == CzMrYes;
    return answer == CzMrYes || answer == CzMrNo;
}

void TMDI_ProjectInfo::runWrite(TProject &project, TDeviceType family, const TProjectPlan &plan,
                                const std::function<TStepOutcome(TProjectStep)> &step)
{
    // The device's name is taken before the steps, which may restart the device or lose it, so the
    // closing log line names the same device as the opening one.
    const QString deviceName = session_.Devices().GetDeviceName();
    info(WriteStartedLog(project.Name(), deviceName));
    showSteps(WriteCaption(deviceName), plan.rows);
    TProjectStepRunner::TResult result;
    {
        // The inner block ends the scope right after the run, so the area and the actions are back
        // before the result is dealt with.
        const TSequenceScope scope(*this);
        result = runner_.Run(plan, *StepWindow(), [&](TProjectStep s) {
            // The device lost on the way ends the sequence.
            const bool present = family == TDeviceType::QOX01 ? session_.Devices().Qox01().IsPresent()
                                                               : session_.Devices().Vonta3().IsPresent();
            // Project() is asked before each step, so the step functions may use it without a test
            // of their own.
            return Project() && present ? step(s) : TStepOutcome::Failed;
        });
    }
    // A run that finished for a project that has gone also counts as aborted: project must not be
    // used below, not even for its name in the log.
    if (result != TProjectStepRunner::TResult::Done || !Project()) {
        AbortProjectWrite();
        return;
    }
    host_.ShowDeviceInformations(family);
    finishSteps();
    info(WriteDoneLog(project.Name(), deviceName, StepWindow()->ElapsedText()));
}

// Gathers what can be missing or refused before the first step: the files, the choice about the
// kernel, the system file, the warning and, for a kernel write, the service cable and the jumper.
// No area is written until runWrite(), so each early return comes before the erasing.
void TMDI_ProjectInfo::writeVonta3(TProject &project)
{
    QString kernelVersion;
    if (!checkProjectFiles(project, TDeviceType::Vonta3, kernelVersion))
        return;
    TVonta3 &vonta = session_.Devices().Vonta3();
    bool withKernel = false;
    if (!askKernelIncluded(vonta.KernelRunning(), vonta.CurrentKernelVersion == kernelVersion, kVonta3Text,
                           withKernel))
        return;
    // Every file the kernel's part needs is there before the device is touched.
    QString systemFile;
    if (withKernel) {
        const TIniFile &list = session_.Vonta3KrnlVersions();
        // The version list names the system file in the section of the kernel version, and it is
        // looked for under VONTA3 in the data folder: an entry abc.s19 is looked up as
        // VONTA3\abc.s19. An empty entry is handled apart, because joined to the folder it would
        // no longer be empty.
        const QString name =
            list.ReadString(FindKernelVersionSection(kernelVersion, list), QStringLiteral("System")).trimmed();
        systemFile = name.isEmpty() ? QString()
                                    : prjfiles::ResolveStoredPath(session_.Folders().data,
                                                                  QStringLiteral("VONTA3\\") + name);
        if (name.isEmpty() || !QFileInfo(systemFile).isFile()) {
            CzMessageDlg(SystemFileMissingText(kernelVersion, systemFile), CzError, CzOk);
            return;
        }
    }
    const QString device = QStringLiteral("VONTA03 - ") + vonta.Informations().DeviceName;
    if (CzMessageDlg(WriteWarningText(withKernel, project.Name(), device), CzWarning, CzYesNo) != CzMrYes)
        return;
    if (withKernel) {
        if (CzMessageDlg(ServiceCableQuestion(), CzConfirmation, CzYesNo) != CzMrYes) {
            CzMessageDlg(ServiceCableRefusal(), CzError, CzOk);
            return;
        }
        if (!vonta.CheckJumperJ1()) {
            CzMessageDlg(JumperJ1Text(), CzError, CzOk);
            return;
        }
    }
    if (!Project())
        return;
    // The plan asks KernelRunning() first. Reset() comes after it and before the steps, as a
    // kernel write replaces what the kept information described.
    const TProjectPlan plan = BuildVonta3WritePlan(withKernel, vonta.KernelRunning(), planColumns());
    if (withKernel)
        vonta.Informations().Reset();
    // The lambda holds systemFile by reference, which works because runWrite() runs the steps
    // before it returns and keeps nothing of them.
    runWrite(project, TDeviceType::Vonta3, plan, [&](TProjectStep step) { return vonta3Step(step, systemFile); });
}

// Carries out one step of the Vonta3 plan. A configuration, GSM, backed-up data or PLC part
// without a file or a view is Skipped, so its absence is not an error; a system file or a kernel
// that cannot be written is Failed.
TStepOutcome TMDI_ProjectInfo::vonta3Step(TProjectStep step, const QString &systemFile)
{
    TVonta3 &vonta = session_.Devices().Vonta3();
    // runWrite() has checked Project() just before this call, so it is not null here.
    TProject &project = *Project();
    const auto result = [](bool ok) { return ok ? TStepOutcome::Done : TStepOutcome::Failed; };
    const auto existing = [this](TNodeViewKind kind) {
        TNodeView *v = view(kind);
        return v && !v->ExistingFile().isEmpty() ? v : nullptr;
    };
    switch (step) {
    case TProjectStep::StopKernel: return result(vonta.StopKernel());
    case TProjectStep::EraseAll: return result(vonta.EraseAll());
    case TProjectStep::Restart: return result(vonta.Restart());
    case TProjectStep::WriteSystem: {
        if (!vonta.WriteArea(systemFile, systemFile, Vonta3AreaSystem, QString()))
            return TStepOutcome::Failed;
        vonta.RequestInformations();
        return TStepOutcome::Done;
    }
    case TProjectStep::WriteKernel: {
        // ExistingFile() is not asked here, because checkProjectFiles() did so before the run. A
        // missing kernel view is a failure and not a skipped part, since the steps after it need
        // the new kernel.
        auto *kernel = qobject_cast<TMDI_Jadro *>(view(TNodeViewKind::Jadro));
        return result(kernel && kernel->ZapisSoubor());
    }
    case TProjectStep::StartKernel: {
        // The result is kept first, so that the shown device information is refreshed after a
        // failed start as well.
        const bool ok = vonta.StartKernel();
        host_.ShowDeviceInformations(TDeviceType::Vonta3);
        return result(ok);
    }
    case TProjectStep::SetDeviceName: {
        TVonta3_Informations &info = vonta.Informations();
        // The information is loaded if the device supports it and it is not there yet, and the
        // name is set only on loaded information. The step is Done in either case, so a device
        // that cannot take a name does not stop the write.
        if (!info.IsLoaded() && info.Supported)
            info.Load();
        if (info.IsLoaded())
            info.SetDeviceName(project.Name());
        return TStepOutcome::Done;
    }
    case TProjectStep::WriteCfg: {
        auto *cfg = qobject_cast<TMDI_Cfg *>(existing(TNodeViewKind::Cfg));
        return cfg ? result(cfg->ZapisSoubor()) : TStepOutcome::Skipped;
    }
    case TProjectStep::WriteGsm: {
        auto *gsm = qobject_cast<TMDI_GSM *>(existing(TNodeViewKind::GSM));
        // Besides a file in its view the GSM part must have its node in the tree; lacking either,
        // it is skipped.
        return gsm && project.GSM().HasTreeNode() ? result(gsm->ZapisSoubor()) : TStepOutcome::Skipped;
    }
    case TProjectStep::WriteBckData: {
        auto *bck = qobject_cast<TMDI_BckData *>(existing(TNodeViewKind::BckData));
        return bck ? result(bck->ZapisSoubor(false)) : TStepOutcome::Skipped;
    }
    case TProjectStep::WritePlc: {
        auto *plc = qobject_cast<TMDI_PLC *>(existing(TNodeViewKind::PLC));
        // True asks for a restart of the PLC. The method puts no questions of its own, and the
        // user has already confirmed the whole write.
        return plc ? result(plc->ZapisSoubor(true)) : TStepOutcome::Skipped;
    }
    // Steps of other plans, the read steps among them, end here as Failed, so a step added to the
    // Vonta3 plan needs a case in this switch.
    default: break;
    }
    return TStepOutcome::Failed;
}

// Goes the same way as writeVonta3() but shorter, with no system file, service cable or jumper to
// ask about. Project() is tested last in the condition of the warning, because the message box
// lets the loop run.
void TMDI_ProjectInfo::writeQox01(TProject &project)
{
    QString kernelVersion;
    if (!checkProjectFiles(project, TDeviceType::QOX01, kernelVersion))
        return;
    TQOX01 &qox = session_.Devices().Qox01();
    bool withKernel = false;
    if (!askKernelIncluded(qox.KernelRunning(), qox.CurrentKernelVersion == kernelVersion, QStringLiteral("QOX01"),
                           withKernel))
        return;
    const QString device = session_.Devices().GetDeviceName() + QStringLiteral(" - ") + qox.Informations().DeviceName;
    if (CzMessageDlg(WriteWarningText(withKernel, project.Name(), device), CzWarning, CzYesNo) != CzMrYes
        || !Project())
        return;
    runWrite(project, TDeviceType::QOX01, BuildQox01WritePlan(withKernel, planColumns()),
             [this](TProjectStep step) { return qox01Step(step); });
}

// Unlike in vonta3Step(), a name that the device refuses is a failed step. Project() is used
// without a test because runWrite() has just made it.
TStepOutcome TMDI_ProjectInfo::qox01Step(TProjectStep step)
{
    TQOX01 &qox = session_.Devices().Qox01();
    const auto result = [](bool ok) { return ok ? TStepOutcome::Done : TStepOutcome::Failed; };
    switch (step) {
    case TProjectStep::WriteKernel: {
        auto *kernel = qobject_cast<TMDI_Jadro *>(view(TNodeViewKind::Jadro));
        const bool ok = kernel && kernel->ZapisSoubor();
        // The information is shown again whatever the write gave, because a write that failed may
        // also have changed what the device reports.
        host_.ShowDeviceInformations(TDeviceType::QOX01);
        return result(ok);
    }
    // The clearing, the name and the restarts are checked: a device that
    // did not take them does not get the parts after them.
    case TProjectStep::ClearBackedUp: return result(qox.Area().ClearAll());
    case TProjectStep::WriteName: return result(qox.Informations().SetDeviceName(Project()->Name()));
    case TProjectStep::Restart: return result(qox.Restart());
    case TProjectStep::WriteCfg: {
        TNodeView *v = view(TNodeViewKind::Cfg);
        auto *cfg = qobject_cast<TMDI_Cfg *>(v);
        // Testing cfg covers v as well: a null view casts to null, and then v->ExistingFile() is
        // not reached.
        return cfg && !v->ExistingFile().isEmpty() ? result(cfg->ZapisSoubor()) : TStepOutcome::Skipped;
    }
    case TProjectStep::WriteBckData: {
        TNodeView *v = view(TNodeViewKind::BckData);
        auto *bck = qobject_cast<TMDI_BckData *>(v);
        return bck && !v->ExistingFile().isEmpty() ? result(bck->ZapisSoubor(false)) : TStepOutcome::Skipped;
    }
    default: break;
    }
    return TStepOutcome::Failed;
}

// ---- The whole read --------------------------------------------------------------------------

void TMDI_ProjectInfo::VycistExecute()
{
    TProject *project = Project();
    // A whole project is read from a Vonta3 alone; for the other families the method does nothing.
    if (!project || TDeviceType(project->DeviceType()) != TDeviceType::Vonta3)
        return;
    if (SequenceRunning()) {
        info(SequenceRunningText());
        return;
    }
    Archive_LVSelectItem();
    QList<TReadTask> tasks = BuildReadTasks(planColumns());
    // The window works on the task list itself, and BuildReadPlan() below takes the user's choice
    // from it. The project is fetched again in the same condition because the window lets the loop
    // run.
    if (!TasksWindow()->Select(ReadTasksCaption(), tasks) || !(project = Project()))
        return;
    const QString deviceName = session_.Devices().Vonta3().Informations().DeviceName;
    if (CzMessageDlg(ReadWarningText(deviceName, project->Name()), CzWarning, CzYesNo) != CzMrYes || !Project())
        return;
    info(ReadStartedLog(project->Name()));
    const TProjectPlan plan = BuildReadPlan(tasks);
    showSteps(ReadCaption(), plan.rows);
    TProjectStepRunner::TResult result;
    {
        const TSequenceScope scope(*this);
        result = runner_.Run(plan, *StepWindow(), [&](TProjectStep step) {
            // As in runWrite(), the project and the device are checked before each step, and the
            // step fails when either is gone. readStep() therefore does not ask about them.
            if (!Project() || !session_.Devices().Vonta3().IsPresent())
                return TStepOutcome::Failed;
            return readStep(step);
        });
    }
    if (!(project = Project()))
        return;
    // The list is refreshed before the result is looked at, because a read that broke off may
    // already have replaced some of the project's files.
    project->RefreshArchiveListCurrent(ArchiveList);
    if (result != TProjectStepRunner::TResult::Done) {
        AbortProjectRead();
        applyActions();
        return;
    }
    finishSteps();
    info(ReadDoneLog(project->Name()));
    applyActions();
}

// The false argument leaves out the part's own question, as in TMDI_PLC::VycistSoubor, since the
// user has confirmed the whole read. No existing file is required, unlike in a write, because the
// read is what makes it. A part whose view does not show this project fails.
TStepOutcome TMDI_ProjectInfo::readStep(TProjectStep step)
{
    const auto result = [](bool ok) { return ok ? TStepOutcome::Done : TStepOutcome::Failed; };
    switch (step) {
    case TProjectStep::ReadKernel: {
        auto *v = qobject_cast<TMDI_Jadro *>(view(TNodeViewKind::Jadro));
        return result(v && v->VycistSoubor(false));
    }
    case TProjectStep::ReadCfg: {
        auto *v = qobject_cast<TMDI_Cfg *>(view(TNodeViewKind::Cfg));
        return result(v && v->VycistSoubor(false));
    }
    // The GSM configuration cannot be read as a part of the whole project.
    case TProjectStep::ReadGsm: return TStepOutcome::Impossible;
    case TProjectStep::ReadPlc: {
        auto *v = qobject_cast<TMDI_PLC *>(view(TNodeViewKind::PLC));
        return result(v && v->VycistSoubor(false));
    }
    case TProjectStep::ReadBckData: {
        auto *v = qobject_cast<TMDI_BckData *>(view(TNodeViewKind::BckData));
        return result(v && v->VycistSoubor(false));
    }
    default: break;
    }
    return TStepOutcome::Failed;
}

} // namespace zambor
