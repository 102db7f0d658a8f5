// The main window's frame: the project list's buttons, the jump between the
// project and the connected device, the log pane's save, the settings, the
// help commands with the about box, the what's-new dialog and the problem
// report, and the periodic refresh of the parts' file versions.
#include "manager/ui/mainwindow/Hlavni.h"

#include "manager/core/project/ProjectGroup.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/ui/dialogs/program/Dlg_About.h"
#include "manager/ui/dialogs/program/Dlg_Changes.h"
#include "manager/ui/dialogs/program/Dlg_Config.h"
#include "manager/ui/dialogs/program/Dlg_ReportBug.h"
#include "manager/ui/logic/FrameRules.h"
#include "manager/ui/logic/TreeRoutes.h"
#include "manager/ui/mainwindow/HlavniTree.h"
#include "manager/ui/widgets/LogPaneEdit.h"
#include "manager/core/startup/StartupRules.h"
#include "platform/help/Help.h"
#include "shared/dialogs/FileDialogs.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/richtext/RtfWriter.h"
#include "shared/util/Shell.h"

#include <QAction>
#include <QApplication>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

namespace zambor {

namespace {
// Wires the main window's frame to its handlers and holds those handlers. buildFrameCommands
// connects two tree buttons, the version timer and a table of menu actions, so a click runs either
// a short lambda or a THlavni method. The what's-new and problem-report dialogs are built at their
// first request and kept for later ones, while the settings dialog is handed in from outside.
// Handlers ask the session for the project group each time they run, because the open group can be
// replaced between two commands.
const QString kGeneral = QStringLiteral("General");
// [General] "ReportAddress": where problem reports go.
const QString kDefaultReportAddress = QStringLiteral("podpora@kavor.cz");
} // namespace

void THlavni::buildFrameCommands()
{
    // The buttons are looked up by object name, and one that is not found is simply left
    // unconnected. The actions in the table below have no such allowance: Action() must return an
    // object for each name, since it is dereferenced unchecked.
    if (auto *b = findChild<QToolButton *>(QStringLiteral("SpeedButton8")))
        connect(b, &QToolButton::clicked, this, &THlavni::SpeedButton8Click);
    if (auto *b = findChild<QToolButton *>(QStringLiteral("SpeedButton9")))
        connect(b, &QToolButton::clicked, this, &THlavni::SpeedButton9Click);
    connect(RefreshFilesVersions, &TTimer::Timeout, this, &THlavni::RefreshFilesVersionsTimer);

    // Captured by value in the two help commands below, so they keep the path read here. The
    // Vonta3 help commands read their folders at each click instead.
    const QString help = session_.Folders().helpFile;
    const QList<std::pair<const char *, std::function<void()>>> commands = {
        {"Menu_Zobrazit_PrepnoutVyber", [this] { Menu_Zobrazit_PrepnoutVyberExecute(); }},
        {"Menu_Nastaveni_Obecne",
         [this] {
             // Until SetConfigDialog has supplied a dialog, the settings command does nothing.
             if (configDialog_)
                 configDialog_->exec();
         }},
        {"Menu_Nastroje_HlaseniChyby",
         [this] {
             // The report window is modeless, so it may already be open behind the main window;
             // raising and activating it makes a second click bring it forward.
             TDlg_ReportBug *report = ReportBugDialog();
             report->show();
             report->raise();
             report->activateWindow();
         }},
        {"Menu_Napoveda_Obsah", [this, help] { showHelp(help); }},
        {"Menu_Napoveda_KlavesoveZkratky", [this, help] { showHelp(help, QStringLiteral("Klávesovézkratky")); }},
        {"Menu_Napoveda_WWW",
         [this] {
             // The server comes from the settings at each click, with DefaultWebServer() as the
             // fallback, so a changed setting takes effect without a restart.
             const QString server = Settings().ReadString(kGeneral, QStringLiteral("WebServer"), DefaultWebServer());
             const QString page = ProgramWebPage(server);
             if (!ShellOpen(page))
                 CzMessageDlg(QStringLiteral("Stránku \"%1\" nelze otevřít.").arg(page), CzError, CzOk);
         }},
        {"Menu_Napoveda_ZmenyANovinky", [this] { Menu_Napoveda_ZmenyANovinkyExecute(); }},
        {"Menu_Napoveda_Vonta3_HistJadra",
         [this] {
             showHelp(ResolveStoredPath(session_.Folders().data, QStringLiteral("VONTA3\\Kernel_Help\\Vonta3_core.chm")));
         }},
        {"Menu_Napoveda_Vonta3_Site",
         [this] {
             showHelp(ResolveStoredPath(session_.Folders().help, QStringLiteral("Vonta3-Uzivatelsky_manual.chm")));
         }},
        {"Menu_Napoveda_OProgramu",
         [this] {
             const TProgramFolders &f = session_.Folders();
             // The box also gets the what's-new action. Triggered while the box runs its modal
             // loop, that action reaches Menu_Napoveda_ZmenyANovinkyExecute with an active modal
             // window and takes the modal branch there.
             TDlg_About about({context_.executable, f.program, f.data, f.help},
                              Action(QStringLiteral("Menu_Napoveda_ZmenyANovinky")), this);
             about.exec();
         }},
    };
    // Each action is enabled together with getting its handler. connect stores its own copy of the
    // handler, so the local table may go out of scope afterwards.
    for (const auto &[name, handler] : commands) {
        QAction *action = Action(QString::fromLatin1(name));
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    }
}

// ---- Project list and tree ----------------------------------------------------------

void THlavni::SpeedButton8Click()
{
    // Folds each project's own node and leaves the group node as it is, so the list of projects
    // stays in view. Without an open group, or for a project that has no node, nothing happens.
    if (const TProjectGroup *group = session_.ProjectGroup())
        for (int i = 0; i < group->ProjectCount(); ++i)
            if (QStandardItem *node = group->GetProject(i)->ProjectNode())
                ProjectGroup_TreeView->collapse(node->index());
}

void THlavni::SpeedButton9Click()
{
    if (const TProjectGroup *group = session_.ProjectGroup())
        for (int i = 0; i < group->ProjectCount(); ++i)
            if (QStandardItem *node = group->GetProject(i)->ProjectNode())
                ProjectGroup_TreeView->expand(node->index());
}

// Moves the selection between the connected device's branch and the project last selected. The
// facts are gathered first, SelectionJump picks the direction, and only then is the tree touched.
void THlavni::Menu_Zobrazit_PrepnoutVyberExecute()
{
    QStandardItem *deviceRoot = session_.Devices().DeviceNode();
    const bool deviceHasChildren = deviceRoot && deviceRoot->rowCount() > 0;
    QStandardItem *selected = session_.ProjectTree().itemFromIndex(ProjectGroup_TreeView->currentIndex());
    // The test compares the top node of the selection's branch, so an item nested deep under the
    // device counts as being in the device too.
    const bool inDevice = selected && deviceRoot && tree_->TopNodeOf(selected) == deviceRoot;
    const TProjectGroup *group = session_.ProjectGroup();
    TProject *last = group ? group->FindProject(tree_->LastSelectedProjectName()) : nullptr;
    QStandardItem *target = nullptr;
    // The third argument guards the ToProject case: last is dereferenced there without a check, so
    // SelectionJump may answer ToProject only when that argument is true. In the same way ToDevice
    // needs the first argument, which implies a device root.
    switch (SelectionJump(deviceHasChildren, inDevice, last && last->FolderNode())) {
    case TSelectionJump::ToDevice: target = deviceRoot; break;
    case TSelectionJump::ToProject: target = last->FolderNode(); break;
    case TSelectionJump::None: return;
    }
    ProjectGroup_TreeView->setCurrentIndex(target->index());
    ProjectGroup_TreeView->setFocus();
}

// ---- File versions -------------------------------------------------------------------

void THlavni::RefreshFilesVersionsTimer()
{
    // The group is looked up at every tick: one that was replaced since is
    // never reached.
    try {
        // A std::exception from a step below ends the work of this tick without a message; the
        // next tick starts again from the group lookup.
        const TProjectGroup *group = session_.ProjectGroup();
        TProject *current = group ? group->GetCurrentProject() : nullptr;
        if (!current)
            return;
        // Kernel, configuration, GSM and PLC views; the backed-up data's
        // version only for the project view.
        for (TNodeView *view : tree_->NodeViews()) {
            // A view is skipped when it shows no node, when it belongs to a project other than the
            // current one, or when its node is the backed-up data, which is refreshed once after
            // the loop.
            TProjectNode *node = view->Node();
            if (!node || view->Project() != current || node->Kind() == nkBckData)
                continue;
            // The node's version is renewed before the view is told, so that FileVersionRefreshed
            // finds the new state.
            node->RefreshVersion(view->ArchiveList);
            view->FileVersionRefreshed();
        }
        current->BckData().RefreshVersion();
        // The router may have no view under this name, or one without the archive interface; the
        // cast then gives null and the project's archive list is left alone.
        if (auto *projectView = dynamic_cast<IProjectArchiveView *>(tree_->Router().View(ViewNames::ProjectInfo)))
            current->RefreshArchiveListCurrent(projectView->ProjectArchiveList());
    } catch (const std::exception &) {
    }
}

// ---- Log pane -------------------------------------------------------------------------

void THlavni::SaveLogPane(bool trace)
{
    // The trace flag picks the dialog title and the pane together: true saves the communication
    // log, false the application log.
    CzFileDialogOptions options;
    options.title = trace ? QStringLiteral("Uložit LOG komunikace ...") : QStringLiteral("Uložit LOG aplikace ...");
    options.filter = QStringLiteral("Rich Text File (*.RTF)");
    options.defaultExtension = QStringLiteral("RTF");
    const QString path = CzSaveFileName(options);
    if (path.isEmpty())
        return;
    // The whole document is turned into RTF in memory before the file is opened, so its exact size
    // is known for the check of the write.
    const QByteArray bytes = WriteRtf(*(trace ? LOGMemoCOM : LOGMemoApp)->document());
    // QSaveFile writes beside the target and replaces it only at commit. If opening, writing or
    // committing fails, an existing file of that name keeps its old content and the one message
    // below covers all three cases.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        error(QStringLiteral("Soubor ") + path + QStringLiteral(" nelze zapsat."));
}

// ---- Help and the small dialogs ---------------------------------------------------------

void THlavni::showHelp(const QString &helpFile, const QString &topic)
{
    // An empty topic opens the contents and any other one its page. The help layer fills in the
    // reason for a failure, which is shown as it stands.
    QString why;
    const bool shown =
        topic.isEmpty() ? platform::help::ShowContents(helpFile, &why) : platform::help::ShowTopic(helpFile, topic, &why);
    if (!shown)
        CzMessageDlg(why, CzError, CzOk);
}

void THlavni::SetConfigDialog(TDlg_Config *dialog)
{
    configDialog_ = dialog;
}

TDlg_Changes *THlavni::ChangesDialog()
{
    // Built at the first call and reused, so a dialog left open is the same object that the menu
    // command brings forward later.
    if (!changesDialog_)
        changesDialog_ = new TDlg_Changes(session_.Folders().program, Settings(), this);
    return changesDialog_;
}

void THlavni::Menu_Napoveda_ZmenyANovinkyExecute()
{
    TDlg_Changes *changes = ChangesDialog();
    // Over a modal window (the about box) the dialog is modal itself, else
    // it stays beside the main window.
    if (QApplication::activeModalWidget()) {
        // Left open beside the window (as the start shows it), it would stay
        // behind the modal window's block: it is shown anew as a modal one.
        if (changes->isVisible() && !changes->isModal())
            changes->hide();
        // exec returns only after the dialog is closed. Without the return below, the modeless
        // part would open it a second time.
        changes->exec();
        return;
    }
    changes->show();
    changes->raise();
    changes->activateWindow();
}

TDlg_ReportBug *THlavni::ReportBugDialog()
{
    // The report address is read from the settings when the dialog is built; a change made later
    // does not reach a dialog that already exists. Without an application name the title falls
    // back to a fixed one.
    if (!reportDialog_)
        reportDialog_ = new TDlg_ReportBug(QApplication::applicationName().isEmpty() ? QStringLiteral("Zambor")
                                                                                     : QApplication::applicationName(),
                                           Settings().ReadString(kGeneral, QStringLiteral("ReportAddress"),
                                                                 kDefaultReportAddress),
                                           this);
    return reportDialog_;
}

} // namespace zambor
