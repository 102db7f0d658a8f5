// Norvik's main window offscreen against a Zambor in a process of its own
// (with the simulated PLC behind it), over the real blocks and messages.
#include "debugger/plc/NorvikSession.h"
#include "debugger/ui/Dlg_DeviceIsNotConnected.h"
#include "debugger/ui/Hlavni.h"
#include "debugger/ui/Log.h"
#include "debugger/ui/NorvikForms.h"
#include "shared/debuglink/DebugLink.h"
#include "shared/dialogs/Msgdlg.h"
#include "tests/debugger/ui/NorvikFixture.h"
#include "tests/platform/runtime/PeerProcess.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempProgramDir.h"

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace norvik {
namespace {

using kavor::test::PeerProcess;
using kavor::test::Eventually;

using MainWindow = NorvikFixture;

TEST_F(MainWindow, WithoutZamborOneBoxAndTheEnd)
{
    EXPECT_FALSE(StartNorvik());
    EXPECT_EQ(boxes, QStringList({"Není spuštěna aplikace Zambor.\r\nLadění PLC nemůže být spuštěno."}));
    EXPECT_EQ(forms->Created(), QStringList({"THlavni"}));
}

// A handle in "Zambor_Handle" whose Zambor has gone: the same box, no hang.
TEST_F(MainWindow, AStaleHandleGivesTheSameBox)
{
    TDebugBlock holder; // keeps the block (and the dead handle in it) alive
    ASSERT_TRUE(holder.Open(ZamborHandleBlock));
    StartZambor();
    zambor.send("die");
    zambor.finish();
    ASSERT_FALSE(holder.ReadText().value_or("").isEmpty());
    EXPECT_FALSE(StartNorvik());
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(MainWindow, StartsInTheFormsOrderAndShowsItsState)
{
    StartZambor();
    ASSERT_TRUE(StartNorvik());
    EXPECT_EQ(forms->Created(),
              QStringList({"THlavni", "TDlg_TestPage", "TFrm_ViewLst", "TDlg_SetAnalog", "TDlg_About",
                           "TDlg_AddNewVarToWatch", "TDlg_DeviceIsNotConnected", "TDlg_Changes", "TDlg_Find",
                           "TFrm_Watch", "TFrm_Stack", "TFrm_Breakpoints"}));
    EXPECT_EQ(W().windowTitle(), "Ladění PLC");
    EXPECT_EQ(W().StatusPanel0->text(), "Není spojení se zařízením (režim offline)");
    EXPECT_TRUE(W().HelpFile().endsWith("/Help/Norvik.chm"));
    // The menus with their Czech texts; the hidden test page item is there.
    QStringList menus;
    for (const char *name : {"Menu_Soubor", "Menu_Zobrazit", "Menu_Zarizeni", "Menu_Ladeni", "Menu_Okno", "Menu_Napoveda"})
        menus.append(W().Menu(name)->title());
    EXPECT_EQ(menus, QStringList({"Soubor", "Zobrazit", "Zařízení", "Ladění", "Okno", "Nápověda"}));
    // The view switch is in no menu but its shortcut works.
    for (QMenu *m : W().findChildren<QMenu *>())
        EXPECT_FALSE(m->actions().contains(A("Menu_DBG_EnableView")));
    EXPECT_TRUE(A("Menu_DBG_EnableView")->isVisible());
    EXPECT_EQ(A("Menu_DBG_PLC_Run")->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(A("Menu_DBG_PLC_Pause")->shortcut(), QKeySequence("Shift+F9"));
    EXPECT_EQ(A("Menu_Zobrazit_Breaks")->toolTip(), "Zobrazit seznam breakpointů");
}

// mkInit for a Vonta3, a Mobr3 and an unknown kind: the caption, the
// actions and the first requests.
TEST_F(MainWindow, InitShowsTheProjectAndTheDeviceKindsActions)
{
    StartZambor();
    ASSERT_TRUE(StartNorvik());
    InitVonta3();
    EXPECT_EQ(NextRequest(), "A60F"); // the breakpoint table first
    for (const char *name : {"Menu_DBG_DbgSwitch", "Menu_DBG_PLC_Pause", "Menu_DBG_PLC_Step", "Menu_DBG_PLC_StepInto",
                             "Menu_DBG_PLC_RunToCursor", "Menu_DBG_PLC_Set_PC", "Menu_DBG_Breaks_Switch",
                             "Menu_DBG_AddRemBreak", "Menu_Zobrazit_Breaks", "Menu_Zobrazit_Stack", "ToolButton7",
                             "ToolButton10", "ToolButton14"})
        EXPECT_TRUE(A(name)->isVisible()) << name;
    EXPECT_FALSE(A("Menu_DBG_PLC_Stop")->isVisible());
    EXPECT_TRUE(W().PLC_Cas->isVisibleTo(&W()));
    EXPECT_EQ(A("Menu_DVC_WritePLC")->property("ImageIndex").toInt(), 36);
    EXPECT_TRUE(LogTexts().contains("Zahájeno ladění PLC - Kotelna"));
    // The status follows; the status bar tells the time since the last message.
    ASSERT_TRUE(Eventually([&] { return A("Menu_DBG_PLC_Run")->isChecked() && LogTexts().contains("PLC spuštěno."); }));
    ASSERT_TRUE(Eventually([&] { return W().StatusPanel0->text().startsWith("Čas od posledního příjmu dat: "); }));
    EXPECT_TRUE(W().StatusPanel0->text().endsWith(" ms"));
    EXPECT_TRUE(W().PLC_Cas->text().startsWith("Délka smyčky PLC: 12 ms"));

    Send("send 0 /tmp/M.LST.DBG,-1,1,Mobr");
    ASSERT_TRUE(Eventually([&] { return W().windowTitle() == "Ladění PLC - Mobr"; }));
    EXPECT_TRUE(A("Menu_DBG_PLC_Run")->isVisible());
    EXPECT_TRUE(A("Menu_DBG_PLC_Stop")->isVisible());
    EXPECT_TRUE(A("ToolButton5")->isVisible());
    for (const char *name : {"Menu_DBG_DbgSwitch", "Menu_DBG_PLC_Pause", "Menu_DBG_PLC_Step", "Menu_DBG_PLC_StepInto",
                             "Menu_DBG_PLC_RunToCursor", "Menu_DBG_PLC_Set_PC", "Menu_DBG_Breaks_Switch",
                             "Menu_DBG_AddRemBreak", "ToolButton7", "ToolButton10", "ToolButton14"})
        EXPECT_FALSE(A(name)->isVisible()) << name;
    EXPECT_FALSE(W().PLC_Cas->isVisibleTo(&W()));
    EXPECT_EQ(A("Menu_DVC_WritePLC")->property("ImageIndex").toInt(), 37);

    Send("send 0 /tmp/X.LST.DBG,0,2,Jiny");
    ASSERT_TRUE(Eventually([&] { return W().windowTitle() == "Ladění PLC - Jiny"; }));
    EXPECT_TRUE(A("Menu_DBG_PLC_Stop")->isVisible()); // unchanged
    EXPECT_FALSE(A("Menu_DBG_DbgSwitch")->isVisible());
    // Over the communication server the status bar counts seconds, with the decimal comma.
    ASSERT_TRUE(Eventually([&] {
        return QRegularExpression("^Čas od posledního příjmu dat: \\d+,\\d\\d s$").match(W().StatusPanel0->text()).hasMatch();
    })) << W().StatusPanel0->text().toStdString();
}

// Two losses in a row give one line and one dialog; the device back closes
// it with OK and Norvik goes on.
TEST_F(MainWindow, DeviceStatesAndTheNotConnectedDialog)
{
    StartZambor();
    ASSERT_TRUE(StartNorvik());
    InitVonta3();
    TDlg_DeviceIsNotConnected *dialog = W().NotConnectedDialog();
    QSignalSpy finished(dialog, &QDialog::finished);
    Send("send 2 0");
    Send("send 2 0");
    ASSERT_TRUE(Eventually([&] { return dialog->isVisible(); }));
    EXPECT_EQ(dialog->windowTitle(), "Není spojení se zařízením ...");
    Send("send 3");
    ASSERT_TRUE(Eventually([&] { return W().StatusPanel0->text() == "Není spojení se zařízením (režim offline)"; }));
    EXPECT_EQ(LogTexts().count("Ztraceno spojení se zařízením!"), 1);
    Send("send 2 -1");
    ASSERT_TRUE(Eventually([&] { return !dialog->isVisible(); }));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished[0][0].toInt(), TDlg_DeviceIsNotConnected::ResultOffline);
    EXPECT_EQ(LogTexts().count("Navázáno spojení se zařízením."), 1);
    EXPECT_EQ(ended->count(), 0);
    // "Pracovat offline" keeps Norvik open.
    Send("send 2 0");
    ASSERT_TRUE(Eventually([&] { return dialog->isVisible(); }));
    dialog->OfflineButton->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(ended->count(), 0);
}

// Every way of ending passes the same end: unregistered, timers stopped.
TEST_F(MainWindow, EveryEndingUnregistersOnce)
{
    const QStringList ways = {"mkClose", "Ukončit ladění", "Konec ladění", "Zambor killed"};
    for (const QString &way : ways) {
        SCOPED_TRACE(way.toStdString());
        StartZambor();
        ASSERT_TRUE(StartNorvik());
        InitVonta3();
        if (way == "mkClose") {
            Send("send 4");
        } else if (way == "Ukončit ladění") {
            Send("send 2 0");
            ASSERT_TRUE(Eventually([&] { return W().NotConnectedDialog()->isVisible(); }));
            W().NotConnectedDialog()->EndButton->click();
        } else if (way == "Konec ladění") {
            W().Menu("Menu_Soubor")->actions().first()->trigger();
        } else {
            session->Link().LookForZamborTim.setInterval(20);
            zambor.send("die");
        }
        ASSERT_TRUE(Eventually([&] { return ended->count() > 0; }));
        if (way != "Zambor killed") {
            EXPECT_TRUE(Unregistered());
        }
        Eventually([] { return false; }, 50);
        EXPECT_EQ(ended->count(), 1);
        EXPECT_FALSE(W().isVisible());
        EXPECT_FALSE(session->Debug().PeriodQueryTim.isActive());
        EXPECT_FALSE(session->Link().LookForZamborTim.isActive());
        EXPECT_TRUE(session->Closed());
        forms.reset();
        session.reset();
        zambor.send("quit");
        zambor.finish();
    }
}

// The debug actions of the window reach the PLC; the view switch's shortcut
// works although it is in no menu; write PLC goes to Zambor.
TEST_F(MainWindow, ActionsReachThePlcThroughZambor)
{
    StartZambor();
    ASSERT_TRUE(StartNorvik());
    InitVonta3();
    ASSERT_TRUE(Eventually([&] { return LogTexts().contains("Ladící funkce vypnuty."); }));
    A("Menu_DBG_DbgSwitch")->trigger();
    EXPECT_FALSE(A("Menu_DBG_DbgSwitch")->isChecked()); // only the device's answer checks it
    ASSERT_TRUE(Eventually([&] { return A("Menu_DBG_DbgSwitch")->isChecked(); }));
    EXPECT_EQ(A("Menu_DBG_DbgSwitch")->text(), "Vypnout ladící funkce");
    A("Menu_DBG_PLC_Pause")->trigger();
    ASSERT_TRUE(Eventually([&] { return A("Menu_DBG_PLC_Pause")->isChecked(); }));
    EXPECT_TRUE(A("Menu_DBG_PLC_Step")->isEnabled());
    EXPECT_TRUE(LogTexts().contains("Požadavek na: \"Pozastavit PLC\""));

    W().activateWindow();
    QApplication::setActiveWindow(&W());
    QTest::keyClick(&W(), Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(A("Menu_DBG_EnableView")->isChecked());
    EXPECT_EQ(session->Debug().PollIntervalMs(), 500);

    A("Menu_DVC_WritePLC")->trigger();
    EXPECT_EQ(zambor.expect("recv=1:"), "Kotelna");
    EXPECT_EQ(session->Debug().PollIntervalMs(), 500); // the view stays as it was
    QTest::keyClick(&W(), Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    A("Menu_DVC_WritePLC")->trigger();
    EXPECT_EQ(zambor.expect("recv=1:"), "Kotelna");
    EXPECT_EQ(session->Debug().PollIntervalMs(), 10);
    EXPECT_TRUE(A("Menu_DBG_EnableView")->isChecked());

    zambor.send("plcjournal");
    const QByteArray journal = zambor.expect("journal=");
    EXPECT_TRUE(journal.contains("A602")) << journal.constData();
    EXPECT_TRUE(journal.contains("A609")) << journal.constData();
}

} // namespace
} // namespace norvik
