/*
 * Runs the updater's main window: a list of applications with the updater itself in row 0, the
 * components of the selected one, and the tray icon. Selecting a row drives everything: the
 * selection handler stores the folder and address, a short timer then downloads the version or
 * definition file, and the component list is rebuilt from it. Checking all and updating all are
 * chains of such selections, where each finished row selects the next and run_ records which kind
 * of run is going on. rows_, def_, versionFile_ and the folders describe the row checked last, so
 * they must be replaced together. Updating downloads all outdated components before it unpacks the
 * first. FormCreate has to succeed before the window is shown, because the first show may start
 * the first check.
 */
#include "updater/ui/THlavni.h"

#include "platform/shell/Shell.h"
#include "platform/text/UpperCaseCz.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/util/Shell.h"
#include "updater/core/Authenticity.h"
#include "updater/core/Autostart.h"
#include "updater/core/InstalledApps.h"
#include "updater/core/ProxySettings.h"
#include "updater/core/UpdaterPaths.h"
#include "updater/core/Versions.h"
#include "updater/net/Downloader.h"
#include "updater/ui/TDlg_About.h"
#include "updater/ui/TDlg_Downloading.h"
#include "updater/ui/TDlg_Setup.h"
#include "updater/ui/TopLevelWindows.h"
#include "updater/ui/Tprocessdlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Heads the balloons and is also the caption of row 0, the updater's own entry in the list.
const QString kTitle = QStringLiteral("Felmora");

// Component rows sort by caption with the Czech collation, whatever the
// process locale is.
class ComponentItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Compares column 0 whichever column the tree sorts by. The collator is built at the first
    // comparison and then shared, since making one for each comparison would be costly.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        static const QCollator collator = [] {
            QCollator c{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        return collator.compare(text(0), other.text(0)) < 0;
    }
};

// ImageUnknown has no case of its own: it and any unexpected value get the question mark.
QIcon imageIcon(int image)
{
    QStyle *s = QApplication::style();
    switch (image) {
    case ImageCurrent:
        return s->standardIcon(QStyle::SP_DialogApplyButton);
    case ImageUpdate:
        return s->standardIcon(QStyle::SP_ArrowUp);
    case ImageChecking:
        return s->standardIcon(QStyle::SP_BrowserReload);
    case ImageNewer:
        return s->standardIcon(QStyle::SP_ArrowDown);
    default:
        return s->standardIcon(QStyle::SP_MessageBoxQuestion);
    }
}

// Even frames show the computer and odd ones the arrow, so a counter that just grows makes the
// icon blink. Frame 0 is the resting picture.
QIcon trayImage(int frame)
{
    QStyle *s = QApplication::style();
    return frame % 2 == 0 ? s->standardIcon(QStyle::SP_ComputerIcon) : s->standardIcon(QStyle::SP_ArrowUp);
}

} // namespace

// endApplication is not assigned here; when it is empty, THlavni::endApplication closes the window
// and quits Qt itself. Tray availability is read once, so a notification area that appears later
// is not picked up.
TQvtEnvironment TQvtEnvironment::Default()
{
    TQvtEnvironment e;
    e.programFile = QCoreApplication::applicationFilePath();
    e.programDir = QvtProgramDir();
    e.dataDir = QvtDataDir();
    e.windowExists = &TopLevelWindowExists;
    e.startProgram = [](const QString &program, const QStringList &arguments, const QString &folder) {
        return platform::startDetached(program, arguments, folder);
    };
    e.trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    return e;
}

namespace {

// Without a notification area the window is QVT's only way out: it gets its
// close box, and closing it ends QVT.
Qt::WindowFlags mainWindowFlags(bool trayAvailable)
{
    // CustomizeWindowHint switches off the default title bar buttons, so just those named here
    // appear.
    Qt::WindowFlags flags = Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowMinimizeButtonHint;
    if (!trayAvailable)
        flags |= Qt::WindowCloseButtonHint;
    return flags;
}

} // namespace

