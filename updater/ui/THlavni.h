#pragma once
// QVT's main window: the list of the maker's installed applications, the
// components of the selected one, the commands, the timers that drive the
// checks, and the tray icon.
#include "shared/singleinstance/SingleInstance.h"
#include "updater/core/ComponentRows.h"
#include "updater/core/DefinitionFile.h"
#include "updater/core/RunState.h"
#include "updater/core/Settings.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QAction;
class QSystemTrayIcon;
class QTreeWidget;
class TDownloader;
class TDlg_Downloading;
class TDlg_Setup;
class TDlg_About;

// What the window needs from its surroundings; tests replace parts of it.
struct TQvtEnvironment {
    QString programFile;  // QVT's own program (its version block, autostart)
    QString programDir;   // where QVT.KEY is looked for
    QString dataDir;      // QVT.INI, Connection.DEF, QVT.VER, DownloadedNetUpdates/
    std::function<bool(const QString &title)> windowExists;
    // Starts a program with arguments in a folder, never through a shell.
    std::function<bool(const QString &program, const QStringList &arguments, const QString &folder)> startProgram;
    // Ends QVT (closes the main window and leaves the event loop).
    std::function<void()> endApplication;
    // Whether the desktop has a notification area.
    bool trayAvailable = false;
    static TQvtEnvironment Default();
};

// Roles of the list items.
inline constexpr int kImageRole = Qt::UserRole + 1; // image number of an application or component row
inline constexpr int kRowRole = Qt::UserRole + 2;   // index into Rows() of a component item

class THlavni : public QWidget, public ISingleInstanceReceiver {
    Q_OBJECT
public:
    THlavni(TQvtEnvironment env, QStringList parameters, QWidget *parent = nullptr);
    ~THlavni() override;

    // The forms created after the main window.
    void SetForms(TDlg_Downloading *downloading, TDlg_Setup *setup, TDlg_About *about);
    // The creation steps: false when QVT must end (the user was told).
    bool FormCreate(TSingleInstance *guard);

    // ISingleInstanceReceiver
    void clear() override;
    void setText(const QString &text) override;
    void activate() override;

    SettingsFile &Settings() { return settings_; }
    ConnectionFile &Connection() { return connection_; }
    TDownloader *Downloader() const { return downloader_; }
    const TRunState &RunState() const { return run_; }
    const QList<TComponentRow> &Rows() const { return rows_; }
    int AppImage(int row) const;
    QString TrayToolTip() const { return trayHint_; }
    QString LastBalloon() const { return lastBalloon_; }
    bool Animating() const { return animation_.isActive(); }
    QSystemTrayIcon *Tray() const { return tray_; }
    QString ComponentState(int displayRow) const;

    // Handlers, public for the tests that drive the timers directly.
    void TimerAfterStartTimer();
    void OI_TimerTimer();
    void OI_Memo_ChangeTimTimer();
    void TimCheckAllTimer();
    void TimCheckSelAppTimer();
    void TimAutoCheckTimer();
    void Butt_Update1Click();
    void Butt_UpdateAllClick();
    void Act_RunAppClick();
    void Act_WebPageClick();
    void Butt_SetupClick();
    void Butt_AboutClick();
    void TrayRestore();
    void TrayQuitClick();
    void ApplyAutoSettings();
    void ListOfAppsChange();

    // Widgets (named as in the form).
    QListWidget *ListOfApps;
    QTreeWidget *ListView;
    QPushButton *Butt_UpdateAll;
    QPushButton *Butt_UpdateSel;
    QPushButton *Butt_Run;
    QPushButton *Butt_Web;
    QPushButton *Butt_Setup;
    QPushButton *Butt_Close;
    QAction *Butt_Update;
    QAction *Act_RunApp;
    QAction *Act_WebPage;
    QLabel *ProgressLine;
    QProgressBar *ConnectingBar;
    QPlainTextEdit *OI_MemoForParams;
    QWidget *LowerPanel;
    QTimer TimerAfterStart, OI_Timer, OI_Memo_ChangeTim, TimCheckAll, TimCheckSelApp, ConnectingTim, TimAutoCheck;

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void prepareAppCheck(int row);
    void fillComponentList();
    void downloadFailed();
    void setAppImage(int row, int image);
    void setComponentState(int displayRow, const QString &state);
    void collapse();
    void grow();
    void fitHeight();
    void fitColumns();
    void configureProxy();
    int nextRow(int row) const;
    int firstRow() const;
    void advanceRun(int row);
    void updateTrayHint();
    void showBalloon(const QString &text);
    void endApplication();
    QString qvtVersionAddress() const;
    bool updateSelected();

    TQvtEnvironment env_;
    QStringList parameters_;
    SettingsFile settings_;
    ConnectionFile connection_;
    TDownloader *downloader_;
    TRunState run_;
    TDlg_Downloading *dlgDownloading_ = nullptr;
    TDlg_Setup *dlgSetup_ = nullptr;
    TDlg_About *dlgAbout_ = nullptr;
    QSystemTrayIcon *tray_ = nullptr;
    QMenu *trayMenu_ = nullptr;
    QTimer animation_;
    int animationFrame_ = 0;
    QString trayHint_;
    QString lastBalloon_;

    // The application being checked or shown.
    bool qvtRow_ = false;
    QString folder_;
    QString address_;
    QString downloadFolder_;
    DefinitionFile def_;
    VersionFile versionFile_;
    QList<TComponentRow> rows_;

    bool setupPending_ = false;
    bool firstShown_ = false;
    bool checkAllStarted_ = false;
    bool startComplete_ = false;
    bool updating_ = false;
    bool ending_ = false;
};
