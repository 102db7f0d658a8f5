#pragma once
// THlavni, Zambor's main window: the frame over the session. It holds the
// project tree (a view of the session's model), the MDI area of the views,
// the log pane with the application log and the communication trace, the
// tool bar, the status bar, the menus and the timers that belong to the
// window itself; it runs the steps of the start, the handling of the
// parameters and the shut-down. The core objects and their timers stay the
// session's; the window shows them and passes the user's commands on.
#include "manager/core/devices/DeviceView.h"
#include "manager/core/link/SendData.h"
#include "manager/core/link/Timer.h"
#include "manager/core/debuglink/DebuggerLink.h"
#include "manager/core/startup/StartupRules.h"
#include "manager/ui/logic/ChannelStatus.h"
#include "manager/ui/logic/Parameters.h"
#include "manager/ui/logic/TreeCommands.h"

#include <QElapsedTimer>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <optional>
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
class QTreeView;
class QModelIndex;
class QWidget;
class TDlg_Changes;
class TDlg_CollectionsDB;
class TDlg_CommConfig;
class TDlg_Config;
class TDlg_ReportBug;
class TDlg_QOX01_CustomWriteRead;
class TDlg_Vonta3_CustomWriteRead;
class TDlg_ImportOldProject;
class TDlg_WaitUntilTaskBusy_Progress;
class TFrm_Vonta3_Calib;
class TFrm_Vonta3_CalibModules;
class TFrm_Vonta3_TST;
class TFrm_QOX01_ActData;
class TFrm_QOX01_Calib;
class TFrm_QOX01_Status;
class TFrm_QOX01_TST;
class TIniFile;
class TLed;
class TLog;
class TRichEditLogPane;
class TSingleInstance;
class TProject;
struct TNewProjectResult;
struct TRegistryStep;
class TSplashScreen;
class TWiz_CreateNewProject;

namespace zambor {

class THlavniDevices;
class THlavniTree;
class ZamborSession;

// What the program entry hands to the main window.
struct TStartContext {
    QString executable;     // the program's file (its version block)
    QStringList parameters; // command line without the program
    TSingleInstance *guard = nullptr;
    TSplashScreen *splash = nullptr;
    const QElapsedTimer *startTick = nullptr;
};

class THlavni : public QMainWindow, public IChannelIndicator, public IDeviceView, public IDebuggerPlcView {
    Q_OBJECT
public:
    THlavni(ZamborSession &session, const TStartContext &context, QWidget *parent = nullptr);
    ~THlavni() override;

    ZamborSession &Session() { return session_; }
    // The project tree's navigation and the views of the MDI area (HlavniTree.cpp).
    THlavniTree &Tree() const { return *tree_; }

    // ---- Steps of the start and the end ----
    void FormCreate();
    void TimerAfterStartTimer();
    // True when the program may close; on a cancel it stays with the period
    // query on. An accepted close ends the process.
    bool FormCloseQuery();
    void Konec1Click();
    // False when the user cancels the question about an unsaved group.
    bool AskSaveChanges();
    // Replaces the question (tests); empty: the real one.
    void SetAskSaveChanges(std::function<bool()> ask) { askSaveChanges_ = std::move(ask); }

    // ---- Parameters ----
    void OI_TimerTimer();
    void OI_MemoForParamsChange();
    void OI_Memo_ChangeTimTimer();
    void PrjManagerCallback(const QString &text, int kind);

    // ---- Project group and projects ----
    void OpenProjectGroup(const QString &file);
    void OpenProject(const QString &file);
    void OpenLastProjectGroup();
    // "Nový projekt"; with tag 1 it works for a create request of another program.
    void Menu_Soubor_NovyProjektExecute();
    int NovyProjektTag = 0;
    // The wizard of new projects, created on first use.
    TWiz_CreateNewProject *NewProjectWizard();
    // Shows the wizard modally; true when it was finished (tests script it).
    void SetNewProjectWizardRunner(std::function<bool(TWiz_CreateNewProject &)> run) { runWizard_ = std::move(run); }
    void CheckProjectButtons();
    void AddRecentItem(const QString &file, QMenu *menu);
    void LoadRecentMenu(QMenu *menu);

