/*
 * Main window of the debugger: it builds the actions, menus, toolbar, log and status bar, hosts
 * the listing windows in an MDI area and joins them to the session. Actions are kept by name in
 * actions_; menus and toolbar look them up there, and applyActions copies the session's debug
 * state onto them. The Set...Forms methods hand in the tool windows and dialogs, and FormCreate
 * starts the link and the timers. Ending runs through closeEvent, whose work is done once. Listing
 * windows live in the slots of windows_ and are deleted by a timer after they are closed.
 */
#include "debugger/ui/Hlavni.h"

#include "debugger/plc/NorvikSession.h"
#include "debugger/ui/Dlg_About.h"
#include "debugger/ui/Dlg_Changes.h"
#include "debugger/ui/Dlg_DeviceIsNotConnected.h"
#include "debugger/ui/Dlg_Find.h"
#include "debugger/ui/Dlg_SetAnalog.h"
#include "debugger/ui/Dlg_TestPage.h"
#include "debugger/ui/Frm_Breakpoints.h"
#include "debugger/ui/Frm_DbgWin.h"
#include "debugger/ui/Frm_Stack.h"
#include "debugger/ui/Frm_Watch.h"
#include "debugger/ui/Log.h"
#include "platform/locale/CzechFormats.h"
#include "platform/paths/Paths.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/util/Shell.h"
#include "shared/util/VersionInfoValue.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace norvik {

namespace {

// A small picture for an action that the style has none for.
QIcon letterIcon(const QString &letters, const QColor &color)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color.darker(140), 1));
    p.setBrush(color.lighter(170));
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont f = p.font();
    f.setBold(true);
    // Three letters such as DBG need the 8 pixel font to fit the 24 pixel picture; one or two
    // letters such as PC get 11 pixels.
    f.setPixelSize(letters.size() > 2 ? 8 : 11);
    p.setFont(f);
    p.setPen(color.darker(200));
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, letters);
    return QIcon(pixmap);
}

// Arranges the listing windows one below the other, or side by side.
void tile(QMdiArea *area, bool sideBySide)
{
    QList<QMdiSubWindow *> windows;
    // Minimized and hidden windows take no share of the area.
    for (QMdiSubWindow *w : area->subWindowList())
        if (!w->isMinimized() && w->isVisible())
            windows.append(w);
    if (windows.isEmpty())
        return;
    const QRect r = area->viewport()->rect();
    const int n = int(windows.size());
    // Each position is computed from the full size, not by adding up rounded widths. Three windows
    // side by side in 1000 pixels start at 0, 333 and 666, each 333 wide, so rounding costs one
    // pixel in all.
    for (int i = 0; i < n; ++i) {
        // A maximized window has to be brought back to its normal state before it can take a place
        // in the arrangement.
        windows[i]->showNormal();
        if (sideBySide)
            windows[i]->setGeometry(r.x() + r.width() * i / n, r.y(), r.width() / n, r.height());
        else
            windows[i]->setGeometry(r.x(), r.y() + r.height() * i / n, r.width(), r.height() / n);
    }
}

} // namespace

THlavni::THlavni(TNorvikSession &session, QWidget *parent) : QMainWindow(parent), session_(session)
{
    setObjectName(QStringLiteral("Hlavni"));
    setWindowTitle(ApplicationTitle());
    setMinimumWidth(700);
    // Requests to close start this short single-shot timer, so close() runs from the event loop
    // and not inside the signal handler that asked for it.
    CloseTim.setInterval(10);
    CloseTim.setSingleShot(true);
    Tim_ShowRcvTime.setInterval(472);
    DestroyMDI_Tim.setInterval(100);
    connect(&CloseTim, &QTimer::timeout, this, &THlavni::CloseTimTimer);
    connect(&Tim_ShowRcvTime, &QTimer::timeout, this, &THlavni::Tim_ShowRcvTimeTimer);
    connect(&DestroyMDI_Tim, &QTimer::timeout, this, &THlavni::DestroyMDI_TimTimer);

    // The order matters: menus and toolbar look up the actions by name, the toolbar adds the named
    // separators, and the status bar creates PLC_Cas. applyActions dereferences all of these, so
    // it comes last.
    buildActions();
    buildPanes();
    buildMenus();
    buildToolBar();
    buildStatusBar();
    applyActions();

    TDebugSession &debug = session_.Debug();
    // The session calls this function later, so the destructor replaces it with one that does not
    // use this window.
    debug.MainFormVisible = [this] { return isVisible(); };
    debug.ApplicationActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    connect(&debug, &TDebugSession::ActionsChanged, this, &THlavni::applyActions);
    connect(&debug, &TDebugSession::LoopTimeChanged, this, &THlavni::showLoopTime);
    connect(&debug, &TDebugSession::MemoryChanged, this, &THlavni::RepaintListingWindows);
    connect(&debug, &TDebugSession::BreakpointsChanged, this, [this] {
        RepaintListingWindows();
        showBreakpoints();
    });
    session_.ViewLst().SetHost(this);
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &THlavni::windowActivated);
    connect(&session_, &TNorvikSession::InitApplied, this, &THlavni::initApplied);
    connect(&session_, &TNorvikSession::ConnectedChanged, this, &THlavni::connectedChanged);
    TManagerLink &link = session_.Link();
    // Each message updates the time display at once and restarts its interval, instead of waiting
    // for the next tick.
    connect(&link, &TManagerLink::MessageReceived, this, [this] { Tim_ShowRcvTimeTimer(); });
    connect(&link, &TManagerLink::BringToFrontRequested, this, &THlavni::bringToFront);
    connect(&link, &TManagerLink::CloseRequested, this, [this] { CloseTim.start(); });
    // Zambor has gone: the ordinary end, once, from the event loop.
    connect(&link, &TManagerLink::ManagerGone, this, [this] { CloseTim.start(); });
    // Coming back to the foreground repaints the toolbar and tells the debug session; losing the
    // foreground is ignored here.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            return;
        ToolBar1->update();
        session_.Debug().ApplicationActivated();
    });
}

