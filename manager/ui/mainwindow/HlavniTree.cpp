// The main window's project tree: what a change of its selection shows and
// loads, the views it brings to the front, and what the debugger's PLC write
// request and the device change ask of the views.
#include "manager/ui/mainwindow/HlavniTree.h"

#include "manager/core/project/ProjectGroup.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/ui/dialogs/comment/Dlg_EditComment.h"
#include "manager/ui/logic/TreeRoutes.h"
#include "manager/ui/mainwindow/Hlavni.h"
#include "manager/ui/views/groupview/MDI_ProjectGroupInfo.h"
#include "manager/ui/views/plc/MDI_PLC.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QTreeView>

namespace zambor {

void TLoadedProject::Set(TProject *project)
{
    project_ = project;
    identity_ = project ? project->Identity() : nullptr;
}

THlavniTree::THlavniTree(THlavni &window, ZamborSession &session)
    : window_(window), session_(session), router_(window.MdiArea)
{
    QTreeView *tree = window_.ProjectGroup_TreeView;
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { ProjectGroup_TreeViewChange(current); });
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint &at) {
        if (!treeMenu_)
            return;
        // The group's menu takes the entries of the selection; an empty one is not shown.
        if (treeMenu_ == groupMenu())
            window_.ProjectGroup_PopupMenuPopup();
        if (!treeMenu_->isEmpty())
            treeMenu_->popup(tree->viewport()->mapToGlobal(at));
    });
    connect(&session_, &ZamborSession::ProjectGroupChanged, this, &THlavniTree::groupChanged);
    // Nothing keeps the group that is about to be freed.
    connect(&session_, &ZamborSession::ProjectGroupAboutToChange, this, [this] {
        loaded_.Clear();
        if (groupView_)
            groupView_->SetProjectGroup(nullptr);
    });
}

THlavniTree::~THlavniTree() = default;

void THlavniTree::SetCommentDialog(TDlg_EditComment *dialog) { commentDialog_ = dialog; }

TDlg_EditComment *THlavniTree::CommentDialog() { return commentDialog_; }

QMenu *THlavniTree::TreePopupMenu() const { return treeMenu_; }

void THlavniTree::AddView(const QString &name, QWidget *view)
{
    if (!router_.Add(name, view))
        return;
    if (auto *group = qobject_cast<TMDI_ProjectGroupInfo *>(view)) {
        groupView_ = group;
        group->SetMainWindowCommands(window_.Action(QStringLiteral("Menu_Soubor_PridatNovyProjekt")),
                                     window_.Action(QStringLiteral("Menu_Soubor_PridatProjekt")));
        group->SetProjectGroup(session_.ProjectGroup());
        connect(group, &TMDI_ProjectGroupInfo::ProjectActivated, this, [this](TProject *project) {
            if (project && project->FolderNode())
                select(project->FolderNode());
        });
        connect(group, &TMDI_ProjectGroupInfo::CommandsChanged, this, &THlavniTree::CheckProjectButtons);
    }
}

TMDI_ProjectGroupInfo *THlavniTree::GroupView() const { return groupView_; }

QList<TNodeView *> THlavniTree::NodeViews() const
{
    QList<TNodeView *> views;
    for (const QString &name : {ViewNames::Jadro, ViewNames::Cfg, ViewNames::GSM, ViewNames::PLC, ViewNames::BckData})
        if (TNodeView *v = router_.ViewAs<TNodeView>(name))
            views.append(v);
    return views;
}

TMDI_PLC *THlavniTree::PlcView() const { return router_.ViewAs<TMDI_PLC>(ViewNames::PLC); }

QMenu *THlavniTree::groupMenu() const
{
    return window_.findChild<QMenu *>(QStringLiteral("ProjectGroup_PopupMenu"));
}

void THlavniTree::select(QStandardItem *item)
{
    if (item)
        window_.ProjectGroup_TreeView->setCurrentIndex(item->index());
}

void THlavniTree::groupChanged()
{
    // Nothing of the group that went stays bound.
    loaded_.Clear();
    deviceBranch_ = false;
    for (TNodeView *view : NodeViews())
        view->Unbind();
    if (groupView_)
        groupView_->SetProjectGroup(session_.ProjectGroup());
}

QStandardItem *THlavniTree::TopNodeOf(QStandardItem *node) const
{
    const TProjectGroup *group = session_.ProjectGroup();
    const QStandardItem *groupRoot = group ? group->GroupNode() : nullptr;
    QStandardItem *top = node;
    while (top && top->parent()) {
        if (top->parent() == groupRoot)
            return top;
        top = top->parent();
    }
    return top;
}

