/*
 * Drives the windows of QVT through whole runs, such as checking, updating, self-update and
 * settings, and compares what a user and the server would notice. A test builds a QvtScenario,
 * changes its INI file, registry or server routes, calls start() and usually waits for waitIdle()
 * before it acts through check() or the click handlers of THlavni. Changes meant for the check at
 * start must therefore be made before start(). Results are read back from the recorded messages,
 * the request log, the started programs and the image of each application row: 0 means current, 1
 * older and 3 a failed check. Rows are 0 for QVT itself, 1 for Zambor and 2 for PSPad.
 */
#include "platform/ini/IniFile.h"
#include "platform/registry/Registry.h"
#include "shared/util/Scrambler.h"
#include "tests/support/ModalAnswer.h"
#include "tests/updater/ui/QvtScenario.h"
#include "updater/core/Autostart.h"
#include "updater/core/InstalledApps.h"
#include "updater/net/Downloader.h"
#include "updater/ui/TDlg_About.h"
#include "updater/ui/TDlg_Setup.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using kavor::test::HttpRoute;
using kavor::test::ModalAnswer;
using kavor::test::QvtScenario;

// Expected for each kind of download failure, including a wrong digest and a cancelled download.
// Texts are compared whole, so a changed wording in the forms must be changed here too.
const QString kDownloadError = QStringLiteral("Při stahování nastala chyba! Aktualizace nemůže pokračovat.");
// The blank before the exclamation mark belongs to the expected text.
const QString kUnpackError = QStringLiteral("Při dekomprimaci nastala chyba ! Aktualizace nemůže pokračovat.");

// Joins the first and fourth column of each row as name=state, for example "Alfa=Starší". Rows
// keep the order shown in the list, so a comparison also checks the sorting. An empty list gives
// an empty result.
QStringList states(THlavni *h)
{
    QStringList out;
    for (int i = 0; i < h->ListView->topLevelItemCount(); ++i)
        out.append(h->ListView->topLevelItem(i)->text(0) + QLatin1Char('=') + h->ListView->topLevelItem(i)->text(3));
    return out;
}

// Nothing here triggers the check; it has to begin by itself after start(). With Zambor as the one
// older application, the tooltip speaks in general terms while the balloon names it.
TEST(Qvt, CheckOfAllAfterTheStartGivesImagesHintAndBalloon)
{
    QvtScenario s;
    // Written before start() so that the setting is in place when the forms are created.
    TIniFile(s.dir.programFile("QVT.INI")).WriteBool("AutoUpdate", "CB_UpozornitUzivatele", true);
    ASSERT_TRUE(s.start());
    THlavni *h = s.hlavni();
    // Seeing the run under way proves that it really took place; waitIdle() alone tells no more
    // than that nothing is going on or due.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h->RunState().checkingAll; }, 5000));
    ASSERT_TRUE(s.waitIdle());
    ASSERT_EQ(h->ListOfApps->count(), 3);
    EXPECT_EQ(h->ListOfApps->item(0)->text(), QStringLiteral("Felmora"));
    EXPECT_EQ(h->AppImage(0), 0); // QVT current
    EXPECT_EQ(h->AppImage(1), 1); // Zambor older
    EXPECT_EQ(h->AppImage(2), 0); // PSPad current
    EXPECT_EQ(h->TrayToolTip(), QStringLiteral("Felmora\r\nNejméně jedna aplikace firmy Kavor není aktuální!"));
    EXPECT_EQ(h->LastBalloon(), QStringLiteral("Nalezena nová verze programu:\r\nZambor"));
    EXPECT_EQ(h->ListOfApps->currentRow(), -1); // the run clears the selection
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join("|").toStdString();
    // Each file with its signature first; nothing else fetched.
    EXPECT_EQ(s.server.requestedPaths(),
              (QList<QByteArray>{"/software/QVTDefFiles/QVT.VER.sig", "/software/QVTDefFiles/QVT.VER",
                                 "/software/QVTDefFiles/Zambor2.QVT.sig", "/software/QVTDefFiles/Zambor2.QVT",
                                 "/software/QVTDefFiles/PSPad.QVT.sig", "/software/QVTDefFiles/PSPad.QVT"}));
    // QVT registered its own program for the applications.
    TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(QString::fromLatin1(kQvtKey)));
    EXPECT_EQ(reg.ReadString(QString::fromLatin1(kPathToExeValue)), QCoreApplication::applicationFilePath());
}

