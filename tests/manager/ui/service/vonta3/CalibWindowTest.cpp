// The calibration window in the running program against the simulated
// Vonta3: two channels calibrated, saved into the device and read back;
// the calibrated flag held after the user's change; a failed read that
// blocks the save; files; the device lost in the middle.
#include "manager/core/vonta3service/Vonta3CalibRecord.h"
#include "outside/common/ZamborCommon.h"
#include "tests/manager/ui/service/vonta3/ServiceFixture.h"
#include "tests/support/Bytes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace kavor::test;

using kavor::test::Bytes;

// Adds a known calibration record and identification to the common service fixture. The tests
// queue their checks with WhileShown() and then call ShowVonta3Calibration(), which returns once
// the window has closed.
class CalibWindow : public ServiceWindows {
protected:
    // The record is 28 bytes: one of flags, sixteen of constants, ten of date and a closing zero.
    // Flag 0x40 belongs to AI1, whose constant is the second word, high byte first: 0xC350 =
    // 50000.
    void BeforeStart() override
    {
        // AI1 calibrated with 50000 on 01.02.2025, written as the device keeps it.
        vonta.areas[8] = Bytes({0x40, 0x00, 0x00, 0xC3, 0x50}) + QByteArray(12, '\0') + QByteArray("01.02.2025") + Bytes({0});
        vonta.SetBootIdentification({"VONTA3", "SIM", "0001", "Verze 1.05", "01.06.2024"});
    }
    // The row must exist: topLevelItem() gives null for one out of range.
    QString Cell(QTreeWidget *list, int row, int column) const { return list->topLevelItem(row)->text(column); }
    // The window focused, so that its edits see their focus changes.
    void Activate()
    {
        calib->activateWindow();
        // A failure here ends this helper alone; the caller goes on, with the failure recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(calib.get()));
    }
};