THlavni::~THlavni()
{
    // The MDI area reports its windows' going while the frame is taken down:
    // nothing of it reaches this window any more.
    disconnect(MdiArea, nullptr, this, nullptr);
    // The session must still exist here. It holds pointers to this window, the value editor and
    // the log, so they are taken back before those objects can go.
    session_.ViewLst().SetHost(nullptr);
    session_.Changer().SetEditor(nullptr);
    // After an ordinary close the slots are already empty and this does nothing; it matters when
    // the window is destroyed without closeEvent having run.
    FreeListingWindows();
    session_.SetLog(nullptr);
    session_.Debug().MainFormVisible = [] { return false; };
}

// Creates an action owned by this window and files it under its name. Names have to be unique,
// since a second action of the same name would replace the first in every later lookup. For the
// debug actions the text given here lasts until applyActions sets the session's caption.
QAction *THlavni::makeAction(const QString &name, const QString &text, const QKeySequence &key)
{
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    a->setToolTip(text);
    a->setStatusTip(text);
    if (!key.isEmpty())
        a->setShortcut(key);
    // Shortcuts work also for actions in no menu.
    addAction(a);
    actions_.insert(name, a);
    return a;
}

// Separators that come and go with the debug state are made here, so that applyActions can reach
// them by name. Those from addSeparator stay in place.
QAction *THlavni::separator(const QString &name)
{
    auto *a = new QAction(this);
    a->setSeparator(true);
    a->setObjectName(name);
    actions_.insert(name, a);
    return a;
}