// Follows one update from the click to the finished state. The order matters: if a later download
// failed after an earlier package had been installed, the application would be left half updated.
TEST(Qvt, UpdateOfTheSelectedApplicationDownloadsAllThenUnpacksAndRuns)
{
    QvtScenario s;
    // Without this the program would just be recorded, and the file ran.txt awaited below would
    // not appear.
    s.runPrograms = true;
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.waitIdle());
    THlavni *h = s.hlavni();
    ASSERT_TRUE(s.check(1));
    // Alfa (component 2) sorts first.
    EXPECT_EQ(states(h), (QStringList{"Alfa=Starší", "Zeta=Starší"}));
    ASSERT_TRUE(h->Butt_Update->isEnabled());
    // Drops the requests made by the checks so that the log holds the downloads of the update
    // alone.
    s.server.clearLog();
    h->Butt_Update1Click();
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join("|").toStdString();
    // Both packages came before anything was unpacked and run.
    EXPECT_EQ(s.server.requestedPaths(), (QList<QByteArray>{"/packages/alfa.zip", "/packages/zeta.zip"}));
    ASSERT_EQ(s.started.size(), 1);
    // The count is taken at the moment of the start. A value of 1 would mean that Alfa's program
    // ran before zeta.zip had been requested.
    EXPECT_EQ(s.started[0].requestsSoFar, 2);
    EXPECT_EQ(s.started[0].program, s.zamborDir() + "/alfa/record.sh"); // component 2's program
    EXPECT_TRUE(s.started[0].arguments.isEmpty());
    // The program runs as a process of its own, so its output file may appear after the click
    // handler has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(s.zamborDir() + "/alfa/ran.txt"); }, 10000));
    EXPECT_EQ(states(h), (QStringList{"Alfa=OK", "Zeta=OK"}));
    EXPECT_FALSE(h->Butt_Update->isEnabled());
    EXPECT_EQ(h->AppImage(1), 0);
    EXPECT_FALSE(h->isVisible()); // hidden while the program runs
    // The downloaded package stays in the download folder after it has been unpacked.
    EXPECT_TRUE(QFileInfo::exists(s.dir.root() + "/apps/DownloadedNetUpdates/zeta.zip"));
}

// Each case spoils the second of two packages. Because nothing is unpacked until both have
// arrived, a fault in zeta.zip must leave Alfa uninstalled as well, though alfa.zip was downloaded
// without trouble.
TEST(Qvt, DownloadFaultsStopTheUpdateAndKeepWhatArrived)
{
    struct Case {
        const char *what;
        HttpRoute route; // of zeta.zip; alfa.zip comes first and is fine
        bool cancel = false;
    };
    // Fills in every setting of a route, whatever the fault, so that the table below needs to name
    // just the kind of fault and the status.
    auto fault = [](HttpRoute::Fault f, int status = 200) {
        HttpRoute r;
        r.fault = f;
        r.status = status;
        // These bytes are not the published package. With HttpRoute::None the answer arrives
        // complete and with status 200, so the digest is what gives it away.
        r.body = QByteArray(5000, 'z');
        r.truncateAfter = 100;
        r.dripMs = 50;
        return r;
    };
    const QList<Case> cases = {
        {"404", fault(HttpRoute::Status, 404)},
        {"500", fault(HttpRoute::Status, 500)},
        {"stall", fault(HttpRoute::Stall)},
        {"closed mid-body", fault(HttpRoute::Truncate)},
        {"wrong digest", fault(HttpRoute::None)},
        {"Storno halfway", fault(HttpRoute::Drip), true},
    };
    // A fresh installation for each case keeps packages and messages of one fault out of the next.
    for (const Case &c : cases) {
        QvtScenario s;
        ASSERT_TRUE(s.start());
        ASSERT_TRUE(s.waitIdle());
        THlavni *h = s.hlavni();
        ASSERT_TRUE(s.check(1));
        // Replaced after the check, so the check still finds both components older and the fault
        // strikes during the update.
        s.server.setRoute("/packages/zeta.zip", c.route);
        std::unique_ptr<ModalAnswer> storno;
        // Counts the downloads begun: 1 is alfa.zip and 2 is zeta.zip, the one to be cancelled.
        int downloads = 0;
        if (c.cancel) {
            // The second download dialog is answered with "Storno" once bytes flow.
            QObject::connect(h->Downloader(), &TDownloader::WorkBegin, h, [&] { ++downloads; });
            // Escape is sent from inside the progress signal, while the modal download dialog is
            // open. Waiting for more than 3 bytes makes sure that the transfer is under way and
            // has not merely been announced.
            QObject::connect(h->Downloader(), &TDownloader::Work, h, [&](qint64 received, qint64) {
                if (downloads == 2 && received > 3)
                    QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
            });
        }
        h->Butt_Update1Click();
        // Exactly one message, even for the cancelled download, which ends with the same text as a
        // real fault.
        EXPECT_EQ(s.messages, QStringList{kDownloadError}) << c.what;
        EXPECT_EQ(states(h), (QStringList{"Alfa=Starší", "Zeta=Starší"})) << c.what; // as after a check
        const QString downloads_ = s.dir.root() + "/apps/DownloadedNetUpdates";
        // Hidden files are listed too, so a partial zeta.zip left behind under a hidden name would
        // be noticed.
        EXPECT_EQ(QDir(downloads_).entryList(QDir::Files | QDir::Hidden), QStringList{"alfa.zip"}) << c.what;
        EXPECT_TRUE(s.started.isEmpty()) << c.what;
        // The button stays usable, so the user can try the update again.
        EXPECT_TRUE(h->Butt_Update->isEnabled()) << c.what;
    }
}