    // ---- The commands of "Soubor", the tree and "Manažer projektů" (HlavniCommands.cpp) ----
    void Menu_Soubor_OtevritProjektExecute();
    void Menu_Soubor_OtevritSkupinuProjektuExecute();
    void Menu_Soubor_NovaSkupinaProjektuExecute();
    void Menu_Soubor_UlozitSkupinuProjektuExecute();
    void Menu_Soubor_UlozitSkupinuProjektuJakoExecute();
    void Menu_Soubor_PridatProjektExecute();
    void Menu_Soubor_OdebratProjektExecute();
    void Menu_Soubor_PridatNovyProjektExecute();
    void Menu_Soubor_ImportProjektuZVonta3Execute();
    void RenameCurrNodeExecute();
    void Menu_PrjManager_ZaregistrovatExecute();
    void Menu_PrjManager_ZobrazitObjektExecute();
    void Menu_PrjManager_SeznamObjektuExecute();
    // The project tree's pop-up menu, filled for the selection when it opens.
    QMenu *ProjectGroup_PopupMenu = nullptr;
    void ProjectGroup_PopupMenuPopup();
    // Drag and drop of one tree node onto another.
    bool ProjectGroup_TreeViewDragOver(const QModelIndex &dragged, const QModelIndex &target) const;
    void ProjectGroup_TreeViewDragDrop(const QModelIndex &dragged, const QModelIndex &target);
    // What the views of other parts of the window do for these commands;
    // each does nothing until its view sets it.
    struct TGroupCommandViews {
        // "Nový projekt" step 4: the project view shows the new project.
        std::function<void(::TProject &)> ShowNewProject;
        // After the requests of a new project: the project view's lists read again.
        std::function<void(::TProject &)> RefreshProjectRequests;
        // F2 with a current project (else the name is asked here).
        std::function<void(::TProject &)> RenameProject;
        // F2 on the connected device: the information view's rename.
        std::function<void(TDeviceType family)> RenameDevice;
        // A dropped project: the project view's read ("Vycist") or write
        // ("Zapsat") of the whole project (a part runs its node view's).
        std::function<void(bool write)> RunProjectView;
        // "Porovnat s připojeným zařízením".
        std::function<void()> CompareWithDevice;
    } GroupCommandViews;
    // The collections dialog, a form created at start.
    void SetCollections(TDlg_CollectionsDB *dialog) { collections_ = dialog; }

    // ---- Channel ----
    // The communication settings, a form created at start (the entry gives it).
    void SetCommConfig(TDlg_CommConfig *dialog);
    TDlg_CommConfig *CommConfig() const { return commConfig_; }
    void Menu_Nastaveni_KomunikaceExecute();
    void Menu_Nastaveni_ConnectDisconnectCommExecute();
    void SndOutTim_4VisualTimer();
    void UpdateDeviceStatus();

    // ---- The connected device (HlavniDevices.cpp) ----
    // Its views, status and comparison windows.
    THlavniDevices &DeviceViews();
    void ShowVonta3Informations();
    void ShowQOX01Informations();
    // "Stav zařízení": the Vonta3 status page of the log pane, or the QOX01 status window.
    void Menu_Zobrazit_StavZarizeniExecute();
    void Porovnatspipojenmzazenm1Click();

    // ---- Vonta3 service windows (forms created at start, the entry gives them) ----
    void SetVonta3ServiceForms(TFrm_Vonta3_TST *test, TFrm_Vonta3_Calib *calib, TFrm_Vonta3_CalibModules *modules);
    TFrm_Vonta3_TST *Vonta3Test() const;
    TFrm_Vonta3_Calib *Vonta3Calib() const;
    TFrm_Vonta3_CalibModules *Vonta3CalibModules() const;
    // "Testování HW": the hardware-test window of the connected device shown or hidden.
    void Menu_Zobrazit_TestovaniHWExecute();
    // The calibration windows, modal, with the hardware-test window hidden.
    int ShowVonta3Calibration();
    int ShowVonta3ModuleCalibration();

    // ---- QOX01 service windows and the custom area dialogs (forms created at start) ----
    void SetQox01ServiceForms(TFrm_QOX01_Status *status, TFrm_QOX01_TST *test, TFrm_QOX01_ActData *actData,
                              TFrm_QOX01_Calib *calib);
    void SetCustomAreaDialogs(TDlg_Vonta3_CustomWriteRead *vonta3, TDlg_QOX01_CustomWriteRead *qox01);
    // CustomWriteRead (Ctrl+Alt+W).
    void CustomWriteReadExecute();
    // What the QOX01 information view opens; the calibration only with
    // [General] "EnableCalib".
    void ShowQox01Status();
    void ShowQox01Test();
    void ShowQox01ActData();
    bool ShowQox01Calibration();

    // ---- Panes ----
    void SetProjectGroupVisible(bool visible);
    void SetLogVisible(bool visible);
    bool ProjectGroupVisible() const;
    bool LogVisible() const;

