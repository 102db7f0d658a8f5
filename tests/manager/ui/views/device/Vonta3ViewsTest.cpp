// The connected Vonta3's views in the main window against the simulated
// Vonta3 on a pseudo-terminal: the information and the status page filled
// from the device, the status display following the kernel and the device's
// loss, the configuration, GSM and backed-up data edited through their
// files (the outside editors played by the test), erase, rename, and the
// comparison with a project.
#include "manager/core/vonta3/Vonta3InfoBlock.h"
#include "manager/ui/mainwindow/HlavniDevices.h"
#include "outside/common/ZamborCommon.h"
#include "tests/manager/ui/views/node/ViewWindow.h"
#include "tests/sim/PtyPort.h"
#include "tests/sim/Vonta3Device.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QProgressBar>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>
#include <stdexcept>

namespace {

using kavor::test::Eventually;
using namespace zambor;

// Builds the three bytes of an erase request as the simulator logs them: 'm', the area number as
// one raw byte, then zero. Erase(13) is 6D 0D 00. The zero is added as a char, so it counts in the
// array's length and takes part in comparisons.
QByteArray Erase(int area)
{
    return QByteArray("m") + char(area) + '\0';
}
// The request that opens an area for reading: 'o', the area, 0x01, so OpenRead(10) is 6F 0A 01.
// The tests count these to tell whether a view read the device or used its kept file.
QByteArray OpenRead(int area)
{
    return QByteArray("o") + char(area) + '\x01';
}

// Fixture that joins the main window of the base class to a simulated device. The tests act on the
// views and compare the result with the simulator's own memory and command log, so a view that
// merely shows the expected text without sending it is caught.
class Vonta3Views : public kavor::test::ViewWindow {
protected:
    // The order matters: the base class prepares the directory, then the INI files and the
    // simulator's state are set, and Open() comes after them because the first identification
    // already uses both. A failed assertion here ends SetUp and the test body does not run.
    void SetUp() override
    {
        ViewWindow::SetUp();
        ASSERT_TRUE(pty.IsValid());
        // The serial port in the settings is the pseudo-terminal's slave path, which exists only
        // at run time, so the file is composed here. EnableCalib=1 is what makes the calibration
        // button enabled in the information test.
        dir.writeFile("Zambor.INI", "[Comm]\r\nTypZarizeni=0\r\nTypKomunikace=0\r\nPort=" + pty.SlavePath().toUtf8()
                                        + "\r\nCB_OpenCommAfterStartup=1\r\n[General]\r\nEnableCalib=1\r\n");
        // Area lists by kernel version. Version 2.10 takes the [2.00] section, with areas 13, 11
        // and 272 in that row order; "0.00", reported while no kernel runs, takes [Starsi] with
        // area 13 alone. BDT_x has no area number and must be dropped. The text is encoded in
        // CP1250 because of its Czech letters.
        dir.writeFile("Data/Vonta3/KrnlVersions.INI", platform::cp1250::encode(
                      u"[Starsi]\r\nBDT_13=1,\"Uživatelská data\"\r\n"
                      "[2.00]\r\nWritingReadingAreaIsSupported=1\r\nGSMInfoSupported=1\r\nBDT_13=1,\"Uživatelská data\"\r\n"
                      "BDT_11=2,Parametrizace\r\nBDT_x=3,Chybný\r\nBDT_272=4,\"Hodnoty VAO\"\r\n"));
        // Record 0 is the newer restart (01.01.25) and record 1 the older (31.12.24), the reverse
        // of the order the view has to show. With records already in display order, missing
        // sorting would go unnoticed.
        vonta.SetRestartRecord(0, 1, {1, 1, 25, 10, 0, 0});
        vonta.SetRestartRecord(1, 5, {31, 12, 24, 23, 59, 58});
        // Known fills, 32 and 16 bytes long, so that later tests can recognise the original
        // contents. The hex digits merely echo the decimal area numbers: 0x13 is not 13.
        vonta.areas[13] = QByteArray(32, '\x13');
        vonta.areas[15] = QByteArray(16, '\x15');
        // Has to be settled before Open(), since the kernel's state decides what the first
        // identification finds.
        vonta.kernelRunning = !startInBootloader;
        Open();
        ASSERT_TRUE(WaitIdentified()) << s->log().join('\n').toStdString();
        // Taken once the window exists and the device is identified, so a test body can use it
        // without a check.
        views = &s->w->DeviceViews();
    }
    // Waits in three stages, and a failed stage skips the rest. Presence comes first because "not
    // identifying" is also true before identification has begun; the information block is loaded
    // last. The same wait serves after a lost device has come back.
    bool WaitIdentified()
    {
        return Eventually([&] { return s->session->Devices().Vonta3().IsPresent(); }) &&
               Eventually([&] { return !s->session->Devices().IdentifyingDevice(); }) &&
               Eventually([&] { return s->session->Devices().Vonta3().Informations().IsLoaded(); });
    }
    QString Label(QWidget *view, const char *name) const
    {
        QLabel *l = view->findChild<QLabel *>(name);
        return l ? l->text() : QString("<none>");
    }
    // An editor stand-in that writes the data as the file's S-record image.
    static void WriteS19(const QString &file, const QByteArray &data) { MakeS19FileOfDataNew(file, data); }
    // Reads a fixed-width text straight from the simulator's area 14, bypassing the views. The
    // text ends at the first zero byte, or takes the whole width if there is none; a missing area
    // gives an empty array. The name is at 50 (32 bytes), the two change times at 103 and 124 (21
    // bytes each).
    QByteArray InfoText(int offset, int width) const
    {
        QByteArray t = vonta.areas.value(14).mid(offset, width);
        const int nul = t.indexOf('\0');
        return nul >= 0 ? t.left(nul) : t;
    }