// The base class reads env before it is moved into env_; from then on only env_ may be used.
// Members are initialised in the order of their declaration, so env_ has to be declared before
// settings_, and settings_ before connection_, which takes its key text from it.
THlavni::THlavni(TQvtEnvironment env, QStringList parameters, QWidget *parent)
    : QWidget(parent, mainWindowFlags(env.trayAvailable)),
      env_(std::move(env)), parameters_(std::move(parameters)),
      settings_(env_.dataDir + QLatin1Char('/') + QString::fromLatin1(kSettingsFileName)),
      connection_(env_.dataDir + QLatin1Char('/') + QString::fromLatin1(kConnectionFileName),
                  settings_.ScrambleKeyText()),
      downloader_(new TDownloader(this))
{
    setWindowTitle(QStringLiteral("Felmora - Aktualizace aplikací firmy Kavor"));
    downloader_->SetPublicKey(MakerPublicKey(env_.programDir));

    auto *upper = new QWidget(this);
    auto *up = new QHBoxLayout(upper);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Zvolte aplikaci, kterou si přejete aktualizovat:"), upper));
    ListOfApps = new QListWidget(upper);
    ListOfApps->setContextMenuPolicy(Qt::ActionsContextMenu);
    left->addWidget(ListOfApps);
    up->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    Butt_UpdateAll = new QPushButton(QStringLiteral("Aktualizovat všechny aplikace"), upper);
    Butt_UpdateAll->setDefault(true);
    Butt_Update = new QAction(QStringLiteral("Aktualizovat vybranou aplikaci"), this);
    Act_RunApp = new QAction(QStringLiteral("Spustit vybranou aplikaci"), this);
    Act_WebPage = new QAction(QStringLiteral("Zobrazit web stránku aplikace"), this);
    ListOfApps->addActions({Butt_Update, Act_RunApp, Act_WebPage});
    // Makes a button that mirrors an action: a click triggers the action, and the action's changed
    // signal copies its enabled state to the button. Enable or disable the action, not the button,
    // or the context menu and the button will disagree.
    auto actionButton = [&](QAction *a) {
        auto *b = new QPushButton(a->text(), upper);
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        return b;
    };
    Butt_UpdateSel = actionButton(Butt_Update);
    Butt_Run = actionButton(Act_RunApp);
    Butt_Web = actionButton(Act_WebPage);
    Butt_Setup = new QPushButton(QStringLiteral("Nastavení"), upper);
    Butt_Close = new QPushButton(QStringLiteral("Zavřít"), upper);
    // Esc and this button minimise the window; they do not end the program.
    Butt_Close->setShortcut(Qt::Key_Escape);
    auto *about = new QPushButton(style()->standardIcon(QStyle::SP_MessageBoxInformation), QStringLiteral("O programu"), upper);
    about->setFlat(true);
    auto *logo = new QPushButton(QStringLiteral("Kavor"), upper);
    logo->setFlat(true);
    for (QWidget *w : std::initializer_list<QWidget *>{Butt_UpdateAll, Butt_UpdateSel, Butt_Run, Butt_Web, Butt_Setup,
                                                       Butt_Close, about, logo})
        right->addWidget(w);
    right->addStretch();
    up->addLayout(right);

    LowerPanel = new QWidget(this);
    auto *low = new QVBoxLayout(LowerPanel);
    ProgressLine = new QLabel(QStringLiteral("Probíhá stahování informací o vybrané aplikaci z internetu:"), LowerPanel);
    ConnectingBar = new QProgressBar(LowerPanel);
    // The bar measures time and not bytes: ConnectingTim adds one step every 250 ms, so 20 steps
    // fill it in 5 seconds, and it then stays full until the check ends.
    ConnectingBar->setRange(0, 20);
    ListView = new QTreeWidget(LowerPanel);
    ListView->setColumnCount(4);
    ListView->setHeaderLabels({QStringLiteral("Název součásti"), QStringLiteral("Nainstalovaná verze"),
                               QStringLiteral("Verze na Internetu"), QStringLiteral("Stav nainstalované verze")});
    ListView->setRootIsDecorated(false);
    ListView->setSortingEnabled(true);
    ListView->sortByColumn(0, Qt::AscendingOrder);
    // Header clicks are off, so the user cannot change the order by caption.
    ListView->header()->setSectionsClickable(false);
    fitColumns();
    low->addWidget(ProgressLine);
    low->addWidget(ConnectingBar);
    low->addWidget(ListView);

    // A hidden mailbox for the command line. Any change of its text starts OI_Memo_ChangeTim,
    // whose handler interprets the content.
    OI_MemoForParams = new QPlainTextEdit(this);
    OI_MemoForParams->setVisible(false);

    auto *v = new QVBoxLayout(this);
    v->addWidget(upper);
    v->addWidget(LowerPanel);
    v->addWidget(OI_MemoForParams);

    // Sets up a timer that fires once per start. Starting it again while it waits begins the delay
    // anew, so several quick requests end in one call.
    auto once = [this](QTimer &t, int ms, void (THlavni::*slot)()) {
        t.setSingleShot(true);
        t.setInterval(ms);
        connect(&t, &QTimer::timeout, this, slot);
    };
    once(TimerAfterStart, 10, &THlavni::TimerAfterStartTimer);
    once(OI_Timer, 200, &THlavni::OI_TimerTimer);
    once(OI_Memo_ChangeTim, 1, &THlavni::OI_Memo_ChangeTimTimer);
    once(TimCheckAll, 50, &THlavni::TimCheckAllTimer);
    // Moving through the list with the arrow keys restarts these 200 ms at each row, so a check
    // starts only for the row where the user stops.
    once(TimCheckSelApp, 200, &THlavni::TimCheckSelAppTimer);
    ConnectingTim.setInterval(250);
    connect(&ConnectingTim, &QTimer::timeout, this, [this] {
        ConnectingBar->setValue(std::min(ConnectingBar->value() + 1, ConnectingBar->maximum()));
    });
    connect(&TimAutoCheck, &QTimer::timeout, this, &THlavni::TimAutoCheckTimer);
    animation_.setInterval(500);
    connect(&animation_, &QTimer::timeout, this, [this] {
        if (tray_)
            tray_->setIcon(trayImage(++animationFrame_));
    });

    connect(OI_MemoForParams, &QPlainTextEdit::textChanged, this, [this] { OI_Memo_ChangeTim.start(); });
    connect(ListOfApps, &QListWidget::currentRowChanged, this, &THlavni::ListOfAppsChange);
    connect(Butt_UpdateAll, &QPushButton::clicked, this, &THlavni::Butt_UpdateAllClick);
    connect(Butt_Update, &QAction::triggered, this, &THlavni::Butt_Update1Click);
    connect(Act_RunApp, &QAction::triggered, this, &THlavni::Act_RunAppClick);
    connect(Act_WebPage, &QAction::triggered, this, &THlavni::Act_WebPageClick);
    connect(Butt_Setup, &QPushButton::clicked, this, &THlavni::Butt_SetupClick);
    connect(Butt_Close, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(about, &QPushButton::clicked, this, &THlavni::Butt_AboutClick);
    connect(logo, &QPushButton::clicked, this, [this] { ShellOpen(settings_.WebServer()); });
    // The same downloader also fetches the small version and definition files. The visibility test
    // keeps their progress out of the download dialog.
    connect(downloader_, &TDownloader::WorkBegin, this, [this](qint64 expected) {
        if (dlgDownloading_ && dlgDownloading_->isVisible())
            dlgDownloading_->WorkBegin(expected);
    });
    connect(downloader_, &TDownloader::Work, this, [this](qint64 received, qint64 expected) {
        if (dlgDownloading_ && dlgDownloading_->isVisible())
            dlgDownloading_->Work(received, expected);
    });
    // A new action is enabled, so all three are switched off until a checked row shows what it
    // offers.
    Butt_Update->setEnabled(false);
    Act_RunApp->setEnabled(false);
    Act_WebPage->setEnabled(false);

    trayHint_ = TrayHintInitial();
    if (env_.trayAvailable) {
        tray_ = new QSystemTrayIcon(trayImage(0), this);
        trayMenu_ = new QMenu(this);
        QAction *show = trayMenu_->addAction(QStringLiteral("Zobrazit okno aplikace"), this, &THlavni::TrayRestore);
        trayMenu_->setDefaultAction(show);
        trayMenu_->addAction(QStringLiteral("Ukončit aplikaci"), this, &THlavni::TrayQuitClick);
        tray_->setContextMenu(trayMenu_);
        tray_->setToolTip(trayHint_);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
                TrayRestore();
        });
        connect(tray_, &QSystemTrayIcon::messageClicked, this, &THlavni::TrayRestore);
        tray_->show();
    }
}

