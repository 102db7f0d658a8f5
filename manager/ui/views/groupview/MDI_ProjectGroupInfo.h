#pragma once
// TMDI_ProjectGroupInfo "Skupina projektů": the view of the open project
// group that the main window shows while the group node of the project tree
// is selected. It lists the group's projects (the group fills the rows) and
// lets the user rename the group, rename, remove and reorder projects; the
// main window's commands that add projects sit on its bottom bar.
//
// The main window puts it into an MDI sub-window without a system menu
// (SubWindowFlags), maximised, for the life of the program.
#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QGroupBox;
class QIcon;
class QLabel;
class QMenu;
class QModelIndex;
class QPushButton;
class QToolButton;
class QTreeView;
class TGroupListProxy;
class TLog;
class TProject;
class TProjectGroup;

// Which of the view's actions may run with the row selected (-1: none) in a
// list of count rows.
struct TGroupViewActionStates {
    bool Remove = false;
    bool Rename = false;
    bool Up = false;
    bool Down = false;
    bool operator==(const TGroupViewActionStates &) const = default;
};
TGroupViewActionStates GroupViewActionStates(int row, int count);

class TMDI_ProjectGroupInfo : public QWidget {
    Q_OBJECT
public:
    explicit TMDI_ProjectGroupInfo(TLog *log, QWidget *parent = nullptr);
    ~TMDI_ProjectGroupInfo() override;

    // The flags of the MDI sub-window: a title, no system menu, no close box.
    static Qt::WindowFlags SubWindowFlags();

    // The open group (none while the main window replaces it); its list
    // model becomes the rows of Projects_LV.
    void SetProjectGroup(TProjectGroup *group);
    TProjectGroup *ProjectGroup() const { return group_; }
    // The group file's full path in FileName.
    void ShowGroupFileName();
    // The main window's "Přidat nový projekt do skupiny projektů" and
    // "Přidat existující projekt do skupiny projektů": on the bottom bar and
    // in the list's pop-up menu.
    void SetMainWindowCommands(QAction *addNewProject, QAction *addProject);
    // The pictures of the main window's tree images, by image index.
    void SetImages(std::function<QIcon(int)> images);

    int SelectedRow() const;
    // Selects and focuses a row (-1 clears the selection).
    void SelectRow(int row);

    // ---- Handlers ----
    void Projects_LVSelectItem();
    void Projects_LVDblClick(const QModelIndex &index);
    void OdebratProjektExecute();
    void RenameProjectExecute();
    void RenameGroupClick();
    void MoveProjectUPExecute();
    void MoveProjectDownExecute();

    // ---- Controls ----
    QLabel *FileName;
    QLabel *Label1;
    QPushButton *Butt_RenameGroup;
    QGroupBox *GroupBox1;
    QTreeView *Projects_LV;
    QAction *OdebratProjekt;
    QAction *MoveProjectUP;
    QAction *MoveProjectDown;
    QAction *RenameProject;
    QMenu *Projects_PopupMenu;
    QToolButton *Butt_PridatNovyProjekt;
    QToolButton *Butt_PridatProjekt;

signals:
    // Double click on a row: the main window selects the project's folder
    // node in the project tree, which opens the project's view.
    void ProjectActivated(TProject *project);
    // The main window refreshes the states of its commands.
    void CommandsChanged();

private:
    void bindSelection();
    void log(const QString &text, bool error) const;

    TLog *log_;
    TProjectGroup *group_ = nullptr;
    TGroupListProxy *proxy_;
    QAction *addNew_ = nullptr;
    QAction *addExisting_ = nullptr;
    QMenu *menu_ = nullptr;
};