    // Declared before pty, which is given its address: members are built in this order and
    // destroyed in reverse, so the simulator outlives the port that uses it.
    sim::Vonta3Device vonta;
    sim::PtyPort pty{&vonta};
    // Not owned; points into the main window and stays null if SetUp fails before its last line.
    THlavniDevices *views = nullptr;
    // Read by SetUp, so a derived fixture has to set it in its constructor.
    bool startInBootloader = false;
};

class Vonta3InBootloader : public Vonta3Views {
protected:
    // GoogleTest calls SetUp after construction, so the flag is in place when the simulator's
    // kernel state is chosen.
    Vonta3InBootloader() { startInBootloader = true; }
};

// A Vonta3 found in its bootloader shows the bootloader's version, and only
// the kernel's start is offered.
TEST_F(Vonta3InBootloader, ShowsTheBootloaderAndOffersTheStart)
{
    // The kernel's version label carries a text instead of a number and its date stays empty,
    // while the bootloader's pair is filled as usual.
    TMDI_Vonta3Info *info = views->Vonta3Info();
    EXPECT_EQ(info->LAB_KrnlVersion->text(), "Není spuštěno");
    EXPECT_EQ(info->LAB_KrnlDate->text(), "");
    EXPECT_EQ(info->LAB_BootVersion->text(), "1.05");
    EXPECT_EQ(info->LAB_BootDate->text(), "01.06.2024");
    EXPECT_EQ(info->LAB_KrnlState->text(), "Zastaveno");
    EXPECT_EQ(s->w->StatusPanels[1]->text(), "Výrobní číslo: 0001; Verze BootLoader: 1.05, ze dne: 01.06.2024");
    EXPECT_EQ(s->w->StatusPanels[2]->text(), "Jádro: Zastaveno");
    EXPECT_TRUE(views->Vonta3Jadro()->SpustitJadro->isEnabled());
    EXPECT_FALSE(views->Vonta3Jadro()->ZastavitJadro->isEnabled());
    // This version string selects the area list checked next: "0.00" leads to a single row, where
    // the [2.00] section would give three.
    EXPECT_EQ(s->session->Devices().Vonta3().CurrentKernelVersion, "0.00");
    // The bootloader's area list is the "Starsi" section's.
    ASSERT_EQ(views->Vonta3BckData()->Content_LV->topLevelItemCount(), 1);
}

// Follows one device through connection, status display and loss. The steps build on each other:
// the status page opened in the middle is the one that must report the loss and then give way to
// the earlier page.
TEST_F(Vonta3Views, TheInformationViewAndTheStatusPageShowTheDevice)
{
    TMDI_Vonta3Info *info = views->Vonta3Info();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->LAB_Name->text(), "Stanice SIM");
    EXPECT_EQ(info->LAB_SerialNr->text(), "0001");
    EXPECT_EQ(info->LAB_KrnlVersion->text(), "2.10");
    EXPECT_EQ(info->LAB_KrnlDate->text(), "01.01.2026");
    EXPECT_EQ(info->LAB_BootVersion->text(), "1.05");
    EXPECT_EQ(info->LAB_BootDate->text(), "01.06.2024");
    EXPECT_EQ(info->LAB_KrnlState->text(), "Spuštěno");
    EXPECT_EQ(info->LAB_PLCState->text(), "Spuštěno");
    EXPECT_TRUE(info->BUTT_RenameVonta03->isEnabled());
    EXPECT_TRUE(info->Butt_CalibDvc->isEnabled()) << "EnableCalib=1";
    // Oldest restart first, the empty records last.
    ASSERT_EQ(info->LV_Restarty->topLevelItemCount(), 4);
    // Of the four rows, two come from the records set in SetUp and two are empty. Row 0 is record
    // 1, the older one, and row 1 is record 0; the empty ones begin at row 2.
    EXPECT_EQ(info->LV_Restarty->topLevelItem(0)->text(2), "31.12.24 - 23:59:58");
    EXPECT_EQ(info->LV_Restarty->topLevelItem(0)->text(1), Vonta3InfoBlock::RestartReasonText(5));
    EXPECT_EQ(info->LV_Restarty->topLevelItem(1)->text(2), "01.01.25 - 10:00:00");
    EXPECT_EQ(info->LV_Restarty->topLevelItem(2)->text(0), "Z");
    // The device's node is named after it; its node brings the information view.
    QStandardItem *deviceNode = s->session->ProjectTree().item(0);
    // The connected device is the single child of the tree's first item. The count is asserted
    // first because child(0) is used right after.
    ASSERT_TRUE(deviceNode && deviceNode->rowCount() == 1);
    EXPECT_EQ(deviceNode->child(0)->text(), "Stanice SIM");
    Select(deviceNode->child(0));
    EXPECT_EQ(Front(), "TMDI_Vonta3Info");
    // Squeezed by a tall log pane, the view scrolls: its rows never lie
    // over one another.
    info->resize(info->width(), 160);
    // Resizing alone may leave the new layout pending until events are processed, so it is applied
    // at once and the geometry below is current.
    info->layout()->activate();
    EXPECT_GE(info->LAB_Name->height(), info->LAB_Name->sizeHint().height());
    // bottom() is the last pixel row inside a rectangle, so a strictly greater top means the two
    // labels share no pixel row.
    EXPECT_GT(info->LAB_SerialNr->geometry().top(), info->LAB_Name->geometry().bottom());
    EXPECT_EQ(views->Vonta3Jadro()->LAB_Version->text(), "2.10");
    EXPECT_TRUE(views->Vonta3Jadro()->ZastavitJadro->isEnabled());
    EXPECT_FALSE(views->Vonta3Jadro()->SpustitJadro->isEnabled());