void THlavniTree::ProjectGroup_TreeViewChange(const QModelIndex &index)
{
    // 1.
    if (!session_.DevicesStarted())
        return;
    QStandardItem *n = session_.ProjectTree().itemFromIndex(index);
    if (!n)
        return;
    // 2.
    QStandardItem *t = TopNodeOf(n);
    treeMenu_ = groupMenu();
    TProjectGroup *group = session_.ProjectGroup();
    QStandardItem *groupRoot = group ? group->GroupNode() : nullptr;
    QStandardItem *deviceRoot = session_.Devices().DeviceNode();
    const bool deviceHasChildren = deviceRoot && deviceRoot->rowCount() > 0;
    const bool topIsDeviceRoot = deviceRoot && t == deviceRoot;
    // 3. The empty device root sends the selection back; that selection runs
    // this handler again.
    switch (TreeBounce(group != nullptr, deviceHasChildren, topIsDeviceRoot, group && group->GetCurrentProject())) {
    case TTreeBounce::ToCurrentProject: select(group->GetCurrentProject()->FolderNode()); return;
    case TTreeBounce::ToGroupRoot: select(groupRoot); return;
    case TTreeBounce::None: break;
    }
    // 4.1 The device's branch has no current project (a rename would
    // otherwise take the project that was current before).
    deviceBranch_ = deviceHasChildren && topIsDeviceRoot;
    if (group) {
        if (t == groupRoot || deviceBranch_)
            group->SetCurrentIndex(-1);
        else if (t->parent() == groupRoot)
            group->SetCurrentIndex(t->row());
    }
    TProject *current = group ? group->GetCurrentProject() : nullptr;

    TTreeSelection s;
    s.deviceRootHasChildren = deviceHasChildren;
    s.topIsDeviceRoot = topIsDeviceRoot;
    s.nodeIsGroupRoot = groupRoot && n == groupRoot;
    s.nodeIsDeviceRoot = deviceRoot && n == deviceRoot;
    s.nodeIsDeviceFolder = deviceRoot && n->parent() == deviceRoot;
    s.nodeIsProjectOrFolder = current && (n == current->ProjectNode() || n == current->FolderNode());
    s.nodeIsOtherFolders = current && n == current->OtherFoldersNode();
    const QVariant image = n->data(ImageIndexRole);
    s.nodeImage = image.isValid() ? image.toInt() : -1;
    s.nodeText = n->text();
    s.channelFamily = session_.Devices().GetDeviceType();
    s.hasCurrentProject = current != nullptr;
    s.currentIsLoaded = loaded_.Is(current);
    const TTreeTarget target = TreeTarget(s);

    // 4.4, 4.5 A view that fails to come up or to load leaves the rest to run.
    try {
        if (!target.deviceBranch && !s.nodeIsGroupRoot)
            lastSelectedProjectName_ = t->text();
        if (!target.view.isEmpty())
            router_.BringToFront(target.view);
        if (s.nodeIsGroupRoot && groupView_)
            groupView_->Label1->setText(n->text());
        if (target.menu == TTreeMenu::ViewArchive)
            if (TNodeView *view = router_.ViewAs<TNodeView>(target.view))
                treeMenu_ = view->Archive_PopupMenu;
        if (target.load && current)
            LoadViews(*current);
    } catch (const std::exception &) {
    }
    // 4.3 After the view: a maximised view adds its own title to the caption.
    window_.setWindowTitle(window_.BaseCaptionText() + QStringLiteral(" ; ") + t->text());
    if (!target.deviceBranch)
        window_.ProjectGroup_TreeView->setFocus();
    // 4.6
    loaded_.Set(current);
    window_.CheckProjectButtons();
}

void THlavniTree::LoadViews(TProject &project)
{
    const std::pair<const QString &, TProjectNode *> parts[] = {
        {ViewNames::Jadro, &project.Jadro()}, {ViewNames::Cfg, &project.Cfg()},         {ViewNames::GSM, &project.GSM()},
        {ViewNames::PLC, &project.PLC()},     {ViewNames::BckData, &project.BckData()},
    };
    // A part the project's family does not have leaves its view as it was.
    for (const auto &[name, node] : parts)
        if (node->HasTreeNode())
            if (TNodeView *view = router_.ViewAs<TNodeView>(name))
                view->Bind(node);
}

void THlavniTree::RerunNodeSelectionHandlers()
{
    // The GSM view follows the device at its next selection.
    for (const QString &name : {ViewNames::Jadro, ViewNames::Cfg, ViewNames::PLC, ViewNames::BckData})
        if (TNodeView *view = router_.ViewAs<TNodeView>(name))
            view->Archive_LVSelectItem();
}

bool THlavniTree::SelectProjectPlc(const QString &projectName)
{
    const TProjectGroup *group = session_.ProjectGroup();
    TProject *project = group ? group->FindProject(projectName) : nullptr;
    if (!project || !project->PLC().HasTreeNode())
        return false;
    select(project->PLC().TreeNode());
    window_.ProjectGroup_TreeView->setFocus();
    return true;
}

void THlavniTree::CheckProjectButtons() { window_.CheckProjectButtons(); }

void THlavniTree::ProjectArchivesChanged(TProject &)
{
    // The project view refills its own list once it exists.
    window_.CheckProjectButtons();
}

void THlavniTree::ShowDeviceInformations(TDeviceType family) { window_.ShowDeviceInformations(family); }

// ---- What the core asks of the main window ------------------------------------------------

void THlavni::RerunNodeSelectionHandlers() { tree_->RerunNodeSelectionHandlers(); }

bool THlavni::DeviceNodeSelected(TDeviceType family) const
{
    const QStandardItem *deviceRoot = session_.Devices().DeviceNode();
    const QStandardItem *selected = session_.ProjectTree().itemFromIndex(ProjectGroup_TreeView->currentIndex());
    return deviceRoot && selected && selected->parent() == deviceRoot && session_.Devices().GetDeviceType() == family;
}

bool THlavni::SelectProjectPlc(const QString &projectName) { return tree_->SelectProjectPlc(projectName); }

void THlavni::WritePlc()
{
    // As a click on ZapsatPLC_Butt: a disabled button does nothing.
    if (TMDI_PLC *plc = tree_->PlcView())
        plc->Zapsat->trigger();
}

void THlavni::StartDebugging()
{
    if (TMDI_PLC *plc = tree_->PlcView())
        plc->LaditPLC->trigger();
}

} // namespace zambor