THlavni::~THlavni() = default;

// The dialogs may be null and are tested before each use; without the download dialog every
// component download counts as failed. The setup dialog calls back after OK, so a new interval or
// autostart choice takes effect at once.
void THlavni::SetForms(TDlg_Downloading *downloading, TDlg_Setup *setup, TDlg_About *about)
{
    dlgDownloading_ = downloading;
    dlgSetup_ = setup;
    dlgAbout_ = about;
    if (dlgSetup_)
        dlgSetup_->SetOnApply([this] { ApplyAutoSettings(); });
}

// Fills the list and prepares the start. False means that no application is installed: the user
// has been told, no timer has been started, and the caller should not go on to show the window.
bool THlavni::FormCreate(TSingleInstance *guard)
{
    collapse();
    if (guard)
        guard->RegisterReceiver(this);
    // Done before any check, because configureProxy reads the connection settings for each
    // download.
    connection_.MigrateFrom(settings_.path());
    const QStringList names = ReadUpdatedApplications();
    if (names.isEmpty()) {
        CzMessageDlg(QStringLiteral("Žádná aplikace firmy Kavor není nainstalovaná!"), CzError, CzOk);
        return false;
    }
    ListOfApps->clear();
    // The updater comes first, so row 0 is its own and the applications start at row 1. The item
    // text is more than a caption: prepareAppCheck looks the application up by it.
    for (const QString &name : QStringList{kTitle} + names) {
        auto *item = new QListWidgetItem(name, ListOfApps);
        item->setData(kImageRole, int(ImageUnknown));
        item->setIcon(imageIcon(ImageUnknown));
    }
    ListOfApps->setCurrentRow(-1);
    RegisterQvtPath(env_.programFile);
    ApplyAutoSettings();
    // Read before the window is shown: showEvent holds the first check back while this is true and
    // leaves it to TimerAfterStartTimer.
    setupPending_ = !settings_.SetupIsComplete();
    TimerAfterStart.start();
    return true;
}

// ---- Parameters and start -------------------------------------------------------

void THlavni::clear() { OI_MemoForParams->clear(); }
// Setting the text is enough to have it interpreted, through the timer started by textChanged.
void THlavni::setText(const QString &text) { OI_MemoForParams->setPlainText(text); }
void THlavni::activate()
{
    // A later start only brings the window to the front; it starts no check.
    showNormal();
    raise();
    activateWindow();
    // Set by hand as well, because showNormal brings no state change when the window was hidden
    // without being minimised. A stale true would let automatic checks run under the user's hands.
    run_.minimized = false;
}

void THlavni::TimerAfterStartTimer()
{
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
    // Keeps the horizontal place and puts the window 100 pixels below the top of the usable area:
    // with a 40 pixel task bar at the top, y is 140. Without a screen the rectangle is empty, its
    // top is 0, and y is 100.
    move(x(), screen.top() + 100);
    if (setupPending_) {
        CzMessageDlg(QStringLiteral("Toto je první spuštění aplikace Felmora 3, zkontroluje prosím v následujícím "
                                    "dialogu nastavení aplikace."),
                     CzInformation, CzOk);
        if (dlgSetup_)
            dlgSetup_->exec();
        // Reached whichever way the dialog was closed, so Storno also counts as having seen the
        // setup.
        settings_.SetSetupIsComplete();
        setupPending_ = false;
        // The first check of all waits for the dialog, so that it cannot
        // rewrite the settings the dialog is showing.
        if (firstShown_ && !checkAllStarted_) {
            checkAllStarted_ = true;
            TimCheckAll.start();
        }
    }
    // Started last, since the message and the setup dialog block until they are closed. A
    // -MINIMIZE parameter therefore cannot hide the window while they are open.
    OI_Timer.start();
}