    // "Stav zařízení" docks the status window as a page of the log pane,
    // whose lamps follow the status bytes.
    QWidget *pageBefore = s->w->LOG_PageControl->currentWidget();
    // 0x81 is 128 + 1, so the lamps named St2_128 and St2_1 must light and St2_64 must stay off.
    // The number in a lamp's name is the weight of its bit.
    vonta.st2 = 0x81;
    vonta.st4Extra = 0x01;
    QAction *status = s->w->Action("Menu_Zobrazit_StavZarizeni");
    ASSERT_TRUE(status->isEnabled());
    // The action works as a toggle: this trigger docks the page, the second one near the end of
    // the test removes it.
    status->trigger();
    TFrm_Vonta03_Status *page = views->StatusWindow();
    ASSERT_TRUE(views->StatusWindowShown());
    EXPECT_TRUE(status->isChecked());
    EXPECT_EQ(s->w->LOG_PageControl->currentWidget(), page);
    // Lamps change when a status reply arrives, so the first one has to be waited for. The others
    // are then read without waiting.
    ASSERT_TRUE(Eventually([&] { return page->LedState("StatLED_St2_128"); }));
    EXPECT_TRUE(page->LedState("StatLED_St2_1"));
    // A St2 lamp that is on is red and one that is off is green, so the colour is checked as well
    // as the state.
    EXPECT_EQ(page->LedColor("StatLED_St2_128"), QColor(Qt::red));
    EXPECT_FALSE(page->LedState("StatLED_St2_64"));
    EXPECT_EQ(page->LedColor("StatLED_St2_64"), QColor(0, 170, 0));
    // St4 inverted: a running PLC and a loaded one are green; GSM follows St4_1.
    EXPECT_FALSE(page->LedState("StatLED_St4_32"));
    EXPECT_FALSE(page->LedState("StatLED_St4_4"));
    // For an inverted lamp a clear bit counts as on. The two lamps above are off because their
    // bits are set, and this one is on because 0x80 is missing.
    EXPECT_TRUE(page->LedState("StatLED_St4_128")) << "bit 7 clear: not measuring";
    EXPECT_TRUE(page->LedState("StatLED_St4_1"));
    EXPECT_TRUE(page->LedState("StatLED_GSM_CFG"));
    EXPECT_FALSE(page->LedLit("StatLED_St1_128")) << "N/A lamps are never switched";
    EXPECT_FALSE(page->NotConnectedShown());