    // ---- Frame, view, settings and help commands (HlavniFrame.cpp) ----
    void SpeedButton8Click();
    void SpeedButton9Click();
    void Menu_Zobrazit_PrepnoutVyberExecute();
    void Menu_Napoveda_ZmenyANovinkyExecute();
    void RefreshFilesVersionsTimer();
    // The program settings, a form created at start (the entry gives it).
    void SetConfigDialog(TDlg_Config *dialog);
    // The what's-new dialog and the problem report, created on first use.
    TDlg_Changes *ChangesDialog();
    TDlg_ReportBug *ReportBugDialog();

    // ---- Outside programs (HlavniOutside.cpp) ----
    void ConvertKrnl2AbsExecute();
    void Menu_Nastroje_VerzeNaInternetuExecute();
    // Replaces the COM server's registration (tests); empty: RegSvr32.
    void SetServerRegistrar(std::function<bool(const QString &file, bool unregister, QString *error)> registrar)
    {
        serverRegistrar_ = std::move(registrar);
    }

    // One hourglass cursor for the whole program, set or cleared.
    static void SetHourglass(bool on);

    // ---- What the rest of the program reaches ----
    TLog *Log() const;
    TIniFile &Settings();
    TDlg_WaitUntilTaskBusy_Progress *WaitDialog() const { return waitDialog_; }
    quint32 WindowHandle() const;
    QString ProgramVersion() const { return programVersion_; }
    QString BaseCaptionText() const { return baseCaption_; }
    bool FirstPassDone() const { return firstPass_; }
    bool ShowChangesFlag() const { return whatsNew_.showChanges(); }
    const TWhatsNewResult &WhatsNew() const { return whatsNew_; }
    QAction *Action(const QString &objectName) const;
    const TChannelBars &ShownBars() const { return bars_; }

    // The timers of the window itself; those of the channel, the servers
    // and the debugger link are their owners'.
    TTimer *TimerAfterStart;
    TTimer *OI_Timer;
    TTimer *OI_Memo_ChangeTim;
    TTimer *SndOutTim_4Visual;
    TTimer *RefreshFilesVersions;

    // Controls the other parts of the program use.
    QTreeView *ProjectGroup_TreeView;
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

    // ---- IChannelIndicator ----
    void SetLed(bool on) override;
    void SetLedHint(const QString &firstLine, const QString &secondLine) override;
    void ReplyTimedOut(bool lastTry) override;

    // ---- IDeviceView ----
    void SetConfigViewRead(TDeviceType family, bool read) override;
    void SetGsmViewRead(TDeviceType family, bool read) override;
    void RefreshBackupAreaList(TDeviceType family) override;
    void SetGsmPageVisible(bool visible) override;
    void SetMainWindowEnabled(bool on) override;
    void ShowWaitDialog(const QString &text) override;
    void HideWaitDialog() override;
    bool WaitDialogVisible() const override;
    bool HasCurrentProject() const override;
    bool DeviceNodeSelected(TDeviceType family) const override;
    void RerunNodeSelectionHandlers() override;
    void ShowDeviceInformations(TDeviceType family) override;
    void ReplyArrived() override;
    void CloseDeviceForms() override;
    void CloseLostDeviceWindows() override;
    void HideWindowsForFoundDevice(TDeviceType family) override;
    bool Vonta3TestOrCalibOpen() const override;
    QByteArray Vonta3TestQueryCodes() const override;
    bool Vonta3ModuleCalibOpen() const override;
    QByteArray Vonta3ModuleQueryCodes() const override;
    void SetNoKernelPanelVisible(bool visible) override;
    void SetRefreshSpiVisible(bool visible) override;
    bool Qox01TestOpen() const override;
    bool Qox01CalibOpen() const override;
    bool Qox01ActDataOpen() const override;
    bool Qox01StatusOpen() const override;

