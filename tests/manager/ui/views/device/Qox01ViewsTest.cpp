// The connected QOX01's views in the main window against the simulated
// QOX01 on a pseudo-terminal: the information filled from the device, the
// kernel commands with their question, the configuration record edited in
// its dialog and written into area 4, the backed-up data edited and erased,
// and every area edit refused while the kernel is stopped.
#include "manager/core/qox01/Qox01CfgGSM.h"
#include "manager/core/qox01/Qox01InfoBlock.h"
#include "manager/ui/mainwindow/HlavniDevices.h"
#include "outside/common/ZamborCommon.h"
#include "tests/manager/ui/views/node/ViewWindow.h"
#include "tests/sim/PtyPort.h"
#include "tests/sim/Qox01Device.h"
#include "tests/support/ModalAnswer.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

using kavor::test::Eventually;
using kavor::test::ModalAnswer;
using namespace zambor;

// Bytes of area 4 with only the PIN free, so a test can compare the whole area after an edit:
// record("1234") before, record("4321") after. The leading 4 matches CFG_DataVersion=4, which
// SetUp writes for kernel section 1.00.
QByteArray record(const QString &pin)
{
    TQox01CfgGSM r{4, "+420602909909", "+420777123456", pin, "87654321", "23001"};
    return r.ToData();
}

// Fixture with the main window already connected to the simulated QOX01. The device's areas and
// both INI files must be in place before Open(), because nothing after it starts the connection:
// SetUp only waits for it.
class Qox01Views : public kavor::test::ViewWindow {
protected:
    void SetUp() override
    {
        ViewWindow::SetUp();
        ASSERT_TRUE(pty.IsValid());
        dir.writeFile("Zambor.INI", "[Comm]\r\nTypZarizeni=2\r\nTypKomunikace=0\r\nPort=" + pty.SlavePath().toUtf8()
                                        + "\r\nCB_OpenCommAfterStartup=1\r\n");
        // The simulated kernel reports 1.07 and takes its areas from section 1.00, which lists
        // BDT_5 and BDT_2. The other section has only BDT_5, so the two rows expected in the
        // backed-up data view also show which section was used.
        dir.writeFile("Data/QOX01/KrnlVersions.INI",
                      platform::cp1250::encode(u"[Starsi]\r\nBDT_5=1,\"Zálohovaná data\"\r\n[1.00]\r\nCFG_DataVersion=4\r\n"
                                               u"BDT_5=1,\"Zálohovaná data\"\r\nBDT_2=2,Parametrizace\r\n"));
        Qox01InfoBlock::TFields f;
        f.deviceName = "Měřák";
        f.company = "KAVOR";
        f.kernelDate = "01.02.09 - 10:00:00";
        f.cfgDate = "02.02.09 - 11:00:00";
        qox.areas[3] = Qox01InfoBlock::Encode(f);
        qox.areas[4] = record("1234");
        qox.areas[5] = QByteArray(20, '\x05');
        qox.areas[2] = QByteArray(10, '\x02');
        // Three leading bytes and four 7-byte slots, 31 bytes in all. Byte 2 is the count the view
        // shows as "2"; the last two slots stay zero.
        QByteArray restarts(3 + 4 * 7, '\0');
        restarts[2] = 2;
        // The length is given because the bytes contain NULs, at which a plain C string would end.
        // The digits are packed: 0x10 is shown as hour 10, not 16.
        const QByteArray first("\x01\x10\x00\x00\x05\x03\x09", 7);  // 10:00:00 5.3.2009
        const QByteArray second("\x02\x10\x00\x00\x04\x03\x09", 7); // 10:00:00 4.3.2009
        // Slots start at 3 and 3 + 7 = 10. Each replacement is as long as what it replaces, so the
        // area keeps its size.
        restarts.replace(3, 7, first);
        restarts.replace(10, 7, second);
        qox.areas[6] = restarts;
        Open();
        // Three waits in turn: device present, identification over, information loaded. The tests
        // read labels straight away, so returning earlier would let them see half-filled views.
        ASSERT_TRUE(Eventually([&] { return s->session->Devices().Qox01().IsPresent(); }))
            << s->log().join('\n').toStdString();
        ASSERT_TRUE(Eventually([&] { return !s->session->Devices().IdentifyingDevice(); }));
        ASSERT_TRUE(Eventually([&] { return s->session->Devices().Qox01().Informations().IsLoaded(); }));
        views = &s->w->DeviceViews();
    }
    // Stops the kernel through the view's own action. The answer is registered before the trigger,
    // as the question comes up inside it. The start action, disabled while the kernel runs,
    // becoming enabled is the sign that the stop is complete.
    void StopKernel()
    {
        Answer("zastavit Jádro", CzMrYes);
        views->Qox01Jadro()->ZastavitJadro->trigger();
        ASSERT_TRUE(Eventually([&] { return views->Qox01Jadro()->SpustitJadro->isEnabled(); }, 15000))
            << s->log().join('\n').toStdString();
    }