    // A silent device: the panels and the covering panel say so, the kernel
    // and PLC commands are off.
    vonta.faults().lost = true;
    // Loss shows itself through unanswered requests, which takes time, hence the explicit longer
    // limit. What follows is checked without a further wait, so the panels, the covering panel and
    // the commands have to change together.
    ASSERT_TRUE(Eventually([&] { return s->w->StatusPanels[0]->text() == "Zařízení: Nenalezeno"; }, 15000));
    EXPECT_EQ(s->w->StatusPanels[1]->text(), "Nebylo nalezeno žádné zařízení.");
    EXPECT_TRUE(page->NotConnectedShown());
    EXPECT_EQ(page->Panel_VontaNotConnected->text(), "Nebylo nalezeno žádné zařízení.");
    EXPECT_FALSE(views->Vonta3Jadro()->ZastavitJadro->isEnabled());
    EXPECT_FALSE(views->Vonta3Plc()->ZastavitPLC->isEnabled());
    EXPECT_FALSE(info->RestartVonta03->isEnabled());
    // The command hides the page again.
    status->trigger();
    EXPECT_FALSE(views->StatusWindowShown());
    EXPECT_FALSE(status->isChecked());
    // Hiding takes the page out of the tab control altogether, so its index becomes -1, and the
    // pane has to go back to the page noted before docking.
    EXPECT_EQ(s->w->LOG_PageControl->indexOf(page), -1);
    EXPECT_EQ(s->w->LOG_PageControl->currentWidget(), pageBefore) << "the pane shows its page from before";
}

// With a GSM node the periodic query asks for the modem's state, and the
// status window shows it on its GSM page; a device found again closes the
// status window.
TEST_F(Vonta3Views, TheGsmPageShowsTheModemAndAFoundDeviceClosesTheStatusWindow)
{
    // The node in the temporary project is what makes the periodic query include the modem. It is
    // set before the status window opens, so the page can fill from the following replies.
    s->session->Devices().Vonta3().TempProject()->SetGsmNode(true);
    QAction *status = s->w->Action("Menu_Zobrazit_StavZarizeni");
    status->trigger();
    TFrm_Vonta03_Status *page = views->StatusWindow();
    // The GSM page is hidden and shown rather than removed, so this index stays valid for the
    // whole test.
    const int gsmTab = page->PageControl->indexOf(page->TAB_GSM);
    // The operator's name is empty of meaning until a modem reply has come, so it serves as the
    // signal that the fields below can be read.
    ASSERT_TRUE(Eventually([&] { return page->LAB_GSM_Operator->text() == "SIM-NET"; }))
        << s->log().join('\n').toStdString();
    EXPECT_TRUE(page->PageControl->isTabVisible(gsmTab));
    EXPECT_EQ(page->PB_GSM_Signal->value(), 20);
    // A level of 20 gives -73 dBm on the usual GSM scale, which starts at -113 and rises by 2 per
    // step: -113 + 2 * 20 = -73.
    EXPECT_EQ(page->LAB_GSM_Signal->text(), "-73 dBm");
    EXPECT_EQ(page->LAB_GSM_Stat->text(), "Modem přihlášen do domácí sítě");
    EXPECT_EQ(page->LAB_GSM_SEND_DLY->text(), "30 sec");
    EXPECT_EQ(page->LAB_GSM_LastIn_Number->text(), "+420602909909");
    EXPECT_EQ(page->LAB_GSM_LastOut_Number->text(), "+420777123456");
    // The time is not compared with a fixed value; it only must not contain a question mark.
    EXPECT_FALSE(page->LAB_GSM_LastIn_Time->text().contains('?')) << page->LAB_GSM_LastIn_Time->text().toStdString();
    for (const char *on : {"StatLED_GSM_CON", "StatLED_GSM_PINOK", "StatLED_GSM_REGISTERED"})
        EXPECT_TRUE(page->LedState(on)) << on;
    EXPECT_FALSE(page->LedState("StatLED_GSM_Restarting"));
    EXPECT_FALSE(page->LedState("StatLED_GSM_RING"));

    // No signal, the modem resetting and ringing.
    vonta.gsm.noSignal = true;
    // Both lamps were checked as off just above, so finding them on below proves that the new
    // state reached the page and was not left over.
    vonta.gsm.flags2 = 0x01;
    ASSERT_TRUE(Eventually([&] { return page->LAB_GSM_Signal->text() == "Žádný sig."; }));
    EXPECT_EQ(page->PB_GSM_Signal->value(), 0);
    EXPECT_TRUE(page->LedState("StatLED_GSM_Restarting"));
    EXPECT_TRUE(page->LedState("StatLED_GSM_RING"));

    // Without the GSM node the query no longer asks, and the page goes.
    s->session->Devices().Vonta3().TempProject()->SetGsmNode(false);
    // The page disappears with a later query rather than inside SetGsmNode, so the change is
    // waited for.
    ASSERT_TRUE(Eventually([&] { return !page->PageControl->isTabVisible(gsmTab); }));

    vonta.faults().lost = true;
    // Loss and return are treated differently: losing the device keeps the status window open with
    // its notice, and the finished identification afterwards closes it. Waiting for the absence
    // first matters, because WaitIdentified could otherwise succeed on the old presence.
    ASSERT_TRUE(Eventually([&] { return !s->session->Devices().Vonta3().IsPresent(); }, 15000));
    EXPECT_TRUE(views->StatusWindowShown()) << "the reason stays in sight";
    EXPECT_TRUE(page->NotConnectedShown());
    vonta.faults().lost = false;
    ASSERT_TRUE(WaitIdentified());
    EXPECT_FALSE(views->StatusWindowShown());
    EXPECT_FALSE(status->isChecked());
}

