/*
 * Builds the main window in code, connects it to the session and carries it from construction
 * through a delayed second start phase to the end of the process. FormCreate hands the window's
 * log panes and view interfaces to the session and runs the numbered start steps;
 * TimerAfterStartTimer later restores the pane layout and starts the regular timer. User choices
 * about the panes are written to the session's settings at once, and the next start reads them
 * back. Closing runs through closeEvent into FormCloseQuery, which may refuse. The session
 * outlives the window, so the destructor detaches panes and views before the members go.
 */
#include "manager/ui/mainwindow/Hlavni.h"

#include "manager/core/session/ZamborSession.h"
#include "manager/core/startup/ProcessEnd.h"
#include "manager/core/startup/StartupRegistry.h"
#include "manager/ui/mainwindow/HlavniTree.h"
#include "manager/ui/startup/SplashScreen.h"
#include "manager/ui/startup/WaitDialogForm.h"
#include "shared/widgets/Led.h"
#include "manager/ui/widgets/LogPaneEdit.h"
#include "outside/editors/Vonta3Editors.h"
#include "outside/editors/Zalbeck.h"
#include "outside/prjmanager/PrjManager.h"
#include "platform/messages/WindowMessages.h"
#include "platform/text/Cp1250.h"
#include "shared/debug/Debug.h"
#include "shared/dialogs/FileDialogs.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/singleinstance/SingleInstance.h"
#include "shared/util/VersionInfoValue.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSaveFile>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <cstdio>
#include <cstring>

