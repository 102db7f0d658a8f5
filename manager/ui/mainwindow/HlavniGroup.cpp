// The main window's side of the open project group: the question about an
// unsaved group, opening a group or a single project, a new project from the
// wizard (alone in a new temporary group, or added to the open group), the
// recent-files menus.
#include "manager/ui/mainwindow/Hlavni.h"

#include "manager/core/db/ProjectDB.h"
#include "manager/core/newproject/NewProjectLayout.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/ui/dialogs/db/AddRequestsDlg.h"
#include "manager/ui/dialogs/wizard/Wiz_CreateNewProject.h"
#include "manager/ui/logic/GroupTexts.h"
#include "manager/ui/logic/RecentList.h"
#include "outside/prjmanager/PrjManager.h"
#include "platform/text/Cp1250.h"
#include "shared/dialogs/Msgdlg.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStandardItemModel>
#include <QTreeView>

namespace zambor {

namespace texts = grouptexts;

// Keeps the tree selection, the menu actions and the recent lists in step with the project group
// open in the session. Opening another group or project and creating a project in a new group pass
// through AskSaveChanges first, which may stop them. Both new-project commands share one wizard
// and the same helpers: addNewProject puts the project into the group, showNewProject presents it
// and registerProject enters it in the project database. Actions depend on the group's current
// project, so the selection is set before the buttons are recomputed.
void THlavni::CheckProjectButtons()
{
    const TProjectGroup *group = session_.ProjectGroup();
    const bool current = group && group->GetCurrentProject();
    // This enabled state is more than display: AskSaveChanges reads it to decide whether there is
    // anything to ask about.
    Action("Menu_Soubor_UlozitSkupinuProjektu")->setEnabled(group && !group->Saved());
    Action("Menu_PrjManager_Zaregistrovat")->setEnabled(current);
    Action("Menu_PrjManager_ZobrazitObjekt")->setEnabled(current);
    Action("Menu_Soubor_OdebratProjekt")->setEnabled(current);
}

// True means that the caller may go on and replace the group. A group with unsaved changes gives
// true after "No", false after "Cancel", and after "Yes" depends on whether the group is then
// really saved.
bool THlavni::AskSaveChanges()
{
    // When a handler is installed, its answer replaces the whole question, including the saving.
    if (askSaveChanges_)
        return askSaveChanges_();
    // The actions are brought up to date first, because the test below relies on the save action's
    // state and not on the group's own flag.
    CheckProjectButtons();
    TProjectGroup *group = session_.ProjectGroup();
    if (!group || !Action("Menu_Soubor_UlozitSkupinuProjektu")->isEnabled())
        return true;
    const int answer = CzMessageDlg(texts::UnsavedGroupQuestion(group->Name()), CzWarning, CzYesNoCancel);
    if (answer == CzMrCancel)
        return false;
    if (answer == CzMrYes) {
        Menu_Soubor_UlozitSkupinuProjektuExecute();
        // A save that failed or was cancelled loses nothing: the group stays.
        return session_.ProjectGroup() && session_.ProjectGroup()->Saved();
    }
    return true;
}

void THlavni::ProjectGroupReplaced()
{
    ProjectGroup_TreeView->expandAll();
    CheckProjectButtons();
}

void THlavni::SelectGroupNode()
{
    TProjectGroup *group = session_.ProjectGroup();
    if (group && group->GroupNode()) {
        // The index is set before the tree's selection moves, since Qt reports the change of
        // selection during setCurrentIndex and whatever reacts to it should already find no
        // project current.
        group->SetCurrentIndex(-1);
        ProjectGroup_TreeView->setCurrentIndex(group->GroupNode()->index());
    }
}

void THlavni::SelectProjectNode(TProject *project)
{
    TProjectGroup *group = session_.ProjectGroup();
    if (!project || !project->FolderNode())
        return;
    // The membership test keeps IndexOf's negative result for a project outside the group from
    // being set as the current index, which would drop the current project.
    if (group && group->IndexOf(project) >= 0)
        group->SetCurrentIndex(group->IndexOf(project));
    const QModelIndex folder = project->FolderNode()->index();
    ProjectGroup_TreeView->setCurrentIndex(folder);
    ProjectGroup_TreeView->expand(folder);
    ProjectGroup_TreeView->scrollTo(folder);
}

void THlavni::OpenProjectGroup(const QString &file)
{
    if (!AskSaveChanges())
        return;
    openProjectGroup(file);
}

// Does the opening without the question about unsaved changes, so a caller must have settled that
// beforehand, as OpenProjectGroup does. False means the session could not open the file; the
// selection, the recent list and the log are then untouched here.
bool THlavni::openProjectGroup(const QString &file)
{
    TBusyScope busy(*this);
    SetHourglass(true);
    const bool opened = session_.OpenProjectGroup(file);
    SetHourglass(false);
    if (!opened)
        return false;
    // The group node's view comes up with the node's selection.
    SelectGroupNode();
    CheckProjectButtons();
    // The recent list gets the file name the opened group itself reports, while the log message
    // names the file as it was asked for.
    AddRecentItem(session_.ProjectGroup()->FileName(), RecentProjectGroups);
    info(texts::GroupOpened(file));
    return true;
}

void THlavni::OpenProject(const QString &file)
{
    if (!AskSaveChanges())
        return;
    TBusyScope busy(*this);
    TProject *project = session_.OpenProject(file);
    // A failed opening ends here, before the file could enter the recent list.
    if (!project)
        return;
    SelectProjectNode(project);
    CheckProjectButtons();
    AddRecentItem(project->FileName(), RecentProjects);
    info(texts::ProjectOpened(file));
}

// ---- New project -------------------------------------------------------------------------

TWiz_CreateNewProject *THlavni::NewProjectWizard()
{
    // One wizard serves every run, so settings from the previous run stay in it. That is why both
    // new-project commands set the request flag, the group file and the in-use check again before
    // they start it. The two folders are set just once, here.
    if (!wizard_) {
        wizard_ = new TWiz_CreateNewProject(this);
        wizard_->SetDataDir(session_.Folders().data);
        wizard_->SetTempDir(session_.Folders().temp);
    }
    return wizard_;
}

// Adds the project, sets it up, then takes it out and adds it again from its file. The result is
// null when there is no group, when the project is already in it, or when a step fails, so callers
// must check it before use.
TProject *THlavni::addNewProject(const TNewProjectResult &result, const QString &name, int deviceType)
{
    TProjectGroup *group = session_.ProjectGroup();
    if (!group)
        return nullptr;
    TProject *project = nullptr;
    try {
        project = group->AddProject(result.ProjectFile);
        if (!project) {
            error(texts::ProjectAlreadyInGroup(result.ProjectFile));
            return nullptr;
        }
        // 2. Name, part files and device type; then read back from its file,
        // so that the branch shows the parts of the family.
        SetUpNewProject(*project, result, name, deviceType);
        // The file name is copied before the removal, because the project object must not be used
        // once the group has let it go. The pointer is replaced by the newly loaded project right
        // after.
        const QString projectFile = project->FileName();
        group->RemoveProject(group->IndexOf(project));
        project = group->AddProject(projectFile);
    } catch (const std::exception &e) {
        error(QStringLiteral("Projekt ") + result.ProjectFile + QStringLiteral(" nelze vytvořit: ")
              + QString::fromUtf8(e.what()));
        if (project && group->IndexOf(project) >= 0)
            group->RemoveProject(group->IndexOf(project));
        return nullptr;
    }
    if (project) {
        SelectProjectNode(project);
        ProjectGroup_TreeView->setFocus();
    }
    return project;
}

void THlavni::showNewProject(TProject &project, bool addRequests)
{
    // 4. The project view.
    if (GroupCommandViews.ShowNewProject)
        GroupCommandViews.ShowNewProject(project);
    // 5. To-do and material of the new project.
    if (addRequests && project.Database()) {
        // The requests view is refreshed however the dialog was closed, since its result is not
        // looked at.
        TDlg_AddRequestsToPrj dialog(project.Database(), collections_, this);
        dialog.exec();
        if (GroupCommandViews.RefreshProjectRequests)
            GroupCommandViews.RefreshProjectRequests(project);
    }
}

void THlavni::registerProject(TProject &project)
{
    // The names are passed as Windows-1250 text. The encoded buffers are temporaries that live
    // until the call returns, so their pointers must not be kept beyond it. A negative index means
    // no registration, and the project keeps the index it had.
    const int index = PrjManager_AddProjectIntoObject(platform::cp1250::encode(project.Name()).constData(),
                                                      platform::cp1250::encode(project.FileName()).constData(),
                                                      platform::cp1250::encode(project.DeviceTypeName()).constData(),
                                                      1);
    if (index >= 0)
        project.SetDBObjIDX(index);
}

void THlavni::Menu_Soubor_NovyProjektExecute()
{
    TBusyScope busy(*this);
    TWiz_CreateNewProject *wizard = NewProjectWizard();
    wizard->SetCreateRequest(NovyProjektTag == 1);
    // The whole group is replaced: its projects may be.
    wizard->SetProjectInUse({});
    if (const TProjectGroup *group = session_.ProjectGroup())
        wizard->SetGroupFile(group->FileName());
    const bool finished = runWizard_ ? runWizard_(*wizard) : wizard->exec() == QDialog::Accepted;
    // The wizard comes before the question about unsaved changes. Cancelling either one returns
    // before the files below are removed, so the open group stays.
    if (!finished || !AskSaveChanges())
        return;
    // 1. A fresh temporary group for the new project alone. The wizard has
    // asked before it replaced a project at its place.
    const TNewProjectResult result = wizard->Result();
    // Removing a file that does not exist does no harm. Both go before the group is opened: a
    // temporary group file left from earlier would bring its old projects back, and the new one is
    // meant to stand alone.
    QFile::remove(result.ProjectFile);
    QFile::remove(session_.TempGroupFile());
    if (!session_.OpenProjectGroup(session_.TempGroupFile()))
        return;
    // Fetched again, because the session now holds a different group from the one the wizard was
    // prepared with.
    TProjectGroup *group = session_.ProjectGroup();
    // 2., 3.
    TProject *project = addNewProject(result, wizard->ProjectName(), wizard->DeviceType());
    // Naming, saving and remembering the group come before the test for a project: even if the
    // project could not be made, the temporary group is the open one by now and is recorded as the
    // last used.
    group->SetName(ZamborSession::TempGroupTitle);
    group->Save();
    Settings().WriteString(QStringLiteral("General"), QStringLiteral("LastProjectGroupFile"), group->FileName());
    if (!project) {
        CheckProjectButtons();
        return;
    }
    const QString projectFile = project->FileName();
    AddRecentItem(projectFile, RecentProjects);
    CheckProjectButtons();
    // 4., 5.
    showNewProject(*project, wizard->AddRequests());
    // 6. Registration in the project database, unless another program asked.
    if (NovyProjektTag != 1
        && CzMessageDlg(texts::RegisterNewProjectQuestion(project->Name()), CzConfirmation, CzYesNo) == CzMrYes)
        registerProject(*project);
    // 7.
    info(texts::NewProjectCreated(projectFile));
    showGroupFileName();
}

// Adds to the open group instead of replacing it, so there is no question about unsaved changes.
void THlavni::Menu_Soubor_PridatNovyProjektExecute()
{
    TBusyScope busy(*this);
    TProjectGroup *group = session_.ProjectGroup();
    if (!group)
        return;
    // Noted now because addNewProject moves the selection to the new project; at the end the group
    // node is selected again if it was selected at the start.
    const bool groupNode = groupNodeSelected();
    TWiz_CreateNewProject *wizard = NewProjectWizard();
    wizard->SetCreateRequest(false);
    wizard->SetGroupFile(group->FileName());
    // A project of the open group is not replaced by the wizard.
    wizard->SetProjectInUse([this](const QString &file) {
        const TProjectGroup *g = session_.ProjectGroup();
        return g && g->FindProjectByFile(file) ? texts::ProjectAlreadyInGroup(file) : QString();
    });
    const bool finished = runWizard_ ? runWizard_(*wizard) : wizard->exec() == QDialog::Accepted;
    // The check is taken out again since the wizard outlives this command.
    wizard->SetProjectInUse({});
    // The project is added only if the group open before the wizard is still the open one.
    if (!finished || session_.ProjectGroup() != group)
        return;
    const TNewProjectResult result = wizard->Result();
    // Checked once more before the removal below, which would otherwise delete the file of a
    // project that is open in the group.
    if (group->FindProjectByFile(result.ProjectFile)) {
        error(texts::ProjectAlreadyInGroup(result.ProjectFile));
        return;
    }
    QFile::remove(result.ProjectFile);
    TProject *project = addNewProject(result, wizard->ProjectName(), wizard->DeviceType());
    if (!project) {
        CheckProjectButtons();
        return;
    }
    const QString projectFile = project->FileName();
    CheckProjectButtons();
    showNewProject(*project, wizard->AddRequests());
    if (CzMessageDlg(texts::RegisterNewProjectQuestion(project->Name()), CzConfirmation, CzYesNo) == CzMrYes)
        registerProject(*project);
    AddRecentItem(projectFile, RecentProjects);
    info(texts::NewProjectCreatedAndAdded(projectFile));
    if (groupNode)
        SelectGroupNode();
}

// ---- Recent files ----------------------------------------------------------------------------

namespace {

// The files of a recent menu: the paths its items carry (the placeholder has none).
QStringList recentFiles(const QMenu *menu)
{
    // The menu itself holds the list, in the order of its items. A menu showing just the disabled
    // placeholder gives an empty list.
    QStringList files;
    for (const QAction *a : menu->actions())
        if (a->isEnabled() && !a->data().toString().isEmpty())
            files.append(a->data().toString());
    return files;
}

} // namespace

void THlavni::AddRecentItem(const QString &file, QMenu *menu)
{
    const QStringList items = recentFiles(menu);
    // The qualified name calls the free function that computes the list; unqualified, it would
    // find this method. When the list comes back unchanged, neither the menu nor the settings are
    // touched.
    const QStringList updated = zambor::AddRecentItem(items, file);
    if (updated == items)
        return;
    menu->clear();
    for (const QString &f : updated) {
        QAction *a = menu->addAction(RecentCaption(f), this, [this, menu, f] { RecentItemClicked(menu, f); });
        a->setData(f);
    }
    // The menu's object name is the key under which LoadRecentMenu reads the list back, so
    // renaming a menu loses its stored list.
    WriteRecentList(Settings(), menu->objectName(), updated);
}

void THlavni::LoadRecentMenu(QMenu *menu)
{
    const QStringList items = ReadRecentList(Settings(), menu->objectName());
    menu->clear();
    for (const QString &f : items) {
        QAction *a = menu->addAction(RecentCaption(f), this, [this, menu, f] { RecentItemClicked(menu, f); });
        a->setData(f);
    }
    // Disabled and without a path, so recentFiles passes over it and it disappears when the first
    // real file is added.
    if (items.isEmpty())
        menu->addAction(RecentPlaceholder)->setEnabled(false);
}

void THlavni::RecentItemClicked(QMenu *menu, const QString &file)
{
    // A group file goes straight to the opening. Any other menu is taken as the projects' one,
    // where a file that no longer exists is reported before the user is asked about unsaved
    // changes.
    if (menu == RecentProjectGroups) {
        OpenProjectGroup(file);
        return;
    }
    if (!QFileInfo(file).isFile()) {
        error(texts::ProjectNotFound(file));
        return;
    }
    OpenProject(file);
}

} // namespace zambor