// Marks the start as complete and puts the first parameter into the memo, where the text change
// passes it on; further parameters are not looked at. The flag is set first because the memo's
// handler ignores everything until then.
void THlavni::OI_TimerTimer()
{
    startComplete_ = true;
    OI_MemoForParams->setPlainText(parameters_.isEmpty() ? QStringLiteral("NoParams") : parameters_.first());
}

void THlavni::OI_Memo_ChangeTimTimer()
{
    // Text is ignored until the start is complete, and throughout in a process that was itself
    // started without parameters.
    if (!startComplete_ || parameters_.isEmpty())
        return;
    // Case and surrounding spaces do not matter: " -minimize " becomes "-MINIMIZE" and matches.
    if (platform::UpperCaseCzText(OI_MemoForParams->toPlainText().trimmed()) == QLatin1String("-MINIMIZE"))
        showMinimized();
}

// Acts on the first show alone; later ones come from restoring the window. checkAllStarted_ is
// shared with TimerAfterStartTimer, so whichever of the two gets there first starts the first
// check and the other does not.
void THlavni::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (firstShown_)
        return;
    firstShown_ = true;
    if (!setupPending_ && !checkAllStarted_) {
        checkAllStarted_ = true;
        TimCheckAll.start();
    }
}

// Keeps run_.minimized in step with the window, which TimAutoCheckTimer relies on. The hiding is
// queued, so it happens after Qt has finished handling the state change and not in the middle of
// it.
void THlavni::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized()) {
        run_.minimized = true;
        if (tray_) // to the tray; without one the window stays minimised on the task bar
            QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
    } else {
        run_.minimized = false;
    }
}

void THlavni::closeEvent(QCloseEvent *e)
{
    e->accept();
    if (tray_)
        tray_->hide();
    // ending_ tells who closed the window. If it is false, the user or the desktop did, and the
    // full ending has yet to run; if true, endApplication is already at work and must not be
    // entered again.
    if (!ending_)
        endApplication(); // the close box or the desktop closed the window
    else if (!env_.endApplication)
        QCoreApplication::quit();
}

// The single way out. ending_ is set first, because a check or an update may still be on the call
// stack and tests it before going on. The timers are stopped so that no new check begins. If the
// environment supplies its own ending, that is called and the window is not closed here.
void THlavni::endApplication()
{
    ending_ = true;
    TimCheckAll.stop();
    TimCheckSelApp.stop();
    TimAutoCheck.stop();
    if (env_.endApplication) {
        env_.endApplication();
        return;
    }
    close();
    QCoreApplication::quit();
}

// ---- Automatic settings and the tray --------------------------------------------

void THlavni::ApplyAutoSettings()
{
    const TAutoSettings s = settings_.ReadAuto();
    SetAutostart(s.autoStart, env_.programFile);
    // Minutes to milliseconds: 30 gives 1,800,000. The dialog's maximum of 1440 gives 86,400,000,
    // which fits an int.
    TimAutoCheck.setInterval(s.intervalMinutes * 60000);
    if (s.autoCheck)
        TimAutoCheck.start();
    else
        TimAutoCheck.stop();
}

// Checks automatically only while the window is minimised, because a check of all moves the
// selection. A tick that finds the window open or a run in progress is dropped, and the next
// interval tries again.
void THlavni::TimAutoCheckTimer()
{
    if (run_.minimized && run_.MayStartCheck() && !ending_)
        TimCheckAll.start();
}

void THlavni::TrayRestore()
{
    showNormal();
    raise();
    activateWindow();
    run_.minimized = false;
    // The running check depends on the current row, so the selection must not be moved under it.
    if (run_.busy || run_.InRun())
        return; // a check is running: it goes on, nothing new starts
    animation_.stop();
    if (tray_)
        tray_->setIcon(trayImage(0));
    // Selects the first row that is not known to be up to date, the updater's own included, and
    // the selection starts its check. With the images current, current, update, row 2 is chosen.
    // If all are current, the selection stays as it was.
    for (int i = 0; i < ListOfApps->count(); ++i) {
        if (AppImage(i) != ImageCurrent) {
            ListOfApps->setCurrentRow(i);
            break;
        }
    }
}

void THlavni::TrayQuitClick()
{
    if (CzMessageDlg(QStringLiteral("Opravdu si přejete ukončit aplikaci Felmora ?"), CzWarning, CzYesNo) == CzMrYes)
        endApplication();
}

// The text is remembered even without a tray icon. The balloon is asked to stay for 30 seconds.
void THlavni::showBalloon(const QString &text)
{
    lastBalloon_ = text;
    if (tray_)
        tray_->showMessage(kTitle, text, QSystemTrayIcon::Information, 30000);
}

void THlavni::updateTrayHint()
{
    // The applications go first and the updater's own row last: three rows are passed in the order
    // 1, 2, 0.
    QList<int> images;
    for (int i = 1; i < ListOfApps->count(); ++i)
        images.append(AppImage(i));
    images.append(AppImage(0));
    trayHint_ = TrayHint(images);
    if (tray_)
        tray_->setToolTip(trayHint_);
}

// ---- Rows ----------------------------------------------------------------------

int THlavni::AppImage(int row) const
{
    // The number is kept in the item's data, as an icon cannot be compared. A row that does not
    // exist gives -1, which equals none of the images set here.
    const QListWidgetItem *item = ListOfApps->item(row);
    return item ? item->data(kImageRole).toInt() : -1;
}

// Data and icon are changed together, so that what the user sees agrees with what AppImage
// returns. A row of -1, meaning no selection, is ignored.
void THlavni::setAppImage(int row, int image)
{
    if (QListWidgetItem *item = ListOfApps->item(row)) {
        item->setData(kImageRole, image);
        item->setIcon(imageIcon(image));
    }
}