namespace zambor {

namespace {

// Settings section used by the reads and writes below, so that a value stored by a splitter or a
// show command is found again at the next start.
const QString kGeneral = QStringLiteral("General");
// Passed unchanged to the VersionInfoValue calls here, so the program's own version and those of
// the watched components are looked up in the same way.
const QString kLang = QStringLiteral("040504E2");
// Pixel sizes used twice: for the first layout in buildPanes and as the fallback for missing
// settings in TimerAfterStartTimer. Sharing them keeps the panes from jumping when nothing is
// stored yet.
constexpr int kDefaultPanelWidth = 185;
constexpr int kDefaultLogHeight = 154;

// Exactly the text 1 switches the echo on; an unset variable or a value such as "true" leaves it
// off. The parameter receiver asks again for each text, while the application pane gets the answer
// once, in FormCreate.
bool echoEnabled()
{
    return qEnvironmentVariable("KAVOR_LOG_ECHO") == QLatin1String("1");
}

} // namespace

// The hidden parameter memo as the single-instance guard's receiving control.
class TParamsReceiver : public ISingleInstanceReceiver {
public:
    // Keeps a plain pointer to the window. The window owns this receiver and unregisters it from
    // the guard in its destructor, so the guard holds no pointer to a dead window.
    explicit TParamsReceiver(THlavni *w) : w_(w) {}
    void clear() override { w_->OI_MemoForParams->clear(); }
    void setText(const QString &text) override
    {
        // The echo is written and flushed before the memo is filled, because setPlainText emits
        // textChanged and so runs OI_MemoForParamsChange. The echoed line therefore comes before
        // anything that handler prints.
        if (echoEnabled()) {
            std::fputs(("OI_MemoForParams: " + text + '\n').toUtf8().constData(), stderr);
            std::fflush(stderr);
        }
        w_->OI_MemoForParams->setPlainText(text);
    }
    void activate() override
    {
        // The second instance ends at once, so the first one comes forward itself.
        if (w_->isMinimized())
            w_->showNormal();
        // raise changes the stacking order and activateWindow asks for the keyboard focus; neither
        // does the other's work, so both are called.
        w_->raise();
        w_->activateWindow();
    }

private:
    THlavni *w_;
};

// The order of the build steps is fixed. Menus and tool bar fetch commands by name, so
// buildActions comes before them; the tool bar takes the two history menus that buildMenus
// creates; FormCreate uses the log panes and the lamp of the status strip, so it comes last.
THlavni::THlavni(ZamborSession &session, const TStartContext &context, QWidget *parent)
    : QMainWindow(parent), session_(session), context_(context)
{
    setObjectName(QStringLiteral("Hlavni"));
    resize(1024, 740);
    buildTimers();
    buildActions();
    buildPanes();
    buildMenus();
    buildToolBar();
    buildStatusBar();
    tree_ = std::make_unique<THlavniTree>(*this, session_);
    buildGroupCommands();
    FormCreate();
}

THlavni::~THlavni()
{
    // The override cursor belongs to the application, not to this window. If the window dies
    // before TimerAfterStartTimer has run, the hourglass set in FormCreate would otherwise stay.
    SetHourglass(false);
    if (outsideInitialised_)
        FreeOutsideLibraries();
    // The guard holds a raw pointer to receiver_, which is destroyed together with the window's
    // members, so the guard has to drop it first.
    if (context_.guard)
        context_.guard->RegisterReceiver(nullptr);
    // The core outlives the window: nothing of it may call back into it.
    for (TTaskWindowHost *host : {&session_.Devices().Vonta3().WindowHost(), &session_.Devices().Qox01().WindowHost(),
                                  &session_.Devices().Mobr3().WindowHost()})
        host->SetParent(nullptr);
    session_.SetDeviceView(nullptr);
    session_.SetChannelIndicator(nullptr);
    session_.SetDebuggerPlcView(nullptr);
    // The stored function captured this window, so it is replaced by an empty one.
    session_.SetStatusUpdate({});
    session_.AttachLogPanes(nullptr, nullptr);
    // The QObject destructor would also cut these connections, but only after the members of
    // THlavni are gone. A ProjectGroupChanged signal in between would reach a half-destroyed
    // window.
    disconnect(&session_, nullptr, this, nullptr);
}

TLog *THlavni::Log() const
{
    return &session_.Log();
}

TIniFile &THlavni::Settings()
{
    return session_.Settings();
}

void THlavni::info(const QString &text)
{
    session_.Log().AddMessage(text, TLog::Info);
}

void THlavni::error(const QString &text)
{
    session_.Log().AddMessage(text, TLog::Error);
}

// ---- Construction of the window --------------------------------------------

void THlavni::buildTimers()
{
    // The window is the timer's parent and deletes it. Creating and starting are separate here:
    // the interval in milliseconds is fixed now, while Start is called where the timer is first
    // needed.
    auto make = [this](const char *name, int interval) {
        auto *t = new TTimer(interval, this);
        t->setObjectName(QString::fromLatin1(name));
        return t;
    };
    TimerAfterStart = make("TimerAfterStart", 100);
    OI_Timer = make("OI_Timer", 200);
    OI_Memo_ChangeTim = make("OI_Memo_ChangeTim", 1);
    SndOutTim_4Visual = make("SndOutTim_4Visual", 10);
    RefreshFilesVersions = make("RefreshFilesVersions", 5000);
    connect(TimerAfterStart, &TTimer::Timeout, this, &THlavni::TimerAfterStartTimer);
    connect(OI_Timer, &TTimer::Timeout, this, &THlavni::OI_TimerTimer);
    connect(OI_Memo_ChangeTim, &TTimer::Timeout, this, &THlavni::OI_Memo_ChangeTimTimer);
    connect(SndOutTim_4Visual, &TTimer::Timeout, this, &THlavni::SndOutTim_4VisualTimer);
    // The one timer started during construction. OI_Timer waits until the end of
    // TimerAfterStartTimer, when the panes and history menus are ready.
    RefreshFilesVersions->Start();
}

// Creates a command and files it in actions_ under its object name, which is also the key for
// Action(). Renaming a command therefore means changing its lookups in the menus, the tool bar and
// the show methods. A second command with the same name would replace the first in the map, while
// both stayed attached to the window with their shortcuts.
QAction *THlavni::makeAction(const QString &name, const QString &text, const QList<QKeySequence> &keys, bool enabled)
{
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    a->setToolTip(text);
    a->setStatusTip(text);
    if (!keys.isEmpty())
        a->setShortcuts(keys);
    a->setEnabled(enabled);
    addAction(a); // shortcuts work also for actions in no menu
    actions_.insert(name, a);
    return a;
}

// An unknown name gives nullptr. The callers in this class use the result without testing it, so
// the name must be spelled exactly as in buildActions.
QAction *THlavni::Action(const QString &objectName) const
{
    return actions_.value(objectName);
}

void THlavni::buildActions()
{
    QStyle *st = style();
    // File commands: their handlers come with the project group.
    QAction *novy = makeAction("Menu_Soubor_NovyProjekt", "Nový projekt", {}, true);
    novy->setIcon(st->standardIcon(QStyle::SP_FileIcon));
    connect(novy, &QAction::triggered, this, [this] { Menu_Soubor_NovyProjektExecute(); });
    makeAction("Menu_Soubor_OtevritProjekt", "Otevřít projekt", {QKeySequence("Ctrl+O")})
        ->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
    makeAction("Menu_Soubor_ImportProjektuZVonta3", "Importovat projekt z programu \"Vonta3\"");
    makeAction("Menu_Soubor_ImportProjektuZMobrView", "Importovat projekt z programu \"MobrView\"");
    makeAction("Menu_Soubor_PridatNovyProjekt", "Přidat nový projekt do skupiny projektů")
        ->setIcon(st->standardIcon(QStyle::SP_FileDialogNewFolder));
    makeAction("Menu_Soubor_PridatProjekt", "Přidat existující projekt do skupiny projektů")
        ->setIcon(st->standardIcon(QStyle::SP_ArrowRight));
    makeAction("Menu_Soubor_OdebratProjekt", "Odebrat aktuální projekt ze skupiny projektů")
        ->setIcon(st->standardIcon(QStyle::SP_TrashIcon));
    makeAction("Menu_Soubor_NovaSkupinaProjektu", "Nová skupina projektů")
        ->setIcon(st->standardIcon(QStyle::SP_FileDialogListView));
    makeAction("Menu_Soubor_OtevritSkupinuProjektu", "Otevřít skupinu projektů")
        ->setIcon(st->standardIcon(QStyle::SP_DirOpenIcon));
    makeAction("Menu_Soubor_UlozitSkupinuProjektu", "Uložit skupinu projektů")
        ->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    makeAction("Menu_Soubor_UlozitSkupinuProjektuJako", "Uložit skupinu projektů jako ...");
    QAction *konec = makeAction("Konec1", "Konec", {}, true);
    // The text is set again only now, because makeAction has already copied the plain word into
    // tool tip and status tip, where the ampersand of the menu mnemonic does not belong.
    konec->setText(QStringLiteral("&Konec"));
    connect(konec, &QAction::triggered, this, &THlavni::Konec1Click);
    makeAction("RenameCurrNode", "RenameCurrNode", {QKeySequence(Qt::Key_F2)});

    QAction *showGroup = makeAction("Menu_Zobrazit_SeznamProjektu", "Seznam projektů", {QKeySequence("Ctrl+P")}, true);
    showGroup->setCheckable(true);
    showGroup->setChecked(true);
    // triggered is emitted for a user's choice but not for setChecked. SetProjectGroupVisible can
    // therefore set the check mark itself without calling this lambda again.
    connect(showGroup, &QAction::triggered, this, [this](bool on) { SetProjectGroupVisible(on); });
    QAction *showLog = makeAction("Menu_Zobrazit_LOG", "LOG okno", {QKeySequence("Ctrl+L")}, true);
    showLog->setCheckable(true);
    showLog->setChecked(true);
    connect(showLog, &QAction::triggered, this, [this](bool on) { SetLogVisible(on); });
    // Both keys run the command; the first in the list, Ctrl+Q, is the primary one that a menu
    // shows beside the text.
    makeAction("Menu_Zobrazit_StavZarizeni", "Stav zařízení", {QKeySequence("Ctrl+Q"), QKeySequence(Qt::Key_F5)})
        ->setIcon(st->standardIcon(QStyle::SP_ComputerIcon));
    makeAction("Menu_Zobrazit_TestovaniHW", "Testování HW", {QKeySequence("Ctrl+H")});
    makeAction("Menu_Zobrazit_PrepnoutVyber", "Přepnout výběr mezi projektem a zařízením", {QKeySequence("Ctrl+W")});

    QAction *komunikace = makeAction("Menu_Nastaveni_Komunikace", "Komunikace", {QKeySequence(Qt::Key_F3)}, true);
    komunikace->setIcon(st->standardIcon(QStyle::SP_DriveNetIcon));
    connect(komunikace, &QAction::triggered, this, &THlavni::Menu_Nastaveni_KomunikaceExecute);
    QAction *pripojit = makeAction("Menu_Nastaveni_PripojitOdpojit", "Připojit / odpojit komunikační port",
                                   {QKeySequence(Qt::Key_F4)}, true);
    connect(pripojit, &QAction::triggered, this, &THlavni::Menu_Nastaveni_ConnectDisconnectCommExecute);
    // The command still exists under its name and buildMenus adds it like the others, but a hidden
    // action shows no entry.
    makeAction("Menu_Nastaveni_Obecne", "Obecné")->setVisible(false);

    makeAction("Menu_PrjManager_ZobrazitObjekt", "Zobrazit objekt v databázi ...")
        ->setIcon(st->standardIcon(QStyle::SP_FileDialogContentsView));
    makeAction("Menu_PrjManager_Zaregistrovat", "Zaregistrovat projekt do databáze");
    makeAction("Menu_PrjManager_SeznamObjektu", "Zobrazit seznam objektů ...")
        ->setIcon(st->standardIcon(QStyle::SP_FileDialogDetailedView));

    makeAction("Menu_Nastroje_VerzeNaInternetu", "Aktualizace z Internetu", {QKeySequence("Ctrl+Alt+A")})
        ->setIcon(st->standardIcon(QStyle::SP_BrowserReload));
    makeAction("Menu_Nastroje_HlaseniChyby", "Hlášení chyby / připomínky",
               {QKeySequence("Ctrl+R"), QKeySequence("Alt+R")})
        ->setIcon(st->standardIcon(QStyle::SP_MessageBoxWarning));

    makeAction("Menu_Napoveda_Obsah", "Obsah nápovědy");
    makeAction("Menu_Napoveda_KlavesoveZkratky", "Seznam klávesových zkratek");
    QAction *whatsThis = makeAction("Menu_Napoveda_CoToJe", "Co to je ?", {}, true);
    whatsThis->setIcon(st->standardIcon(QStyle::SP_TitleBarContextHelpButton));
    // In this mode the next click on a widget shows its help text instead of operating it.
    // FormCreate gives the tool buttons their texts for this purpose.
    connect(whatsThis, &QAction::triggered, this, [] { QWhatsThis::enterWhatsThisMode(); });
    makeAction("Menu_Napoveda_WWW", "WWW stránky programu Zambor");
    makeAction("Menu_Napoveda_ZmenyANovinky", "Seznam novinek a oprav v programu");
    makeAction("Menu_Napoveda_Vonta3_HistJadra", "Popis změn verzí jádra");
    makeAction("Menu_Napoveda_Vonta3_Site", "Modely konfiguračních sítí se stanicí VONTA03");
    makeAction("Menu_Napoveda_OProgramu", "O programu ...");
    // This command and the next one are placed neither by buildMenus nor by buildToolBar; their
    // keys work because makeAction adds them to the window itself.
    makeAction("ConvertKrnl2Abs", "ConvertKrnl2Abs", {QKeySequence("Ctrl+Alt+C")});
    makeAction("CustomWriteRead", "CustomWriteRead", {QKeySequence("Ctrl+Alt+W")});
}

// Menus and tool bar share the same QAction objects, so enabling, checking or renaming a command
// shows in both places at once. The entry for saving the group is the exception, since it is an
// action of its own.
void THlavni::buildMenus()
{
    QMenuBar *bar = menuBar();
    QMenu *soubor = bar->addMenu(QStringLiteral("&Soubor"));
    soubor->addAction(Action("Menu_Soubor_NovyProjekt"));
    soubor->addAction(Action("Menu_Soubor_OtevritProjekt"));
    QMenu *import = soubor->addMenu(QStringLiteral("Import projektu"));
    import->addAction(Action("Menu_Soubor_ImportProjektuZVonta3"));
    import->addAction(Action("Menu_Soubor_ImportProjektuZMobrView"));
    soubor->addSeparator();
    soubor->addAction(Action("Menu_Soubor_PridatNovyProjekt"));
    soubor->addAction(Action("Menu_Soubor_PridatProjekt"));
    soubor->addAction(Action("Menu_Soubor_OdebratProjekt"));
    soubor->addSeparator();
    soubor->addAction(Action("Menu_Soubor_NovaSkupinaProjektu"));
    soubor->addAction(Action("Menu_Soubor_OtevritSkupinuProjektu"));
    // The save command's entry is hidden; the command itself stays on the
    // tool bar (a hidden action could not be enabled there).
    QAction *save = Action("Menu_Soubor_UlozitSkupinuProjektu");
    // A separate action, so that hiding it leaves the real command visible elsewhere. It copies
    // the text once; a later change of the command's text would not reach it.
    QAction *saveEntry = soubor->addAction(save->text());
    saveEntry->setObjectName(QStringLiteral("Menu_Soubor_UlozitSkupinuProjektu_Entry"));
    saveEntry->setVisible(false);
    // The entry has no handler of its own and passes the click on, so whatever is connected to the
    // real command runs.
    connect(saveEntry, &QAction::triggered, save, &QAction::trigger);
    soubor->addAction(Action("Menu_Soubor_UlozitSkupinuProjektuJako"));
    soubor->addSeparator();
    soubor->addAction(Action("Konec1"));

    QMenu *zobrazit = bar->addMenu(QStringLiteral("&Zobrazit"));
    for (const char *n : {"Menu_Zobrazit_SeznamProjektu", "Menu_Zobrazit_LOG", "Menu_Zobrazit_StavZarizeni",
                          "Menu_Zobrazit_TestovaniHW", "Menu_Zobrazit_PrepnoutVyber"})
        zobrazit->addAction(Action(n));

    QMenu *nastaveni = bar->addMenu(QStringLiteral("&Nastavení"));
    for (const char *n : {"Menu_Nastaveni_Komunikace", "Menu_Nastaveni_PripojitOdpojit", "Menu_Nastaveni_Obecne"})
        nastaveni->addAction(Action(n));

    QMenu *manazer = bar->addMenu(QStringLiteral("&Manažer projektů"));
    for (const char *n : {"Menu_PrjManager_ZobrazitObjekt", "Menu_PrjManager_Zaregistrovat", "Menu_PrjManager_SeznamObjektu"})
        manazer->addAction(Action(n));

    QMenu *nastroje = bar->addMenu(QStringLiteral("Nás&troje"));
    nastroje->addAction(Action("Menu_Nastroje_VerzeNaInternetu"));
    nastroje->addAction(Action("Menu_Nastroje_HlaseniChyby"));

    QMenu *napoveda = bar->addMenu(QStringLiteral("Ná&pověda"));
    for (const char *n : {"Menu_Napoveda_Obsah", "Menu_Napoveda_KlavesoveZkratky", "Menu_Napoveda_CoToJe",
                          "Menu_Napoveda_WWW", "Menu_Napoveda_ZmenyANovinky"})
        napoveda->addAction(Action(n));
    QMenu *info = napoveda->addMenu(QStringLiteral("Informace o zařízení ..."));
    QMenu *vonta = info->addMenu(QStringLiteral("Vonta 03"));
    vonta->addAction(Action("Menu_Napoveda_Vonta3_HistJadra"));
    vonta->addAction(Action("Menu_Napoveda_Vonta3_Site"));
    for (const char *family : {"Mobr 03", "QOX01"}) {
        QMenu *m = info->addMenu(QString::fromUtf8(family));
        // A disabled line keeps the submenu from being empty, so it still opens and tells the user
        // that nothing is available.
        m->addAction(QStringLiteral("Není k dispozici"))->setEnabled(false);
    }
    napoveda->addAction(Action("Menu_Napoveda_OProgramu"));

    // The two history menus hang in no menu bar. The window owns them, buildToolBar attaches them
    // to the arrows of the open buttons, and TimerAfterStartTimer passes them to LoadRecentMenu;
    // until then they show one disabled line.
    RecentProjects = new QMenu(QStringLiteral("RecentProjects"), this);
    RecentProjects->setObjectName(QStringLiteral("RecentProjects"));
    RecentProjectGroups = new QMenu(QStringLiteral("RecentProjectGroups"), this);
    RecentProjectGroups->setObjectName(QStringLiteral("RecentProjectGroups"));
    for (QMenu *m : {RecentProjects, RecentProjectGroups})
        m->addAction(QStringLiteral("Žádná historie"))->setEnabled(false);
}

void THlavni::buildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("Nástroje"));
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(20, 20));
    auto add = [this](const char *name) { toolBar_->addAction(Action(QString::fromLatin1(name))); };
    auto addWithMenu = [this](const char *name, QMenu *menu) {
        toolBar_->addAction(Action(QString::fromLatin1(name)));
        // The tool bar creates the button itself when the action is added, so the button can be
        // fetched only after addAction. The cast covers the case that the widget is of another
        // kind.
        if (auto *b = qobject_cast<QToolButton *>(toolBar_->widgetForAction(Action(QString::fromLatin1(name))))) {
            b->setMenu(menu);
            // Splits the button: a click on its face runs the command, a click on the arrow opens
            // the history.
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
    };
    add("Menu_Soubor_NovyProjekt");
    addWithMenu("Menu_Soubor_OtevritProjekt", RecentProjects);
    toolBar_->addSeparator();
    add("Menu_Soubor_PridatNovyProjekt");
    add("Menu_Soubor_PridatProjekt");
    add("Menu_Soubor_OdebratProjekt");
    toolBar_->addSeparator();
    add("Menu_Soubor_NovaSkupinaProjektu");
    addWithMenu("Menu_Soubor_OtevritSkupinuProjektu", RecentProjectGroups);
    // The save button stays on the bar although its menu entry is hidden.
    QAction *save = Action("Menu_Soubor_UlozitSkupinuProjektu");
    auto *saveButton = new QToolButton(toolBar_);
    // The default action gives the button its icon, enabled state and click. The bar holds only a
    // wrapper around the button, so the button's visibility does not follow that of the command.
    saveButton->setDefaultAction(save);
    saveButton->setObjectName(QStringLiteral("ToolButton_UlozitSkupinu"));
    toolBar_->addWidget(saveButton);
    toolBar_->addSeparator();
    add("Menu_Zobrazit_StavZarizeni");
    toolBar_->addSeparator();
    add("Menu_Nastaveni_Komunikace");
    toolBar_->addSeparator();
    add("Menu_Nastroje_VerzeNaInternetu");
    add("Menu_Nastroje_HlaseniChyby");
    toolBar_->addSeparator();
    add("Menu_PrjManager_SeznamObjektu");
    add("Menu_PrjManager_ZobrazitObjekt");
    toolBar_->addSeparator();
    add("Menu_Napoveda_CoToJe");
}