    // ---- IDebuggerPlcView ----
    void BringToFront() override;
    bool SelectProjectPlc(const QString &projectName) override;
    void WritePlc() override;
    void StartDebugging() override;

signals:
    // The first parameter handling has finished the start.
    void StartFinished();
    // A handling of the parameter text has ended.
    void ParametersHandled();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildPanes();
    void buildStatusBar();
    void buildTimers();
    void buildFrameCommands();
    void buildOutsideCommands();
    // Steps 6-9 of the after-start timer.
    void OutsideProgramsAtStart();
    void showHelp(const QString &helpFile, const QString &topic = {});
    QWidget *buildLogPage(QTextEdit *edit, bool trace);
    QAction *makeAction(const QString &name, const QString &text, const QList<QKeySequence> &keys = {},
                        bool enabled = false);
    void RegisterTheFileTypes();
    void RegistryEntries();
    void InitOutsideLibraries();
    void FreeOutsideLibraries();
    void SaveLogPane(bool trace);
    void SetSplash(int position);
    void logRegistryStep(const QString &what, const ::TRegistryStep &step);
    void info(const QString &text);
    void error(const QString &text);
    // Steps 4.1-4.8 of the first handling.
    void FinishStart();
    // The request of another program to create a project: the temporary
    // group set aside, then the project made and the answer written.
    std::optional<TCreateProjectFiles> BeginCreateRequest();
    void FinishCreateRequest(TCreateProjectFiles &files);
    void ShowBars(const TChannelBars &bars);
    void ProjectGroupReplaced();
    void SelectGroupNode();
    void SelectProjectNode(::TProject *project);
    void RecentItemClicked(QMenu *menu, const QString &file);
    // The parts of each family in the device commands and in closing the device windows.
    void toggleVonta3Test();
    void closeVonta3Calibration();
    void toggleQox01Window(QWidget *window, const QString &action);
    void showQox01Window(QWidget *window);
    void closeQox01Forms();
    void closeCustomAreaDialogs();
    void hideQox01WindowsForFound(TDeviceType family);
    bool enableCalib();
    // The group commands' own pieces (HlavniCommands.cpp).
    // While a command that replaces the group or waits in a dialog runs,
    // the parameters later starts hand over wait; the outermost command
    // hands them on when it ends.
    class TBusyScope {
    public:
        explicit TBusyScope(THlavni &w);
        ~TBusyScope();
        TBusyScope(const TBusyScope &) = delete;
        TBusyScope &operator=(const TBusyScope &) = delete;

    private:
        THlavni &w_;
        bool previous_;
    };
    class TImportHost;
    void buildGroupCommands();
    void handOverPending();
    bool openProjectGroup(const QString &file);
    QString dialogFolder() const;
    bool groupNodeSelected() const;
    TTreeNodeFacts nodeFacts(const QModelIndex &index) const;
    bool deviceProjectInTree() const;
    ::TProject *addNewProject(const TNewProjectResult &result, const QString &name, int deviceType);
    void showNewProject(::TProject &project, bool addRequests);
    void registerProject(::TProject &project);
    void showGroupFileName();
    void runDroppedView(const TDropRoute &route);

    ZamborSession &session_;
    TStartContext context_;
    std::unique_ptr<THlavniTree> tree_;
    THlavniDevices *deviceViews_ = nullptr; // child of the window
    std::unique_ptr<TRichEditLogPane> appPane_, comPane_;
    std::unique_ptr<class TParamsReceiver> receiver_;
    TDlg_WaitUntilTaskBusy_Progress *waitDialog_ = nullptr; // child of the window
    TDlg_CommConfig *commConfig_ = nullptr;
    TWiz_CreateNewProject *wizard_ = nullptr; // child of the window
    QPointer<TFrm_Vonta3_TST> vonta3Test_;
    QPointer<TFrm_Vonta3_Calib> vonta3Calib_;
    QPointer<TFrm_Vonta3_CalibModules> vonta3Modules_;
    QPointer<TFrm_QOX01_Status> qoxStatus_;
    QPointer<TFrm_QOX01_TST> qoxTest_;
    QPointer<TFrm_QOX01_ActData> qoxActData_;
    QPointer<TFrm_QOX01_Calib> qoxCalib_;
    QPointer<TDlg_Vonta3_CustomWriteRead> vonta3Custom_;
    QPointer<TDlg_QOX01_CustomWriteRead> qoxCustom_;
    TDlg_CollectionsDB *collections_ = nullptr;
    TDlg_ImportOldProject *importDialog_ = nullptr; // child of the window
    std::shared_ptr<TImportHost> importHost_;
    QMap<QString, QAction *> popupItems_; // the pop-up menu's own items
    std::function<bool(TWiz_CreateNewProject &)> runWizard_;
    QSplitter *mainSplitter_ = nullptr;
    QSplitter *rightSplitter_ = nullptr;
    QToolBar *toolBar_ = nullptr;
    QMap<QString, QAction *> actions_;
    std::function<bool()> askSaveChanges_;
    QString programVersion_;
    QString baseCaption_;
    QString convertKernelFile_;
    QString pendingParams_;
    TChannelBars bars_;
    bool firstPass_ = false;
    bool handling_ = false;  // one handling of the parameters at a time
    bool outsideInitialised_ = false;
    bool closing_ = false;
    QString createRequestUserGroup_;
    TWhatsNewResult whatsNew_;
    QPointer<TDlg_Config> configDialog_;
    QPointer<TDlg_Changes> changesDialog_;   // child of the window
    QPointer<TDlg_ReportBug> reportDialog_;  // child of the window
    std::function<bool(const QString &, bool, QString *)> serverRegistrar_;
    // The save question was answered for a close that follows at once (the update).
    bool saveQuestionAnswered_ = false;
};

} // namespace zambor