// Stopping the kernel switches the area list to another section and starting it switches back. The
// check marks have to survive both rebuilds, though the bootloader's list holds just one of the
// three areas.
TEST_F(Vonta3Views, KernelStopAndStartFollowInTheViewsAndTheAreaList)
{
    TMDI_Vonta3_BckData *bck = views->Vonta3BckData();
    ASSERT_EQ(bck->Content_LV->topLevelItemCount(), 3) << "BDT_x is no area";
    EXPECT_EQ(bck->Content_LV->topLevelItem(2)->text(0), "Hodnoty VAO");
    // 272 is 0x110 and its low byte is 0x10, which is 16. The erase test relies on the same
    // number.
    EXPECT_EQ(bck->Content_LV->topLevelItem(2)->text(1), "16") << "272 is area 16";
    EXPECT_TRUE(bck->Butt_Edit->isEnabled());
    // Row 0 is area 13, the one area present in both sections, so its mark can be followed through
    // both lists.
    bck->Content_LV->topLevelItem(0)->setCheckState(0, Qt::Unchecked);

    views->Vonta3Jadro()->ZastavitJadro->trigger();
    // The start command becoming available is the sign that the stop has taken effect. The status
    // panel and the area list have waits of their own below because they may follow later.
    ASSERT_TRUE(Eventually([&] { return views->Vonta3Jadro()->SpustitJadro->isEnabled(); }));
    EXPECT_FALSE(views->Vonta3Jadro()->ZastavitJadro->isEnabled());
    EXPECT_EQ(views->Vonta3Info()->LAB_KrnlVersion->text(), "Není spuštěno");
    EXPECT_EQ(views->Vonta3Info()->LAB_KrnlState->text(), "Zastaveno");
    EXPECT_EQ(views->Vonta3Jadro()->LAB_State->text(), "Zastaveno");
    EXPECT_TRUE(Eventually([&] { return s->w->StatusPanels[1]->text().contains("Verze BootLoader: "); }))
        << s->w->StatusPanels[1]->text().toStdString();
    EXPECT_EQ(s->session->Devices().Vonta3().CurrentKernelVersion, "0.00");
    // The bootloader's list ("Starsi") keeps the unchecked area unchecked.
    ASSERT_TRUE(Eventually([&] { return bck->Content_LV->topLevelItemCount() == 1; }));
    EXPECT_EQ(bck->Content_LV->topLevelItem(0)->checkState(0), Qt::Unchecked);

    views->Vonta3Jadro()->SpustitJadro->trigger();
    ASSERT_TRUE(Eventually([&] { return views->Vonta3Jadro()->ZastavitJadro->isEnabled(); }));
    ASSERT_TRUE(Eventually([&] { return bck->Content_LV->topLevelItemCount() == 3; }))
        << s->session->Devices().Vonta3().CurrentKernelVersion.toStdString() << " remembered "
        << s->session->Devices().Flags().RememberedKernelState << " id "
        << s->session->Devices().Flags().IdentificationReceived() << "\n" << s->log().join('\n').toStdString();
    EXPECT_EQ(bck->Content_LV->topLevelItem(0)->checkState(0), Qt::Unchecked);
    // Area 11 was missing from the bootloader's list, so it returns with the default mark,
    // checked, next to area 13 that kept its unchecked one.
    EXPECT_EQ(bck->Content_LV->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(views->Vonta3Info()->LAB_KrnlVersion->text(), "2.10");
}

// Goes through the outcomes of one edit: a change is written, an untouched file sends nothing, an
// exception leaves the window usable, and the GSM byte adds or removes the project's node.
TEST_F(Vonta3Views, TheConfigurationIsEditedThroughItsKeptFile)
{
    TMDI_Vonta3_Cfg *cfg = views->Vonta3Cfg();
    ASSERT_TRUE(cfg->AlreadyRead()) << "the device change read area 10";
    // The connection has already read the area, so the count is compared with this starting value
    // and not with zero.
    const int reads = vonta.CommandCount(OpenRead(10));
    QByteArray edited(64, '\x5A');
    // Byte 2 decides about the GSM node. It is set apart from the filling, so the same array can
    // later switch the node off by changing this byte alone.
    edited[2] = 0x01; // GSM on
    int editorRuns = 0;
    bool enabledDuring = true;
    cfg->SetEditor([&](const QString &file) {
        ++editorRuns;
        enabledDuring = s->w->isEnabled();
        WriteS19(file, edited);
    });
    // Makes sure the node is absent beforehand, so that its later presence can be credited to the
    // write.
    ASSERT_FALSE(s->session->Devices().Vonta3().TempProject()->HasGsmNode());
    cfg->Butt_Edit->click();
    EXPECT_EQ(cfg->LastResult(), TConnectedAreaEdit::TResult::Written) << s->log().join('\n').toStdString();
    EXPECT_EQ(editorRuns, 1);
    EXPECT_FALSE(enabledDuring) << "the main window is disabled around the editor";
    EXPECT_TRUE(s->w->isEnabled());
    EXPECT_EQ(vonta.CommandCount(OpenRead(10)), reads) << "the kept file is edited";
    EXPECT_EQ(vonta.areas.value(10), edited);
    // The time of change is the kept file's own time. The same text has to appear in the device's
    // information block and on the view's label.
    const QString time = Vonta3InfoBlock::FormatShortDateTime(TConnectedAreaEdit::FileTime(TMDI_Vonta3_Cfg::TempFile()));
    EXPECT_EQ(InfoText(103, 21), time.toLatin1());
    EXPECT_EQ(cfg->LAB_Change->text(), time);
    EXPECT_TRUE(s->session->Devices().Vonta3().TempProject()->HasGsmNode());

    // An editor that changes nothing writes nothing.
    cfg->SetEditor([&](const QString &) { ++editorRuns; });
    // A copy of the command log from before the click; an equal size afterwards means that nothing
    // was added.
    const QList<QByteArray> before = vonta.Commands();
    cfg->Butt_Edit->click();
    EXPECT_EQ(cfg->LastResult(), TConnectedAreaEdit::TResult::Unchanged);
    EXPECT_EQ(vonta.Commands().size(), before.size()) << "nothing sent";

    // An editor that fails leaves the main window enabled.
    cfg->SetEditor([](const QString &) { throw std::runtime_error("editor"); });
    // The handler is called directly and not through click(), because Qt does not support
    // exceptions passing through its signal delivery.
    EXPECT_THROW(cfg->EditovatClick(), std::runtime_error);
    EXPECT_TRUE(s->w->isEnabled());

    // GSM switched off again removes the node.
    edited[2] = 0x00;
    cfg->SetEditor([&](const QString &file) { WriteS19(file, edited); });
    cfg->Butt_Edit->click();
    // The file was changed through byte 2 alone, from 0x01 to 0x00, so the node's removal follows
    // from that byte.
    EXPECT_FALSE(s->session->Devices().Vonta3().TempProject()->HasGsmNode());
}

// Two ways a kept file can stop matching the device: a different device answers when the editor
// closes, or the area is written by someone else. The first must drop the edit, the second must
// cause a fresh read.
TEST_F(Vonta3Views, AnotherDeviceMeanwhileGetsNothingAndAnotherWriteMakesTheFileStale)
{
    TMDI_Vonta3_Cfg *cfg = views->Vonta3Cfg();
    const QByteArray original = vonta.areas.value(10);
    // The device goes and another one comes while the editor is open.
    cfg->SetEditor([&](const QString &file) {
        // The file is changed first, so there is really something to write when the device is
        // swapped. Assertions in this lambda leave just the lambda, not the test.
        WriteS19(file, QByteArray(64, '\x11'));
        vonta.faults().lost = true;
        ASSERT_TRUE(Eventually([&] { return !s->session->Devices().Vonta3().IsPresent(); }, 15000));
        // The serial number 0002 replaces the 0001 of the first device. The kernel version and
        // date are the same as before, so they cannot be what tells the two apart.
        vonta.SetIdentification({"VONTA3", "SIM", "0002", "Verze 2.10", "01.01.2026"});
        vonta.faults().lost = false;
        ASSERT_TRUE(WaitIdentified());
    });
    cfg->Butt_Edit->click();
    EXPECT_EQ(cfg->LastResult(), TConnectedAreaEdit::TResult::NotWritten) << s->log().join('\n').toStdString();
    // The area still holds its earlier contents, so the 0x11 bytes from the file were not sent to
    // the newcomer.
    EXPECT_EQ(vonta.areas.value(10), original);

    // A write of area 10 from elsewhere: the next edit reads the area again.
    ASSERT_TRUE(Eventually([&] { return cfg->AlreadyRead(); }));
    const QString other = dir.programFile("other.s19");
    WriteS19(other, QByteArray(64, '\x22'));
    ASSERT_TRUE(s->session->Devices().Vonta3().WriteArea(other, other, 10, QString()));
    EXPECT_FALSE(cfg->AlreadyRead());
    const int reads = vonta.CommandCount(OpenRead(10));
    QByteArray seen;
    // This editor just looks at the file. It has to find the 0x22 bytes written from elsewhere,
    // after exactly one more read.
    cfg->SetEditor([&](const QString &file) { seen = GetDataFromS19File(file); });
    cfg->Butt_Edit->click();
    EXPECT_EQ(vonta.CommandCount(OpenRead(10)), reads + 1);
    EXPECT_EQ(seen, QByteArray(64, '\x22'));
}

TEST_F(Vonta3Views, TheGsmConfigurationIsReadOnceThenKept)
{
    TMDI_Vonta3_GSM *gsm = views->Vonta3Gsm();
    int runs = 0;
    gsm->SetEditor([&](const QString &) { ++runs; });
    // Without a GSM node the click ends before the editor opens. The later count of one read
    // covers the whole test, so this click must not have read the area either.
    gsm->Butt_Edit->click();
    EXPECT_EQ(runs, 0) << "no GSM node: no edit";
    s->session->Devices().Vonta3().TempProject()->SetGsmNode(true);
    gsm->Butt_Edit->click();
    gsm->Butt_Edit->click();
    EXPECT_EQ(runs, 2);
    // Two editor runs and one read: the first click fetched the area and the second reused the
    // file.
    EXPECT_EQ(vonta.CommandCount(OpenRead(15)), 1);
    QByteArray gsmData(16, '\x51');
    gsm->SetEditor([&](const QString &file) { WriteS19(file, gsmData); });
    gsm->Butt_Edit->click();
    EXPECT_EQ(gsm->LastResult(), TConnectedAreaEdit::TResult::Written);
    EXPECT_EQ(vonta.areas.value(15), gsmData);
    // The GSM time follows directly after the configuration's in the information block: 103 + 21 =
    // 124.
    EXPECT_EQ(InfoText(124, 21), Vonta3InfoBlock::FormatShortDateTime(TConnectedAreaEdit::FileTime(TMDI_Vonta3_GSM::TempFile())).toLatin1());
}

TEST_F(Vonta3Views, BackedUpDataEditedAndErased)
{
    TMDI_Vonta3_BckData *bck = views->Vonta3BckData();
    // The first row is current without any selection by the test, so the edit button has an area
    // to work on.
    ASSERT_EQ(bck->Content_LV->currentItem()->text(0), "Uživatelská data");
    QStringList calls;
    const QByteArray changed(32, '\x31');
    bck->SetEditor([&](const QString &file, const QString &title, const QString &area, quint8 type, int number) {
        // Title, area name, type and number are joined into one string, so a single comparison
        // checks what the editor was given.
        calls << QString("%1|%2|%3|%4").arg(title, area).arg(type).arg(number);
        EXPECT_EQ(GetDataFromS19File(file), QByteArray(32, '\x13'));
        WriteS19(file, changed);
        return true;
    });
    bck->Butt_Edit->click();
    EXPECT_EQ(calls, QStringList{"Připojený VONTA03|Uživatelská data|0|13"});
    EXPECT_EQ(bck->LastResult(), TConnectedAreaEdit::TResult::Written);
    EXPECT_EQ(vonta.areas.value(13), changed);

    // A failed read opens no editor.
    vonta.refusedAreas << 11;
    bck->Content_LV->setCurrentItem(bck->Content_LV->topLevelItem(1));
    bck->Content_LV->topLevelItem(1)->setSelected(true);
    bck->Butt_Edit->click();
    EXPECT_EQ(calls.size(), 1);
    EXPECT_EQ(bck->LastResult(), TConnectedAreaEdit::TResult::NotRead);

    // Two checked areas: one question naming the device, two erases in list order.
    bck->Content_LV->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // Leaves rows 0 and 2 checked, areas 13 and 16. The log is cleared so that the erases found
    // below come from this click.
    vonta.ClearCommands();
    boxes.clear();
    Answer("ZÁLOHOVANÁ DATA", CzMrYes);
    bck->Butt_Erase->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "Opravdu si přejete vymazat vybraná ZÁLOHOVANÁ DATA v VONTA03 - Stanice SIM ?\r\n\r\n"
                        "Uživatelská data\r\nHodnoty VAO\r\n");
    // Other commands may be logged around the erases, so just those starting with 'm' are kept, in
    // the order they were sent.
    QList<QByteArray> erases;
    for (const QByteArray &c : vonta.Commands())
        if (c.startsWith('m'))
            erases << c;
    EXPECT_EQ(erases, (QList<QByteArray>{Erase(13), Erase(16)}));
    // None checked: no question, nothing erased.
    for (int i = 0; i < bck->Content_LV->topLevelItemCount(); ++i)
        bck->Content_LV->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    boxes.clear();
    vonta.ClearCommands();
    bck->Butt_Erase->click();
    EXPECT_TRUE(boxes.isEmpty());
    // The log was cleared before the click, so zero here means that this click sent no erase of
    // area 13.
    EXPECT_EQ(vonta.CommandCount(Erase(13)), 0);
}

