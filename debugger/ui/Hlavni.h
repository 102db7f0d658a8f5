#pragma once
// THlavni, Norvik's main window: the MDI frame of the listing windows with
// the tool bar, the log panel, the status bar with the PLC loop time, the
// menus and actions of the debugger, and the steps of the start and of the
// end. It frames the session: the link's and the debug session's timers
// and state are theirs; the window shows them and forwards the user's
// actions.
#include "debugger/protocol/DebugActions.h"
#include "debugger/ui/Dlg_About.h"
#include "debugger/ui/Dlg_Changes.h"
#include "debugger/ui/Dlg_DeviceIsNotConnected.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QTimer>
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

class TLog;
class TNorvikSession;

class THlavni : public QMainWindow {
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

    // The orderly end (every way of ending passes it once).
    void FormCloseQuery();
    void FormClose();
    void CloseTimTimer();
    void Tim_ShowRcvTimeTimer();
    void Menu_DVC_WritePLCExecute();
    void LogOknoClick();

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

    TNorvikSession &session_;
    std::unique_ptr<TLog> log_;
    QMap<QString, QAction *> actions_;
    QMap<QString, QMenu *> menus_;
    QAction *logOkno_ = nullptr;
    QPointer<TDlg_About> about_;
    QPointer<TDlg_Changes> changes_;
    QPointer<TDlg_DeviceIsNotConnected> notConnected_;
    QString helpFile_;
    bool started_ = false;
    bool ending_ = false;
};

} // namespace norvik
