#pragma once
// TNodeView: the common frame of the views of a project's parts (kernel,
// configuration, GSM, PLC, backed-up data). At the top the location of the
// part's file, then the part's archives, the row of the view's actions and
// the project's to-do list. A view is bound to one part of the project the
// tree has loaded; it holds the part only as long as its project exists.
//
// The frame enables its actions by one rule of the view's kind and the
// project's family (NodeActionState), runs the archive actions, asks where a
// read from the device goes and asks before a write. Each view adds its
// device actions by overriding the handlers; the device operations are the
// session's models'.
#include "manager/core/link/CommTypes.h"
#include "manager/ui/logic/NodeViewRules.h"

#include <QPointer>
#include <QWidget>

class QAbstractItemModel;
class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QStandardItem;
class QStandardItemModel;
class QToolButton;
class QTreeView;
class TDlg_EditComment;
class TDlg_QOX01_EditCfg;
class TFRA_TODOs;
class TProject;
class TProjectNode;

namespace zambor {

class ZamborSession;

// The parts the project's views share: the bar with the location of the
// view's file ("Umístění souboru:", the file in bold; its layout takes more
// widgets), the big grey heading the loader sets (kept hidden), and a list
// of archives (whole rows, one at a time, never edited, a context menu).
QFrame *MakeFileBar(QWidget *parent, QLabel **fileName);
QLabel *MakeHeading(QWidget *parent);
QTreeView *MakeArchiveList(QWidget *parent, QAbstractItemModel *model);
// A view's action, named for tests and the tree's menus, disabled until the
// view's rules enable it.
QAction *MakeViewAction(QObject *owner, const QString &name, const QString &text);

// What the views need of the main window.
class INodeViewHost {
public:
    virtual ~INodeViewHost() = default;
    // The save commands follow a change of a project.
    virtual void CheckProjectButtons() = 0;
    // The next change of the tree's selection loads the views again.
    virtual void ClearLoadedProject() = 0;
    // The project's own archive list changed (a new archive of a part).
    virtual void ProjectArchivesChanged(TProject &project) = 0;
    // The connected device's information block was written.
    virtual void ShowDeviceInformations(TDeviceType family) = 0;
    // The comment dialog of archives (a form of the program); none: no comment can be asked.
    virtual TDlg_EditComment *CommentDialog() = 0;
    // The node view of a kind; none when the main window has no such view.
    virtual class TNodeView *NodeView(TNodeViewKind) { return nullptr; }
    // One of the main window's actions by its name; none when it has no such.
    virtual QAction *MainAction(const QString &) { return nullptr; }
    // The editor of the QOX01 configuration record (a form of the program).
    virtual TDlg_QOX01_EditCfg *Qox01CfgEditor() { return nullptr; }
};

// While an outside editor is open the main window is disabled. The editor's
// library is bound to no window meanwhile: a window parented to a disabled
// one would be disabled too.
class TOutsideEditorScope {
public:
    using Bind = void (*)(QWidget *application);
    TOutsideEditorScope(QWidget *view, Bind bind);
    ~TOutsideEditorScope();
    TOutsideEditorScope(const TOutsideEditorScope &) = delete;
    TOutsideEditorScope &operator=(const TOutsideEditorScope &) = delete;

private:
    QPointer<QWidget> window_;
    Bind bind_;
};

// The project view's side of the main window's file-version refresh: its
// archive list, whose live row follows the versions of the parts.
class IProjectArchiveView {
public:
    virtual ~IProjectArchiveView() = default;
    virtual QStandardItemModel *ProjectArchiveList() = 0;
};

class TNodeView : public QWidget {
    Q_OBJECT
public:
    // fileChoice: the view lets the user choose another file for its part
    // (the button beside the file and a click on the file).
    TNodeView(ZamborSession &session, INodeViewHost &host, TNodeViewKind kind, bool fileChoice,
              QWidget *parent = nullptr);
    ~TNodeView() override;

    TNodeViewKind Kind() const { return kind_; }
    QString Caption() const { return NodeViewCaption(kind_); }
    ZamborSession &Session() const { return session_; }
    INodeViewHost &Host() const { return host_; }

    // ---- Binding ----
    // Shows the part: its archives with the part's selected archive, its
    // file, the heading and the project's to-do list.
    void Bind(TProjectNode *node);
    // Shows nothing (the project is going).
    void Unbind();
    // The bound part; none when unbound or when its project no longer exists.
    TProjectNode *Node() const;
    TProject *Project() const;
    // Views are never closed.
    bool CanClose() const { return false; }