void THlavni::buildActions()
{
    QStyle *st = style();
    TDebugSession &debug = session_.Debug();
    auto checkable = [](QAction *a, bool checked = false) {
        a->setCheckable(true);
        a->setChecked(checked);
        return a;
    };
    // The debug actions show the device's state: a trigger does not check
    // them, the next reply does.
    auto debugAction = [&](const QString &name, const QString &text, const QKeySequence &key, auto handler) {
        // QAction flips a checkable action before it emits triggered. applyActions puts the known
        // device state back first, and only then does the handler send its request; the check
        // changes when the session reports the new state.
        QAction *a = checkable(makeAction(name, text, key));
        connect(a, &QAction::triggered, this, [this, handler] {
            applyActions();
            handler();
        });
        return a;
    };
    // This one is connected straight to the session, without the reset that debugAction does. The
    // initial check lasts until applyActions, at the end of the constructor, copies the session's
    // state.
    QAction *view = checkable(makeAction("Menu_DBG_EnableView", "Zapnout zobrazování proměnných", QKeySequence("Ctrl+Alt+V")),
                              true);
    connect(view, &QAction::triggered, &debug, &TDebugSession::Menu_DBG_EnableViewExecute);
    debugAction("Menu_DBG_DbgSwitch", "Zapnout ladící funkce", QKeySequence("Ctrl+Alt+D"),
                [&debug] { debug.Menu_DBG_DbgSwitchExecute(); })
        ->setIcon(letterIcon("DBG", QColor(0, 120, 0)));
    debugAction("Menu_DBG_PLC_Run", "Spustit PLC", QKeySequence(Qt::Key_F9), [&debug] { debug.Menu_DBG_PLC_RunExecute(); })
        ->setIcon(st->standardIcon(QStyle::SP_MediaPlay));
    debugAction("Menu_DBG_PLC_Pause", "Pozastavit PLC", QKeySequence("Shift+F9"),
                [&debug] { debug.Menu_DBG_PLC_PauseExecute(); })
        ->setIcon(st->standardIcon(QStyle::SP_MediaPause));
    debugAction("Menu_DBG_PLC_Stop", "Zastavit PLC", {}, [&debug] { debug.Menu_DBG_PLC_StopExecute(); })
        ->setIcon(st->standardIcon(QStyle::SP_MediaStop));
    debugAction("Menu_DBG_PLC_StepInto", "Krok do makra", QKeySequence(Qt::Key_F7),
                [&debug] { debug.Menu_DBG_PLC_StepIntoExecute(); })
        ->setIcon(st->standardIcon(QStyle::SP_ArrowDown));
    debugAction("Menu_DBG_PLC_Step", "Krok přes makro", QKeySequence(Qt::Key_F8),
                [&debug] { debug.Menu_DBG_PLC_StepExecute(); })
        ->setIcon(st->standardIcon(QStyle::SP_MediaSkipForward));
    // Run to cursor, set PC and breakpoints act in the active listing window.
    debugAction("Menu_DBG_PLC_RunToCursor", "Spusit ke kurzoru", QKeySequence(Qt::Key_F4), [this] {
        // Without an active listing window there is no cursor line to act on, and the command does
        // nothing.
        if (TFrm_DbgWin *w = ActiveListingWindow())
            w->RunToCursorActionExecute();
    })
        ->setIcon(st->standardIcon(QStyle::SP_MediaSeekForward));
    debugAction("Menu_DBG_PLC_Set_PC", "Nastavit PC na pozici kurzoru", {}, [this] {
        if (TFrm_DbgWin *w = ActiveListingWindow())
            w->SET_PCExecute();
    })
        ->setIcon(letterIcon("PC", QColor(0, 90, 160)));
    debugAction("Menu_Dbg_Inp_On", "Připojit vstupy", {}, [&debug] { debug.Menu_Dbg_Inp_OnExecute(); })
        ->setIcon(letterIcon("I", QColor(160, 100, 0)));
    debugAction("Menu_Dbg_Out_On", "Připojit výstupy", {}, [&debug] { debug.Menu_Dbg_Out_OnExecute(); })
        ->setIcon(letterIcon("O", QColor(160, 100, 0)));
    debugAction("Menu_DBG_Breaks_Switch", "Povolit breakpointy", {}, [&debug] { debug.Menu_DBG_Breaks_SwitchExecute(); })
        ->setIcon(letterIcon("BP", QColor(180, 0, 0)));
    debugAction("Menu_DBG_AddRemBreak", "Přidat / odebrat breakpoint", QKeySequence(Qt::Key_F5), [this] {
        if (TFrm_DbgWin *w = ActiveListingWindow())
            w->AddRemBreak(w->CurrentRow());
    })
        ->setIcon(letterIcon("+B", QColor(180, 0, 0)));
    // These three are commands with no lasting state. debugAction made them checkable, which is
    // undone here; applyActions then skips their check mark because it tests isCheckable.
    for (const char *name : {"Menu_DBG_PLC_RunToCursor", "Menu_DBG_PLC_Set_PC", "Menu_DBG_AddRemBreak"})
        actions_.value(name)->setCheckable(false);

    // The listing, find, watch, trend, breakpoint and stack windows.
    makeAction("Menu_Okno_NewWin", "Nové okno", QKeySequence("Ctrl+N"))
        ->setIcon(st->standardIcon(QStyle::SP_FileDialogNewFolder));
    checkable(makeAction("Menu_Zobrazit_Hledat", "Hledat text ...", QKeySequence("Ctrl+F")))
        ->setIcon(st->standardIcon(QStyle::SP_FileDialogContentsView));
    checkable(makeAction("Menu_Zobrazit_ViewWatch", "Zobrazit sledování proměnných", QKeySequence("Ctrl+W")))
        ->setIcon(st->standardIcon(QStyle::SP_FileDialogDetailedView));
    makeAction("Menu_Zobrazit_Grafy", "Grafy sledovaných proměnných", QKeySequence("Ctrl+G"))
        ->setIcon(letterIcon("~", QColor(0, 100, 200)));
    QAction *breaks = checkable(makeAction("Menu_Zobrazit_Breaks", "Seznam breakpointů", QKeySequence("Ctrl+B")));
    breaks->setToolTip(QStringLiteral("Zobrazit seznam breakpointů"));
    breaks->setStatusTip(breaks->toolTip());
    breaks->setIcon(letterIcon("LB", QColor(180, 0, 0)));
    checkable(makeAction("Menu_Zobrazit_Stack", "Zobrazit PLC stack", QKeySequence("Ctrl+T")))
        ->setIcon(letterIcon("ST", QColor(90, 90, 90)));
    checkable(makeAction("Menu_Zobrazit_ValuesHint", "Zobrazovat bublinkovou nápovědu u proměnných"), true)
        ->setIcon(st->standardIcon(QStyle::SP_MessageBoxInformation));
    checkable(makeAction("Menu_Zobrazit_RealValues", "Zobrazovat reálné hodnoty"))->setIcon(letterIcon("R", QColor(120, 0, 120)));
    // The trend window is not part of this program yet.
    actions_.value("Menu_Zobrazit_Grafy")->setEnabled(false);
    // Window and action follow each other through toggled and VisibilityChanged. The circle ends
    // by itself: showing the window sets the check that is already set, and QAction emits toggled
    // only on a change. The window arrives later through SetVariableForms, hence the null test.
    connect(actions_.value("Menu_Zobrazit_ViewWatch"), &QAction::toggled, this, [this](bool on) {
        if (watch_)
            watch_->setVisible(on);
    });
    connect(actions_.value("Menu_Zobrazit_Stack"), &QAction::toggled, this, [this](bool on) {
        if (stack_)
            stack_->setVisible(on);
    });
    connect(actions_.value("Menu_Okno_NewWin"), &QAction::triggered, this, &THlavni::Menu_Okno_NewWinExecute);
    connect(actions_.value("Menu_Zobrazit_Hledat"), &QAction::toggled, this, [this](bool on) {
        if (find_)
            find_->setVisible(on);
    });
    connect(breaks, &QAction::toggled, this, [this](bool on) {
        if (breakpoints_)
            breakpoints_->setVisible(on);
    });

    QAction *write = makeAction("Menu_DVC_WritePLC", "Zapsat PLC do zařízení", QKeySequence("Ctrl+D"));
    connect(write, &QAction::triggered, this, &THlavni::Menu_DVC_WritePLCExecute);
    // This action has no text and goes into no menu or toolbar; it exists for its shortcut, which
    // works because makeAction adds it to the window.
    connect(makeAction("FindNext", QString(), QKeySequence(Qt::Key_F3)), &QAction::triggered, this, [this] {
        if (find_)
            find_->FindNext();
    });
    connect(makeAction("AddToWatch", QString(), QKeySequence("Ctrl+F5")), &QAction::triggered, this, [this] {
        if (TFrm_DbgWin *w = ActiveListingWindow())
            w->AddToWatchAtCurrentLine();
    });
    connect(makeAction("Action1", "Kaskáda"), &QAction::triggered, this, [this] { MdiArea->cascadeSubWindows(); });
    connect(makeAction("Action2", "Pod sebou"), &QAction::triggered, this, [this] { tile(MdiArea, false); });
    connect(makeAction("Action3", "Vedle sebe"), &QAction::triggered, this, [this] { tile(MdiArea, true); });
    actions_.value("Action1")->setIcon(letterIcon("K", QColor(60, 60, 140)));
    actions_.value("Action2")->setIcon(letterIcon("=", QColor(60, 60, 140)));
    actions_.value("Action3")->setIcon(letterIcon("||", QColor(60, 60, 140)));
    QAction *contents = makeAction("Menu_Napoveda_UzivPrirucka", "Obsah nápovědy");
    contents->setIcon(st->standardIcon(QStyle::SP_DialogHelpButton));
    // The path is read at the click and not here, because FormCreate fills helpFile_ only later.
    connect(contents, &QAction::triggered, this, [this] { ShellOpen(helpFile_); });
    QAction *news = makeAction("Menu_Napoveda_ZmenyANovinky", "Seznam novinek a oprav v programu");
    news->setIcon(letterIcon("N", QColor(0, 110, 110)));
    connect(news, &QAction::triggered, this, [this] {
        if (changes_) {
            // The dialog is set up anew before each opening.
            changes_->FormCreate();
            changes_->exec();
        }
    });
    QAction *about = makeAction("Menu_Napoveda_OProgramu", "O programu ...");
    about->setIcon(st->standardIcon(QStyle::SP_MessageBoxQuestion));
    connect(about, &QAction::triggered, this, [this] {
        if (about_)
            about_->exec();
    });
}

