// The commands of the menu "Soubor" that open, create, save and change the
// project group and its projects, the import of an old project, renaming
// the selected node (F2), the project tree's pop-up menu and drag and drop,
// and the project manager's commands of the menu "Manažer projektů".
#include "manager/ui/mainwindow/Hlavni.h"

#include "manager/core/import/OldProjectImport.h"
#include "manager/core/project/ProjectFiles.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/ui/dialogs/import/Dlg_ImportOldProject.h"
#include "manager/ui/logic/GroupTexts.h"
#include "manager/ui/mainwindow/HlavniTree.h"
#include "manager/ui/views/node/NodeView.h"
#include "manager/ui/views/groupview/MDI_ProjectGroupInfo.h"
#include "outside/prjmanager/PrjManager.h"
#include "shared/dialogs/FileDialogs.h"
#include "shared/dialogs/Msgdlg.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTreeView>

namespace zambor {

namespace texts = grouptexts;

// The earlier flag is kept so that scopes can nest. The outer scope stores false and the inner one
// true; the inner end restores true and hands nothing over, and the outer end restores false and
// does.
THlavni::TBusyScope::TBusyScope(THlavni &w) : w_(w), previous_(w.handling_)
{
    w_.handling_ = true;
}

THlavni::TBusyScope::~TBusyScope()
{
    // The flag is restored before the hand-over, so a handling set off by the new text does not
    // find the window still busy. As this is a destructor, it also covers early returns and
    // exceptions.
    w_.handling_ = previous_;
    if (!previous_)
        w_.handOverPending();
}

void THlavni::handOverPending()
{
    if (pendingParams_.isEmpty())
        return;
    // The pending text is taken out before the memo is touched: the memo signals its changes at
    // once, and a nested call must find nothing left to hand over a second time.
    const QString next = std::exchange(pendingParams_, QString());
    OI_MemoForParams->clear();
    OI_MemoForParams->setPlainText(next);
}

// What the import of an old project asks of the main window.
class THlavni::TImportHost : public IOldProjectImportHost {
public:
    explicit TImportHost(THlavni &w) : w_(w) {}
    // The file of the temporary group is deleted first, so that the session starts an empty group
    // and does not load what an earlier use left there. Both failures are reported as
    // EProjectError, and the returned group still belongs to the session.
    TProjectGroup *ReplaceByDefaultGroup() override
    {
        const QString temp = w_.session_.TempGroupFile();
        if (QFileInfo::exists(temp) && !QFile::remove(temp))
            throw EProjectError(QStringLiteral("Soubor \"%1\" nelze smazat.").arg(temp));
        if (!w_.session_.OpenProjectGroup(temp))
            throw EProjectError(QStringLiteral("Skupinu projektů \"%1\" nelze vytvořit.").arg(temp));
        return w_.session_.ProjectGroup();
    }
    void StoreLastProjectGroupFile(const QString &groupFile) override
    {
        w_.Settings().WriteString(QStringLiteral("General"), QStringLiteral("LastProjectGroupFile"), groupFile);
    }
    void ShowProject(TProject &project) override
    {
        w_.SelectProjectNode(&project);
        w_.CheckProjectButtons();
    }
    void AddRecentProject(const QString &projectFile) override { w_.AddRecentItem(projectFile, w_.RecentProjects); }
    // Keeps the windows repainting during an import, but also lets other events in. The command
    // that opens the import dialog holds a TBusyScope for that time.
    void ProcessEvents() override { QApplication::processEvents(); }

private:
    THlavni &w_;
};

namespace {

// Only marks a drag as one of tree nodes. Its data stays empty, because the node itself travels in
// TTreeMouse::dragged_.
const QString kTreeNodeMime = QStringLiteral("application/x-zambor-tree-node");

// The mouse on the project tree: a right press selects the node before the
// pop-up menu opens; a left press selects the node a drag may start from,
// and the drag carries that node to the node it is dropped on.
class TTreeMouse : public QObject {
public:
    // The filter sits on the viewport, since that is where an item view receives its mouse and
    // drag events. As a child of the tree, the object is deleted together with it.
    TTreeMouse(THlavni &w, QTreeView *tree) : QObject(tree), w_(w), tree_(tree)
    {
        tree_->viewport()->installEventFilter(this);
        tree_->viewport()->setAcceptDrops(true);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Returning false lets the tree handle the event as well, as for presses and releases.
        // Drag and drop events return true, so the tree's own drop handling never sees them.
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            // Over empty space the index is invalid: a right press then keeps the selection, and a
            // left press leaves pressed_ invalid, so that no drag can start from there.
            const QModelIndex index = tree_->indexAt(e->position().toPoint());
            if (e->button() == Qt::RightButton && index.isValid())
                tree_->setCurrentIndex(index);
            if (e->button() == Qt::LeftButton) {
                pressed_ = index;
                pressAt_ = e->position().toPoint();
                if (index.isValid())
                    tree_->setCurrentIndex(index);
            }
            return false;
        }
        case QEvent::MouseMove: {
            auto *e = static_cast<QMouseEvent *>(event);
            // A drag starts only after the pointer has moved far enough, measured as |dx| + |dy|.
            // With a start distance of 10, a move from (40,40) to (44,45) gives 9 and is still a
            // click; (45,45) gives 10 and starts the drag.
            if (!(e->buttons() & Qt::LeftButton) || !pressed_.isValid()
                || (e->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance())
                return false;
            auto *drag = new QDrag(tree_);
            auto *mime = new QMimeData;
            mime->setData(kTreeNodeMime, QByteArray());
            drag->setMimeData(mime);
            // dragged_ has to be set before exec(), which returns only when the drag has ended;
            // the enter, move and drop events arrive during that call and read it. Clearing
            // pressed_ keeps further moves from starting a second drag.
            dragged_ = pressed_;
            pressed_ = QPersistentModelIndex();
            drag->exec(Qt::MoveAction);
            dragged_ = QPersistentModelIndex();
            return true;
        }
        case QEvent::MouseButtonRelease:
            pressed_ = QPersistentModelIndex();
            return false;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *e = static_cast<QDragMoveEvent *>(event);
            if (ours(e) && w_.ProjectGroup_TreeViewDragOver(dragged_, tree_->indexAt(e->position().toPoint())))
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *e = static_cast<QDropEvent *>(event);
            if (ours(e)) {
                // The target and the copy of dragged_ are persistent because the queued call runs
                // later, when exec() has returned and dragged_ is cleared. If rows move meanwhile
                // the indexes follow them, and if a node is removed its index becomes invalid.
                const QPersistentModelIndex target = tree_->indexAt(e->position().toPoint());
                e->acceptProposedAction();
                // The drop's work opens views and boxes: after the drag has ended.
                QMetaObject::invokeMethod(
                    &w_, [w = &w_, from = dragged_, target] { w->ProjectGroup_TreeViewDragDrop(from, target); },
                    Qt::QueuedConnection);
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Only nodes of this tree are dragged.
    bool ours(const QDropEvent *e) const
    {
        // The format alone is not enough: dragged_ is valid only while a drag started by this
        // object is running, so data of the same format from another program instance is refused.
        return e->mimeData() && e->mimeData()->hasFormat(kTreeNodeMime) && dragged_.isValid();
    }

    THlavni &w_;
    QTreeView *tree_;
    QPersistentModelIndex pressed_;
    QPersistentModelIndex dragged_;
    QPoint pressAt_;
};

} // namespace

void THlavni::buildGroupCommands()
{
    // The names are looked up in the window's actions, so those must have been created before this
    // runs; the enabling below dereferences each result without a test.
    const QList<std::pair<const char *, void (THlavni::*)()>> commands = {
        {"Menu_Soubor_OtevritProjekt", &THlavni::Menu_Soubor_OtevritProjektExecute},
        {"Menu_Soubor_ImportProjektuZVonta3", &THlavni::Menu_Soubor_ImportProjektuZVonta3Execute},
        {"Menu_Soubor_PridatNovyProjekt", &THlavni::Menu_Soubor_PridatNovyProjektExecute},
        {"Menu_Soubor_PridatProjekt", &THlavni::Menu_Soubor_PridatProjektExecute},
        {"Menu_Soubor_OdebratProjekt", &THlavni::Menu_Soubor_OdebratProjektExecute},
        {"Menu_Soubor_NovaSkupinaProjektu", &THlavni::Menu_Soubor_NovaSkupinaProjektuExecute},
        {"Menu_Soubor_OtevritSkupinuProjektu", &THlavni::Menu_Soubor_OtevritSkupinuProjektuExecute},
        {"Menu_Soubor_UlozitSkupinuProjektu", &THlavni::Menu_Soubor_UlozitSkupinuProjektuExecute},
        {"Menu_Soubor_UlozitSkupinuProjektuJako", &THlavni::Menu_Soubor_UlozitSkupinuProjektuJakoExecute},
        {"RenameCurrNode", &THlavni::RenameCurrNodeExecute},
        {"Menu_PrjManager_ZobrazitObjekt", &THlavni::Menu_PrjManager_ZobrazitObjektExecute},
        {"Menu_PrjManager_Zaregistrovat", &THlavni::Menu_PrjManager_ZaregistrovatExecute},
        {"Menu_PrjManager_SeznamObjektu", &THlavni::Menu_PrjManager_SeznamObjektuExecute},
    };
    for (const auto &[name, handler] : commands)
        connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    // Always on; the save, the removal and the project manager's project
    // commands follow CheckProjectButtons; the MobrView import has no handler.
    for (const char *name : {"Menu_Soubor_OtevritProjekt", "Menu_Soubor_ImportProjektuZVonta3",
                             "Menu_Soubor_PridatNovyProjekt", "Menu_Soubor_PridatProjekt",
                             "Menu_Soubor_NovaSkupinaProjektu", "Menu_Soubor_OtevritSkupinuProjektu",
                             "Menu_Soubor_UlozitSkupinuProjektuJako", "RenameCurrNode",
                             "Menu_PrjManager_SeznamObjektu"})
        Action(QString::fromLatin1(name))->setEnabled(true);

    // The pop-up menu: items of its own, so that hiding one never hides the
    // command in "Soubor" or on the tool bar.
    ProjectGroup_PopupMenu = new QMenu(this);
    ProjectGroup_PopupMenu->setObjectName(QStringLiteral("ProjectGroup_PopupMenu"));
    for (const TPopupEntry &entry : PopupLayout()) {
        if (entry.separator())
            continue;
        // The parent is the window and not the menu. QMenu::clear() deletes actions that the menu
        // owns, and the menu is cleared at each opening, so items owned by it would leave dangling
        // pointers in popupItems_.
        auto *item = new QAction(this);
        item->setObjectName(entry.item);
        // An item with a command of the same name takes over its text and icon once, here, and
        // passes a click on to it. Its enabled state is not copied now but worked out at each
        // opening.
        if (QAction *shared = Action(entry.item)) {
            item->setText(shared->text());
            item->setIcon(shared->icon());
            connect(item, &QAction::triggered, shared, &QAction::trigger);
        } else if (entry.item == PopupItem::Zapsat) {
            item->setText(QStringLiteral("Zapsat do zařízení"));
        } else if (entry.item == PopupItem::Vycist) {
            item->setText(QStringLiteral("Vyčíst ze zařízení"));
        } else if (entry.item == PopupItem::Porovnat) {
            item->setText(QStringLiteral("Porovnat s připojeným zařízením"));
            connect(item, &QAction::triggered, this, [this] {
                // Tested at the click and not when connecting, so the view may set its function at
                // any later time.
                if (GroupCommandViews.CompareWithDevice)
                    GroupCommandViews.CompareWithDevice();
            });
        }
        popupItems_.insert(entry.item, item);
    }
    // The tree navigation pops it up, filled for the selection.
    new TTreeMouse(*this, ProjectGroup_TreeView);
}

void THlavni::showGroupFileName()
{
    if (TMDI_ProjectGroupInfo *view = tree_->GroupView())
        view->ShowGroupFileName();
}

// ---- What the commands share ------------------------------------------------------------

QString THlavni::dialogFolder() const
{
    // The nearest folder wins: that of the current project, else that of the group file, else the
    // session's temporary folder when no group is open.
    const TProjectGroup *group = session_.ProjectGroup();
    if (!group)
        return session_.Folders().temp;
    if (const TProject *current = group->GetCurrentProject())
        return QFileInfo(current->FileName()).absolutePath();
    return QFileInfo(group->FileName()).absolutePath();
}

bool THlavni::groupNodeSelected() const
{
    // Without a group, or before it has a node, the answer is false, so an empty selection is not
    // mistaken for the group node.
    const TProjectGroup *group = session_.ProjectGroup();
    return group && group->GroupNode() && ProjectGroup_TreeView->currentIndex() == group->GroupNode()->index();
}

TTreeNodeFacts THlavni::nodeFacts(const QModelIndex &index) const
{
    TTreeNodeFacts f;
    QStandardItemModel &tree = session_.ProjectTree();
    // itemFromIndex is asked only about indexes of the session's own tree. An invalid or foreign
    // index gives facts with their defaults, which belong to no branch.
    QStandardItem *item = index.isValid() && index.model() == &tree ? tree.itemFromIndex(index) : nullptr;
    if (!item)
        return f;
    f.identity = item;
    f.text = item->text();
    f.part = item->data(NodeKindRole).isValid();
    const TProjectGroup *group = session_.ProjectGroup();
    QStandardItem *groupNode = group ? group->GroupNode() : nullptr;
    QStandardItem *deviceNode = session_.Devices().DeviceNode();
    QStandardItem *top = item;
    QStandardItem *belowTop = nullptr;
    // Climbs to the top node and remembers the node just below it. For group, project in row 2,
    // folder and part, a start at the part ends with top at the group and belowTop at the project,
    // so projectIndex becomes 2. Started at the group node itself, belowTop stays null and
    // projectIndex keeps its default.
    while (top->parent()) {
        belowTop = top;
        top = top->parent();
    }
    if (top == deviceNode && deviceNode) {
        f.branch = TTreeNodeFacts::Device;
        // True only for a direct child of the device node; anything deeper belongs to the branch
        // but is not the project node. The group branch below uses the same rule.
        f.deviceProjectNode = item->parent() == deviceNode;
    } else if (top == groupNode && groupNode) {
        f.branch = TTreeNodeFacts::Group;
        f.projectNode = item->parent() == groupNode;
        if (belowTop)
            f.projectIndex = belowTop->row();
        const TProject *current = group->GetCurrentProject();
        f.currentProjectFolder = current && current->FolderNode() == item;
    }
    return f;
}

bool THlavni::deviceProjectInTree() const
{
    ZamborSession &s = session_;
    // Only a present Vonta3 with at least one node below the device node counts; for the other
    // families the answer is false, whatever the tree shows.
    const QStandardItem *deviceNode = s.Devices().DeviceNode();
    return deviceNode && deviceNode->rowCount() > 0 && s.Devices().GetDeviceType() == TDeviceType::Vonta3
           && s.Devices().Vonta3().IsPresent();
}

// ---- Soubor -------------------------------------------------------------------------------

void THlavni::Menu_Soubor_OtevritProjektExecute()
{
    const QString file = CzOpenFileName({texts::OpenProjectTitle, texts::ProjectFilter, texts::ProjectExtension,
                                     dialogFolder(), QString()});
    if (!file.isEmpty())
        OpenProject(file);
}

void THlavni::Menu_Soubor_OtevritSkupinuProjektuExecute()
{
    const QString file = CzOpenFileName(
        {texts::OpenGroupTitle, texts::GroupFilter, texts::GroupExtension, dialogFolder(), QString()});
    if (!file.isEmpty())
        OpenProjectGroup(file);
}

void THlavni::Menu_Soubor_NovaSkupinaProjektuExecute()
{
    TBusyScope busy(*this);
    const TProjectGroup *group = session_.ProjectGroup();
    const QString folder = group ? QFileInfo(group->FileName()).absolutePath() : session_.Folders().temp;
    // The dialog itself asks before it gives a file that exists.
    const QString file =
        CzSaveFileName({texts::NewGroupTitle, texts::GroupFilter, texts::GroupExtension, folder, QString()});
    // The file is chosen before the question about unsaved changes, and cancelling either keeps
    // the open group.
    if (!file.isEmpty() && AskSaveChanges()) {
        // An existing file is deleted first, because opening it would bring its old projects into
        // the new group. If it cannot be deleted, the open group is left as it is.
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            error(QStringLiteral("Soubor \"") + file + QStringLiteral("\" nelze nahradit."));
        } else if (session_.OpenProjectGroup(file)) {
            TProjectGroup *created = session_.ProjectGroup();
            QString name;
            // The proposed name is the file name without its last suffix only: a file "Hall.2.xyz"
            // proposes "Hall.2".
            CzInputQueryDefault(texts::NewGroupTitle, texts::GroupNamePrompt, QFileInfo(file).completeBaseName(),
                                name);
            created->SetName(name);
            created->Save();
            Settings().WriteString(QStringLiteral("General"), QStringLiteral("LastProjectGroupFile"),
                                   created->FileName());
            SelectGroupNode();
            showGroupFileName();
            AddRecentItem(created->FileName(), RecentProjectGroups);
            info(texts::NewGroupCreated(file));
        }
    }
    // Reached on each path, also after a cancel or an error.
    CheckProjectButtons();
}

void THlavni::Menu_Soubor_UlozitSkupinuProjektuExecute()
{
    TProjectGroup *group = session_.ProjectGroup();
    if (!group)
        return;
    // Only the file name is compared, not the folder. A group still on the temporary name has no
    // file chosen by the user, so saving it turns into "save as", which asks for one.
    if (QFileInfo(group->FileName()).fileName() == ZamborSession::TempGroupName)
        Menu_Soubor_UlozitSkupinuProjektuJakoExecute();
    else
        group->Save();
    CheckProjectButtons();
}

void THlavni::Menu_Soubor_UlozitSkupinuProjektuJakoExecute()
{
    TBusyScope busy(*this);
    TProjectGroup *group = session_.ProjectGroup();
    if (!group)
        return;
    // Copied now because SaveAs moves the group to the new file, while the clean-up and the
    // messages below still need the old name.
    const QString oldFile = group->FileName();
    const QString file = CzSaveFileName({texts::SaveGroupAsTitle, texts::GroupFilter, texts::GroupExtension,
                                     QFileInfo(oldFile).absolutePath(), oldFile});
    // Events run while the dialog is open, so the group may have been replaced meanwhile. The
    // pointer is therefore only compared with the session's current group, and used further just
    // when they are the same.
    if (file.isEmpty() || session_.ProjectGroup() != group)
        return;
    // A copy that failed leaves the group on its old file, unrenamed.
    if (!group->SaveAs(file)) {
        error(texts::GroupNotSavedAs(oldFile, file));
        CheckProjectButtons();
        return;
    }
    // Done only after SaveAs has succeeded. The old group file itself stays, and a missing .TMP
    // file does no harm.
    QFile::remove(oldFile + QStringLiteral(".TMP"));
    showGroupFileName();
    QString name;
    CzInputQueryDefault(texts::SaveGroupAsTitle, texts::GroupNamePrompt, QFileInfo(file).completeBaseName(), name);
    group->SetName(name);
    // A second save is needed because SaveAs wrote the file before the new name was known. If this
    // one fails the group is already on the new file, which is why the setting below is stored in
    // both cases.
    if (group->Save())
        info(texts::GroupSavedAs(oldFile, file));
    else
        error(texts::GroupNotSavedAs(oldFile, file));
    Settings().WriteString(QStringLiteral("General"), QStringLiteral("LastProjectGroupFile"), group->FileName());
    CheckProjectButtons();
}

void THlavni::Menu_Soubor_PridatProjektExecute()
{
    TBusyScope busy(*this);
    TProjectGroup *group = session_.ProjectGroup();
    if (!group)
        return;
    // Noted before the dialog and before the new project is selected, since both can change the
    // selection. With it, a user who started on the group node is returned there at the end.
    const bool groupNode = groupNodeSelected();
    const QString file = CzOpenFileName({texts::AddProjectTitle, texts::ProjectFilter, texts::ProjectExtension,
                                     dialogFolder(), QString()});
    if (file.isEmpty() || session_.ProjectGroup() != group)
        return;
    TProject *project = nullptr;
    // AddProject has three outcomes: a project that was added, null when the file is already in
    // the group, and an exception when it cannot be added. The exception leaves at once, without
    // touching the selection.
    try {
        project = group->AddProject(file);
    } catch (const EProjectError &e) {
        error(e.message());
        return;
    }
    if (project) {
        SelectProjectNode(project);
        CheckProjectButtons();
        info(texts::ProjectAdded(file));
    } else {
        error(texts::ProjectAlreadyInGroup(file));
    }
    if (groupNode)
        SelectGroupNode();
}

void THlavni::Menu_Soubor_OdebratProjektExecute()
{
    TProjectGroup *group = session_.ProjectGroup();
    TProject *current = group ? group->GetCurrentProject() : nullptr;
    if (!current)
        return;
    // The name is copied because the project must not be used after its removal, and the message
    // still needs it.
    const QString name = current->Name();
    group->RemoveProject(group->IndexOf(current));
    info(texts::ProjectRemoved(name));
    CheckProjectButtons();
}

void THlavni::Menu_Soubor_ImportProjektuZVonta3Execute()
{
    TBusyScope busy(*this);
    const QString file = CzOpenFileName({texts::ImportTitle, texts::OldProjectFilter, QStringLiteral("CFG"),
                                     dialogFolder(), QString()});
    // The import replaces the open group.
    if (file.isEmpty() || !AskSaveChanges())
        return;
    if (!importDialog_) {
        // Dialog and host are created together on first use and kept for later imports. The host
        // is handed over by reference, so it must not be replaced while the dialog exists.
        importHost_ = std::make_shared<TImportHost>(*this);
        importDialog_ = new TDlg_ImportOldProject(*importHost_, &session_.Log(), this);
    }
    importDialog_->LoadOldProject(file);
    importDialog_->exec();
    CheckProjectButtons();
}

void THlavni::RenameCurrNodeExecute()
{
    // The group node is ruled out first; otherwise F2 on it would rename the current project,
    // which can exist while the group node is selected.
    if (groupNodeSelected())
        return;
    TProjectGroup *group = session_.ProjectGroup();
    if (TProject *current = group ? group->GetCurrentProject() : nullptr) {
        if (GroupCommandViews.RenameProject) {
            GroupCommandViews.RenameProject(*current);
            return;
        }
        // The query starts with the current name and changes it in place; a cancel leaves the
        // project untouched. This path runs only while no view has set RenameProject.
        QString name = current->Name();
        if (!CzInputQuery(texts::RenameProjectCaption, texts::RenameProjectPrompt, name))
            return;
        try {
            group->RenameProject(group->IndexOf(current), name);
        } catch (const EProjectError &e) {
            error(e.message());
        }
        CheckProjectButtons();
        return;
    }
    // Reached only without a current project, so a project takes precedence over a connected
    // device.
    TDevices &devices = session_.Devices();
    if (devices.IsDevicePresent() && GroupCommandViews.RenameDevice)
        GroupCommandViews.RenameDevice(devices.GetDeviceType());
}

// ---- The tree's pop-up menu and drag and drop -------------------------------------------

void THlavni::ProjectGroup_PopupMenuPopup()
{
    const TProjectGroup *group = session_.ProjectGroup();
    const QModelIndex index = ProjectGroup_TreeView->currentIndex();
    const TTreeNodeFacts node = nodeFacts(index);
    TPopupSelectionFacts facts;
    facts.inDeviceBranch = node.branch == TTreeNodeFacts::Device;
    facts.currentProject = group && group->GetCurrentProject();
    facts.projectNode = node.projectNode;
    QStandardItem *item = index.isValid() ? session_.ProjectTree().itemFromIndex(index) : nullptr;
    facts.otherFolders = item && item->data(FolderPathRole).isValid();
    TDevices &devices = session_.Devices();
    const bool vonta3 = devices.GetDeviceType() == TDeviceType::Vonta3 && devices.IsDevicePresent();
    // Removes the entries of the last opening. The items survive because the window owns them,
    // while the separators are made anew below.
    ProjectGroup_PopupMenu->clear();
    for (const TPopupEntry &entry : PopupEntries(ClassifyPopupSelection(facts), vonta3)) {
        if (entry.separator()) {
            ProjectGroup_PopupMenu->addSeparator();
            continue;
        }
        // An entry without an item in popupItems_ is left out of the menu.
        QAction *own = popupItems_.value(entry.item);
        if (!own)
            continue;
        const QAction *shared = Action(entry.item);
        // Both sides must agree: an entry enabled for this selection is still grey while the
        // command of the same name is disabled. An item without such a command follows the entry
        // alone.
        own->setEnabled(entry.enabled && (!shared || shared->isEnabled()));
        ProjectGroup_PopupMenu->addAction(own);
    }
}

bool THlavni::ProjectGroup_TreeViewDragOver(const QModelIndex &dragged, const QModelIndex &target) const
{
    // Judged from the same facts as the drop itself. The drop works them out again, because it
    // runs later and the tree or the device may have changed since the pointer was last checked.
    return DragAccept(nodeFacts(dragged), nodeFacts(target), deviceProjectInTree());
}

void THlavni::ProjectGroup_TreeViewDragDrop(const QModelIndex &dragged, const QModelIndex &target)
{
    TBusyScope busy(*this);
    // Running a view can change the tree, so the target is held in an index that follows its node,
    // or becomes invalid with it.
    const QPersistentModelIndex targetIndex(target);
    const TDropRoute route = DropRoute(nodeFacts(dragged), nodeFacts(target), deviceProjectInTree());
    TProjectGroup *group = session_.ProjectGroup();
    switch (route.kind) {
    case TDropRoute::Nothing:
        return;
    case TDropRoute::MoveProject:
        // After the move the project is found under its new index: with from 0 and to 2,
        // GetProject(2) is the one to select. If the move fails, the selection stays.
        if (group && group->MoveProject(route.from, route.to))
            SelectProjectNode(group->GetProject(route.to));
        CheckProjectButtons();
        return;
    case TDropRoute::ReadIntoView:
        // For a read the target is selected before the view runs, so that the read works on the
        // node that receives the data.
        ProjectGroup_TreeView->setCurrentIndex(targetIndex);
        runDroppedView(route);
        return;
    case TDropRoute::WriteFromView:
        // For a write the order is reversed: the press that began the drag selected the source
        // node, and the view must run while that is still selected. Only then does the selection
        // move to the target, if it still exists.
        runDroppedView(route);
        if (targetIndex.isValid())
            ProjectGroup_TreeView->setCurrentIndex(targetIndex);
        return;
    }
}

void THlavni::runDroppedView(const TDropRoute &route)
{
    const bool write = route.kind == TDropRoute::WriteFromView;
    if (route.wholeProject) {
        if (GroupCommandViews.RunProjectView)
            GroupCommandViews.RunProjectView(write);
        return;
    }
    // A view that does not exist yet does nothing.
    if (TNodeView *view = tree_->Router().ViewAs<TNodeView>(ProjectPartViewName(route.part)))
        (write ? view->Zapsat : view->Vycist)->trigger();
}

// ---- Manažer projektů -----------------------------------------------------------------------

void THlavni::Menu_PrjManager_ZaregistrovatExecute()
{
    TProjectGroup *group = session_.ProjectGroup();
    TProject *current = group ? group->GetCurrentProject() : nullptr;
    if (!current)
        return;
    // -1 marks a project that is not registered. Any other index, 0 included, refuses a second
    // registration.
    if (current->DBObjIDX() != -1) {
        error(texts::ProjectAlreadyRegistered(current->Name(), current->DBObjIDX()));
        return;
    }
    registerProject(*current);
}

void THlavni::Menu_PrjManager_ZobrazitObjektExecute()
{
    // The program registers itself with the project manager before the object is asked for, and
    // does so even without a current project. Without a database an empty file name is passed.
    PrjManager_RegisterZambor(programVersion_, session_.Database() ? session_.Database()->FileName() : QString());
    TProjectGroup *group = session_.ProjectGroup();
    TProject *current = group ? group->GetCurrentProject() : nullptr;
    if (!current)
        return;
    // The question below appears in two cases: the project has no index, or it has one, say 17,
    // but the object could not be shown. In both, a "yes" registers the project, in the second
    // case anew.
    if (current->DBObjIDX() >= 0 && PrjManager_ShowObject(current->DBObjIDX()))
        return;
    if (CzMessageDlg(texts::ProjectNotRegisteredQuestion(current->Name()), CzError, CzYesNo) == CzMrYes)
        registerProject(*current);
}

void THlavni::Menu_PrjManager_SeznamObjektuExecute()
{
    PrjManager_RegisterZambor(programVersion_, session_.Database() ? session_.Database()->FileName() : QString());
    // -1 stands for no particular object, in contrast to the index of a project passed by the
    // command above.
    PrjManager_ShowObject(-1);
}

} // namespace zambor