// The package carries its true digest and the definition file a valid signature, so both pass. The
// refusal has to come from the unpacking, which the expected message confirms.
TEST(Qvt, PackageThatClimbsOutIsNotUnpacked)
{
    QvtScenario s;
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.waitIdle());
    // A signed definition file naming a package that tries to leave its folder.
    const QByteArray digest = s.publishPackage("/packages/zeta.zip", {{"zeta.bin", "x"}, {"..\\..\\evil.txt", "evil"}});
    // Replaces the definition file published by the scenario with one that lists Zeta alone, which
    // is why a single state is expected at the end.
    s.publishSigned("/software/QVTDefFiles/Zambor2.QVT",
                    "[UpdatedAppInfo]\r\nWWWRoot=" + s.server.baseUrl().toLatin1()
                        + "/packages/\r\n[Components]\r\n1_Name=Zeta\r\n1_VerInfo=zeta\\zeta.bin\r\n"
                          "1_CurrVer=2.1.0.58\r\n1_Download=zeta.zip\r\n1_Dest=zeta\\\r\n1_SHA256="
                        + digest + "\r\n");
    THlavni *h = s.hlavni();
    ASSERT_TRUE(s.check(1));
    h->Butt_Update1Click();
    EXPECT_EQ(s.messages, QStringList{kUnpackError});
    // Both places the entry could reach are looked at. Counted from apps/zambor/zeta, two steps up
    // lead to apps/evil.txt; counted from apps/zambor, they lead to evil.txt in the root.
    EXPECT_FALSE(QFileInfo::exists(s.dir.root() + "/apps/evil.txt"));
    EXPECT_FALSE(QFileInfo::exists(s.dir.root() + "/evil.txt"));
    // The harmless entry zeta.bin comes first in the package and is one byte long. A size of 1
    // would show that it had been written before the bad entry was found.
    EXPECT_NE(QFile(s.zamborDir() + "/zeta/zeta.bin").size(), 1); // the installed file is untouched
    EXPECT_EQ(states(h), QStringList{"Zeta=Starší"});
}

// An application whose window is open must be closed by the user first. QVT says so and gives up
// before it asks the server for anything.
TEST(Qvt, RunningApplicationIsNotUpdated)
{
    QvtScenario s;
    s.windowExists = true;
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.waitIdle());
    ASSERT_TRUE(s.check(1));
    s.server.clearLog();
    s.hlavni()->Butt_Update1Click();
    // The text ends with a blank after the full stop, which the comparison includes.
    EXPECT_EQ(s.messages, QStringList{QStringLiteral("Aktualizovaná aplikace: Zambor - správce zařízení je spuštěná.\r\n"
                                                     "Před zahájením aktualizace ji prosím zavřete. ")});
    EXPECT_TRUE(s.server.log().isEmpty());
}