TEST_F(CalibWindow, TwoChannelsCalibratedSavedIntoTheDeviceAndReadBack)
{
    QStringList saveDialogs;
    SetCzFileDialogResponder([&](const CzFileDialogRequest &r) {
        saveDialogs << r.title + " | " + r.fileName;
        return QString(); // "Storno": the files in memory
    });
    // Queued before the call that opens the window, because that call does not return until the
    // window is closed.
    WhileShown(calib.get(), [this] {
        // The opening shows area 8's record and switches the analog supply on.
        EXPECT_EQ(Cell(calib->AI_List, 1, 2), "50000");
        EXPECT_EQ(Cell(calib->AI_List, 1, 3), "Kalibrováno.");
        EXPECT_EQ(Cell(calib->AI_List, 0, 3), "Nekalibrováno !");
        EXPECT_EQ(calib->CalibDate->text(), "01.02.2025");
        EXPECT_EQ(calib->SerialNumber->text(), "0001");
        ASSERT_TRUE(Eventually([this] { return vonta.supplyAI; }));

        // AI0: a source connected, calibrated, removed.
        vonta.analogInputs[0] = 52000;
        // The button appears once the window has noticed the current on the input, hence the wait;
        // the click after it takes effect at once.
        ASSERT_TRUE(Eventually([this] { return calib->AI_Butt_Kalibrovat->isVisible(); }));
        EXPECT_EQ(calib->AI_Butt_Kalibrovat->text(), "Kalibrovat AI0");
        EXPECT_EQ(Cell(calib->AI_List, 0, 3), "Detekován proud, postupujte dle instrukcí ...");
        calib->AI_Butt_Kalibrovat->click();
        EXPECT_EQ(Cell(calib->AI_List, 0, 2), "52000");
        EXPECT_EQ(Cell(calib->AI_List, 0, 3), "Kalibrace provedena, odpojte proudový zdroj ...");
        // The low reading stands for the removed source. Until the window sees it, the row keeps
        // asking for the source to be disconnected.
        vonta.analogInputs[0] = 10;
        ASSERT_TRUE(Eventually([this] { return Cell(calib->AI_List, 0, 3) == "Kalibrace byla provedena."; }));
        EXPECT_FALSE(calib->AI_Butt_Kalibrovat->isVisible());

        // AO0: the edit drives the output until it is right; "OK" takes the
        // value read back from the device.
        Activate();
        // The edit acts on the current row, so AO0 must be the chosen one before the focus goes
        // in.
        ASSERT_EQ(calib->AO_List->currentItem(), calib->AO_List->topLevelItem(0));
        calib->AO_Input_Val->setFocus();
        ASSERT_TRUE(Eventually([this] { return vonta.analogOutputs[0] == 62914; })) << "entering sends the start value";
        EXPECT_TRUE(Eventually(
            [this] { return Cell(calib->AO_List, 0, 3) == "Zahájení kalibrace, postupujte dle instrukcí ..."; }));
        // One page step is 33: 62914 + 33 = 62947.
        QTest::keyClick(calib->AO_Input_Val, Qt::Key_PageUp);
        EXPECT_EQ(calib->AO_Input_Val->value(), 62947);
        calib->AO_Input_Val->setValue(60000);
        ASSERT_TRUE(Eventually([this] { return vonta.analogOutputs[0] == 60000; }));
        // The offset makes the value read back differ from the value sent, 60007 against 60000, so
        // the check after "OK" can tell which of the two is stored.
        vonta.analogReadbackOffset = 7;
        ASSERT_TRUE(Eventually([this] { return calib->Table().entries[CalibAO0].live == 60007; }));
        calib->AO_Butt_OK->click();
        EXPECT_EQ(Cell(calib->AO_List, 0, 2), "60007");
        EXPECT_EQ(Cell(calib->AO_List, 0, 3), "Kalibrace byla provedena.");

        // "Uložit ...": both files in memory, both records into the device and its EEPROM.
        answers = {CzMrYes, CzMrYes, CzMrYes, CzMrYes};
        // The four prepared answers meet the four questions listed at the end of the test: device
        // and EEPROM for the calibration, then device and EEPROM for the identification.
        calib->Butt_Save->click();
        // Area 9 in the EEPROM is the last of the four writes, and the kernel must be running
        // again before the contents are compared.
        ASSERT_TRUE(Eventually([this] { return vonta.eeprom.contains(9) && Devices().Vonta3().KernelRunning(); }))
            << Log().toStdString();
        // Flags 0xC2 = 0x80 for AI0 + 0x40 for AI1 + 0x02 for AO0. The words are 0xCB20 = 52000,
        // the old 0xC350 = 50000 that must survive the save, and 0xEA67 = 60007 for AO0 at byte
        // 13. The date becomes today's.
        QByteArray expected = Bytes({0xC2, 0xCB, 0x20, 0xC3, 0x50}) + QByteArray(8, '\0') + Bytes({0xEA, 0x67, 0x00, 0x00}) +
                              QDate::currentDate().toString("dd.MM.yyyy").toLatin1() + Bytes({0});
        EXPECT_EQ(vonta.areas[8], expected) << vonta.areas[8].toHex().toStdString();
        EXPECT_EQ(vonta.eeprom.value(8), expected);
        // Both texts lie in fields of 11 bytes and end with a line feed. "0001" is filled up with
        // zeros; "Verze 1.05" and its line feed take the whole field.
        EXPECT_EQ(vonta.areas[9].mid(40, 11), QByteArray("0001\n\0\0\0\0\0\0", 11));
        EXPECT_EQ(vonta.areas[9].mid(51, 11), QByteArray("Verze 1.05\n"));
        EXPECT_TRUE(vonta.kernelRunning);

        // "Načíst ze zařízení" reads back what the device now holds.
        calib->Table().entries[CalibAI0].constant = 1;
        // The table in memory is spoilt on purpose, here and in the line above: the right values
        // can then come from nowhere but the device.
        calib->Table().entries[CalibAO0].calibrated = false;
        calib->Butt_LoadDevice->click();
        const TVonta3CalibTable &t = calib->Table();
        EXPECT_TRUE(t.loaded);
        EXPECT_EQ(t.entries[CalibAI0].constant, 52000);
        EXPECT_EQ(t.entries[1].constant, 50000);
        EXPECT_TRUE(t.entries[CalibAO0].calibrated);
        EXPECT_EQ(t.entries[CalibAO0].constant, 60007);
        EXPECT_EQ(t.date, QDate::currentDate().toString("dd.MM.yyyy"));
    });
    s->w->ShowVonta3Calibration();
    EXPECT_FALSE(calib->isVisible());
    // The calibration file is asked for before the identification file, and both names carry the
    // device's serial number, 0001.
    EXPECT_EQ(saveDialogs, (QStringList{"Zvolte soubor, do kterého budou uložena kalib. data | Kalibrace_0001.S19",
                                        "Zvolte soubor, do kterého budou uložena identif. data | IDN_0001.S19"}));
    // The first four boxes are compared; a later one does not matter here.
    EXPECT_TRUE(boxes.mid(0, 4) == (QStringList{"Přejete zapsat kalibrační data do zařízení VONTA03?",
                                                "Přejete si zapsat kalibrační data také do EEProm ?",
                                                "Přejete zapsat identifikační data do zařízení VONTA03?",
                                                "Přejete si zapsat identifikační data také do EEProm ?"}))
        << boxes.join('\n').toStdString();
}