void THlavni::buildPanes()
{
    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setBackground(palette().brush(QPalette::Dark));

    Log_Panel = new QWidget(this);
    Log_Panel->setObjectName(QStringLiteral("Log_Panel"));
    LOGMemoApp = new QTextEdit(Log_Panel);
    LOGMemoApp->setObjectName(QStringLiteral("LOGMemoApp"));
    LOGMemoApp->setReadOnly(true);
    LOGMemoApp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *strip = new QFrame(Log_Panel);
    strip->setObjectName(QStringLiteral("LogStrip"));
    strip->setFixedWidth(24);
    strip->setStyleSheet(QStringLiteral(
        "#LogStrip { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #d8dee8, stop:1 #8a9ab4); }"));
    auto *clear = new QToolButton(strip);
    clear->setObjectName(QStringLiteral("LogClearButton"));
    clear->setToolTip(QStringLiteral("Vymazat obsah LOG okna"));
    clear->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    clear->setAutoRaise(true);
    auto *hide = new QToolButton(strip);
    hide->setObjectName(QStringLiteral("LogCloseButton"));
    hide->setToolTip(QStringLiteral("Zavřít LOG okno"));
    hide->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    hide->setAutoRaise(true);
    auto *stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(1, 1, 1, 1);
    stripLayout->addWidget(hide);
    stripLayout->addWidget(clear);
    stripLayout->addStretch();
    auto *panelLayout = new QHBoxLayout(Log_Panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(LOGMemoApp);
    panelLayout->addWidget(strip);
    // The log object writes into LOGMemoApp, so the text field has to exist first. The session
    // receives the log only in FormCreate.
    log_ = std::make_unique<TLog>(LOGMemoApp);
    connect(clear, &QToolButton::clicked, this, [this] { log_->ClearMessages(); });
    // The button triggers the menu action, so the panel and the check mark change in one place.
    // logOkno_ does not exist yet at this point; buildMenus creates it before any click can
    // arrive.
    connect(hide, &QToolButton::clicked, this, [this] { logOkno_->trigger(); });

    LOG_Splitter = new QSplitter(Qt::Vertical, this);
    LOG_Splitter->setObjectName(QStringLiteral("LOG_Splitter"));
    LOG_Splitter->addWidget(MdiArea);
    LOG_Splitter->addWidget(Log_Panel);
    // When the window is resized, the MDI area takes the difference and the log keeps its height.
    LOG_Splitter->setStretchFactor(0, 1);
    LOG_Splitter->setStretchFactor(1, 0);
    // Dragging the splitter cannot squeeze either pane to nothing, so the log disappears only by
    // being hidden, and the menu's check mark stays right.
    LOG_Splitter->setChildrenCollapsible(false);
    LOG_Splitter->setSizes({600, 97});
    setCentralWidget(LOG_Splitter);
    setDockOptions(QMainWindow::AnimatedDocks);
}

void THlavni::buildMenus()
{
    auto menu = [this](const QString &name, const QString &title) {
        QMenu *m = menuBar()->addMenu(title);
        m->setObjectName(name);
        menus_.insert(name, m);
        return m;
    };
    // An unknown name yields a null pointer, so the names used below must match those given to
    // makeAction exactly.
    auto a = [this](const char *name) { return actions_.value(QString::fromLatin1(name)); };

    QMenu *file = menu("Menu_Soubor", "Soubor");
    QAction *end = file->addAction(QStringLiteral("Konec ladění"));
    end->setObjectName(QStringLiteral("Menu_Soubor_KonecLadeni"));
    connect(end, &QAction::triggered, this, &QWidget::close);

    QMenu *view = menu("Menu_Zobrazit", "Zobrazit");
    QAction *testPage = view->addAction(QStringLiteral("Testovací stránku"));
    testPage->setObjectName(QStringLiteral("Menu_Zobrazit_TestPage"));
    testPage->setVisible(false);
    connect(testPage, &QAction::triggered, this, [this] {
        if (testPage_)
            testPage_->show();
    });
    view->addAction(a("Menu_Zobrazit_Hledat"));
    // The menu names the watch action shorter than its caption.
    QAction *watch = view->addAction(QStringLiteral("Sledování proměnných"));
    watch->setObjectName(QStringLiteral("Menu_Zobrazit_Sledovani"));
    watch->setCheckable(true);
    watch->setShortcut(a("Menu_Zobrazit_ViewWatch")->shortcut());
    watch->setShortcutContext(Qt::WidgetShortcut); // the action's own shortcut is the one that works
    watch->setEnabled(a("Menu_Zobrazit_ViewWatch")->isEnabled());
    // This entry only stands in for the real action. A click flips its own check and then triggers
    // the real one, whose toggled signal sets the entry to the real state. The same signal updates
    // the entry when the toolbar or the window itself causes the change.
    connect(watch, &QAction::triggered, a("Menu_Zobrazit_ViewWatch"), &QAction::trigger);
    connect(a("Menu_Zobrazit_ViewWatch"), &QAction::toggled, watch, &QAction::setChecked);
    // The changed signal also comes for captions, icons and the like; only the enabled state is
    // carried over, so the entry keeps its shorter text.
    connect(a("Menu_Zobrazit_ViewWatch"), &QAction::changed, watch,
            [watch, w = a("Menu_Zobrazit_ViewWatch")] { watch->setEnabled(w->isEnabled()); });
    view->addAction(a("Menu_Zobrazit_Grafy"));
    view->addAction(a("Menu_Zobrazit_Breaks"));
    view->addAction(a("Menu_Zobrazit_Stack"));
    view->addAction(a("Menu_Zobrazit_ValuesHint"));
    logOkno_ = view->addAction(QStringLiteral("LOG okno"));
    logOkno_->setObjectName(QStringLiteral("Menu_Zobrazit_LogOkno"));
    logOkno_->setShortcut(QKeySequence("Ctrl+L"));
    logOkno_->setCheckable(true);
    logOkno_->setChecked(true);
    // Connected to triggered and not toggled, so the setChecked calls in LogOknoClick and
    // SetLogPanel do not call the handler again.
    connect(logOkno_, &QAction::triggered, this, &THlavni::LogOknoClick);

    menu("Menu_Zarizeni", "Zařízení")->addAction(a("Menu_DVC_WritePLC"));

    QMenu *debug = menu("Menu_Ladeni", "Ladění");
    debug->addAction(a("Menu_DBG_DbgSwitch"));
    debug->addSeparator();
    for (const char *name : {"Menu_DBG_PLC_Run", "Menu_DBG_PLC_Pause", "Menu_DBG_PLC_Stop"})
        debug->addAction(a(name));
    debug->addSeparator();
    for (const char *name : {"Menu_DBG_PLC_StepInto", "Menu_DBG_PLC_Step", "Menu_DBG_PLC_RunToCursor", "Menu_DBG_PLC_Set_PC"})
        debug->addAction(a(name));
    debug->addSeparator();
    debug->addAction(a("Menu_Dbg_Inp_On"));
    debug->addAction(a("Menu_Dbg_Out_On"));
    debug->addSeparator();
    debug->addAction(a("Menu_DBG_Breaks_Switch"));
    debug->addAction(a("Menu_DBG_AddRemBreak"));

    QMenu *window = menu("Menu_Okno", "Okno");
    window->addAction(a("Menu_Okno_NewWin"));
    window->addSeparator();
    for (const char *name : {"Action1", "Action2", "Action3"})
        window->addAction(a(name));

    QMenu *help = menu("Menu_Napoveda", "Nápověda");
    for (const char *name : {"Menu_Napoveda_UzivPrirucka", "Menu_Napoveda_ZmenyANovinky", "Menu_Napoveda_OProgramu"})
        help->addAction(a(name));
}

void THlavni::buildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("Nástroje"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(20, 20));
    auto a = [this](const char *name) { return actions_.value(QString::fromLatin1(name)); };
    ToolBar1->addAction(a("Menu_DBG_DbgSwitch"));
    // The four named separators are shown or hidden by applyActions together with the groups they
    // divide; the plain ones further on are always there.
    ToolBar1->addAction(separator("ToolButton7"));
    for (const char *name : {"Menu_DBG_PLC_Run", "Menu_DBG_PLC_Pause", "Menu_DBG_PLC_Stop"})
        ToolBar1->addAction(a(name));
    ToolBar1->addAction(separator("ToolButton5"));
    for (const char *name : {"Menu_DBG_PLC_StepInto", "Menu_DBG_PLC_Step", "Menu_DBG_PLC_RunToCursor", "Menu_DBG_PLC_Set_PC"})
        ToolBar1->addAction(a(name));
    ToolBar1->addAction(separator("ToolButton10"));
    ToolBar1->addAction(a("Menu_Dbg_Inp_On"));
    ToolBar1->addAction(a("Menu_Dbg_Out_On"));
    ToolBar1->addAction(separator("ToolButton14"));
    for (const char *name : {"Menu_DBG_Breaks_Switch", "Menu_DBG_AddRemBreak"})
        ToolBar1->addAction(a(name));
    ToolBar1->addSeparator();
    for (const char *name : {"Menu_Okno_NewWin", "Menu_Zobrazit_Hledat", "Menu_Zobrazit_ViewWatch", "Menu_Zobrazit_Grafy",
                             "Menu_Zobrazit_Breaks", "Menu_Zobrazit_Stack", "Menu_Zobrazit_ValuesHint",
                             "Menu_Zobrazit_RealValues"})
        ToolBar1->addAction(a(name));
    ToolBar1->addSeparator();
    ToolBar1->addAction(a("Menu_DVC_WritePLC"));
    ToolBar1->addSeparator();
    for (const char *name : {"Action1", "Action2", "Action3"})
        ToolBar1->addAction(a(name));
    ToolBar1->addSeparator();
    for (const char *name : {"Menu_Napoveda_UzivPrirucka", "Menu_Napoveda_ZmenyANovinky", "Menu_Napoveda_OProgramu"})
        ToolBar1->addAction(a(name));
    QAction *whatsThis = QWhatsThis::createAction(this);
    whatsThis->setObjectName(QStringLiteral("ContextHelp"));
    whatsThis->setText(QStringLiteral("Co to je ?"));
    ToolBar1->addAction(whatsThis);
}