// A failing application must not stop the run: Zambor is updated, PSPad fails, and QVT is still
// looked at afterwards. QVT comes last because updating itself would end the program and cut the
// run short.
TEST(Qvt, UpdateOfAllWithOneFailingApplicationAndQvtLast)
{
    QvtScenario s;
    s.publishPspad(true, true); // older, but its package is missing
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.waitIdle());
    THlavni *h = s.hlavni();
    // Messages and requests of the check at start would otherwise mix with those of the run.
    s.messages.clear();
    s.server.clearLog();
    h->Butt_UpdateAllClick();
    // The wait allows for a run that begins after the click handler has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h->RunState().updatingAll; }, 1000));
    ASSERT_TRUE(s.waitIdle(30000));
    // The question comes first and is answered with yes by the scenario's default, then PSPad's
    // failure, then the summary. Its numbers add up as follows: 3 checked are Zambor, PSPad and
    // QVT; 2 newer versions are those of Zambor and PSPad; 1 succeeded and 1 failed. QVT is
    // current and counts as checked alone.
    EXPECT_EQ(s.messages,
              (QStringList{QStringLiteral("Opravdu si přejete akutualizovat všechny aplikace ?"), kDownloadError,
                           QStringLiteral("Aktualizace všech aplikací dokončena:\r\n\r\nKontrolováno aplikací: 3\r\n"
                                          "Nalezeno nových verzí: 2\r\nÚspěšně aktualizováno: 1\r\n"
                                          "Neúspěšně aktualizováno: 1")}));
    const QList<QByteArray> paths = s.server.requestedPaths();
    // The applications first, QVT's own version file last.
    ASSERT_FALSE(paths.isEmpty());
    EXPECT_EQ(paths.first(), QByteArray("/software/QVTDefFiles/Zambor2.QVT.sig"));
    EXPECT_EQ(paths.last(), QByteArray("/software/QVTDefFiles/QVT.VER"));
    EXPECT_EQ(h->AppImage(1), 0);
    EXPECT_EQ(h->AppImage(2), 1);
    // QVT was current, so there was no installer to start and no reason to end.
    EXPECT_FALSE(s.ended);
}

// QVT cannot replace itself while it runs: it downloads an installer, starts it and ends. With a
// changed installer neither the start nor the end may happen.
TEST(Qvt, SelfUpdateStartsOnlyTheVerifiedInstallerAndEnds)
{
    for (bool tampered : {true, false}) {
        QvtScenario s;
        s.publishVersionFile("3.0.1.58", "#!/bin/sh\necho install\n");
        if (tampered)
            s.server.setFile("/software/QVTSetup.sh", "#!/bin/sh\nrm -rf /\n");
        ASSERT_TRUE(s.start());
        ASSERT_TRUE(s.waitIdle());
        THlavni *h = s.hlavni();
        EXPECT_EQ(h->AppImage(0), 1);
        ASSERT_TRUE(s.check(0));
        EXPECT_EQ(states(h), QStringList{"Felmora=Starší"});
        h->Butt_Update1Click();
        if (tampered) {
            // The version file still describes the installer as first published, so the changed
            // one is treated like any failed download.
            EXPECT_EQ(s.messages, QStringList{kDownloadError});
            EXPECT_TRUE(s.started.isEmpty());
            EXPECT_FALSE(s.ended);
            // What follows applies to the unchanged installer.
            continue;
        }
        ASSERT_EQ(s.started.size(), 1);
        const QString installer = s.dir.programFile("DownloadedNetUpdates/QVTSetup.sh");
        EXPECT_EQ(s.started[0].program, installer);
        // The mask picks three rights and expects one of them: the owner may run the file, while
        // others may neither run nor change it. Remaining permission bits are not tested.
        EXPECT_EQ(QFileInfo(installer).permissions() & (QFile::ExeOwner | QFile::ExeOther | QFile::WriteOther),
                  QFile::ExeOwner);
        EXPECT_TRUE(s.ended);
    }
}

// The definition file is changed while its signature stays as it was. QVT has to mark the check as
// failed and go on using the copy it already holds.
TEST(Qvt, TamperedDefinitionFileIsRefusedAndTheGoodCopyKept)
{
    QvtScenario s;
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.waitIdle());
    // The check at start has stored this copy in Zambor's folder. The path is relative to the
    // program folder, hence the step up.
    const QByteArray good = s.dir.readFile("../apps/zambor/Zambor2.QVT");
    ASSERT_FALSE(good.isEmpty());
    QByteArray bad = good;
    bad.replace("2.1.0.58", "9.9.9.99");
    s.server.setFile("/software/QVTDefFiles/Zambor2.QVT", bad); // the old signature stays
    THlavni *h = s.hlavni();
    ASSERT_TRUE(s.check(1));
    EXPECT_EQ(h->AppImage(1), 3);
    EXPECT_EQ(s.dir.readFile("../apps/zambor/Zambor2.QVT"), good);
    EXPECT_FALSE(s.ended);
    // After the failed check the selection is cleared and the list can be used again.
    EXPECT_EQ(h->ListOfApps->currentRow(), -1);
    EXPECT_TRUE(h->ListOfApps->isEnabled());
}

