// The main window over the device channel: the simulated Vonta3 on a
// pseudo-terminal, opened at the start as the settings ask, shown in the
// status bar and the tree, closed and opened again by the command and the LED.
#include "manager/ui/dialogs/comm/Dlg_CommConfig.h"
#include "shared/widgets/Led.h"
#include "tests/manager/ui/window/StartedWindow.h"
#include "tests/sim/PtyPort.h"
#include "tests/sim/Vonta3Device.h"
#include "tests/support/Eventually.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QLabel>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using kavor::test::Eventually;

// The main window whose settings open the channel at the start, to the
// simulated Vonta3 on a pseudo-terminal, with the communication settings as
// the entry creates them.
class WindowOnDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.IsValid());
        dir.writeFile("Zambor.INI", "[Comm]\r\nTypZarizeni=0\r\nTypKomunikace=0\r\nPort=" + pty.SlavePath().toUtf8() +
                                        "\r\nCB_OpenCommAfterStartup=1\r\n");
        s = std::make_unique<kavor::test::StartedWindow>(dir);
        dialog = std::make_unique<TDlg_CommConfig>(s->session->Settings().FileName(), s->session->CommTargets(),
                                                   s->w.get());
        s->w->SetCommConfig(dialog.get());
    }
    void TearDown() override
    {
        s->w->SetCommConfig(nullptr);
        dialog.reset();
        s.reset();
    }

    kavor::test::TempProgramDir dir;
    sim::Vonta3Device vonta;
    sim::PtyPort pty{&vonta};
    std::unique_ptr<kavor::test::StartedWindow> s;
    std::unique_ptr<TDlg_CommConfig> dialog;
};

TEST_F(WindowOnDevice, OpensAtStartShowsTheDeviceAndFollowsTheCommands)
{
    kavor::test::StartedWindow &s = *this->s;
    int identified = 0;
    QObject::connect(&s.session->Devices(), &TDevices::DeviceChangeFinished, [&](bool ok) { identified += ok; });
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.session->Channel().IsOpen()) << s.log().join('\n').toStdString();
    EXPECT_TRUE(s.w->ComOpenedLed->IsOn());
    ASSERT_TRUE(Eventually([&] { return identified == 1; })) << s.log().join('\n').toStdString();
    EXPECT_TRUE(s.w->isEnabled());
    EXPECT_FALSE(s.w->WaitDialogVisible());

    // The status bar and the tree show the device.
    const QStringList panels = {s.w->StatusPanels[0]->text(), s.w->StatusPanels[1]->text(),
                                s.w->StatusPanels[2]->text(), s.w->StatusPanels[3]->text()};
    EXPECT_TRUE(panels[0].startsWith("Zařízení: ")) << panels.join('|').toStdString();
    EXPECT_TRUE(panels[1].startsWith("Výrobní číslo: ")) << panels.join('|').toStdString();
    EXPECT_EQ(panels[2], "Jádro: Spuštěno");
    QStandardItem *deviceNode = s.session->ProjectTree().item(0);
    ASSERT_NE(deviceNode, nullptr);
    EXPECT_EQ(deviceNode->rowCount(), 1);
    EXPECT_EQ(s.w->ProjectGroup_TreeView->model(), &s.session->ProjectTree());

    // "Připojit / odpojit" closes the open channel ...
    s.w->Action("Menu_Nastaveni_PripojitOdpojit")->trigger();
    EXPECT_FALSE(s.session->Channel().IsOpen());
    EXPECT_FALSE(s.w->ComOpenedLed->IsOn());
    ASSERT_TRUE(Eventually([&] { return s.w->StatusPanels[1]->text() == "Komunikační port je zavřen."; }));
    EXPECT_EQ(s.w->StatusPanels[0]->text(), "Zařízení: Nenalezeno");
    EXPECT_EQ(deviceNode->rowCount(), 0);
    // ... and a click on the LED opens it again; the device is found anew.
    emit s.w->ComOpenedLed->clicked();
    EXPECT_TRUE(s.session->Channel().IsOpen());
    ASSERT_TRUE(Eventually([&] { return identified == 2; })) << s.log().join('\n').toStdString();
    // No hint of a menu covers the panels: they live in the permanent strip.
    s.w->statusBar()->showMessage("Nápověda k příkazu");
    EXPECT_TRUE(s.w->StatusPanels[0]->isVisible());
    EXPECT_TRUE(s.w->SndTimeOut_LAB->isVisible());
    EXPECT_TRUE(s.boxes.isEmpty()) << s.boxes.join('\n').toStdString();
}

// A silent device: the reply bars run, the label is marked after a try ran
// out, and the device is never taken as present.
TEST_F(WindowOnDevice, TimeOutBarsFollowTheTries)
{
    kavor::test::StartedWindow &s = *this->s;
    vonta.faults().lost = true;
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(Eventually([&] { return s.w->SndTimeOut_Progess->value() > 0; }));
    ASSERT_TRUE(Eventually([&] { return s.w->ShownBars().labelMarked; }));
    EXPECT_FALSE(s.session->Devices().IsDevicePresent());
    EXPECT_EQ(s.w->StatusPanels[1]->text(), "Nebylo nalezeno žádné zařízení.");
}

} // namespace