QWidget *THlavni::buildLogPage(QTextEdit *edit, bool trace)
{
    // Page and text field have no parent at this point. The layout makes the text field a child of
    // the page, and addTab in buildPanes gives the page to the tab widget, which then deletes
    // both.
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(1);
    // Appends a button to the column and returns it for connecting, so the order of the calls is
    // the order on screen from top to bottom. The helper may capture by reference because it runs
    // only inside this method; the click handlers outlive the method and so capture trace by
    // value.
    auto button = [&](const QString &hint, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(page);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        buttons->addWidget(b);
        return b;
    };
    connect(button(QStringLiteral("Zavřít LOG okno"), QStyle::SP_TitleBarCloseButton), &QToolButton::clicked, this,
            [this] { SetLogVisible(false); });
    connect(button(QStringLiteral("Vymazat obsah LOG okna"), QStyle::SP_DialogResetButton), &QToolButton::clicked,
            this, [this, trace] { trace ? session_.Log().ClearComm() : session_.Log().ClearMessages(); });
    connect(button(QStringLiteral("Uložit obsah LOG okna"), QStyle::SP_DialogSaveButton), &QToolButton::clicked, this,
            [this, trace] { SaveLogPane(trace); });
    // The communication page gets a run and a pause button of which one is visible at a time,
    // starting with run. The swap happens in the click handlers, so switching the trace through
    // the log directly leaves the buttons as they are.
    if (trace) {
        Butt_LogCOM_Run = button(QStringLiteral("Spustit výpis komunikace"), QStyle::SP_MediaPlay);
        Butt_LogCOM_Run->setObjectName(QStringLiteral("Butt_LogCOM_Run"));
        Butt_LogCOM_Pause = button(QStringLiteral("Pozastavit výpis komunikace"), QStyle::SP_MediaPause);
        Butt_LogCOM_Pause->setObjectName(QStringLiteral("Butt_LogCOM_Pause"));
        Butt_LogCOM_Pause->hide();
        connect(Butt_LogCOM_Run, &QToolButton::clicked, this, [this] {
            session_.Log().CommOn();
            Butt_LogCOM_Run->hide();
            Butt_LogCOM_Pause->show();
        });
        connect(Butt_LogCOM_Pause, &QToolButton::clicked, this, [this] {
            session_.Log().CommOff();
            Butt_LogCOM_Pause->hide();
            Butt_LogCOM_Run->show();
        });
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(edit, 1);
    return page;
}

void THlavni::buildPanes()
{
    mainSplitter_ = new QSplitter(Qt::Horizontal, this);
    mainSplitter_->setObjectName(QStringLiteral("ProjectGroup_Splitter"));
    // A drag cannot shrink a pane to nothing. A pane thus disappears only through
    // SetProjectGroupVisible or SetLogVisible, which also keep the check mark and the stored
    // setting right.
    mainSplitter_->setChildrenCollapsible(false);

    ProjectGroup_Panel = new QWidget(mainSplitter_);
    ProjectGroup_Panel->setObjectName(QStringLiteral("ProjectGroup_Panel"));
    auto *panelLayout = new QVBoxLayout(ProjectGroup_Panel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Seznam projektů"), ProjectGroup_Panel);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    titleRow->addWidget(title, 1);
    auto panelButton = [&](const char *name, const QString &hint, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(ProjectGroup_Panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        titleRow->addWidget(b);
        return b;
    };
    panelButton("SpeedButton8", QStringLiteral("Zabalit stromeček projektů"), QStyle::SP_ArrowUp);
    panelButton("SpeedButton9", QStringLiteral("Rozbalit stromeček projektů"), QStyle::SP_ArrowDown);
    connect(panelButton("SpeedButton3", QStringLiteral("Zavřít okno se seznamem projektů"), QStyle::SP_TitleBarCloseButton),
            &QToolButton::clicked, this, [this] { SetProjectGroupVisible(false); });
    panelLayout->addLayout(titleRow);
    ProjectGroup_TreeView = new QTreeView(ProjectGroup_Panel);
    ProjectGroup_TreeView->setObjectName(QStringLiteral("ProjectGroup_TreeView"));
    ProjectGroup_TreeView->header()->hide();
    // The model stays the session's property; setModel does not take ownership, so closing the
    // window leaves the tree data alone.
    ProjectGroup_TreeView->setModel(&session_.ProjectTree());
    // By default the view would open an editor on a double click or on F2, and F2 is the key of
    // RenameCurrNode. With no triggers, editing starts only when code asks for it.
    ProjectGroup_TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    panelLayout->addWidget(ProjectGroup_TreeView, 1);

    rightSplitter_ = new QSplitter(Qt::Vertical, mainSplitter_);
    rightSplitter_->setObjectName(QStringLiteral("LOG_Splitter"));
    rightSplitter_->setChildrenCollapsible(false);
    MdiArea = new QMdiArea(rightSplitter_);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setBackground(QColor(0x80, 0x80, 0x80));

    LOG_PageControl = new QTabWidget(rightSplitter_);
    LOG_PageControl->setObjectName(QStringLiteral("LOG_PageControl"));
    LOG_PageControl->setTabPosition(QTabWidget::South);
    LOGMemoApp = new QTextEdit;
    LOGMemoApp->setObjectName(QStringLiteral("LOGMemoApp"));
    LOGMemoCOM = new QTextEdit;
    LOGMemoCOM->setObjectName(QStringLiteral("LOGMemoCOM"));
    LOG_PageControl->addTab(buildLogPage(LOGMemoApp, false), QStringLiteral("Aplikace"));
    LOG_PageControl->addTab(buildLogPage(LOGMemoCOM, true), QStringLiteral("Komunikace"));

    // Index 1 is the right-hand side here and index 0 in the next line is the MDI area. They take
    // up the change when the window is resized, so the project panel keeps its width and the log
    // its height.
    mainSplitter_->setStretchFactor(1, 1);
    rightSplitter_->setStretchFactor(0, 1);
    // The splitters have no layout yet, so the sizes come from the window, which the constructor
    // set to 1024 x 740: 185 and 839 pixels across, 586 and 154 down.
    mainSplitter_->setSizes({kDefaultPanelWidth, width() - kDefaultPanelWidth});
    rightSplitter_->setSizes({height() - kDefaultLogHeight, kDefaultLogHeight});
    // splitterMoved comes from moving the handle, not from setSizes. Restoring the layout at the
    // start therefore does not overwrite the stored width.
    connect(mainSplitter_, &QSplitter::splitterMoved, this, [this] {
        session_.Settings().WriteInteger(kGeneral, QStringLiteral("ProjectGroupPanelWidth"), ProjectGroup_Panel->width());
    });
    connect(rightSplitter_, &QSplitter::splitterMoved, this, [this] {
        // The key must be spelled as in TimerAfterStartTimer. Correcting it in one place alone
        // would make the stored height disappear for the user.
        session_.Settings().WriteInteger(kGeneral, QStringLiteral("LOGPanelHeigth"), LOG_PageControl->height());
    });
    setCentralWidget(mainSplitter_);

    OI_MemoForParams = new QPlainTextEdit(this);
    OI_MemoForParams->setObjectName(QStringLiteral("OI_MemoForParams"));
    OI_MemoForParams->hide();
    // Turns text placed by the single-instance receiver into a call of the window. clear() can
    // emit the signal too, so the handler may also run with an empty memo.
    connect(OI_MemoForParams, &QPlainTextEdit::textChanged, this, &THlavni::OI_MemoForParamsChange);
}

void THlavni::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setSizeGripEnabled(true);
    // Everything sits in one permanent strip: the hints of menus and tool
    // buttons never cover the panels or shift the time-out display.
    auto *strip = new QWidget(bar);
    strip->setObjectName(QStringLiteral("StatusStrip"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // StatusPanels receives the labels from left to right, so an index is a position: 0 is the 125
    // pixel panel, 1 the one of 350. The fixed widths keep the strip still when a text changes its
    // length.
    for (int w : {125, 350, 100, 90}) {
        auto *l = new QLabel(strip);
        l->setFixedWidth(w);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        row->addWidget(l);
        StatusPanels << l;
    }
    // The stretch takes the spare width, which keeps the following controls at the right edge.
    row->addStretch(1);
    PeriodQuery_CB = new QCheckBox(QStringLiteral("PeriodQuery"), strip);
    PeriodQuery_CB->setObjectName(QStringLiteral("PeriodQuery_CB"));
    // The box starts checked and FormCreate hides it unless a setting shows it. PeriodQuerySwitch
    // reads the check state and not the visibility, so a hidden box still answers yes.
    PeriodQuery_CB->setChecked(true);
    SndTimeOut_LAB = new QLabel(QStringLiteral("Timeout pro odpověď:"), strip);
    SndTimeOut_LAB->setObjectName(QStringLiteral("SndTimeOut_LAB"));
    SndTimeOut_LAB->setStyleSheet(QStringLiteral("color: grey;"));
    auto *bars = new QWidget(strip);
    auto *barsLayout = new QVBoxLayout(bars);
    barsLayout->setContentsMargins(0, 0, 0, 0);
    barsLayout->setSpacing(1);
    SndTimeOut_Progess = new QProgressBar(bars);
    SndTimeOutTotal_Progess = new QProgressBar(bars);
    SndTimeOut_Progess->setObjectName(QStringLiteral("SndTimeOut_Progess"));
    SndTimeOutTotal_Progess->setObjectName(QStringLiteral("SndTimeOutTotal_Progess"));
    SndTimeOut_Progess->setFixedSize(150, 10);
    SndTimeOutTotal_Progess->setFixedSize(150, 5);
    for (QProgressBar *p : {SndTimeOut_Progess, SndTimeOutTotal_Progess}) {
        p->setTextVisible(false);
        p->setValue(0);
        barsLayout->addWidget(p);
    }
    // The two bars and their gap need 10 + 1 + 5 = 16 pixels, so they fit into 17 without making
    // the status bar taller.
    bars->setFixedHeight(17);
    bars->setToolTip(QStringLiteral("Timeout pro odpověď na odesílanou zprávu."));
    ComOpenedLed = new TLed(Qt::green, strip);
    ComOpenedLed->setObjectName(QStringLiteral("ComOpenedLed"));
    ComOpenedLed->setCursor(Qt::PointingHandCursor);
    ComOpenedLed->setToolTip(QStringLiteral("Otevře port"));
    row->addWidget(PeriodQuery_CB);
    row->addSpacing(5);
    row->addWidget(SndTimeOut_LAB);
    row->addSpacing(2);
    row->addWidget(bars);
    row->addSpacing(2);
    row->addWidget(ComOpenedLed);
    bar->addPermanentWidget(strip, 1);
}

// ---- Start ---------------------------------------------------------------------

void THlavni::SetHourglass(bool on)
{
    // Qt stacks override cursors, and each one set needs its own restore. The flag lets through
    // only real changes: on, on, off sets one cursor and removes it again. It is static because
    // the cursor belongs to the whole application.
    static bool set = false;
    if (on && !set)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!on && set)
        QApplication::restoreOverrideCursor();
    set = on;
}

void THlavni::SetSplash(int position)
{
    // The splash screen is optional; without one the progress steps do nothing.
    if (context_.splash)
        context_.splash->SetProgress(position);
}

// Gives the handle held by the debugger link, not the native window id of this widget.
quint32 THlavni::WindowHandle() const
{
    return session_.Debugger().WindowHandle();
}

void THlavni::FormCreate()
{
    // The window's panes take the log's lines; the core reaches the window
    // through its small interfaces.
    appPane_ = std::make_unique<TRichEditLogPane>(LOGMemoApp);
    comPane_ = std::make_unique<TRichEditLogPane>(LOGMemoCOM);
    appPane_->SetEcho(echoEnabled());
    // Done before the numbered steps, so that their messages, such as a temporary folder that
    // cannot be created, land in the pane. The session is given raw pointers; the window keeps
    // ownership.
    session_.AttachLogPanes(appPane_.get(), comPane_.get());
    session_.SetChannelIndicator(this);
    session_.SetDeviceView(this);
    session_.SetDebuggerPlcView(this);
    session_.SetStatusUpdate([this] { UpdateDeviceStatus(); });
    session_.Devices().PeriodQuerySwitch = [this] { return PeriodQuery_CB->isChecked(); };
    // The device tasks' windows stay above the main window.
    for (TTaskWindowHost *host : {&session_.Devices().Vonta3().WindowHost(), &session_.Devices().Qox01().WindowHost(),
                                  &session_.Devices().Mobr3().WindowHost()})
        host->SetParent(this);
    // A click on the lamp runs the same handler as F4 and its menu entry.
    connect(ComOpenedLed, &TLed::clicked, this, &THlavni::Menu_Nastaveni_ConnectDisconnectCommExecute);
    connect(&session_, &ZamborSession::ProjectGroupChanged, this, &THlavni::ProjectGroupReplaced);

    // 1. The debugger link's shared memory and the window handle.
    session_.CreateSharedMemory();
    // 2. Folders.
    SetHourglass(true);
    // A failure is only logged; the start continues without the folder.
    if (!session_.Folders().CreateTemp())
        error(QStringLiteral("Složku \"") + session_.Folders().temp + QStringLiteral("\" nelze vytvořit."));
    // 3. The receiving control of the single-instance guard.
    receiver_ = std::make_unique<TParamsReceiver>(this);
    if (context_.guard)
        context_.guard->RegisterReceiver(receiver_.get());
    // 4. Version and caption.
    programVersion_ = VersionInfoValue(context_.executable, kLang, QStringLiteral("FileVersion"));
    QString product = VersionInfoValue(context_.executable, kLang, QStringLiteral("ProductName"));
    // Without a product name in the executable's version data the caption would begin with
    // nothing, so a fixed name steps in.
    if (product.isEmpty())
        product = QStringLiteral("Zambor");
    baseCaption_ = BaseCaption(product, programVersion_);
    setWindowTitle(baseCaption_);
    // 5., 6. The settings files, the log and the transports are the session's.
    // 7.
    PeriodQuery_CB->setVisible(Settings().ReadBool(kGeneral, QStringLiteral("ShowPeriodQuerySwitch"), false));
    // 8.
    info(QStringLiteral("Zahájena inicializace aplikace."));
    // Lets the window and the first log line be painted before the registry steps. Event handlers
    // can run inside this call, at a point where steps 9 to 14 are still to come.
    QApplication::processEvents();
    // 9. File types; a failure is logged and the start goes on.
    RegisterTheFileTypes();
    // 10. QVT and the compiler's include folders, each on its own.
    RegistryEntries();
    // 11.
    InitOutsideLibraries();
    // 12.
    waitDialog_ = new TDlg_WaitUntilTaskBusy_Progress(this);
    // 13. Tool buttons carry their command's help.
    for (QAction *a : toolBar_->actions())
        if (QWidget *w = toolBar_->widgetForAction(a))
            w->setWhatsThis(a->whatsThis().isEmpty() ? a->text() : a->whatsThis());
    // 14.
    convertKernelFile_ = Settings().ReadString(kGeneral, QStringLiteral("PathToCompiledKernel"));
}

// Logs what the step reported and then, if it failed, one closing line. The failure is logged as
// information, not as an error, because the start does not depend on it.
void THlavni::logRegistryStep(const QString &what, const TRegistryStep &step)
{
    for (const QString &line : step.logLines)
        info(line);
    // The text in what begins a sentence that this ending completes, so it has to be a masculine
    // noun phrase such as "Zápis ...".
    if (!step.ok)
        info(what + QStringLiteral(" se nepodařil: ") + step.error);
}

void THlavni::RegisterTheFileTypes()
{
    const QString exe = context_.executable;
    // One try covers both types. A step that merely returns ok as false still lets the second one
    // run, whereas an exception in the first skips the second and goes to the log.
    try {
        logRegistryStep(QStringLiteral("Zápis typu souborů .PR3 do registrů"),
                        RegisterFileType(QStringLiteral(".PR3"), QStringLiteral("Zambor_PR3"),
                                         QStringLiteral("Projekt Zambor"), exe, exe + QStringLiteral(",1")));
        logRegistryStep(QStringLiteral("Zápis typu souborů .GR3 do registrů"),
                        RegisterFileType(QStringLiteral(".GR3"), QStringLiteral("Zambor_GR3"),
                                         QStringLiteral("Skupina projektů Zambor"), exe, exe + QStringLiteral(",2")));
    } catch (const std::exception &e) {
        info(QStringLiteral("Registrace typů souborů se nepodařila: ") + QString::fromUtf8(e.what()));
    }
}

void THlavni::RegistryEntries()
{
    const QString server = Settings().ReadString(kGeneral, QStringLiteral("WebServer"), DefaultWebServer());
    const bool beta = Settings().ReadBool(kGeneral, QStringLiteral("BetaTesting"), false);
    // An exception here is dropped without a log line and the include folders still get their
    // turn; a step that returns ok as false is reported by logRegistryStep.
    try {
        logRegistryStep(QStringLiteral("Zápis položky pro QVT do registrů"),
                        WriteQvtEntry(session_.Folders().program, server, beta));
    } catch (...) {
    }
    try {
        logRegistryStep(QStringLiteral("Zápis cest k PLC includes do registrů"),
                        MaintainIncludeDirectory(session_.Folders().program));
    } catch (...) {
    }
}

void THlavni::InitOutsideLibraries()
{
    Vonta3_EditCfg_Init(this);
    Vonta3_EditGSM_Init(this);
    Zalbeck_Init(this);
    PrjManager_Init(this);
    // The project manager keeps the callback, possibly longer than this window lives. QPointer
    // turns null when the window is destroyed, so a late call does nothing.
    QPointer<THlavni> self(this);
    PrjManager_AssignWorkWithPrjFromPrjMng([self](const QString &text, int kind) {
        if (self)
            self->PrjManagerCallback(text, kind);
    });
    // Set last, so FreeOutsideLibraries acts only after the four libraries and the callback have
    // been set up.
    outsideInitialised_ = true;
}

void THlavni::FreeOutsideLibraries()
{
    if (!outsideInitialised_)
        return;
    // Cleared before the work begins. FormCloseQuery and the destructor can both come here, and
    // the second call must find nothing left to free, even if the first one was cut short by an
    // exception.
    outsideInitialised_ = false;
    try {
        Vonta3_EditCfg_Free();
        Vonta3_EditGSM_Free();
        Zalbeck_Free();
        // The callback is withdrawn before the library is freed, so the release itself cannot call
        // into the window.
        PrjManager_AssignWorkWithPrjFromPrjMng({});
        PrjManager_Free();
    } catch (...) {
    }
}

void THlavni::TimerAfterStartTimer()
{
    // 1.
    TimerAfterStart->Stop();
    // 2. Sizes of the panes, kept inside the window.
    const int width = std::clamp(Settings().ReadInteger(kGeneral, QStringLiteral("ProjectGroupPanelWidth"), kDefaultPanelWidth),
                                 40, std::max(40, mainSplitter_->width() - 80));
    // With a splitter 600 pixels high the limits are 40 and 540, so a stored 900 becomes 540 and a
    // stored 10 becomes 40. In a splitter of 80 the upper limit would be 20; the inner max lifts
    // it to 40, because std::clamp requires the lower limit not to exceed the upper.
    const int height = std::clamp(Settings().ReadInteger(kGeneral, QStringLiteral("LOGPanelHeigth"), kDefaultLogHeight),
                                  40, std::max(40, rightSplitter_->height() - 60));
    // At least 1 pixel is left for the other side, since a size of 0 would ask the splitter to
    // collapse it.
    mainSplitter_->setSizes({width, std::max(1, mainSplitter_->width() - width)});
    rightSplitter_->setSizes({std::max(1, rightSplitter_->height() - height), height});
    // 3.
    if (!Settings().ReadBool(kGeneral, QStringLiteral("ShowProjectGroup"), ProjectGroupVisible()))
        SetProjectGroupVisible(false);
    // The current state is the default, so a missing entry changes nothing. Only hiding has to be
    // handled, because buildPanes leaves both panes shown.
    if (!Settings().ReadBool(kGeneral, QStringLiteral("ShowLOG"), LogVisible()))
        SetLogVisible(false);
    // 4. The window manager may refuse.
    raise();
    activateWindow();
    // 5.
    LoadRecentMenu(RecentProjects);
    LoadRecentMenu(RecentProjectGroups);
    // 6.-9. The outside programs (COM server, folder command, text editor and
    // its components) are kept in order here once they are built.
    SetSplash(75);
    SetSplash(78);
    SetSplash(80);
    // 10.
    SetSplash(85);
    whatsNew_ = WhatsNewCheck(WatchedComponents(session_.Folders().program),
                              [](const QString &file) { return VersionInfoValue(file, kLang, QStringLiteral("FileVersion")); },
                              Settings());
    // 11.
    SetSplash(88);
    // The tag is set before Start, so that the first tick already finds it.
    OI_Timer->Tag = 1;
    OI_Timer->Start();
    // Ends the hourglass that FormCreate switched on; it thus covers both phases of the start and
    // the wait between them.
    SetHourglass(false);
}

// ---- Panes --------------------------------------------------------------------------

bool THlavni::ProjectGroupVisible() const
{
    // isHidden asks about the pane itself. isVisible would also be false while the whole window is
    // not shown, and an open pane would then count as closed.
    return !ProjectGroup_Panel->isHidden();
}

bool THlavni::LogVisible() const
{
    return !LOG_PageControl->isHidden();
}

// Keeps the pane, the check mark in the menu and the stored setting in step. The menu command, the
// panel's own close button and the start all use it, so none of the three may be changed alone.
void THlavni::SetProjectGroupVisible(bool visible)
{
    ProjectGroup_Panel->setVisible(visible);
    Action("Menu_Zobrazit_SeznamProjektu")->setChecked(visible);
    Settings().WriteBool(kGeneral, QStringLiteral("ShowProjectGroup"), visible);
}

// Works like SetProjectGroupVisible, for both log pages together, since it hides the tab widget
// that holds them.
void THlavni::SetLogVisible(bool visible)
{
    LOG_PageControl->setVisible(visible);
    Action("Menu_Zobrazit_LOG")->setChecked(visible);
    Settings().WriteBool(kGeneral, QStringLiteral("ShowLOG"), visible);
}

void THlavni::SaveLogPane(bool trace)
{
    CzFileDialogOptions options;
    options.title = trace ? QStringLiteral("Uložit LOG komunikace ...") : QStringLiteral("Uložit LOG aplikace ...");
    options.filter = QStringLiteral("Rich Text File (*.RTF)");
    options.defaultExtension = QStringLiteral("RTF");
    // An empty path means that no file was chosen, and nothing is written.
    const QString path = CzSaveFileName(options);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    for (const QString &line : (trace ? comPane_ : appPane_)->Lines())
        bytes += platform::cp1250::encode(line) + "\r\n";
    QSaveFile out(path);
    // QSaveFile writes to a temporary file and puts it in place only on commit. If opening fails
    // or fewer bytes are written than given, commit is not reached and an existing file keeps its
    // old contents.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        error(QStringLiteral("Soubor ") + path + QStringLiteral(" nelze zapsat."));
}

// ---- End ------------------------------------------------------------------------------

bool THlavni::FormCloseQuery()
{
    TTimer &periodQuery = session_.Devices().COM_PeriodQuery;
    // 1.
    if (!AskSaveChanges()) {
        // 2.
        periodQuery.Tag = 0;
        // The user stays in the program, so the periodic query is started again with its tag back
        // at 0.
        periodQuery.Start();
        return false;
    }
    // 3. Each step acts only on what exists; nothing stops the end.
    closing_ = true;
    // One try covers the three steps. If closing the session throws, the other two are skipped,
    // but the process is still ended below.
    try {
        session_.Close();
        GetJUXDebug().SetActive(false);
        FreeOutsideLibraries();
    } catch (...) {
    }
    EndProcess(0);
    // Matters when EndProcess returns: closeEvent then accepts the event and the window closes in
    // the usual way.
    return true;
}

void THlavni::Konec1Click()
{
    // Goes through closeEvent, so leaving by the menu asks about unsaved changes just as the
    // window's close button does.
    close();
}

void THlavni::closeEvent(QCloseEvent *event)
{
    // closing_ is set before the shutdown begins. A close event that arrives during or after it is
    // accepted at once, without asking again or running the shutdown a second time.
    if (closing_ || FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

} // namespace zambor
