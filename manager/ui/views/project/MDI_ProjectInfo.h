#pragma once
// TMDI_ProjectInfo "Projekt": the view of a project as a whole. Its list
// holds the project's archives with the version of every part at each one;
// selecting a row moves the part views to the same versions. It makes an
// archive of all parts at once, edits the list's comments, renames the
// project, adds shared collections to the project's to-do and material
// lists, and writes the whole project into the connected Vonta3 or QOX01
// or reads it from a Vonta3, step by step in the step window.
#include "manager/core/link/CommTypes.h"
#include "manager/core/projectwrite/ProjectStepRunner.h"
#include "manager/ui/logic/NodeViewRules.h"

#include <QPointer>
#include <functional>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QStandardItemModel;
class QTabWidget;
class QTimer;
class QTreeView;
class TDlg_CollectionsDB;
class TDlg_SelectTasksForWriteReadProject;
class TDlg_WritingReadingProject;
class TFRA_Material;
class TFRA_TODOs;
class TProject;

namespace zambor {

class INodeViewHost;
class TNodeView;
class ZamborSession;

class TMDI_ProjectInfo : public QWidget {
    Q_OBJECT
public:
    TMDI_ProjectInfo(ZamborSession &session, INodeViewHost &host, QWidget *parent = nullptr);
    ~TMDI_ProjectInfo() override;

    // ---- Binding ----
    // Shows the project: its archive list with the row it remembers (the
    // part views are not moved meanwhile), its file, heading and lists.
    void Bind(TProject *project);
    void Unbind();
    TProject *Project() const;
    bool CanClose() const { return false; }

    void SetCollections(TDlg_CollectionsDB *dialog);

    // ---- Handlers ----
    void Archive_LVSelectItem();
    void Archive_LVDblClick();
    void UpdateFileName(const QString &path);
    void ZapsatExecute();
    void VycistExecute();
    void MakeArchiveExecute();
    void EditCommentExecute();
    void RenameProjectExecute();
    void LAB_CollectionsAddClick();
    void LAB_CollectionsManageClick();
    void SetStepState(int state, int row);
    void AbortProjectWrite();
    void AbortProjectRead();

    // A whole-project write or read runs.
    bool SequenceRunning() const { return runner_.Running(); }
    // While on, a selection of the list does not move the part views.
    bool SuppressArchiveSync() const { return suppressSync_; }
    void SetSuppressArchiveSync(bool on) { suppressSync_ = on; }
    // The selected row's caption and the text of its column (empty without one).
    QString SelectedRowCaption() const;
    QString SelectedColumnText(const QString &caption) const;
    // Selects the row of that caption ("<Aktuální>" for the live row).
    void SelectRow(const QString &caption);

    // The step window and the task window (forms of the program, owned by
    // the main window: the view's area is disabled while a sequence runs).
    // Made at first use where the start has not made them.
    void SetStepWindow(TDlg_WritingReadingProject *steps);
    void SetTasksWindow(TDlg_SelectTasksForWriteReadProject *tasks);
    TDlg_WritingReadingProject *StepWindow();
    TDlg_SelectTasksForWriteReadProject *TasksWindow();

    // ---- Controls ----
    QLabel *FileName;
    QLabel *Label1;
    QTreeView *Archive_LV;
    QStandardItemModel *ArchiveList;
    QMenu *Archive_PopupMenu;
    QTabWidget *PageControl1;
    TFRA_TODOs *FRA_TODOs1;
    TFRA_Material *FRA_Material1;
    QLabel *LAB_CollectionsAdd;
    QLabel *LAB_CollectionsManage;
    QObject *ActionList1;
    QAction *Zapsat;
    QAction *Vycist;
    QAction *MakeArchive;
    QAction *EditComment;
    QAction *DeleteArchive;
    QAction *RenameProject;

private:
    QAction *makeAction(const char *name, const QString &text);
    void fillList(TProject &project);
    void syncNodeViews();
    void applyActions();
    int selectedRow() const;
    int columnOf(const QString &caption) const;
    struct TColumnsOfRow;
    class TSequenceScope;
    TPlanColumns planColumns() const;
    TNodeView *view(TNodeViewKind kind) const;
    void showSteps(const QString &caption, const QStringList &rows);
    void finishSteps();
    // The part files the write needs, and the configuration against the
    // row's kernel V (given back); false, told, when the write cannot start.
    bool checkProjectFiles(TProject &project, TDeviceType family, QString &kernelVersion);
    // Whether the kernel is written (asked when the device runs the same
    // version); false on Cancel.
    bool askKernelIncluded(bool running, bool sameVersion, const QString &familyText, bool &withKernel);
    // Runs a write's plan in the step window and ends it with its log line.
    void runWrite(TProject &project, TDeviceType family, const TProjectPlan &plan,
                  const std::function<TStepOutcome(TProjectStep)> &step);
    // The whole write of each family.
    void writeVonta3(TProject &project);
    void writeQox01(TProject &project);
    TStepOutcome vonta3Step(TProjectStep step, const QString &systemFile);
    TStepOutcome qox01Step(TProjectStep step);
    TStepOutcome readStep(TProjectStep step);
    // The configuration file against the project's kernel V; false, told, when it does not fit.
    bool cfgFitsProjectKernel(TDeviceType family, const QString &file, const QString &kernelVersion);
    void error(const QString &text) const;
    void info(const QString &text) const;

    ZamborSession &session_;
    INodeViewHost &host_;
    TProject *project_ = nullptr;
    QPointer<const QObject> identity_;
    bool suppressSync_ = false;
    QPointer<TDlg_CollectionsDB> collections_;
    QPointer<TDlg_WritingReadingProject> steps_;
    QPointer<TDlg_SelectTasksForWriteReadProject> tasks_;
    TProjectStepRunner runner_;
    QTimer *hideSteps_;
};

} // namespace zambor