void THlavni::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    StatusPanel0 = new QLabel(bar);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setFixedWidth(300);
    StatusPanel1 = new QLabel(bar);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setFixedWidth(50);
    PLC_Cas = new QLabel(bar);
    PLC_Cas->setObjectName(QStringLiteral("PLC_Cas"));
    PLC_Cas->setContentsMargins(5, 0, 0, 0);
    bar->addWidget(StatusPanel0);
    // The loop time takes the space left between the two fixed panels, with StatusPanel1 held at
    // the right as a permanent widget.
    bar->addWidget(PLC_Cas, 1);
    bar->addPermanentWidget(StatusPanel1);
}

// Any of the forms may be null, and their users test for that. Each form should be handed in once,
// here as in the other two Set...Forms methods, because connecting the same signal again would run
// its handler twice.
void THlavni::SetForms(TDlg_About *about, TDlg_Changes *changes, TDlg_DeviceIsNotConnected *notConnected)
{
    about_ = about;
    changes_ = changes;
    notConnected_ = notConnected;
    // The function reads changes_ when it is called, so it uses whichever dialog is set at that
    // time.
    if (about_)
        about_->ShowChanges = [this] {
            if (changes_) {
                changes_->FormCreate();
                changes_->exec();
            }
        };
    if (notConnected_)
        connect(notConnected_, &QDialog::finished, this, &THlavni::notConnectedFinished);
}

void THlavni::SetListingForms(TDlg_Find *find, TFrm_Breakpoints *breakpoints)
{
    find_ = find;
    breakpoints_ = breakpoints;
    if (find_) {
        // The find dialog asks for the windows through these functions each time, so it keeps no
        // list that a closed listing window could make stale.
        find_->Windows = [this] { return ListingWindows(); };
        find_->ActiveWindow = [this] { return ActiveListingWindow(); };
        connect(find_, &TDlg_Find::Hidden, this, [this] { actions_.value("Menu_Zobrazit_Hledat")->setChecked(false); });
    }
    if (breakpoints_) {
        breakpoints_->ShowAddress = [this](const QString &address) {
            if (TFrm_DbgWin *w = ActiveListingWindow())
                w->ShowAddr(address);
        };
        connect(breakpoints_, &TFrm_Breakpoints::VisibilityChanged, actions_.value("Menu_Zobrazit_Breaks"),
                &QAction::setChecked);
        // Breakpoints may already exist before the window is attached; BreakpointsChanged reports
        // later changes only, so the list is shown once here.
        showBreakpoints();
    }
}