// The check of all has to wait until the settings dialog is closed, because the connection may
// first have to be set up there.
TEST(Qvt, FirstStartShowsTheInformationThenTheSettingsAndChecksAfterwards)
{
    QvtScenario s;
    TIniFile(s.dir.programFile("QVT.INI")).WriteBool("General", "SetupIsComplete", false);
    // Starts as true so that the expectation below fails if the dialog never opens and the lambda
    // never runs.
    bool checkWhileDialog = true;
    // Prepared before start(), since the dialog opens by itself and blocks until it is answered.
    // The state of the check is read while the dialog is still open.
    ModalAnswer storno([&](QWidget *w) {
        checkWhileDialog = s.hlavni()->TimCheckAll.isActive() || s.hlavni()->RunState().checkingAll;
        ModalAnswer::clickButton("Storno")(w);
    });
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return storno.answered(); }, 10000));
    EXPECT_EQ(storno.seenTitle(), QStringLiteral("Nastavení programu Felmora ..."));
    EXPECT_FALSE(checkWhileDialog);
    ASSERT_TRUE(s.waitIdle());
    EXPECT_EQ(s.messages.value(0), QStringLiteral("Toto je první spuštění aplikace Felmora 3, zkontroluje prosím v "
                                                  "následujícím dialogu nastavení aplikace."));
    // Even Storno counts as having seen the settings, so the dialog does not come up again at the
    // next start.
    EXPECT_TRUE(TIniFile(s.dir.programFile("QVT.INI")).ReadBool("General", "SetupIsComplete", false));
    EXPECT_EQ(s.hlavni()->AppImage(1), 1); // the check of all ran after the dialog
}

// The parameter is recognised in any case of letters. A text handed over by a later start takes
// effect if this instance was itself started with some parameter, whichever it was; compare the
// fifth row with the sixth.
TEST(Qvt, MinimiseParameterTable)
{
    struct Case {
        QStringList parameters;
        QString handedOver; // a later start's text, empty for none
        bool minimised;
    };
    const QList<Case> cases = {
        {{"-minimize"}, {}, true},
        {{"-MINIMIZE"}, {}, true},
        {{"Zambor"}, {}, false},
        {{}, {}, false},
        {{}, "-minimize", false},        // this instance got no parameter
        {{"Zambor"}, "-minimize", true}, // handed over later
        {{"Zambor"}, "NoParametrs", false},
    };
    for (const Case &c : cases) {
        QvtScenario s;
        ASSERT_TRUE(s.start(c.parameters));
        THlavni *h = s.hlavni();
        // Both timers belong to the start and must have run out before a later start is imitated.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !h->OI_Timer.isActive() && !h->TimerAfterStart.isActive(); }, 5000));
        if (!c.handedOver.isEmpty()) {
            // The form receives the text of a later start through its own clear() and setText(),
            // so no second process is needed.
            h->clear();
            h->setText(c.handedOver);
        }
        // Gives the event loop one turn. Otherwise a change timer that has yet to be started would
        // look finished to the next wait.
        QTest::qWait(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !h->OI_Memo_ChangeTim.isActive(); }, 1000));
        EXPECT_EQ(h->isMinimized(), c.minimised) << c.parameters.join(' ').toStdString() << c.handedOver.toStdString();
        EXPECT_EQ(h->RunState().minimized, c.minimised);
        EXPECT_TRUE(h->isVisible()); // no tray offscreen: minimised, not hidden
        ASSERT_TRUE(s.waitIdle());
        EXPECT_EQ(h->AppImage(1), 1); // checked also when minimised
    }
}

