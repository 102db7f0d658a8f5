/*
 * Runs the real main window over a session in a temporary program folder and checks what the start
 * writes, what the window shows and how it closes. The tests write their INI file or set up other
 * surroundings before building StartedWindow, because its construction already reads or changes
 * some of them. Calling start() then carries the window through its first pass; tests of the
 * earlier state leave it out or call it late. StartedWindow also gathers message boxes and end
 * codes, so a test can check that none, or exactly one, came.
 */
#include "manager/core/session/ZamborSession.h"
#include "manager/core/startup/ProcessEnd.h"
#include "manager/core/startup/StartupRegistry.h"
#include "manager/ui/mainwindow/Hlavni.h"
#include "manager/ui/startup/SplashScreen.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/Registry.h"
#include "platform/shm/SharedMemory.h"
#include "platform/text/Cp1250.h"
#include "shared/dialogs/FileDialogs.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/richtext/RtfReader.h"
#include "tests/manager/ui/window/StartedWindow.h"
#include "tests/support/TempProgramDir.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

using zambor::THlavni;
using zambor::TStartContext;
using zambor::ZamborSession;

namespace {

using kavor::test::StartedWindow;

QString registryValue(RootKey root, const QString &key, const QString &name)
{
    // A key that cannot be opened gives a marker text, so a failed comparison tells a missing key
    // from a wrong value.
    TRegistry reg(root);
    return reg.OpenKeyReadOnly(key) ? reg.ReadString(name) : QStringLiteral("<missing>");
}

TEST(MainWindow, StartsCreatesTempAndRegistersItself)
{
    // Both rounds expect the same start; the beta switch in the INI changes only the file name at
    // the end of the QVT entry.
    for (bool beta : {false, true}) {
        kavor::test::TempProgramDir dir;
        if (beta)
            dir.writeFile("Zambor.INI", "[General]\r\nBetaTesting=1\r\n");
        StartedWindow s(dir);
        ASSERT_TRUE(s.start());
        EXPECT_TRUE(QFileInfo(dir.programFile("Temp")).isDir());
        const QStringList log = s.log();
        EXPECT_EQ(log.value(0), "Zahájena inicializace aplikace.");
        EXPECT_TRUE(log.last().startsWith("Inicializace aplikace dokončena za: "));
        EXPECT_TRUE(log.last().endsWith(" sec"));
        EXPECT_TRUE(s.boxes.isEmpty());
        EXPECT_TRUE(s.w->FirstPassDone());
        EXPECT_EQ(s.splash->Progress(), 100);
        // This is what the parameter memo holds once a start without parameters has been handled.
        EXPECT_EQ(s.w->OI_MemoForParams->toPlainText(), "NoParams");
        EXPECT_EQ(registryValue(RootKey::HKEY_CLASSES_ROOT, "\\.PR3", ""), "Zambor_PR3");
        EXPECT_EQ(registryValue(RootKey::HKEY_CLASSES_ROOT, "\\.GR3", ""), "Zambor_GR3");
        EXPECT_EQ(registryValue(RootKey::HKEY_CLASSES_ROOT, "Zambor_GR3", ""), "Skupina projektů Zambor");
        // The icon entry is the program's path followed by a comma and the icon index.
        EXPECT_EQ(registryValue(RootKey::HKEY_CLASSES_ROOT, "Zambor_PR3\\DefaultIcon", ""), dir.programFile("Zambor") + ",1");
        EXPECT_EQ(registryValue(RootKey::HKEY_LOCAL_MACHINE, kQvtApplicationsKey, "Zambor"),
                  dir.programDir() + "/|https://www.kavor.cz/software/QVTDefFiles/" + (beta ? "Zambor2Beta.QVT" : "Zambor2.QVT"));
        // Without a parameter the temporary group opens, and is remembered.
        ASSERT_NE(s.session->ProjectGroup(), nullptr);
        EXPECT_EQ(s.session->ProjectGroup()->Name(), "Nová skupina projektů");
        // A new TIniFile reads the file again, so this checks what was written and not what the
        // session remembers.
        EXPECT_EQ(TIniFile(dir.programFile("Zambor.INI")).ReadString("General", "LastProjectGroupFile"),
                  s.session->TempGroupFile());
        EXPECT_EQ(s.w->windowTitle(), "Zambor - verze ");
    }
}

TEST(MainWindow, AReadOnlyRegistryDoesNotStopTheStart)
{
    kavor::test::TempProgramDir dir;
    dir.writeFile("blocker", "x");
    const QByteArray saved = qgetenv("KAVOR_REGISTRY_DIR");
    // The registry folder is placed below a plain file, so it cannot be created and every write to
    // it fails.
    qputenv("KAVOR_REGISTRY_DIR", dir.programFile("blocker/registry").toLocal8Bit());
    {
        // The inner block destroys the window before the variable is restored, so nothing it does
        // while ending can reach the usual registry folder.
        StartedWindow s(dir);
        ASSERT_TRUE(s.start());
        const QString log = s.log().join('\n');
        // Each failed write leaves its own log line, which shows that one failure does not keep
        // the next from being tried.
        EXPECT_TRUE(log.contains("Zápis typu souborů .PR3 do registrů se nepodařil"));
        EXPECT_TRUE(log.contains("Zápis položky pro QVT do registrů se nepodařil"));
        EXPECT_TRUE(log.contains("Zápis cest k PLC includes do registrů se nepodařil"));
        // The include folders were still looked after (and the rest of the start ran).
        EXPECT_TRUE(log.contains("Registrace cesty k systémovým PLC includes pro PLC kompilér."));
        EXPECT_NE(s.w->WaitDialog(), nullptr);
        EXPECT_TRUE(s.w->FirstPassDone());
    }
    qputenv("KAVOR_REGISTRY_DIR", saved);
}

TEST(MainWindow, FrameMenusAndStoredPanes)
{
    kavor::test::TempProgramDir dir;
    // ShowLOG is left out on purpose of the stored settings: the log pane must then be visible,
    // while the project group follows its stored 0 and is hidden.
    dir.writeFile("Zambor.INI", "[General]\r\nShowProjectGroup=0\r\nShowPeriodQuerySwitch=1\r\n"
                                "[RecentProjects]\r\n0=/a/x.PR3\r\n1=/a/y.PR3\r\n");
    StartedWindow s(dir);
    ASSERT_TRUE(s.start());
    QStringList menus;
    for (QAction *a : s.w->menuBar()->actions())
        menus << a->text().remove('&');
    EXPECT_EQ(menus, (QStringList{"Soubor", "Zobrazit", "Nastavení", "Manažer projektů", "Nástroje", "Nápověda"}));
    EXPECT_EQ(s.w->LOG_PageControl->tabText(0), "Aplikace");
    EXPECT_EQ(s.w->LOG_PageControl->tabText(1), "Komunikace");
    EXPECT_EQ(s.w->StatusPanels.size(), 4);
    EXPECT_FALSE(s.w->ProjectGroupVisible());
    EXPECT_FALSE(s.w->Action("Menu_Zobrazit_SeznamProjektu")->isChecked());
    EXPECT_TRUE(s.w->LogVisible());
    EXPECT_FALSE(s.w->PeriodQuery_CB->isHidden());
    QStringList recent;
    for (QAction *a : s.w->RecentProjects->actions())
        recent << a->text();
    EXPECT_EQ(recent, (QStringList{"/a/x.PR3", "/a/y.PR3"}));
    // The log pane toggles and remembers.
    s.w->Action("Menu_Zobrazit_LOG")->trigger();
    EXPECT_FALSE(s.w->LogVisible());
    // The default given here is true, so the check also fails if the key was never written.
    EXPECT_FALSE(TIniFile(dir.programFile("Zambor.INI")).ReadBool("General", "ShowLOG", true));
    // The trace buttons switch the trace.
    EXPECT_FALSE(s.w->Log()->IsCommOn());
    s.w->Butt_LogCOM_Run->click();
    EXPECT_TRUE(s.w->Log()->IsCommOn());
    // isHidden tells whether the button itself was hidden. isVisible would also be false for a
    // shown button whose tab page is not in front.
    EXPECT_TRUE(s.w->Butt_LogCOM_Run->isHidden());
    EXPECT_FALSE(s.w->Butt_LogCOM_Pause->isHidden());
    s.w->Butt_LogCOM_Pause->click();
    EXPECT_FALSE(s.w->Log()->IsCommOn());
    QImage shot = s.w->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // The picture is kept only when the environment variable names a file; otherwise the test just
    // proves that the window can be drawn.
    const QString out = qEnvironmentVariable("ZAMBOR_SCREENSHOT");
    if (!out.isEmpty())
        shot.save(out);
}

TEST(MainWindow, LogPanesAreSavedWhereTheSaveDialogSays)
{
    kavor::test::TempProgramDir dir;
    StartedWindow s(dir);
    ASSERT_TRUE(s.start());
    s.w->Log()->CommOn();
    // One known trace entry, whose bytes appear as "01 02" and are looked for in the saved file at
    // the end.
    s.w->Log()->AddComm(QByteArray("\x01\x02", 2), TLog::Sent);
    // The save button of each log page: first the messages', then the trace's.
    QList<QToolButton *> saves;
    // The order of the panes fixes the order of the buttons: saves[0] belongs to the messages,
    // saves[1] to the trace.
    for (QTextEdit *pane : {s.w->LOGMemoApp, s.w->LOGMemoCOM}) {
        QWidget *page = pane->parentWidget();
        for (QToolButton *b : page->findChildren<QToolButton *>())
            if (b->toolTip() == QStringLiteral("Uložit obsah LOG okna"))
                saves << b;
    }
    ASSERT_EQ(saves.size(), 2) << "one on each log page";

    QList<CzFileDialogRequest> asked;
    // One answer for each click below, in order: a name without extension, a cancel, and a name
    // with its own extension. A fourth request would find the list empty.
    QStringList answers = {dir.programFile("aplikace"), QString(), dir.programFile("komunikace.txt")};
    const CzFileDialogResponder previous = SetCzFileDialogResponder([&](const CzFileDialogRequest &r) {
        asked << r;
        return answers.takeFirst();
    });
    saves[0]->click();
    saves[1]->click(); // Storno: nothing written
    // The pattern matches any extension, so a file written in spite of the cancel would be found
    // under whatever ending it got.
    EXPECT_EQ(QDir(dir.programDir()).entryList({"komunikace*"}, QDir::Files), QStringList{});
    saves[1]->click();
    SetCzFileDialogResponder(previous);

    ASSERT_EQ(asked.size(), 3);
    QStringList titles;
    for (const CzFileDialogRequest &r : asked) {
        titles << r.title;
        EXPECT_EQ(r.kind, CzFileDialogRequest::Save);
        EXPECT_EQ(r.filter, "Rich Text File (*.RTF)");
        EXPECT_EQ(r.defaultExtension, "RTF");
    }
    // The cancelled request is counted too, so the trace title comes twice.
    EXPECT_EQ(titles, (QStringList{"Uložit LOG aplikace ...", "Uložit LOG komunikace ...", "Uložit LOG komunikace ..."}));
    // The files are rich text: read back, they hold the panes' lines.
    QTextDocument app, trace;
    ASSERT_TRUE(LoadRtfFile(dir.programFile("aplikace.RTF"), &app)) << "the default extension is added";
    EXPECT_EQ(app.toPlainText(), s.w->LOGMemoApp->toPlainText());
    EXPECT_TRUE(app.toPlainText().contains(QStringLiteral("Zahájena inicializace aplikace.")));
    // The .txt name changes nothing about the content, which must still load as rich text.
    ASSERT_TRUE(LoadRtfFile(dir.programFile("komunikace.txt"), &trace)) << "an extension of its own is kept";
    EXPECT_TRUE(trace.toPlainText().contains("01 02"));
    EXPECT_TRUE(s.boxes.isEmpty()) << s.boxes.join('\n').toStdString();
}

TEST(MainWindow, TimersOfTheTable)
{
    kavor::test::TempProgramDir dir;
    StartedWindow s(dir);
    // The window's own timers and those of the core objects, which the
    // window only reaches through the session.
    ZamborSession &core = *s.session;
    // start() is not called, so these are the states straight after construction.
    const QList<std::tuple<const char *, TTimer *, int>> table = {
        {"TimerAfterStart", s.w->TimerAfterStart, 100},
        {"OI_Timer", s.w->OI_Timer, 200},
        {"OI_Memo_ChangeTim", s.w->OI_Memo_ChangeTim, 1},
        {"COM_PeriodQuery", &core.Devices().COM_PeriodQuery, 1000},
        {"SndTimeOutTim", &core.Channel().SndTimeOutTim, 550},
        {"SndOutTim_4Visual", s.w->SndOutTim_4Visual, 10},
        {"COM_RcvTimeOut", &core.Gatherer().RcvTimeOut(), 80},
        {"QueueExt_CheckTimer", &core.PelvakTransport().QueueExt_CheckTimer, 100},
        {"PeriodQueryToPVISrvr_Tim", &core.PelvakTransport().PeriodQueryToPVISrvr_Tim, 3000},
        {"Norvik_SendDataTim", &core.Debugger().Norvik_SendDataTim, 1},
        {"Norvik_WritePLCTim", &core.Debugger().Norvik_WritePLCTim, 10},
        {"RefreshFilesVersions", s.w->RefreshFilesVersions, 5000},
    };
    for (const auto &[name, timer, interval] : table) {
        EXPECT_EQ(timer->Interval(), interval) << name;
        // The comparison of pointers gives true for one row only: the file version timer already
        // runs, and all others must still be off.
        EXPECT_EQ(timer->Enabled(), timer == s.w->RefreshFilesVersions) << name;
    }
}

TEST(MainWindow, HandleBlockHoldsExactlyTheNewNumber)
{
    kavor::test::TempProgramDir dir;
    platform::SharedMemory stale;
    // The block exists before the window does and holds 20 digits. If the window wrote a handle
    // such as 1234 without ending the text, the reading would be 1234 followed by the remaining
    // nines.
    ASSERT_TRUE(stale.create("Zambor_Handle", 10000));
    stale.writeText("99999999999999999999");
    StartedWindow s(dir);
    ASSERT_NE(s.w->WindowHandle(), 0u);
    EXPECT_EQ(stale.readText(), QByteArray::number(s.w->WindowHandle()));
}

TEST(MainWindow, CloseCancelledStaysAcceptedEndsOnce)
{
    kavor::test::TempProgramDir dir;
    StartedWindow s(dir);
    ASSERT_TRUE(s.start());
    // The hook stands for the question about unsaved changes; false means the user cancelled, and
    // the close must then leave the query timer running and its Tag at 0.
    s.w->SetAskSaveChanges([] { return false; });
    s.w->Action("Konec1")->trigger();
    EXPECT_TRUE(s.w->isVisible());
    TTimer &query = s.session->Devices().COM_PeriodQuery;
    EXPECT_TRUE(query.Enabled());
    EXPECT_EQ(query.Tag, 0);
    EXPECT_TRUE(s.ends.isEmpty());
    // With the hook removed nothing objects, so the same action now ends the program.
    s.w->SetAskSaveChanges({});
    s.w->Action("Konec1")->trigger();
    // The list holds a single 0: the end was reported once, with exit code 0, and the cancelled
    // attempt added nothing.
    EXPECT_EQ(s.ends, QList<int>{0});
    EXPECT_FALSE(query.Enabled());
    EXPECT_EQ(query.Tag, 1);
    EXPECT_TRUE(s.session->Closed());
}

TEST(MainWindow, CloseBeforeTheFirstPass)
{
    kavor::test::TempProgramDir dir;
    StartedWindow s(dir);
    // The window is shown and closed without start(), so closing must not depend on anything the
    // first pass sets up.
    s.w->show();
    s.w->close();
    EXPECT_EQ(s.ends, QList<int>{0});
}

TEST(MainWindow, HandOverDuringTheStartWaitsForIt)
{
    kavor::test::TempProgramDir dir;
    StartedWindow s(dir);
    // A text arriving before the after-start timer has run is kept ...
    s.w->OI_MemoForParams->setPlainText("early.PR3");
    QCoreApplication::processEvents();
    // The handler is called directly instead of waiting for its timer, so it surely runs while the
    // first pass is still outstanding.
    s.w->OI_Memo_ChangeTimTimer();
    EXPECT_FALSE(s.w->FirstPassDone());
    ASSERT_TRUE(s.start());
    // ... and handled after the first pass.
    EXPECT_EQ(s.w->OI_MemoForParams->toPlainText(), "early.PR3");
}

} // namespace