    // ---- The frame ----
    void UpdateFileName(const QString &path);
    // The selection handler: the part's file source follows the row and the
    // actions are enabled anew (also called to re-evaluate them).
    void Archive_LVSelectItem();
    // Selects the row of an archive name ("<Aktuální>" for the live file);
    // the selection handler runs.
    void SelectArchiveRow(const QString &archiveName);
    // The INI key of the selected row; empty without a selection.
    QString SelectedArchiveName() const;
    QString SelectedRowText(int column) const;
    bool SelectedRowIsLive() const;
    // The file choice (OpenHexFileButt, FileName).
    void OpenHexFileButtClick();
    // A file read into a new target becomes the part's file.
    void TakeNewFile(const QString &path);
    // While the file is missing, asks whether to choose another; true when
    // the part's file is there in the end.
    bool EnsureFileExists();
    // The part's shown file when it exists; empty otherwise.
    QString ExistingFile() const;
    // The same for an action that needs it: a missing file is told with the
    // refusal ("Soubor: <file> nebyl nalezen. <refusal>").
    QString FileFor(const QString &refusal) const;
    // The question before a write of the part (the device's date and PC name
    // of that part); true on Yes.
    bool ConfirmWriteToDevice(const QString &partWord, const QString &deviceDate, const QString &devicePc);
    // Where a read of the part goes; an empty file when nothing is read.
    TReadTarget SelectReadTargetFile(const QString &currentFile, bool ask, const QString &titleWord,
                                     const QString &questionWord, const QString &extension);
    // The current channel's family and its display name.
    TDeviceType ChannelFamily() const;
    QString ChannelFamilyName() const;
    // The project's family (Vonta3 without a project).
    TDeviceType ProjectFamily() const;
    // The name of the connected device of the channel's family as its
    // information block has it.
    QString ChannelDeviceName() const;

    // A device operation or an outside editor of the view runs: their
    // questions and waits let the loop run, so no second one may start.
    bool Busy() const { return busy_; }

    // The bound part's live version was read anew into the list (the main
    // window's file-version refresh); a view shows what else follows it.
    virtual void FileVersionRefreshed() {}

    // ---- Handlers ----
    virtual void ZapsatExecute() {}
    virtual void VycistExecute() {}
    virtual void VymazatExecute() {}
    virtual void EditovatExecute() {}
    void MakeArchiveExecute();
    void EditCommentExecute();

    // ---- Controls ----
    QWidget *Panel1;
    QLabel *FileName;
    QToolButton *OpenHexFileButt;
    QLabel *Label1;
    QGroupBox *GroupBox1;
    QTreeView *Archive_LV;
    QStandardItemModel *ArchiveList;
    QWidget *ButtonPanel;
    QMenu *Archive_PopupMenu;
    TFRA_TODOs *FRA_TODOs1;
    QObject *ActionList1;
    QAction *Zapsat;
    QAction *Vycist;
    QAction *Vymazat;
    QAction *Editovat;
    QAction *MakeArchive;
    QAction *EditComment;
    QAction *DeleteArchive;

protected:
    // Marks the view busy while it lives; false, with the refusal logged,
    // when an operation runs already.
    class TOperation {
    public:
        explicit TOperation(TNodeView &view);
        ~TOperation();
        TOperation(const TOperation &) = delete;
        TOperation &operator=(const TOperation &) = delete;
        explicit operator bool() const { return started_; }

    private:
        TNodeView &view_;
        bool started_;
    };

    // What the enabling rule is given; views add their own facts.
    virtual TNodeActionInput ActionInput() const;
    // Enables the frame's actions; views enable their own from the same state.
    virtual void ApplyActionState(const TNodeActionState &state);
    // Runs last in the selection handler (the views' own parts of it).
    virtual void AfterSelection() {}
    // Enables the actions anew from the current facts.
    void ReapplyActions();
    // Reads a Vonta3 area into the target the user chose for the part (the
    // part's file, another one, or a new one that becomes the part's file);
    // true when the area was read.
    bool ReadVonta3Area(int area, bool ask, const QString &titleWord, const QString &questionWord,
                        const QString &extension);
    // The erase question of the view for the channel's device; true on Yes.
    bool AskErase();
    // An action of the view's own, with its button after the frame's device
    // buttons and its menu item after the edit item.
    QAction *AddViewAction(const QString &name, const QString &text);
    // The button of an action in the button row.
    QToolButton *ButtonOf(QAction *action) const;
    void error(const QString &text) const;
    void info(const QString &text) const;

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *makeAction(const char *name, const QString &text);
    QToolButton *addButton(QAction *action, int index = -1);
    void fillArchives(TProjectNode *node);
    int rowOf(const QString &archiveName) const;
    const QStandardItem *selectedItem(int column) const;

    ZamborSession &session_;
    INodeViewHost &host_;
    TNodeViewKind kind_;
    bool fileChoice_;
    TProjectNode *node_ = nullptr;
    QPointer<const QObject> project_; // the bound part's project, while it lives
    int selectionRuns_ = 0;
    bool busy_ = false;
    QList<QToolButton *> buttons_;
    QAction *menuAnchor_ = nullptr; // view actions go before it in the menu
};

} // namespace zambor