    // Declared before pty, which keeps its address: members are built in this order and destroyed
    // in reverse, so the device outlives the port.
    sim::Qox01Device qox;
    sim::PtyPort pty{&qox};
    THlavniDevices *views = nullptr;
};

TEST_F(Qox01Views, TheInformationViewShowsTheDevice)
{
    TMDI_QOX01Info *info = views->Qox01Info();
    EXPECT_EQ(info->LAB_Name->text(), "Měřák");
    EXPECT_EQ(info->LAB_SerialNr->text(), "SN-0001");
    EXPECT_EQ(info->LAB_KrnlVersion->text(), "1.07");
    // While the kernel runs only its own version is known; once stopped, the labels swap roles and
    // 1.07 appears as the boot version.
    EXPECT_EQ(info->LAB_BootVersion->text(), "Není k dispozici");
    EXPECT_EQ(info->LAB_KrnlState->text(), "Spuštěno");
    EXPECT_EQ(info->LAB_Company->text(), "KAVOR");
    EXPECT_EQ(info->LAB_RestartsCnt->text(), "2");
    EXPECT_EQ(info->LAB_CfgChange->text(), "02.02.09 - 11:00:00");
    ASSERT_EQ(info->LV_Restarty->topLevelItemCount(), 4);
    // Rows do not follow the storage order: the record at offset 10 (4 March) comes first, the one
    // at offset 3 (5 March) second.
    EXPECT_EQ(info->LV_Restarty->topLevelItem(0)->text(2), "04.03.2009 10:00:00");
    EXPECT_EQ(info->LV_Restarty->topLevelItem(1)->text(2), "05.03.2009 10:00:00");
    EXPECT_EQ(info->LV_Restarty->topLevelItem(2)->text(0), "Z");
    EXPECT_TRUE(info->RestartQOX01->isEnabled());
    EXPECT_TRUE(views->Qox01Jadro()->ZastavitJadro->isEnabled());
    EXPECT_FALSE(views->Qox01Jadro()->SpustitJadro->isEnabled());
    EXPECT_EQ(s->w->StatusPanels[0]->text(), "Zařízení: " + s->session->Devices().GetDeviceName());
    EXPECT_EQ(s->w->StatusPanels[2]->text(), "Jádro: Spuštěno");
    EXPECT_EQ(s->session->ProjectTree().item(0)->child(0)->text(), "Měřák");
    ASSERT_EQ(views->Qox01BckData()->Content_LV->topLevelItemCount(), 2);
}

TEST_F(Qox01Views, AStoppedKernelRefusesTheEditsAndClosesTheDeviceWindows)
{
    // "Zastavit Jádro" answered No sends nothing.
    Answer("zastavit Jádro", CzMrNo);
    views->Qox01Jadro()->ZastavitJadro->trigger();
    EXPECT_EQ(qox.toggles, 0);
    QWidget testWindow;
    views->AddDeviceWindow(&testWindow);
    testWindow.show();
    StopKernel();
    EXPECT_EQ(qox.toggles, 1);
    EXPECT_FALSE(testWindow.isVisible()) << "the device windows close while the kernel is stopped";
    EXPECT_EQ(views->Qox01Info()->LAB_KrnlVersion->text(), "Není spuštěno");
    EXPECT_EQ(views->Qox01Info()->LAB_BootVersion->text(), "1.07");
    EXPECT_FALSE(views->Qox01Info()->RestartQOX01->isEnabled());
    EXPECT_EQ(s->session->Devices().Qox01().CurrentKernelVersion, "0.00");

    // Pages read so far, compared after the refused edits to prove that the refusal comes before
    // any reading.
    const int pages = int(qox.pagesRead.size());
    boxes.clear();
    views->Qox01Cfg()->Butt_Edit->click();
    // The handler is called directly, so the refusal is checked whatever the button's enabled
    // state.
    views->Qox01BckData()->Butt_EditClick();
    EXPECT_EQ(boxes, QStringList({"Tuto operaci nelze vykonat v režimu BootLoader !",
                                  "Tuto operaci nelze vykonat v režimu BootLoader !"}));
    EXPECT_EQ(qox.pagesRead.size(), pages) << "nothing read";
}