// A periodic tick is ignored while the window is restored or a run is busy. The handler is called
// directly, which spares the test a wait of a whole minute.
TEST(Qvt, PeriodicCheckOnlyWhileMinimisedAndIdle)
{
    QvtScenario s;
    TIniFile ini(s.dir.programFile("QVT.INI"));
    ini.WriteBool("AutoUpdate", "CB_AutoCheck", true);
    ini.WriteInteger("AutoUpdate", "Edit_Interval", 0); // clamped to one minute
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.waitIdle());
    THlavni *h = s.hlavni();
    EXPECT_TRUE(h->TimAutoCheck.isActive());
    // An interval of 0 minutes is raised to 1, which is 60000 ms.
    EXPECT_EQ(h->TimAutoCheck.interval(), 60000);
    s.server.clearLog();
    h->TimAutoCheckTimer(); // restored
    EXPECT_FALSE(h->TimCheckAll.isActive());
    h->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return h->RunState().minimized; }, 2000));
    h->TimAutoCheckTimer();
    EXPECT_TRUE(h->TimCheckAll.isActive());
    // A tick or a tray restore inside the running check (in its download's
    // event loop) starts no second one.
    int nested = 0;
    // The signal comes with each download, but the first one is enough for the attempt; later ones
    // just return.
    QObject::connect(h->Downloader(), &TDownloader::WorkBegin, h, [&] {
        if (nested++ > 0)
            return;
        EXPECT_TRUE(h->RunState().busy);
        h->TimAutoCheckTimer();
        h->TrayRestore();
        EXPECT_FALSE(h->TimCheckAll.isActive());
        EXPECT_FALSE(h->TimCheckSelApp.isActive());
    });
    ASSERT_TRUE(s.waitIdle());
    EXPECT_GT(nested, 0);
    // QVT.VER is fetched once in each check of all, so a count of 2 would reveal a second run.
    EXPECT_EQ(s.server.requestedPaths().count("/software/QVTDefFiles/QVT.VER"), 1);

    ini.WriteBool("AutoUpdate", "CB_AutoCheck", false);
    // Applies the changed setting to the running timer without a restart.
    h->ApplyAutoSettings();
    EXPECT_FALSE(h->TimAutoCheck.isActive());
}

// Two faults of different weight: without the list of applications QVT ends during its creation,
// while a single bad record costs just that one row.
TEST(Qvt, RegistryFaults)
{
    {
        QvtScenario s;
        TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
        reg.DeleteKey(QString::fromLatin1(kUpdatedApplicationsKey));
        EXPECT_FALSE(s.start());
        EXPECT_EQ(s.messages, QStringList{QStringLiteral("Žádná aplikace firmy Kavor není nainstalovaná!")});
    }
    // The first scenario is destroyed at the end of its block, before this one sets up its own
    // registry.
    QvtScenario s;
    {
        TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
        reg.OpenKey(QString::fromLatin1(kUpdatedApplicationsKey), false);
        // The value is a bare path with no bar in it, which QVT reports as a bad record.
        reg.WriteString("Zambor", "/opt/no-bar");
    }
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.waitIdle());
    EXPECT_EQ(s.messages, QStringList{QStringLiteral("Špatný záznam v registrech!\r\nObraťte se na firmu Kavor!")});
    EXPECT_EQ(s.hlavni()->AppImage(1), 3);
    EXPECT_EQ(s.hlavni()->AppImage(2), 0); // the next application was still checked
    EXPECT_FALSE(s.ended);
}

// Goes through the dialog three times: OK with everything changed, Storno, and OK with autostart
// off again.
TEST(Qvt, SettingsDialogRoundTripWritesBothFilesAndAutostart)
{
    QvtScenario s;
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.waitIdle());
    TDlg_Setup *dlg = s.forms->Setup();
    // Butt_SetupClick() blocks while the dialog is open, so the entries are made by this function
    // from inside it. It must exist before the click.
    ModalAnswer answer([&](QWidget *) {
        dlg->CB_AutoStart->setChecked(true);
        dlg->CB_AutoCheck->setChecked(true);
        dlg->Edit_Interval->setValue(5);
        dlg->CB_UseBrowser->setChecked(false);
        dlg->CB_UseProxy->setChecked(true);
        // The fields follow their check boxes at once: the proxy opens the server field, but the
        // password stays locked until authentication is ticked as well.
        EXPECT_TRUE(dlg->Edit_ProxyServer->isEnabled());
        EXPECT_FALSE(dlg->Edit_Password->isEnabled());
        dlg->Edit_ProxyServer->setText("proxy.firma.cz");
        dlg->Edit_ProxyPort->setValue(3128);
        dlg->CB_UseAuth->setChecked(true);
        EXPECT_TRUE(dlg->Edit_Password->isEnabled());
        dlg->Edit_UserName->setText("technik");
        dlg->Edit_Password->setText("tajne heslo");
        ModalAnswer::clickButton("OK")(dlg);
    });
    s.hlavni()->Butt_SetupClick();
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(s.hlavni()->TimAutoCheck.interval(), 5 * 60000);
    EXPECT_TRUE(QFileInfo::exists(AutostartEntryFile()));
    const TConnectionSettings c = s.hlavni()->Connection().Read();
    EXPECT_EQ(c.proxyServer, QStringLiteral("proxy.firma.cz"));
    EXPECT_EQ(c.password, QStringLiteral("tajne heslo"));
    // Undoes the scrambling of the whole file and expects that the password still cannot be found
    // as plain text, although Read() returned it above.
    const QByteArray plain = UnscrambleBytes(s.dir.readFile("Connection.DEF"), ScrambleKey(QStringLiteral("molta3140")));
    EXPECT_FALSE(plain.contains("tajne"));

    // Storno writes nothing; off again removes the autostart entry.
    ModalAnswer cancel([&](QWidget *) {
        dlg->CB_UseProxy->setChecked(false);
        ModalAnswer::clickButton("Storno")(dlg);
    });
    s.hlavni()->Butt_SetupClick();
    // The box was cleared in the dialog before Storno, so a value of true shows that the change
    // was dropped.
    EXPECT_TRUE(s.hlavni()->Connection().Read().useProxy);
    ModalAnswer off([&](QWidget *) {
        dlg->CB_AutoStart->setChecked(false);
        ModalAnswer::clickButton("OK")(dlg);
    });
    s.hlavni()->Butt_SetupClick();
    EXPECT_FALSE(QFileInfo::exists(AutostartEntryFile()));
}

