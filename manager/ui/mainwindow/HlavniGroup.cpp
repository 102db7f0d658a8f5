// The main window's side of the open project group: the question about an
// unsaved group, opening a group or a single project, a new project from the
// wizard, the recent-files menus.
#include "manager/ui/mainwindow/Hlavni.h"

#include "manager/ui/dialogs/wizard/Wiz_CreateNewProject.h"
#include "manager/core/newproject/NewProjectLayout.h"
#include "manager/core/session/ZamborSession.h"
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

namespace {

const QString kNoHistory = QStringLiteral("Žádná historie");

} // namespace

void THlavni::CheckProjectButtons()
{
    const TProjectGroup *group = session_.ProjectGroup();
    const bool current = group && group->GetCurrentProject();
    Action("Menu_Soubor_UlozitSkupinuProjektu")->setEnabled(group && !group->Saved());
    Action("Menu_PrjManager_Zaregistrovat")->setEnabled(current);
    Action("Menu_PrjManager_ZobrazitObjekt")->setEnabled(current);
    Action("Menu_Soubor_OdebratProjekt")->setEnabled(current);
}

bool THlavni::AskSaveChanges()
{
    if (askSaveChanges_)
        return askSaveChanges_();
    CheckProjectButtons();
    TProjectGroup *group = session_.ProjectGroup();
    if (!group || !Action("Menu_Soubor_UlozitSkupinuProjektu")->isEnabled())
        return true;
    const int answer = CzMessageDlg(QStringLiteral("Skupina projektů \"") + group->Name()
                                        + QStringLiteral("\" není uložena.\r\nPřejete si ji uložit nyní ?\r\n"
                                                         "Pokud ne, budou změněné informace nenávratně ztraceny !"),
                                    CzWarning, CzYesNoCancel);
    if (answer == CzMrCancel)
        return false;
    if (answer == CzMrYes)
        group->Save();
    return true;
}

void THlavni::ProjectGroupReplaced()
{
    ProjectGroup_TreeView->expandAll();
    CheckProjectButtons();
}

void THlavni::SelectGroupNode()
{
    const TProjectGroup *group = session_.ProjectGroup();
    if (group && group->GroupNode())
        ProjectGroup_TreeView->setCurrentIndex(group->GroupNode()->index());
}

void THlavni::SelectProjectNode(TProject *project)
{
    if (project && project->FolderNode())
        ProjectGroup_TreeView->setCurrentIndex(project->FolderNode()->index());
}

void THlavni::OpenProjectGroup(const QString &file)
{
    if (!AskSaveChanges())
        return;
    SetHourglass(true);
    const bool opened = session_.OpenProjectGroup(file);
    SetHourglass(false);
    if (!opened)
        return;
    SelectGroupNode();
    CheckProjectButtons();
    AddRecentItem(session_.ProjectGroup()->FileName(), RecentProjectGroups);
    info(QStringLiteral("Skupina projektů: \"") + file + QStringLiteral("\" byla otevřena"));
}

void THlavni::OpenProject(const QString &file)
{
    if (!AskSaveChanges())
        return;
    TProject *project = session_.OpenProject(file);
    if (!project)
        return;
    SelectProjectNode(project);
    CheckProjectButtons();
    AddRecentItem(project->FileName(), RecentProjects);
    info(QStringLiteral("Projekt: \"") + file + QStringLiteral("\" byl otevřen"));
}

// ---- New project -------------------------------------------------------------------------

TWiz_CreateNewProject *THlavni::NewProjectWizard()
{
    if (!wizard_) {
        wizard_ = new TWiz_CreateNewProject(this);
        wizard_->SetDataDir(session_.Folders().data);
        wizard_->SetTempDir(session_.Folders().temp);
    }
    return wizard_;
}