TEST_F(Qox01Views, TheConfigurationRecordIsEditedAndWritten)
{
    TMDI_QOX01_Cfg *cfg = views->Qox01Cfg();
    {
        // The old PIN in the edit proves the dialog was filled from the device's area 4.
        ModalAnswer answer([](QWidget *w) {
            EXPECT_EQ(w->findChild<QLineEdit *>("Edit_GSM_PinNr")->text(), "1234");
            w->findChild<QLineEdit *>("Edit_GSM_PinNr")->setText("4321");
            ModalAnswer::clickButton("&OK")(w);
        });
        cfg->Butt_Edit->click();
        EXPECT_TRUE(answer.answered());
        EXPECT_EQ(answer.seenTitle(), "Editace konfigurace QOX01 - [Připojený QOX01]");
    }
    EXPECT_EQ(cfg->LastResult(), TConnectedAreaEdit::TResult::Written) << s->log().join('\n').toStdString();
    EXPECT_EQ(qox.areas.value(4), record("4321"));
    EXPECT_EQ(qox.areas.value(4).size(), 50);
    // Writing the configuration also renews its change date in area 3: three plain binary bytes,
    // year less 2000, month, day. 15 March 2025 would be 25, 3, 15.
    const QDate today = QDate::currentDate();
    const QByteArray date = qox.areas.value(3).mid(Qox01InfoBlock::CfgDateOffset, 3);
    QByteArray expected;
    expected += char(today.year() - 2000);
    expected += char(today.month());
    expected += char(today.day());
    EXPECT_EQ(date, expected);
    EXPECT_TRUE(cfg->LAB_Change->text().startsWith(today.toString("dd.MM.yy")));

    // Cancelled: nothing written.
    {
        ModalAnswer answer(ModalAnswer::clickButton("&Storno"));
        cfg->Butt_Edit->click();
        EXPECT_TRUE(answer.answered());
    }
    EXPECT_EQ(cfg->LastResult(), TConnectedAreaEdit::TResult::Unchanged);
    EXPECT_EQ(qox.areas.value(4), record("4321"));

    // A read whose check byte is wrong opens no editor.
    qox.corruptNextRead = true;
    bool shown = false;
    // No dialog is expected, but one that did open would block the click for good. The zero timer
    // also fires inside a modal loop, so it notes the editor by its PIN edit and cancels it,
    // turning a hang into a failed check.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget *w = QApplication::activeModalWidget(); w && w->findChild<QLineEdit *>("Edit_GSM_PinNr")) {
            shown = true;
            ModalAnswer::clickButton("&Storno")(w);
        }
    });
    guard.start(0);
    cfg->Butt_Edit->click();
    guard.stop();
    EXPECT_FALSE(shown);
    EXPECT_EQ(cfg->LastResult(), TConnectedAreaEdit::TResult::NotRead);
}

TEST_F(Qox01Views, BackedUpDataEditedAndErased)
{
    TMDI_QOX01_BckData *bck = views->Qox01BckData();
    QStringList calls;
    // Stands in for the outside editor. It gets a file holding the area as read, and returning
    // true has the changed file written back. The new content is 12 bytes instead of 20, so the
    // check also covers a changed length.
    bck->SetEditor([&](const QString &file, const QString &title, const QString &area, quint8 type, int number) {
        calls << QString("%1|%2|%3|%4").arg(title, area).arg(type).arg(number);
        EXPECT_EQ(LoadQOX01DataFromFile(file), QByteArray(20, '\x05'));
        SaveQOX01DataToFile(QByteArray(12, '\x55'), file);
        return true;
    });
    bck->Butt_Edit->click();
    EXPECT_EQ(calls, QStringList{"Připojený QOX01|Zálohovaná data|2|5"});
    EXPECT_EQ(qox.areas.value(5), QByteArray(12, '\x55'));

    // A bad check byte: no editor.
    qox.corruptNextRead = true;
    bck->Butt_Edit->click();
    // Still the one call from the first edit.
    EXPECT_EQ(calls.size(), 1);
    EXPECT_EQ(bck->LastResult(), TConnectedAreaEdit::TResult::NotRead);

    boxes.clear();
    Answer("ZÁLOHOVANÁ DATA", CzMrYes);
    bck->Butt_Erase->click();
    // No row was selected by the test, yet the question names both areas and both are erased.
    EXPECT_EQ(boxes, QStringList{"Opravdu si přejete vymazat vybraná ZÁLOHOVANÁ DATA v QOX01 - Měřák ?\r\n\r\n"
                                 "Zálohovaná data\r\nParametrizace\r\n"});
    EXPECT_FALSE(qox.areas.contains(5));
    EXPECT_FALSE(qox.areas.contains(2));
}

} // namespace