TEST(Qvt, AboutBoxShowsTheVersionBlock)
{
    QvtScenario s;
    ASSERT_TRUE(s.start());
    TDlg_About *about = s.forms->About();
    about->Load();
    EXPECT_EQ(about->Value("ProductName"), QStringLiteral("Felmora"));
    EXPECT_EQ(about->Value("Version"), QStringLiteral("3.0"));
    EXPECT_EQ(about->Value("Release"), QStringLiteral("1"));
    EXPECT_EQ(about->Value("Build"), QStringLiteral("57"));
    EXPECT_EQ(about->Value("Adresa firmy"), QStringLiteral("Praha"));
    EXPECT_TRUE(about->Value("E-mail").contains(QStringLiteral("info@kavor.cz")));
    // A text with too few parts fills the version and leaves the others empty.
    const TFileVersionParts p = SplitFileVersion("3");
    EXPECT_EQ(p.version, QStringLiteral("3"));
    EXPECT_TRUE(p.release.isEmpty());
    EXPECT_TRUE(p.build.isEmpty());
    // Lets the check begun by the start finish before the scenario is destroyed.
    ASSERT_TRUE(s.waitIdle());
}

} // namespace

namespace {

// Which commands are enabled depends on what the selected application offers. Quitting from the
// tray asks first, and ends QVT after a yes.
TEST(Qvt, RunCommandAndTrayQuit)
{
    QvtScenario s;
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.waitIdle());
    THlavni *h = s.hlavni();
    ASSERT_TRUE(s.check(1)); // Zambor names its program
    EXPECT_TRUE(h->Act_RunApp->isEnabled());
    EXPECT_FALSE(h->Act_WebPage->isEnabled());
    h->Act_RunAppClick();
    ASSERT_EQ(s.started.size(), 1);
    EXPECT_EQ(s.started[0].program, s.zamborDir() + "/zeta/zeta.bin");
    // Starting a program minimises QVT; a recorded start is enough for that, as runPrograms is off
    // here.
    EXPECT_TRUE(h->isMinimized());
    ASSERT_TRUE(s.check(2)); // PSPad has a web page and no program
    EXPECT_FALSE(h->Act_RunApp->isEnabled());
    EXPECT_TRUE(h->Act_WebPage->isEnabled());
    ASSERT_TRUE(s.check(0));
    EXPECT_TRUE(h->Act_WebPage->isEnabled()); // QVT's own product page

    s.answerQuestions = CzMrNo;
    h->TrayQuitClick();
    EXPECT_FALSE(s.ended);
    s.answerQuestions = CzMrYes;
    h->TrayQuitClick();
    EXPECT_TRUE(s.ended);
    // The question was asked both times, also when the answer was no.
    EXPECT_EQ(s.messages.count(QStringLiteral("Opravdu si přejete ukončit aplikaci Felmora ?")), 2);
}