TEST_F(Vonta3Views, RenameWritesTheNameIntoTheDeviceAndTheTree)
{
    TMDI_Vonta3Info *info = views->Vonta3Info();
    // The rename box needs a text as its answer, so a responder of its own replaces the fixture's
    // for this one click. The previous one is put back straight away for whatever is asked later.
    const CzDialogResponder previous = SetCzDialogResponder([&](const CzDialogRequest &r) {
        boxes << r.text;
        return CzDialogAnswer{CzMrOk, QStringLiteral("Čerpací stanice")};
    });
    info->BUTT_RenameVonta03->click();
    SetCzDialogResponder(previous);
    // The device stores the name in CP1250, one byte per letter, so this name takes 15 of the 32
    // bytes.
    EXPECT_EQ(InfoText(50, 32), platform::cp1250::encode(u"Čerpací stanice"));
    EXPECT_EQ(info->LAB_Name->text(), "Čerpací stanice");
    EXPECT_EQ(s->session->ProjectTree().item(0)->child(0)->text(), "Čerpací stanice");
}

TEST_F(Vonta3Views, TheComparisonShowsTheProjectAgainstTheDevice)
{
    WriteProject({"P/Kotelna/Kotelna.PR3", "Kotelna", 0, "S0030000FC\r\n", {}, {}});
    s->w->OpenProjectGroup(WriteGroup("P/Skupina.GR3", "Skupina", {"Kotelna\\Kotelna.PR3"}));
    ASSERT_TRUE(Group() && Group()->GetProject(0));
    // The comparison needs a project to compare, so its node is selected before the action is
    // expected to be enabled.
    Select(Group()->GetProject(0)->ProjectNode());
    QAction *compare = s->w->Action("Porovnatspipojenmzazenm1");
    ASSERT_TRUE(compare && compare->isEnabled());
    compare->trigger();
    TFrm_DifferencesPrjDvc *d = views->DifferencesWindow();
    ASSERT_TRUE(d->isVisible());
    QTreeWidget *list = d->DifferencesList;
    ASSERT_GE(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Název");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Kotelna");
    EXPECT_EQ(list->topLevelItem(0)->text(2), "Stanice SIM");
    // The two names differ, and the row carries 1 in its user data.
    EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 1);
    EXPECT_EQ(list->topLevelItem(1)->text(0), "Jádro");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "2.10");
    // The project's parts as their files are now: a configuration of the
    // file's time, though no view has read its version.
    ASSERT_GE(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(2)->text(0), "Konfigurace");
    // The file's time changes with each run, so just the form is checked, for example 31.12.24 -
    // 23:59:58.
    EXPECT_TRUE(QRegularExpression(R"(^\d\d\.\d\d\.\d\d - \d\d:\d\d:\d\d$)").match(list->topLevelItem(2)->text(1)).hasMatch())
        << list->topLevelItem(2)->text(1).toStdString();
    // The device's loss closes the comparison.
    vonta.faults().lost = true;
    ASSERT_TRUE(Eventually([&] { return !d->isVisible(); }, 15000));
}

} // namespace