QString THlavni::ComponentState(int displayRow) const
{
    const QTreeWidgetItem *item = ListView->topLevelItem(displayRow);
    return item ? item->text(3) : QString();
}

// The tree is sorted by caption while rows_ keeps its own order, so kRowRole leads from the
// displayed row to its entry. If rows_ holds Zeta and Alfa, display row 0 is Alfa and carries
// index 1. Both copies of the state change together, since updateSelected decides by the one in
// rows_.
void THlavni::setComponentState(int displayRow, const QString &state)
{
    if (QTreeWidgetItem *item = ListView->topLevelItem(displayRow)) {
        item->setText(3, state);
        const int index = item->data(0, kRowRole).toInt();
        if (index >= 0 && index < rows_.size())
            rows_[index].state = state;
    }
}

void THlavni::fitHeight()
{
    // The panels changed since the last layout pass: their layouts settle
    // first, so that the window's minimum no longer holds the old content.
    LowerPanel->updateGeometry();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    layout()->activate();
    // The width can grow to the minimum but does not shrink, so a window the user has widened
    // stays wide. The height follows the content both ways.
    resize(std::max(width(), minimumSizeHint().width()), sizeHint().height());
}

void THlavni::collapse()
{
    LowerPanel->setVisible(false);
    fitHeight();
}

// Gives each column the wider of its content and its title, then makes the sum the list's minimum
// width. Both frame edges and a vertical scroll bar are included, so that a scrolling list does
// not cover its last column: columns of 380 in total, a frame of 1 and a bar of 17 give 399.
void THlavni::fitColumns()
{
    QHeaderView *header = ListView->header();
    const QAbstractItemView *view = ListView; // the tree's own size hints, public through its base
    int total = 2 * ListView->frameWidth() + ListView->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < ListView->columnCount(); ++c) {
        const int w = std::max(view->sizeHintForColumn(c), header->sectionSizeHint(c));
        header->resizeSection(c, w);
        total += w;
    }
    ListView->setMinimumWidth(total);
}

// The window grows by the component rows, which are shown whole; a list
// taller than half the screen scrolls.
void THlavni::grow()
{
    LowerPanel->setVisible(true);
    ProgressLine->setText(QStringLiteral("Seznam jednotlivých komponent vybrané aplikace:"));
    ConnectingBar->setVisible(false);
    const int rows = ListView->topLevelItemCount();
    const QAbstractItemView *view = ListView; // the tree's own size hints, public through its base
    const int rowHeight = std::max(18, rows > 0 ? view->sizeHintForRow(0) : 0);
    // Header, rows, both frame edges and 2 pixels to spare: a 24 pixel header, three rows of 20
    // and a frame of 1 give 24 + 60 + 2 + 2 = 88. The cap that follows does not go below 100, even
    // on a very low screen.
    int listHeight = ListView->header()->sizeHint().height() + rows * rowHeight + 2 * ListView->frameWidth() + 2;
    if (const QScreen *s = screen())
        listHeight = std::min(listHeight, std::max(s->availableGeometry().height() / 2, 100));
    ListView->setFixedHeight(listHeight);
    fitHeight();
}

// An update of all starts with the first application, or with the updater itself when it is the
// only row. It depends on run_.updatingAll, so the run must be started before this is asked.
int THlavni::firstRow() const { return run_.updatingAll && ListOfApps->count() > 1 ? 1 : 0; }

// An update of all handles QVT's own row last: its installer ends QVT.
int THlavni::nextRow(int row) const
{
    // -1 ends the run. With three rows a check of all goes 0, 1, 2, and an update of all goes 1,
    // 2, 0.
    const int n = ListOfApps->count();
    if (!run_.updatingAll)
        return row + 1 < n ? row + 1 : -1;
    if (row == 0)
        return -1;
    return row + 1 < n ? row + 1 : 0;
}

// ---- Checks --------------------------------------------------------------------

void THlavni::ListOfAppsChange()
{
    const int row = ListOfApps->currentRow();
    if (row < 0) {
        Butt_Update->setEnabled(false);
        Act_RunApp->setEnabled(false);
        Act_WebPage->setEnabled(false);
        // Forgetting the row lets the same one be checked again when it is selected next. The runs
        // use this by selecting -1 before their first row.
        run_.lastIndex = -1;
        if (!run_.checkingAll)
            collapse();
        return;
    }
    // A row is checked once per selection. A repeated signal for the same row does nothing.
    if (row != run_.lastIndex) {
        run_.lastIndex = row;
        prepareAppCheck(row);
    }
}

QString THlavni::qvtVersionAddress() const
{
    return settings_.WebServer() + QStringLiteral("/software/QVTDefFiles/QVT.VER");
}

// Stores what the check needs, namely whose row it is, the folder and the address, and leaves the
// download to TimCheckSelApp. The work cannot be done here, since this runs inside the list's
// selection signal.
void THlavni::prepareAppCheck(int row)
{
    if (row == 0) {
        qvtRow_ = true;
        folder_ = WithTrailingSlash(env_.dataDir);
        address_ = qvtVersionAddress();
    } else {
        const auto app = ParseUpdatedApplication(ReadUpdatedApplication(ListOfApps->item(row)->text()));
        if (!app) {
            // Reported, and the other applications are still checked.
            CzMessageDlg(QStringLiteral("Špatný záznam v registrech!\r\nObraťte se na firmu Kavor!"), CzError, CzOk);
            setAppImage(row, ImageUnknown);
            // This row gets no check that could carry the run on, so the run is moved on here. The
            // zero timer lets the current selection signal finish before the next row is selected.
            if (run_.InRun())
                QTimer::singleShot(0, this, [this, row] { advanceRun(row); });
            return;
        }
        qvtRow_ = false;
        folder_ = app->folder;
        address_ = app->address;
    }
    TimCheckSelApp.start();
}