// Covers both directions of the check box: set from a device reply it must send nothing, clicked
// by the user it sends "M" and then ignores the device's replies for a while.
TEST_F(CalibWindow, UncheckingTheCalibratedFlagSendsMAndTheDeviceIsNotHeardForASecond)
{
    vonta.calibrated = true;
    WhileShown(calib.get(), [this] {
        ASSERT_TRUE(Eventually([this] { return calib->CB_CalibStat->isChecked(); }));
        // While the device counts as calibrated the panel is disabled and covered, and unchecking
        // the flag opens it at once, before the device has confirmed.
        EXPECT_FALSE(calib->AI_Panel->isEnabled());
        EXPECT_FALSE(calib->CoverPanels[0]->isHidden());
        EXPECT_FALSE(Executed("L")) << "a reply-set flag sends nothing";
        // Without this fixed reply the device would soon agree with the user, and the hold would
        // have nothing to ignore.
        vonta.SetRecord('N', "N1"); // the device still reports itself calibrated
        calib->CB_CalibStat->click();
        EXPECT_TRUE(calib->AI_Panel->isEnabled());
        EXPECT_TRUE(calib->CoverPanels[0]->isHidden());
        EXPECT_TRUE(calib->CalibStatHeld());
        ASSERT_TRUE(Eventually([this] { return Executed("M"); }));
        // Taken after "M" has arrived, so that the queries counted below belong to the time of the
        // hold.
        const int from = vonta.RequestCount();
        bool stayed = true;
        Eventually([&] {
            // A poll fails the test if the box is checked while the hold lasts; once the hold is
            // over, a checked box is allowed.
            stayed = stayed && (!calib->CalibStatHeld() || !calib->CB_CalibStat->isChecked());
            return !calib->CalibStatHeld();
        });
        EXPECT_TRUE(stayed) << "an 'N' '1' while the flag is held is ignored";
        // Had the device not been asked, the box would have stayed unchecked without any reply
        // being ignored, and the check above would prove nothing.
        int queries = 0;
        for (int i = from; i < vonta.RequestCount(); ++i)
            queries += vonta.Received()[i].payload.startsWith("seg");
        EXPECT_GE(queries, 1) << "the device was asked meanwhile";
        ASSERT_TRUE(Eventually([this] { return calib->CB_CalibStat->isChecked(); })) << "and is heard again after";
        // The reply has checked the box again, and this too must not go out as a command.
        EXPECT_FALSE(Executed("L"));
    });
    s->w->ShowVonta3Calibration();
}