namespace {

// The Mobr3 views run the Vonta3 view's steps, which act only on a present
// Vonta3: with none, nothing is asked and nothing is sent.
TEST_F(Vonta3Views, TheMobr3ViewsNeverDriveAnAbsentVonta3)
{
    vonta.faults().lost = true;
    ASSERT_TRUE(Eventually([&] { return !s->session->Devices().Vonta3().IsPresent(); }, 15000));
    // Taken after the loss is established, so any request caused by the clicks below would raise
    // the count.
    const int requests = vonta.RequestCount();
    boxes.clear();
    auto *info = Tree().Router().ViewAs<TMDI_Mobr3Info>("TMDI_Mobr3Info");
    auto *plc = Tree().Router().ViewAs<TMDI_Mobr3_PLC>("TMDI_Mobr3_PLC");
    ASSERT_TRUE(info && plc);
    EXPECT_EQ(info->windowTitle(), "Informace o připojeném MOBR03");
    EXPECT_EQ(info->RestartVonta03->text(), "Restartovat MOBR03");
    // This view has no such label and the pointer stays null, so steps shared with the Vonta3 view
    // have to check it before use.
    EXPECT_EQ(info->LAB_BootVersion, nullptr);
    // The stop command has to be enabled although no Vonta3 is present: a disabled QAction ignores
    // trigger(), and the test would then pass without reaching the handler.
    EXPECT_TRUE(plc->ZastavitPLC->isEnabled());
    EXPECT_FALSE(plc->SpustitPLC->isEnabled());
    info->RestartVonta03->click();
    info->BUTT_RenameVonta03->click();
    plc->ZastavitPLC->trigger();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(vonta.RequestCount(), requests);
    EXPECT_FALSE(s->session->Devices().Vonta3().IsBusy());
}

} // namespace