// Called before each check and each update, so changed settings apply without a restart. When the
// browser's settings are in use, they are merged in and the file is rewritten only if that changed
// something.
void THlavni::configureProxy()
{
    TConnectionSettings s = connection_.ReadAndUpgrade();
    if (s.useBrowserSettings) {
        const TConnectionSettings browser = ApplyBrowserSettings(s);
        if (!(browser == s))
            connection_.Write(browser);
        s = browser;
    }
    downloader_->SetProxy(ChooseProxy(s));
    // Seconds and minutes become milliseconds. The minutes are widened to 64 bits before the
    // multiplication, so a large limit does not overflow an int.
    downloader_->SetTimeouts(settings_.TransferTimeoutSeconds() * 1000,
                             qint64(settings_.DownloadLimitMinutes()) * 60000);
}

// One failed download ends the whole run and not just its own row. The image is set while the row
// is still selected, and the run is ended before the selection is cleared, because
// ListOfAppsChange leaves the lower panel open during a check of all.
void THlavni::downloadFailed()
{
    ConnectingTim.stop();
    ListOfApps->setEnabled(true);
    Butt_UpdateAll->setEnabled(true);
    setAppImage(ListOfApps->currentRow(), ImageUnknown);
    run_.EndRuns();
    run_.busy = false;
    ListOfApps->setCurrentRow(-1);
    updateTrayHint();
}

// Checks the selected row from download to result, and during a run also notifies, asks or updates
// and then moves on. It gives up when the selection has gone, another check is busy or the program
// is ending.
void THlavni::TimCheckSelAppTimer()
{
    const int row = ListOfApps->currentRow();
    if (row < 0 || run_.busy || ending_)
        return;
    run_.busy = true;
    // Kept before ImageChecking replaces it. It later tells a newly found update from one already
    // known, so an automatic check does not announce the same update at every interval.
    const int imageBefore = AppImage(row);
    LowerPanel->setVisible(true);
    ProgressLine->setText(QStringLiteral("Probíhá stahování informací o vybrané aplikaci z internetu:"));
    ConnectingBar->setVisible(true);
    setAppImage(row, ImageChecking);
    // The list stays disabled during the check, since the code below takes for granted that the
    // current row, folder_ and address_ belong together.
    ListOfApps->setEnabled(false);
    Butt_Update->setEnabled(false);
    Butt_UpdateAll->setEnabled(false);
    ConnectingBar->setValue(0);
    ConnectingTim.start();

    configureProxy();
    const QString name = ExtractUrlFileName(address_);
    const QString file = folder_ + name;
    const qint64 limit = qvtRow_ ? VersionFile::kMaxSize : DefinitionFile::kMaxSize;
    // The name taken from the address is tested before the download starts, and a refused name
    // ends like a failed transfer. The size limit depends on which of the two kinds of file is
    // expected.
    if (!IsSafeLocalFileName(name) || !downloader_->DownloadToFile(address_, file, TDownloadCheck::Signed(limit)).ok) {
        downloadFailed();
        return;
    }
    if (!QFileInfo(file).isFile()) {
        CzMessageDlg(QStringLiteral("Soubor: ") + file + QStringLiteral(" nebyl nalezen! Aplikace bude ukončena!"),
                     CzError, CzOk);
        endApplication();
        return;
    }
    if (qvtRow_) {
        // A file that cannot be read as a version file gives an empty one, and its usable() then
        // decides the image of the row. Definition files are treated the same way below, with an
        // empty definition.
        versionFile_ = VersionFile::fromFile(file).value_or(VersionFile{});
        downloadFolder_ = WithTrailingSlash(env_.dataDir) + QStringLiteral("DownloadedNetUpdates/");
    } else {
        def_ = DefinitionFile::fromFile(file).value_or(DefinitionFile{});
        downloadFolder_ = ResolveStoredFolder(folder_, def_.NetUpdateDir());
    }
    fillComponentList();
    ConnectingTim.stop();
    if (!run_.checkingAll)
        grow();

    const QString appName = ListOfApps->item(row)->text();
    // fillComponentList has just set the enabled state of Butt_Update, which from here on serves
    // as the answer to whether there is something to update.
    if (run_.checkingAll && Butt_Update->isEnabled() && imageBefore != ImageUpdate) {
        const TAutoSettings s = settings_.ReadAuto();
        if (s.notifyUser) {
            showBalloon(QStringLiteral("Nalezena nová verze programu:\r\n") + appName);
            if (run_.minimized && tray_)
                animation_.start();
        }
        if (s.askDownload) {
            grow();
            showNormal();
            raise();
            activateWindow();
            run_.minimized = false;
            if (CzMessageDlg(QStringLiteral("Felmora nalezl na Internetu novou verzi aplikace:\r\n") + appName
                                 + QStringLiteral("\r\n") + QStringLiteral("Přejete si stáhnout a nainstalovat aktualizaci ?"),
                             CzConfirmation, CzYesNo)
                == CzMrYes)
                Butt_Update1Click();
        }
    }
    // The update ends by comparing the installed versions again. If the action is still enabled,
    // something is still outdated and the application counts as failed; this also covers a program
    // that was running and could not be updated.
    if (run_.updatingAll && Butt_Update->isEnabled()) {
        Butt_Update1Click();
        if (Butt_Update->isEnabled())
            ++run_.failed;
        else
            ++run_.updated;
    }
    run_.busy = false;
    // A message or an update above may have ended the program, in which case no further row may be
    // selected.
    if (ending_)
        return;
    if (run_.InRun())
        advanceRun(row);
    if (!run_.checkingAll) {
        ListOfApps->setEnabled(true);
        Butt_UpdateAll->setEnabled(true);
    }
    // During a run the next selection would make these stale, so they are enabled only for a row
    // that stays selected. The updater's own row can show its web page but has nothing to run.
    if (ListOfApps->currentRow() >= 0 && !run_.InRun()) {
        Act_RunApp->setEnabled(!qvtRow_ && !def_.ExecutableFile().isEmpty());
        Act_WebPage->setEnabled(qvtRow_ || !def_.WWWInfoPage().isEmpty());
    }
}