void THlavni::Menu_Soubor_NovyProjektExecute()
{
    TWiz_CreateNewProject *wizard = NewProjectWizard();
    wizard->SetCreateRequest(NovyProjektTag == 1);
    if (const TProjectGroup *group = session_.ProjectGroup())
        wizard->SetGroupFile(group->FileName());
    const bool finished = runWizard_ ? runWizard_(*wizard) : wizard->exec() == QDialog::Accepted;
    if (!finished || !AskSaveChanges())
        return;
    // 1. A fresh temporary group with the new project alone.
    const TNewProjectResult result = wizard->Result();
    const QString name = wizard->ProjectName();
    const int deviceType = wizard->DeviceType();
    QFile::remove(result.ProjectFile);
    QFile::remove(session_.TempGroupFile());
    if (!session_.OpenProjectGroup(session_.TempGroupFile()))
        return;
    TProjectGroup *group = session_.ProjectGroup();
    TProject *project = nullptr;
    try {
        project = group->AddProject(result.ProjectFile);
        // 2.
        if (project) {
            SetUpNewProject(*project, result, name, deviceType);
            project->Save();
        }
    } catch (const std::exception &e) {
        error(QStringLiteral("Projekt ") + result.ProjectFile + QStringLiteral(" nelze vytvořit: ")
              + QString::fromUtf8(e.what()));
        return;
    }
    if (!project)
        return;
    // 3. The group saved; the project read back from its file.
    group->SetName(ZamborSession::TempGroupTitle);
    group->Save();
    Settings().WriteString(QStringLiteral("General"), QStringLiteral("LastProjectGroupFile"), group->FileName());
    const QString projectFile = project->FileName();
    group->RemoveProject(group->IndexOf(project));
    try {
        project = group->AddProject(projectFile);
    } catch (const std::exception &e) {
        error(QStringLiteral("Projekt ") + projectFile + QStringLiteral(" nelze otevřít: ")
              + QString::fromUtf8(e.what()));
        return;
    }
    if (project) {
        group->SetCurrentIndex(group->IndexOf(project));
        SelectProjectNode(project);
        ProjectGroup_TreeView->setFocus();
    }
    AddRecentItem(projectFile, RecentProjects);
    CheckProjectButtons();
    // 6. Registration in the project database, unless another program asked.
    if (NovyProjektTag != 1 && project
        && CzMessageDlg(QStringLiteral("Přejete si nově vytvořený projekt: \"") + name
                            + QStringLiteral("\" zaregistrovat do databáze ?"),
                        CzConfirmation, CzYesNo)
               == CzMrYes) {
        const QStringList types = NewProjectDeviceTypeNames();
        const int index = PrjManager_AddProjectIntoObject(platform::cp1250::encode(name).constData(),
                                                          platform::cp1250::encode(projectFile).constData(),
                                                          platform::cp1250::encode(types.value(deviceType)).constData(), 1);
        if (index >= 0)
            project->SetDBObjIDX(index);
    }
    // 7.
    info(QStringLiteral("Nový projekt ") + projectFile + QStringLiteral(" byl vytvořen"));
}

// ---- Recent files ----------------------------------------------------------------------------

void THlavni::AddRecentItem(const QString &file, QMenu *menu)
{
    QStringList items;
    for (QAction *a : menu->actions())
        if (a->isEnabled())
            items.append(a->text());
    const QStringList updated = zambor::AddRecentItem(items, file);
    if (updated != items) {
        menu->clear();
        for (const QString &f : updated)
            menu->addAction(f, this, [this, menu, f] { RecentItemClicked(menu, f); });
    }
    WriteRecentList(Settings(), menu->objectName(), updated);
}

void THlavni::LoadRecentMenu(QMenu *menu)
{
    const QStringList items = ReadRecentList(Settings(), menu->objectName());
    menu->clear();
    for (const QString &f : items)
        menu->addAction(f, this, [this, menu, f] { RecentItemClicked(menu, f); });
    if (items.isEmpty())
        menu->addAction(kNoHistory)->setEnabled(false);
}

void THlavni::RecentItemClicked(QMenu *menu, const QString &file)
{
    if (menu == RecentProjectGroups) {
        OpenProjectGroup(file);
        return;
    }
    if (!QFileInfo(file).isFile()) {
        error(QStringLiteral("Projekt: \"") + file + QStringLiteral("\" nebyl nalezen!"));
        return;
    }
    OpenProject(file);
}

} // namespace zambor
