#pragma once
// The project tree's navigation of the main window: a change of the
// selected node brings its view to the front, puts the matching context menu
// on the tree and, when the selection moves to another project, loads the
// views with that project. It keeps the views of the MDI area (the router)
// and serves them what they need of the main window.
#include "manager/ui/views/node/NodeView.h"
#include "manager/ui/views/node/NodeViewRouter.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QMenu;
class QModelIndex;
class QStandardItem;
class TDlg_EditComment;
class TMDI_ProjectGroupInfo;
class TProject;

namespace zambor {

class THlavni;
class TMDI_PLC;
class ZamborSession;

// The project whose parts the views show, held so that it cannot dangle: a
// project freed since is none, even if another one now has its address.
class TLoadedProject {
public:
    void Set(TProject *project);
    void Clear() { Set(nullptr); }
    TProject *Get() const { return identity_ ? project_ : nullptr; }
    bool Is(const TProject *project) const { return Get() == project; }

private:
    TProject *project_ = nullptr;
    QPointer<const QObject> identity_;
};

class THlavniTree : public QObject, public INodeViewHost {
    Q_OBJECT
public:
    THlavniTree(THlavni &window, ZamborSession &session);
    ~THlavniTree() override;

    TNodeViewRouter &Router() { return router_; }
    // A view created at the start, under its form name; the node views take
    // part in the loading, the group view shows the open group.
    void AddView(const QString &name, QWidget *view);
    TMDI_ProjectGroupInfo *GroupView() const;
    void SetCommentDialog(TDlg_EditComment *dialog);

    // THlavni.ProjectGroup_TreeViewChange.
    void ProjectGroup_TreeViewChange(const QModelIndex &node);
    // The level-1 node under the group node for a node of the group's
    // branch, else the node's root.
    QStandardItem *TopNodeOf(QStandardItem *node) const;
    // Loads the node views with the project's parts, in the order kernel,
    // configuration, GSM, PLC, backed-up data.
    void LoadViews(TProject &project);
    TProject *LoadedProject() const { return loaded_.Get(); }
    const QString &LastSelectedProjectName() const { return lastSelectedProjectName_; }
    bool DeviceBranchSelected() const { return deviceBranch_; }
    // The menu the tree shows now.
    QMenu *TreePopupMenu() const;

    // The node views in loading order (those that exist).
    QList<TNodeView *> NodeViews() const;
    TMDI_PLC *PlcView() const;
    void RerunNodeSelectionHandlers();
    // Selects the PLC node of the named project of the open group; false
    // when the group holds no such project with a PLC node.
    bool SelectProjectPlc(const QString &projectName);

    // ---- INodeViewHost ----
    void CheckProjectButtons() override;
    void ClearLoadedProject() override { loaded_.Clear(); }
    void ProjectArchivesChanged(TProject &project) override;
    void ShowDeviceInformations(TDeviceType family) override;
    TDlg_EditComment *CommentDialog() override;
    TNodeView *NodeView(TNodeViewKind kind) override;
    QAction *MainAction(const QString &name) override;
    TDlg_QOX01_EditCfg *Qox01CfgEditor() override;

private:
    void groupChanged();
    void select(QStandardItem *item);
    QMenu *groupMenu() const;

    THlavni &window_;
    ZamborSession &session_;
    TNodeViewRouter router_;
    TLoadedProject loaded_;
    QString lastSelectedProjectName_;
    bool deviceBranch_ = false;
    QPointer<QMenu> treeMenu_;
    QPointer<TDlg_EditComment> commentDialog_;
    QPointer<TMDI_ProjectGroupInfo> groupView_;
};

} // namespace zambor