TEST_F(CalibWindow, AFailedReadIsShownAsNotReadAndBlocksTheSaveUntilAFileLoads)
{
    // Area 8 holds the calibration record, so refusing it makes the read at the opening fail.
    vonta.refusedAreas = {8};
    const QString calFile = dir.root() + "/Kalibrace_0001.S19";
    const QString idnFile = dir.root() + "/IDN_0001.S19";
    // The same layout as in the device: flag 0x01 is AO1, and its constant is the last word before
    // the date, 0x1234 = 4660.
    MakeS19FileOfDataNew(calFile, Bytes({0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34}) +
                                      QByteArray("03.03.2026") + Bytes({0}));
    // The serial number starts at byte 40 in a field of 11 bytes, as in area 9 of the device.
    MakeS19FileOfDataNew(idnFile, QByteArray(40, 'x') + QByteArray("778899\n\0\0\0\0", 11) + QByteArray(22, '\0'));
    QStringList proposed;
    SetCzFileDialogResponder([&](const CzFileDialogRequest &r) {
        EXPECT_EQ(r.kind, CzFileDialogRequest::Open);
        proposed << (r.folder.isEmpty() ? r.fileName : r.folder + "/" + r.fileName);
        // The request is already in the list at this point, so a size of 1 means the first dialog,
        // which gets the calibration file; the next gets the identification file.
        return proposed.size() == 1 ? calFile : idnFile;
    });
    WhileShown(calib.get(), [&] {
        // A failed read must not pass for "Nekalibrováno !", which would claim something about the
        // device that is not known.
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(Cell(calib->AI_List, r, 3), "Nenačteno !") << r;
        EXPECT_EQ(Cell(calib->AO_List, 0, 3), "Nenačteno !");
        EXPECT_FALSE(calib->Table().loaded);
        // Saving now would put an empty table over the device's constants; the window answers with
        // a box, and no "r" reaches the device.
        calib->Butt_Save->click();
        EXPECT_TRUE(boxes.last().startsWith("Kalibrační data nebyla načtena")) << boxes.join('\n').toStdString();
        EXPECT_FALSE(Executed("r"));

        calib->Butt_LoadFile->click();
        // The first name is proposed without a folder, from the serial number; the second is
        // derived from the path just chosen.
        EXPECT_EQ(proposed, (QStringList{"Kalibrace_0001.S19", idnFile})) << "beside the chosen file, \"IDN\" for \"Kalibrace\"";
        EXPECT_TRUE(calib->Table().loaded);
        EXPECT_EQ(Cell(calib->AO_List, 1, 2), "4660");
        EXPECT_EQ(Cell(calib->AO_List, 1, 3), "Kalibrováno.");
        EXPECT_EQ(calib->CalibDate->text(), "03.03.2026");
        // The number from the file replaces the 0001 the device had reported.
        EXPECT_EQ(calib->SerialNumber->text(), "778899");
    });
    s->w->ShowVonta3Calibration();
}

TEST_F(CalibWindow, TheDeviceLostInTheMiddleClosesTheWindow)
{
    bool reached = false;
    WhileShown(calib.get(), [&] {
        // Starts a calibration on AI2, so that the connection breaks while the window is waiting
        // for the user.
        vonta.analogInputs[2] = 60000;
        ASSERT_TRUE(Eventually([this] { return calib->AI_Butt_Kalibrovat->isVisible(); }));
        vonta.faults().lost = true;
        // Set inside the queued checks and tested after the window has closed: it shows that they
        // ran up to the loss.
        reached = true;
        // A longer limit than usual, as the device must first be given up as lost before the
        // window closes.
        ASSERT_TRUE(Eventually([this] { return !calib->isVisible(); }, 20000));
    });
    s->w->ShowVonta3Calibration();
    EXPECT_TRUE(reached);
    EXPECT_FALSE(Devices().Vonta3().IsPresent());
    // The closed window must not go on refreshing itself from a device that is gone.
    EXPECT_FALSE(calib->UpdateUITim.isActive());
}

} // namespace