// Moves a run to its next row or closes it. The summary belongs to an update of all; a check of
// all ends silently. Clearing the selection after EndRuns also folds the lower panel away.
void THlavni::advanceRun(int row)
{
    const int next = nextRow(row);
    if (next >= 0) {
        ListOfApps->setCurrentRow(next); // its selection starts its check
        return;
    }
    if (run_.updatingAll)
        CzMessageDlg(UpdateAllSummary(ListOfApps->count(), run_.updated, run_.failed), CzInformation, CzOk);
    run_.EndRuns();
    ListOfApps->setEnabled(true);
    Butt_UpdateAll->setEnabled(true);
    ListOfApps->setCurrentRow(-1);
}

// Rebuilds the components from the file read last and the versions now installed. It is also
// called after an update, successful or not, which replaces passing states such as downloading
// with the real ones. The checked row must still be selected, because its image is set through the
// current row.
void THlavni::fillComponentList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Butt_Update->setEnabled(false);
    ListView->clear();
    bool usable = true;
    if (qvtRow_) {
        rows_ = {BuildQvtRow(versionFile_, env_.programFile, downloadFolder_, DefaultVersionReader())};
        usable = versionFile_.usable();
    } else {
        rows_ = BuildComponentRows(def_, folder_, DefaultVersionReader());
    }
    // Sorting is off while rows are added, so the list is ordered once at the end and not after
    // each insertion. kRowRole keeps each item's index into rows_ for use after the sort.
    ListView->setSortingEnabled(false);
    for (int i = 0; i < rows_.size(); ++i) {
        const TComponentRow &r = rows_[i];
        auto *item = new ComponentItem(ListView, {r.caption, r.installed, r.web, r.state});
        item->setIcon(0, imageIcon(r.image));
        item->setData(0, kImageRole, r.image);
        item->setData(0, kRowRole, i);
    }
    ListView->setSortingEnabled(true);
    ListView->sortByColumn(0, Qt::AscendingOrder);
    fitColumns();
    Butt_Update->setEnabled(AnyUpdateAvailable(rows_));
    setAppImage(ListOfApps->currentRow(), ApplicationImage(rows_, usable));
    updateTrayHint();
    QApplication::restoreOverrideCursor();
}

void THlavni::TimCheckAllTimer()
{
    if (!run_.MayStartCheck() || ending_)
        return;
    run_.StartCheckAll();
    // Selecting a row that is already current gives no signal, so the selection is cleared first
    // to make row 0 start its check. StartCheckAll comes before that, as it keeps the lower panel
    // from being folded away.
    ListOfApps->setCurrentRow(-1);
    ListOfApps->setCurrentRow(0);
}

void THlavni::Butt_UpdateAllClick()
{
    if (!run_.MayStartCheck())
        return;
    if (CzMessageDlg(QStringLiteral("Opravdu si přejete akutualizovat všechny aplikace ?"), CzConfirmation, CzYesNo)
        != CzMrYes)
        return;
    run_.StartUpdateAll();
    ListOfApps->setCurrentRow(-1);
    ListOfApps->setCurrentRow(firstRow());
}

// ---- Update ------------------------------------------------------------------------

void THlavni::Butt_Update1Click()
{
    // An update shows modal dialogs, during which events still arrive. The flag turns away a
    // second start until the first has returned.
    if (updating_ || !Butt_Update->isEnabled())
        return;
    updating_ = true;
    updateSelected();
    updating_ = false;
}

