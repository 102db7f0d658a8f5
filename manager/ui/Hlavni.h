#pragma once
// THlavni, Zambor's main window: the project list, the MDI area of the
// views, the log pane with the application log and the communication trace,
// the tool bar, the status bar, the menus, the timers of the program, and the
// steps of the start and of the shut-down.
#include "manager/core/link/Timer.h"
#include "manager/core/log/Log.h"
#include "manager/core/startup/ProgramFolders.h"
#include "manager/core/startup/StartupRules.h"
#include "platform/ini/IniFile.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMdiArea;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QWidget;
class TSingleInstance;
class TSplashScreen;
class TRichEditLogPane;
class TDlg_WaitUntilTaskBusy_Progress;
class TLed;
namespace platform {
class MessageWindow;
class SharedMemory;
} // namespace platform

// What the program entry hands to the main window.
struct TStartContext {
    TProgramFolders folders;
    QString executable;          // the program's file (its version block)
    QStringList parameters;      // command line without the program
    TSingleInstance *guard = nullptr;
    TSplashScreen *splash = nullptr;
    const QElapsedTimer *startTick = nullptr;
};

class THlavni : public QMainWindow {
    Q_OBJECT
public:
    explicit THlavni(const TStartContext &context, QWidget *parent = nullptr);
    ~THlavni() override;

    // ---- Steps of the start and the end ----
    void FormCreate();
    void TimerAfterStartTimer();
    // True when the program may close; on a cancel it stays with the period
    // query on. An accepted close ends the process.
    bool FormCloseQuery();
    void Konec1Click();
    bool AskSaveChanges();
    // The question about an unsaved project group; true (go on) while no group
    // exists.
    void SetAskSaveChanges(std::function<bool()> ask) { askSaveChanges_ = std::move(ask); }

    // ---- Parameters ----
    void OI_TimerTimer();
    void OI_MemoForParamsChange();
    void OI_Memo_ChangeTimTimer();
    void PrjManagerCallback(const QString &text, int kind);

    // ---- Panes ----
    void SetProjectGroupVisible(bool visible);
    void SetLogVisible(bool visible);
    bool ProjectGroupVisible() const;
    bool LogVisible() const;

    // One hourglass cursor for the whole program, set or cleared.
    static void SetHourglass(bool on);

    // ---- What the rest of the program reaches ----
    TLog *Log() const { return log_.get(); }
    TIniFile &Settings() { return *settings_; }
    TIniFile &Vonta3KrnlVersions() { return *vonta3Krnl_; }
    TIniFile &Vonta3BootVersions() { return *vonta3Boot_; }
    TIniFile &QOX01KrnlVersions() { return *qox01Krnl_; }
    const TProgramFolders &Folders() const { return context_.folders; }
    TDlg_WaitUntilTaskBusy_Progress *WaitDialog() const { return waitDialog_; }
    quint32 WindowHandle() const;
    QString ProgramVersion() const { return programVersion_; }
    QString BaseCaptionText() const { return baseCaption_; }
    bool FirstPassDone() const { return firstPass_; }
    bool ShowChangesFlag() const { return whatsNew_.showChanges(); }
    const TWhatsNewResult &WhatsNew() const { return whatsNew_; }
    QAction *Action(const QString &objectName) const;

    // The timers of the main window.
    TTimer *TimerAfterStart;
    TTimer *OI_Timer;
    TTimer *OI_Memo_ChangeTim;
    TTimer *COM_PeriodQuery;
    TTimer *SndTimeOutTim;
    TTimer *SndOutTim_4Visual;
    TTimer *COM_RcvTimeOut;
    TTimer *QueueExt_CheckTimer;
    TTimer *PeriodQueryToPVISrvr_Tim;
    TTimer *Norvik_SendDataTim;
    TTimer *Norvik_WritePLCTim;
    TTimer *RefreshFilesVersions;

    // Controls the other parts of the program use.
    QTreeWidget *ProjectGroup_TreeView;
    QWidget *ProjectGroup_Panel;
    QMdiArea *MdiArea;
    QTabWidget *LOG_PageControl;
    QTextEdit *LOGMemoApp;
    QTextEdit *LOGMemoCOM;
    QPlainTextEdit *OI_MemoForParams;
    QToolButton *Butt_LogCOM_Run;
    QToolButton *Butt_LogCOM_Pause;
    QCheckBox *PeriodQuery_CB;
    TLed *ComOpenedLed;
    QProgressBar *SndTimeOut_Progess;
    QProgressBar *SndTimeOutTotal_Progess;
    QLabel *SndTimeOut_LAB;
    QList<QLabel *> StatusPanels;
    QMenu *RecentProjects;
    QMenu *RecentProjectGroups;

signals:
    // The first parameter handling has finished the start.
    void StartFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildPanes();
    void buildStatusBar();
    void buildTimers();
    QWidget *buildLogPage(QTextEdit *edit, bool trace);
    QAction *makeAction(const QString &name, const QString &text, const QList<QKeySequence> &keys = {},
                        bool enabled = false);
    void LoadRecentMenu(QMenu *menu);
    void CreateSharedMemory();
    void RegisterTheFileTypes();
    void RegistryEntries();
    void InitOutsideLibraries();
    void FreeOutsideLibraries();
    void SaveLogPane(bool trace);
    void SetSplash(int position);
    void logRegistryStep(const QString &what, const struct TRegistryStep &step);

    TStartContext context_;
    std::unique_ptr<TIniFile> settings_, vonta3Krnl_, vonta3Boot_, qox01Krnl_;
    std::unique_ptr<TRichEditLogPane> appPane_, comPane_;
    std::unique_ptr<TLog> log_;
    std::unique_ptr<platform::MessageWindow> messageWindow_;
    std::unique_ptr<platform::SharedMemory> shmRcv_, shmSnd_, shmHandle_;
    std::unique_ptr<class TParamsReceiver> receiver_;
    TDlg_WaitUntilTaskBusy_Progress *waitDialog_ = nullptr; // child of the window
    QSplitter *mainSplitter_ = nullptr;
    QSplitter *rightSplitter_ = nullptr;
    QToolBar *toolBar_ = nullptr;
    QMap<QString, QAction *> actions_;
    std::function<bool()> askSaveChanges_;
    QString programVersion_;
    QString baseCaption_;
    QString convertKernelFile_;
    QString pendingParams_;
    bool firstPass_ = false;
    bool outsideInitialised_ = false;
    bool closing_ = false;
    TWhatsNewResult whatsNew_;
};
