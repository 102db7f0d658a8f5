#pragma once
// THlavni, Norvik's main window: the MDI frame of the listing windows with
// the tool bar, the log panel, the status bar with the PLC loop time, the
// menus and actions of the debugger, and the steps of the start and of the
// end. It frames the session: the link's and the debug session's timers
// and state are theirs; the window shows them and forwards the user's
// actions.
#include "debugger/plc/ListingWindows.h"
#include "debugger/protocol/DebugActions.h"
#include "debugger/ui/Dlg_About.h"
#include "debugger/ui/Dlg_Changes.h"
#include "debugger/ui/Dlg_DeviceIsNotConnected.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QSplitter;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace norvik {

class TDlg_Find;
class TDlg_SetAnalog;
class TDlg_TestPage;
class TFrm_Stack;
class TFrm_Watch;
class TFrm_Breakpoints;
class TFrm_DbgWin;
class TLog;
class TNorvikSession;

class THlavni : public QMainWindow, public IListingWindowHost {
    Q_OBJECT
public:
    static QString ApplicationTitle() { return QStringLiteral("Ladění PLC"); }

    explicit THlavni(TNorvikSession &session, QWidget *parent = nullptr);
    ~THlavni() override;

    // Opens the link and registers with the device manager. Without a
    // running manager it shows the error box and answers false: the program
    // ends and nothing further runs.
    bool FormCreate();
    // The forms the main window shows (created after it, in the program's order).
    void SetForms(TDlg_About *about, TDlg_Changes *changes, TDlg_DeviceIsNotConnected *notConnected);
    void SetListingForms(TDlg_Find *find, TFrm_Breakpoints *breakpoints);
    void SetVariableForms(TDlg_TestPage *testPage, TDlg_SetAnalog *setAnalog, TFrm_Watch *watch, TFrm_Stack *stack);

    // The orderly end (every way of ending passes it once).
    void FormCloseQuery();
    void FormClose();
    void CloseTimTimer();
    void Tim_ShowRcvTimeTimer();
    void Menu_DVC_WritePLCExecute();
    void LogOknoClick();
    void Menu_Okno_NewWinExecute() { NewWindow(); }
    void DestroyMDI_TimTimer();

    // --- the listing windows (IListingWindowHost) ---------------------------
    static constexpr int MaxListingWindows = ListingWindowSlots;
    void SetBusy(bool busy) override;
    void FreeListingWindows() override;
    IDbgWindow *NewWindow() override;
    IDbgWindow *CreateWindowInSlot(int slot) override;
    QList<IDbgWindow *> Windows() const override;
    IDbgWindow *ActiveWindow() const override;
    void BringToFront(IDbgWindow *window) override;
    bool LogPanelVisible() const override;
    int LogPanelHeight() const override;
    void SetLogPanel(bool visible, int height) override;
    QSize ScreenSize() const override;
    void EndProgram() override;
    std::optional<std::pair<bool, TWindowBounds>> ToolWindow(const QString &section) const override;
    void RestoreToolWindow(const QString &section, bool visible, const TWindowBounds &bounds) override;
    void RestoreWatchLists(const QStringList &lists, const QString &selected) override;
    void ShowWatchListAgain() override;
    // The window of a slot (null when empty), the windows in slot order and
    // the active one: the first slot whose window is the MDI area's current
    // window (which stays current while a tool window has the focus).
    TFrm_DbgWin *ListingWindow(int slot) const;
    QList<TFrm_DbgWin *> ListingWindows() const;
    TFrm_DbgWin *ActiveListingWindow() const;
    void RepaintListingWindows();
    bool RealValuesShown() const;
    bool ValueHintsShown() const;
    TDlg_Find *FindDialog() const;
    TFrm_Breakpoints *BreakpointsWindow() const;
    TFrm_Watch *WatchWindow() const;
    TFrm_Stack *StackWindow() const;
    TDlg_TestPage *TestPage() const;
    // The watch and trend windows and the change of a variable (key, name),
    // where the program has them.
    std::function<void(const QString &, const QString &)> ChangeVariable;
    std::function<void(const QString &, const QString &)> AddToWatch;
    std::function<void(const QString &, const QString &)> AddTrendVariable;

    TNorvikSession &Session() { return session_; }
    TLog *Log() const { return log_.get(); }
    QAction *Action(const QString &objectName) const { return actions_.value(objectName); }
    QMenu *Menu(const QString &objectName) const { return menus_.value(objectName); }
    TDlg_DeviceIsNotConnected *NotConnectedDialog() const { return notConnected_; }
    bool Ending() const { return ending_; }
    QString HelpFile() const { return helpFile_; }

    QTimer CloseTim;        // 10 ms, one shot
    QTimer Tim_ShowRcvTime; // 472 ms
    QTimer DestroyMDI_Tim;  // 100 ms

    QMdiArea *MdiArea;
    QSplitter *LOG_Splitter;
    QWidget *Log_Panel;
    QTextEdit *LOGMemoApp;
    QToolBar *ToolBar1;
    QLabel *PLC_Cas;
    QLabel *StatusPanel0;
    QLabel *StatusPanel1;

signals:
    // The main window has closed: the program ends.
    void Ended();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildPanes();
    void buildStatusBar();
    QAction *makeAction(const QString &name, const QString &text, const QKeySequence &key = {});
    QAction *separator(const QString &name);
    void applyActions();
    void showLoopTime();
    void initApplied();
    void connectedChanged(bool connected);
    void bringToFront();
    void notConnectedFinished(int result);
    TFrm_DbgWin *createWindow(int slot);
    void windowActivated();
    void showBreakpoints();
    // The watch or stack window of a desktop file section.
    QWidget *toolWindowOf(const QString &section) const;

    TNorvikSession &session_;
    std::unique_ptr<TLog> log_;
    QMap<QString, QAction *> actions_;
    QMap<QString, QMenu *> menus_;
    QAction *logOkno_ = nullptr;
    QPointer<TDlg_About> about_;
    QPointer<TDlg_Changes> changes_;
    QPointer<TDlg_DeviceIsNotConnected> notConnected_;
    QPointer<TDlg_Find> find_;
    QPointer<TFrm_Breakpoints> breakpoints_;
    QPointer<TDlg_TestPage> testPage_;
    QPointer<TDlg_SetAnalog> setAnalog_;
    QPointer<TFrm_Watch> watch_;
    QPointer<TFrm_Stack> stack_;
    std::array<QPointer<TFrm_DbgWin>, ListingWindowSlots> windows_;
    int busy_ = 0;
    QString helpFile_;
    bool started_ = false;
    bool ending_ = false;
};

} // namespace norvik