void THlavni::SetVariableForms(TDlg_TestPage *testPage, TDlg_SetAnalog *setAnalog, TFrm_Watch *watch, TFrm_Stack *stack)
{
    testPage_ = testPage;
    setAnalog_ = setAnalog;
    watch_ = watch;
    stack_ = stack;
    // The value changer uses this dialog as its editor until the destructor takes it back.
    session_.Changer().SetEditor(setAnalog);
    ChangeVariable = [this](const QString &key, const QString &name) { session_.Changer().ChangeVariable(key, name); };
    if (watch_) {
        AddToWatch = [this](const QString &key, const QString &name) {
            if (watch_)
                watch_->Add(key, name);
        };
        watch_->RealValuesShown = [this] { return RealValuesShown(); };
        watch_->ValueHintsShown = [this] { return ValueHintsShown(); };
        // Passes the request on to this window's own function of the same name, looked up at the
        // call; as long as that is unset the request is dropped.
        watch_->AddTrendVariable = [this](const QString &key, const QString &name) {
            if (AddTrendVariable)
                AddTrendVariable(key, name);
        };
        connect(watch_, &TFrm_Watch::VisibilityChanged, actions_.value("Menu_Zobrazit_ViewWatch"), &QAction::setChecked);
        // Switching between real and raw values redraws the watch rows at once, since no memory
        // change would announce it.
        connect(actions_.value("Menu_Zobrazit_RealValues"), &QAction::toggled, watch_, &TFrm_Watch::Refresh);
    }
    if (stack_) {
        connect(stack_, &TFrm_Stack::VisibilityChanged, actions_.value("Menu_Zobrazit_Stack"), &QAction::setChecked);
        connect(&session_.Debug(), &TDebugSession::StackChanged, stack_, &TFrm_Stack::ShowStack);
        // StackChanged reports only later bytes, so the present one is shown now.
        stack_->ShowStack(session_.Debug().StackByte());
    }
}

bool THlavni::FormCreate()
{
    TManagerLink &link = session_.Link();
    // Starting the link comes first: without it the user gets a message, no timer is started and
    // false tells the caller that debugging cannot run.
    if (link.Start() != TManagerLink::TStartResult::Started) {
        CzMessageDlg(QStringLiteral("Není spuštěna aplikace Zambor.\r\nLadění PLC nemůže být spuštěno."), CzError, CzOk);
        return false;
    }
    session_.SetLog(log_.get());
    // The log is attached only after the link has started, so errors the link has gathered by then
    // are written out here.
    for (const QString &error : link.Errors())
        log_->AddMessage(error, TLog::Normal);
    helpFile_ = platform::ProgramPath(u"Help\\Norvik.chm");
    const QString support = VersionInfoValue(QCoreApplication::applicationFilePath(), QStringLiteral("040504E2"),
                                             QStringLiteral("E-mail"));
    // The address in the model is replaced only when the program's version information supplies
    // one.
    if (!support.isEmpty())
        session_.ViewLst().SupportAddress = support;
    setWindowTitle(ApplicationTitle());
    Tim_ShowRcvTime.start();
    DestroyMDI_Tim.start();
    // Must be set before the call below, which restarts the receive timer only when started_ is
    // true.
    started_ = true;
    Tim_ShowRcvTimeTimer();
    return true;
}

void THlavni::applyActions()
{
    const TDebugActions &s = session_.Debug().Actions();
    // Pairs each action name with its state in the session. The loop dereferences every lookup, so
    // a name here without a matching makeAction call would be a null pointer.
    const QList<QPair<const char *, const TActionState *>> table = {
        {"Menu_DBG_EnableView", &s.enableView},      {"Menu_DBG_DbgSwitch", &s.dbgSwitch},
        {"Menu_DBG_PLC_Run", &s.run},                {"Menu_DBG_PLC_Pause", &s.pause},
        {"Menu_DBG_PLC_Stop", &s.stop},              {"Menu_DBG_PLC_StepInto", &s.stepInto},
        {"Menu_DBG_PLC_Step", &s.step},              {"Menu_DBG_PLC_RunToCursor", &s.runToCursor},
        {"Menu_DBG_PLC_Set_PC", &s.setPc},           {"Menu_Dbg_Inp_On", &s.inpOn},
        {"Menu_Dbg_Out_On", &s.outOn},               {"Menu_DBG_Breaks_Switch", &s.breaksSwitch},
        {"Menu_DBG_AddRemBreak", &s.addRemBreak},
    };
    for (const auto &[name, state] : table) {
        QAction *a = actions_.value(QString::fromLatin1(name));
        a->setVisible(state->visible);
        a->setEnabled(state->enabled);
        // setChecked emits toggled but not triggered, so copying the state here does not send the
        // command to the device again.
        if (a->isCheckable())
            a->setChecked(state->checked);
        a->setText(state->caption);
        a->setToolTip(state->hint);
        a->setStatusTip(state->hint);
    }
    actions_.value("Menu_Zobrazit_Breaks")->setVisible(s.breaksViewVisible);
    actions_.value("Menu_Zobrazit_Stack")->setVisible(s.stackViewVisible);
    actions_.value("ToolButton7")->setVisible(s.separator7);
    actions_.value("ToolButton5")->setVisible(s.separator5);
    actions_.value("ToolButton10")->setVisible(s.separator10);
    actions_.value("ToolButton14")->setVisible(s.separator14);
    PLC_Cas->setVisible(s.loopTimeVisible);
    QAction *write = actions_.value("Menu_DVC_WritePLC");
    // The number is kept on the action as a property and also picks the icon: 37 gives one
    // standard picture, any other number the second.
    write->setProperty("ImageIndex", s.writeImage);
    write->setIcon(style()->standardIcon(s.writeImage == 37 ? QStyle::SP_DriveFDIcon : QStyle::SP_DriveHDIcon));
}

void THlavni::showLoopTime()
{
    const TLoopStats &stats = session_.Debug().LoopStats();
    PLC_Cas->setText(stats.Text());
    // An alarm in the loop statistics turns the text red; otherwise it is gray.
    PLC_Cas->setStyleSheet(stats.Alarm() ? QStringLiteral("color: red;") : QStringLiteral("color: gray;"));
}

void THlavni::Tim_ShowRcvTimeTimer()
{
    const TLinkState &state = session_.State();
    const qint64 ms = session_.Link().MsSinceLastReceive();
    QString text;
    // Without a connection the offline text is shown. For 2500 ms since the last data, a direct
    // connection shows 2500 ms, and an indirect one shows 2.5 seconds with two decimals.
    if (!state.connected)
        text = QStringLiteral("Není spojení se zařízením (režim offline)");
    else if (state.direct)
        text = QStringLiteral("Čas od posledního příjmu dat: %1 ms").arg(ms);
    else
        text = QStringLiteral("Čas od posledního příjmu dat: %1 s").arg(platform::FormatFixed(ms / 1000.0, 2));
    StatusPanel0->setText(text);
    // Runs on timer ticks and on received messages alike, and start() begins the interval anew
    // each time. The two flags keep a message from starting the timer before FormCreate or after
    // closing has begun.
    if (started_ && !ending_)
        Tim_ShowRcvTime.start();
}

