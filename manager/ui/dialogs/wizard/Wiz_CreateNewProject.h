#pragma once
// TWiz_CreateNewProject "Vytvoření nového projektu ...": asks for a new
// project's name, device type, kernel version, folder and file name, and on
// "Dokončit" lays out the project's folder from the templates of the Data
// folder. It writes no project file: the caller creates the project from the
// result fields (SetUpNewProject) after exec() returned Accepted.
//
// Created once and kept, so the fields keep their values between uses.
#include "manager/core/newproject/NewProjectLayout.h"

#include <QString>
#include <QStringList>
#include <QWizard>
#include <functional>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeView;
class QWizardPage;

class TWiz_CreateNewProject : public QWizard {
    Q_OBJECT
public:
    enum PageId { PG_BaseInfoId = 0, PG_PrjPathId = 1, JvWizardInteriorPage6Id = 2 };

    explicit TWiz_CreateNewProject(QWidget *parent = nullptr);

    // Where the wizard finds its inputs: the "Data" folder of the templates,
    // the "Temp" folder with "CreateNewProject.def", the current group file.
    void SetDataDir(const QString &dataDir) { dataDir_ = dataDir; }
    void SetTempDir(const QString &tempDir) { tempDir_ = tempDir; }
    void SetGroupFile(const QString &groupFile) { groupFile_ = groupFile; }
    // The project is made for a create request of another program (the
    // command "Nový projekt" with tag 1): the next showing starts from
    // "CreateNewProject.def".
    void SetCreateRequest(bool on) { createRequest_ = on; }
    // Asked with the project file before "Dokončit" lays anything out: a
    // non-empty answer is shown as an error and the wizard goes back to the
    // location page (a project the open group holds is never replaced).
    void SetProjectInUse(std::function<QString(const QString &projectFile)> check) { projectInUse_ = std::move(check); }

    // The folder selected in the folder tree.
    QString SelectedFolder() const { return selectedFolder_; }
    void SetSelectedFolder(const QString &folder);
    // The folder the tree shows as its root.
    QString RootFolder() const;

    // ---- Results, valid after exec() returned Accepted ----
    QString ProjectFile;  // full path of the .PR3 (not written)
    QString KernelFile;   // full paths; empty when the family lacks the part
    QString CfgFile;
    QString PlcFile;
    QString BckDataFile;
    // Templates that were missing (their part files are missing).
    QStringList MissingTemplates;
    // The same as the result of the layout, for SetUpNewProject.
    TNewProjectResult Result() const;
    QString ProjectName() const;
    int DeviceType() const;
    bool AddRequests() const;
    // The kernel version picked (empty when none was on offer).
    QString KernelVersion() const;

    // ---- Handlers ----
    void FormCreate();
    void FormShow();
    void CBX_DeviceTypeChange();
    void Edit_ProjectNameEnter();
    void Edit_ProjectNameExit();
    void STV_ProjectPathChange();
    void Edit_ProjectFolderNameChange();
    void JvWizardInteriorPage6EnterPage();
    // Lays the folder out; true when the wizard may close.
    bool JvWizardFinishButtonClick();

    // ---- Controls ----
    QWizardPage *PG_BaseInfo;
    QWizardPage *PG_PrjPath;
    QWizardPage *JvWizardInteriorPage6;
    QLineEdit *Edit_ProjectName;
    QComboBox *CBX_DeviceType;
    QComboBox *Sablona;
    QListWidget *LST_KrnlVersions;
    QCheckBox *CB_AddRequests;
    QTreeView *STV_ProjectPath;
    QLineEdit *Edit_ProjectFolderName;
    QLineEdit *Edit_ProjectFileName;
    QLabel *Lab_FinalProjectPath;
    QLabel *Lab_PrjName;
    QLabel *Lab_DvcType;
    QLabel *Lab_PrjPath;

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString finalPath() const;
    bool checkNames();
    void backToPathPage();

    QFileSystemModel *folders_;
    QString dataDir_;
    QString tempDir_;
    QString groupFile_;
    bool createRequest_ = false;
    std::function<QString(const QString &)> projectInUse_;
    QString selectedFolder_;
    QString nameOnEnter_;
};