// The component list shows every column and row whole; the window grows to
// the same height for every check of an application and goes back to its
// upper panel after a failed check.
TEST(Qvt, WindowFitsTheComponentsAndCollapsesAfterAFailedCheck)
{
    QvtScenario s;
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.waitIdle());
    THlavni *h = s.hlavni();
    EXPECT_FALSE(h->LowerPanel->isVisible());
    // Height with the upper panel alone, the measure for growing now and for collapsing at the
    // end.
    const int collapsed = h->height();

    ASSERT_TRUE(s.check(1));
    ASSERT_TRUE(h->LowerPanel->isVisible());
    EXPECT_EQ(h->ProgressLine->text(), QStringLiteral("Seznam jednotlivých komponent vybrané aplikace:"));
    EXPECT_FALSE(h->ConnectingBar->isVisible());
    // The window may reach its new size some time after the check has ended, so the height is
    // polled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h->height() > collapsed; }, 5000));
    const QHeaderView *header = h->ListView->header();
    const QAbstractItemView *view = h->ListView;
    // Each column must be at least as wide as its heading and its widest entry, while the sum must
    // still fit the visible area. Together this rules out both cut texts and sideways scrolling.
    int total = 0;
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c));
        EXPECT_GE(header->sectionSize(c), view->sizeHintForColumn(c));
        total += header->sectionSize(c);
    }
    EXPECT_LE(total, h->ListView->viewport()->width());
    EXPECT_FALSE(h->ListView->horizontalScrollBar()->isVisible());
    ASSERT_EQ(h->ListView->topLevelItemCount(), 2);
    const QRect last = h->ListView->visualItemRect(h->ListView->topLevelItem(1));
    EXPECT_LE(last.bottom(), h->ListView->viewport()->height());
    const int grown = h->height();

    ASSERT_TRUE(s.check(2)); // one row
    // PSPad has one component and Zambor two, so the window has to shrink here and return to the
    // very same height below.
    EXPECT_LT(h->height(), grown);
    ASSERT_TRUE(s.check(1));
    EXPECT_EQ(h->height(), grown);

    // PSPad's definition file is gone: its check fails.
    s.server.removeRoute("/software/QVTDefFiles/PSPad.QVT");
    // check() answers true even though the application's check fails: it reports that the check
    // has ended, not how.
    ASSERT_TRUE(s.check(2));
    EXPECT_EQ(h->AppImage(2), 3);
    EXPECT_FALSE(h->LowerPanel->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return h->height() == collapsed; }, 5000)) << h->height() << " " << collapsed;
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join("|").toStdString();
}

// Tells two failures apart, a file that is not there and one that cannot be started. In both QVT
// keeps its window open, as there is no program to make room for.
TEST(Qvt, RunCommandSaysWhenTheProgramIsMissingOrDoesNotStart)
{
    QvtScenario s;
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.waitIdle());
    THlavni *h = s.hlavni();
    ASSERT_TRUE(s.check(1));
    const QString program = QDir::toNativeSeparators(s.zamborDir() + "/zeta/zeta.bin");
    // Removed after the check, so the command is still enabled and has to notice the loss by
    // itself.
    ASSERT_TRUE(QFile::remove(s.zamborDir() + "/zeta/zeta.bin"));
    h->Act_RunAppClick();
    EXPECT_EQ(s.messages, QStringList{"Program: " + program + " nebyl nalezen!"});
    EXPECT_TRUE(s.started.isEmpty());
    EXPECT_FALSE(h->isMinimized());

    // A file that is there but does not start.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VERINFO_CZECH), s.zamborDir() + "/zeta/zeta.bin"));
    s.messages.clear();
    // A start that is merely recorded cannot fail, so here it must be tried for real.
    s.runPrograms = true;
    // Without the right to execute, the system refuses to start the file.
    ASSERT_TRUE(QFile::setPermissions(s.zamborDir() + "/zeta/zeta.bin", QFile::ReadOwner | QFile::WriteOwner));
    h->Act_RunAppClick();
    // The scenario records a program before it tries to start it, so the failed attempt is listed
    // too.
    ASSERT_EQ(s.started.size(), 1);
    EXPECT_EQ(s.messages, QStringList{"Program: " + program + " nelze spustit!"});
    EXPECT_FALSE(h->isMinimized());
}

// With no tray icon there would be no way back to a hidden window. Closing therefore ends QVT, and
// unlike quitting from the tray it asks no question.
TEST(Qvt, WithoutATrayClosingTheWindowEndsQvt)
{
    QvtScenario s; // offscreen: no notification area
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.waitIdle());
    THlavni *h = s.hlavni();
    EXPECT_EQ(h->Tray(), nullptr);
    EXPECT_TRUE(h->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(h->windowTitle(), QStringLiteral("Felmora - Aktualizace aplikací firmy Kavor"));
    EXPECT_TRUE(h->close());
    EXPECT_TRUE(s.ended);
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join("|").toStdString();
}

} // namespace