void THlavni::initApplied()
{
    setWindowTitle(ApplicationTitle() + QStringLiteral(" - ") + session_.State().projectName);
}

void THlavni::connectedChanged(bool connected)
{
    // Once the program is ending, a lost connection must not open the dialog again.
    if (!notConnected_ || ending_)
        return;
    if (connected) {
        // The connection came back by itself, so the dialog is closed with the offline result;
        // notConnectedFinished acts only on the end result, and the program goes on.
        if (notConnected_->isVisible())
            notConnected_->done(TDlg_DeviceIsNotConnected::ResultOffline);
    } else if (!notConnected_->isVisible()) {
        // Modal for the user, but the event loop goes on: a later device
        // state or the manager's close still arrives.
        notConnected_->open();
    }
}

void THlavni::notConnectedFinished(int result)
{
    // Only the end button's result closes the program; every other way out of the dialog leaves it
    // running offline.
    if (result == TDlg_DeviceIsNotConnected::ResultEnd)
        close();
}

void THlavni::bringToFront()
{
    // Raising a minimized window would not restore it, so this comes first.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    setFocus();
}

void THlavni::Menu_DVC_WritePLCExecute() { session_.WritePlc(); }

void THlavni::LogOknoClick()
{
    // The new state is derived from the panel and not from the action, whose check the click has
    // already flipped. The check is then set to match.
    const bool visible = !Log_Panel->isVisible();
    Log_Panel->setVisible(visible);
    logOkno_->setChecked(visible);
}

void THlavni::CloseTimTimer()
{
    CloseTim.stop();
    close();
}

void THlavni::FormCloseQuery()
{
    // Unregistered before anything else; a failing send no longer ends anything.
    session_.Link().SetClosing();
}

void THlavni::FormClose()
{
    // The session is closed while the listing windows still exist; then the timers stop, so that
    // no tick finds half-removed windows.
    session_.Close();
    Tim_ShowRcvTime.stop();
    DestroyMDI_Tim.stop();
    CloseTim.stop();
    FreeListingWindows();
    // The offline result is used on purpose: the end result would call close() again from within
    // the closing.
    if (notConnected_ && notConnected_->isVisible())
        notConnected_->done(TDlg_DeviceIsNotConnected::ResultOffline);
}

void THlavni::closeEvent(QCloseEvent *event)
{
    // A second close, for example from CloseTim, is accepted without repeating the work, so Ended
    // is emitted once.
    if (ending_) {
        event->accept();
        return;
    }
    // Set before the steps below, because signals that arrive during them must neither open the
    // connection dialog nor restart the receive timer.
    ending_ = true;
    FormCloseQuery();
    FormClose();
    event->accept();
    emit Ended();
}

// ---- the listing windows ------------------------------------------------------

TFrm_DbgWin *THlavni::createWindow(int slot)
{
    auto *w = new TFrm_DbgWin(slot, *this, session_.ViewLst());
    QMdiSubWindow *sub = MdiArea->addSubWindow(w);
    // QMdiArea would have the frame delete itself on closing. Here it stays until
    // DestroyMDI_TimTimer finds the window closed, so nothing is deleted inside its own close
    // event.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    static const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    sub->setWindowIcon(icon);
    sub->installEventFilter(w); // the window keeps its frame's normal bounds
    sub->resize(700, 450);
    connect(w, &TFrm_DbgWin::Activated, this, [this](TFrm_DbgWin *window) {
        // A report from a window in the background must not replace the labels of the active one
        // in the find dialog.
        if (find_ && window == ActiveListingWindow())
            find_->SetLabels(window->Shown().labels);
    });
    // The slot is filled before show(), because showing can activate the window, and
    // windowActivated finds it only through windows_.
    windows_[size_t(slot)] = w;
    sub->show();
    return w;
}

IDbgWindow *THlavni::NewWindow()
{
    // Taken before the new window is created, which may become the active one itself. The old one
    // supplies the selected module and the column widths.
    TFrm_DbgWin *active = ActiveListingWindow();
    int slot = -1;
    // Finds the lowest free slot: with 0 and 2 taken the new window gets 1. A window just closed
    // still holds its slot until the timer has deleted it, up to about 100 ms later.
    for (int s = 0; s < MaxListingWindows && slot < 0; ++s)
        if (!windows_[size_t(s)])
            slot = s;
    if (slot < 0) {
        CzMessageDlg(QStringLiteral("Další okna nejsou bohužel k dispozici.\r\nMaximální počet oken je: %1")
                         .arg(MaxListingWindows),
                     CzError, CzOk);
        return nullptr;
    }
    TFrm_DbgWin *w = createWindow(slot);
    const TFrm_ViewLst &model = session_.ViewLst();
    w->SetModules(model.ModuleNames(), model.ModuleRanges(), active ? active->SelectedModule() : QString());
    if (active)
        w->SetColumnWidths(active->ColumnWidths());
    w->ShowActAddr(model.LastShownPc());
    return w;
}

IDbgWindow *THlavni::CreateWindowInSlot(int slot)
{
    // A slot that is out of range or already taken gives null and changes nothing. Unlike
    // NewWindow, this shows no message, sets no modules and copies nothing from the active window.
    if (slot < 0 || slot >= MaxListingWindows || windows_[size_t(slot)])
        return nullptr;
    TFrm_DbgWin *w = createWindow(slot);
    w->ShowActAddr(session_.ViewLst().LastShownPc());
    return w;
}

void THlavni::FreeListingWindows()
{
    for (QPointer<TFrm_DbgWin> &w : windows_) {
        if (!w)
            continue;
        // The frame is fetched first, since the window cannot be asked for its parent once it is
        // deleted. The window goes before the frame, which would otherwise delete it as its child
        // and leave the pointer used here dangling.
        QWidget *sub = w->parentWidget();
        delete w.data();
        delete sub;
        w = nullptr;
    }
}

void THlavni::DestroyMDI_TimTimer()
{
    for (QPointer<TFrm_DbgWin> &w : windows_) {
        // Only windows marked as closed are removed; their slots become free for NewWindow.
        if (!w || !w->Closed())
            continue;
        QWidget *sub = w->parentWidget();
        delete w.data();
        delete sub;
        w = nullptr;
    }
}