// Works in two passes: everything outdated is downloaded first and unpacked afterwards, so a
// failed download leaves the installed application as it was. True means all steps succeeded or
// the updater's own installer was started.
bool THlavni::updateSelected()
{
    const int app = ListOfApps->currentRow();
    if (app < 0)
        return false;
    if (!qvtRow_) {
        const QString title = def_.AppTitle();
        // Without a title there is nothing to look for: the test is skipped.
        if (!title.isEmpty() && env_.windowExists && env_.windowExists(title)) {
            CzMessageDlg(QStringLiteral("Aktualizovaná aplikace: ") + title + QStringLiteral(" je spuštěná.")
                             + QStringLiteral("\r\n") + QStringLiteral("Před zahájením aktualizace ji prosím zavřete. "),
                         CzError, CzOk);
            return false;
        }
    }
    const QString downloadError = QStringLiteral("Při stahování nastala chyba! Aktualizace nemůže pokračovat.");
    const QString unpackError = QStringLiteral("Při dekomprimaci nastala chyba ! Aktualizace nemůže pokračovat.");
    // Finds the component behind a displayed row. The reference points into rows_ and is invalid
    // once fillComponentList has replaced them, which is why each failure path returns right after
    // that call.
    auto rowAt = [this](int display) -> TComponentRow & {
        return rows_[ListView->topLevelItem(display)->data(0, kRowRole).toInt()];
    };
    configureProxy();
    const int count = ListView->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        // Components that are current, newer or unknown are left alone; just those marked as older
        // are fetched.
        if (rowAt(i).state != StateOlder())
            continue;
        setComponentState(i, StateDownloading());
        const int result = dlgDownloading_ ? dlgDownloading_->Run(rowAt(i), downloadFolder_, downloader_) : 2;
        if (result != 1) {
            CzMessageDlg(downloadError, CzError, CzOk);
            fillComponentList();
            return false;
        }
        setComponentState(i, StateDownloaded());
    }
    if (qvtRow_) {
        // The updater has a single component. The conditions below stop at the first that fails: a
        // digest of 32 bytes, the length of SHA-256, a file that matches it, permission to
        // execute, and the start itself.
        const TComponentRow &r = rows_.value(0);
        const QString installer = downloadFolder_ + ExtractUrlFileName(r.downloadAddress);
        // Started only as the file whose digest the signed version file gives.
        if (r.sha256.size() != 32 || Sha256OfFile(installer) != r.sha256
            || !QFile::setPermissions(installer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            || !env_.startProgram(installer, {}, downloadFolder_)) {
            CzMessageDlg(downloadError, CzError, CzOk);
            fillComponentList();
            return false;
        }
        // The summary is shown here because the program ends before advanceRun could show it. This
        // update has not been counted yet, hence the added one: after two updated applications the
        // summary gets 3.
        if (run_.updatingAll)
            CzMessageDlg(UpdateAllSummary(ListOfApps->count(), run_.updated + 1, run_.failed), CzInformation, CzOk);
        endApplication();
        return true;
    }
    for (int i = 0; i < count; ++i) {
        if (rowAt(i).state != StateDownloaded())
            continue;
        setComponentState(i, StateUnpacking());
        // A copy, so the address, destination and number stay the same for this step whatever
        // happens to rows_ while the archive is unpacked.
        const TComponentRow row = rowAt(i);
        const QString archive = downloadFolder_ + ExtractUrlFileName(row.downloadAddress);
        QString error;
        bool ok = UnpackArchive(archive, row.destination, this, &error);
        if (ok) {
            setComponentState(i, StateUpdated());
            const TComponentDef *c = def_.Component(row.number);
            const QString run = c ? c->runAfterUnpack.trimmed() : QString();
            if (!run.isEmpty()) {
                // Only a file of the destination folder, started with no shell.
                const QString dest = QFileInfo(row.destination).canonicalFilePath();
                // canonicalFilePath resolves links and "..", and is empty for a missing path, so
                // the test compares real locations. With C:/App as destination, a program that
                // comes out as C:/Other/run.exe is refused, and the component is reported as
                // failed even though it was unpacked.
                const QString program = QFileInfo(ResolveStoredPath(row.destination, run)).canonicalFilePath();
                ok = !dest.isEmpty() && !program.isEmpty() && IsInsideFolder(program, dest) && program != dest
                     && QFileInfo(program).isFile() && QFileInfo(program).isExecutable()
                     && env_.startProgram(program, {}, row.destination);
                // The window stays on top of others, so it is hidden to leave the screen to the
                // program just started.
                if (ok)
                    hide();
            }
        }
        // The first failure ends the pass. Components unpacked before it stay updated, and the
        // rebuilt list shows which ones remain.
        if (!ok) {
            CzMessageDlg(unpackError, CzError, CzOk);
            fillComponentList();
            return false;
        }
    }
    // Compares the versions again, which disables Butt_Update when nothing older is left.
    // TimCheckSelAppTimer counts success by that.
    fillComponentList();
    return true;
}

// ---- Other commands ----------------------------------------------------------------

void THlavni::Act_RunAppClick()
{
    if (qvtRow_ || def_.ExecutableFile().isEmpty())
        return;
    const QString program = ResolveStoredPath(folder_, def_.ExecutableFile());
    if (!QFileInfo(program).isFile()) {
        CzMessageDlg(QStringLiteral("Program: ") + QDir::toNativeSeparators(program) + QStringLiteral(" nebyl nalezen!"),
                     CzError, CzOk);
        return;
    }
    // The program starts in its own folder, which differs from folder_ when the definition names a
    // file in a subfolder.
    if (!env_.startProgram(program, {}, QFileInfo(program).absolutePath())) {
        CzMessageDlg(QStringLiteral("Program: ") + QDir::toNativeSeparators(program) + QStringLiteral(" nelze spustit!"),
                     CzError, CzOk);
        return;
    }
    // With a tray icon this goes on to hide the window, as changeEvent does for any minimising.
    showMinimized();
}

void THlavni::Act_WebPageClick()
{
    if (qvtRow_)
        ShellOpen(settings_.WebServer() + QStringLiteral("/index.php?inc=produkty&add=qvt"));
    else if (!def_.WWWInfoPage().isEmpty())
        ShellOpen(def_.WWWInfoPage());
}

void THlavni::Butt_SetupClick()
{
    // The result is not needed: OK has already applied the settings through the callback given in
    // SetForms.
    if (dlgSetup_)
        dlgSetup_->exec();
}

void THlavni::Butt_AboutClick()
{
    if (dlgAbout_)
        dlgAbout_->exec();
}