TFrm_DbgWin *THlavni::ListingWindow(int slot) const
{
    return slot >= 0 && slot < MaxListingWindows ? windows_[size_t(slot)].data() : nullptr;
}

QList<TFrm_DbgWin *> THlavni::ListingWindows() const
{
    // Lists the windows in slot order and leaves out those closed but not yet deleted, so callers
    // never get a window that is about to go.
    QList<TFrm_DbgWin *> out;
    for (const QPointer<TFrm_DbgWin> &w : windows_)
        if (w && !w->Closed())
            out.append(w.data());
    return out;
}

QList<IDbgWindow *> THlavni::Windows() const
{
    QList<IDbgWindow *> out;
    for (TFrm_DbgWin *w : ListingWindows())
        out.append(w);
    return out;
}

TFrm_DbgWin *THlavni::ActiveListingWindow() const
{
    // currentSubWindow still names a window while the focus is elsewhere, for instance in the
    // watch or find window, so commands given from there have a target.
    QMdiSubWindow *current = MdiArea->currentSubWindow();
    for (TFrm_DbgWin *w : ListingWindows())
        if (current && w->parentWidget() == current)
            return w;
    return nullptr;
}

IDbgWindow *THlavni::ActiveWindow() const { return ActiveListingWindow(); }

void THlavni::BringToFront(IDbgWindow *window)
{
    // The pointer is only compared with the windows that exist; one that is no longer among them
    // is ignored and never followed.
    for (TFrm_DbgWin *w : ListingWindows())
        if (w == window)
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
                MdiArea->setActiveSubWindow(sub);
}

void THlavni::windowActivated()
{
    TFrm_DbgWin *w = ActiveListingWindow();
    // The MDI area also sends this signal when no window is active any more, and then the find
    // dialog keeps its labels.
    if (!w)
        return;
    if (find_)
        find_->SetLabels(w->Shown().labels);
    // Gives the keyboard to the code list, so that its keys work right after switching windows.
    w->CodeView->setFocus();
}

void THlavni::RepaintListingWindows()
{
    for (TFrm_DbgWin *w : ListingWindows())
        w->RepaintCode();
}

void THlavni::showBreakpoints()
{
    if (breakpoints_)
        breakpoints_->ShowList(session_.Debug().Breakpoints());
}

TDlg_Find *THlavni::FindDialog() const { return find_; }

TFrm_Watch *THlavni::WatchWindow() const { return watch_; }

TFrm_Stack *THlavni::StackWindow() const { return stack_; }

TDlg_TestPage *THlavni::TestPage() const { return testPage_; }

QWidget *THlavni::toolWindowOf(const QString &section) const
{
    // Only these two sections belong to tool windows here; another name, or a window not yet
    // handed in, gives null, and the callers then skip it.
    if (section == QLatin1String("WatchWin"))
        return watch_;
    if (section == QLatin1String("StackWin"))
        return stack_;
    return nullptr;
}

std::optional<std::pair<bool, TWindowBounds>> THlavni::ToolWindow(const QString &section) const
{
    QWidget *w = toolWindowOf(section);
    if (!w)
        return std::nullopt;
    const QRect g = w->geometry();
    // The bounds are filled with the height before the width, the reverse of setGeometry's order
    // in RestoreToolWindow.
    return std::pair{w->isVisible(), TWindowBounds{g.left(), g.top(), g.height(), g.width()}};
}

void THlavni::RestoreToolWindow(const QString &section, bool visible, const TWindowBounds &bounds)
{
    QWidget *w = toolWindowOf(section);
    if (!w)
        return;
    // A stored size of zero or less is raised to one pixel. The place is set before the window is
    // shown, so it does not appear somewhere else first, and its VisibilityChanged signal then
    // sets the menu's check.
    w->setGeometry(bounds.left, bounds.top, std::max(bounds.width, 1), std::max(bounds.height, 1));
    w->setVisible(visible);
}

void THlavni::RestoreWatchLists(const QStringList &lists, const QString &selected)
{
    // The model is restored even without a watch window; if there is one, it reads the lists again
    // afterwards.
    session_.Watch().RestoreLists(lists, selected);
    if (watch_)
        watch_->ShowList();
}

void THlavni::ShowWatchListAgain()
{
    // The model reloads first, because ShowList only displays what the model holds.
    session_.Watch().ReloadList();
    if (watch_)
        watch_->ShowList();
}

TFrm_Breakpoints *THlavni::BreakpointsWindow() const { return breakpoints_; }

bool THlavni::RealValuesShown() const { return actions_.value("Menu_Zobrazit_RealValues")->isChecked(); }

bool THlavni::ValueHintsShown() const { return actions_.value("Menu_Zobrazit_ValuesHint")->isChecked(); }

void THlavni::SetBusy(bool busy)
{
    if (busy) {
        // Calls may be nested: of two true and two false calls, the first sets the wait cursor and
        // the last restores it. Qt stacks override cursors, so each set needs exactly one restore.
        // A surplus false is ignored and cannot make the count negative.
        if (busy_++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busy_ > 0 && --busy_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

// Asks whether the panel would be visible if this window were, so the answer is right even while
// the main window is hidden.
bool THlavni::LogPanelVisible() const { return Log_Panel->isVisibleTo(this); }

int THlavni::LogPanelHeight() const { return Log_Panel->height(); }

void THlavni::SetLogPanel(bool visible, int height)
{
    Log_Panel->setVisible(visible);
    logOkno_->setChecked(visible);
    const QList<int> sizes = LOG_Splitter->sizes();
    // The height is applied only to a visible panel and only when positive; otherwise the present
    // division stays.
    if (visible && sizes.size() == 2 && height > 0) {
        const int total = sizes[0] + sizes[1];
        // The total is kept and only divided anew: 600 and 97 with a height of 150 become 547 and
        // 150. If the height exceeds the total, the MDI area's share stops at 0.
        LOG_Splitter->setSizes({std::max(total - height, 0), height});
    }
}

QSize THlavni::ScreenSize() const
{
    const QScreen *s = screen();
    // With no screen known the size is an empty QSize, which the caller has to expect.
    return s ? s->geometry().size() : QSize();
}

// Returns at once; the actual close follows from the event loop when CloseTim fires.
void THlavni::EndProgram() { CloseTim.start(); }

} // namespace norvik
