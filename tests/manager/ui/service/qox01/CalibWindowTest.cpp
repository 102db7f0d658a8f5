// The QOX01 calibration window in the running main window against the
// simulated QOX01: the record read at opening and shown, the live values
// stepping the rows, the user's calibration state held against the
// device's reports, the record saved and written, the device lost while
// the window opens.
#include "manager/core/qox01service/Qox01CalRecord.h"
#include "manager/core/qox01service/Qox01CalSteps.h"
#include "manager/core/qox01service/Qox01Calibration.h"
#include "manager/ui/service/qox01/Qox01Controls.h"
#include "tests/manager/ui/service/qox01/WindowsOnSim.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace kavor::test;

// Only entries 0 and 5 are marked calibrated. The rest keep their defaults, so the tests find row
// 0 calibrated, row 1 uncalibrated and 1021 as the battery's converter value.
QByteArray deviceRecord()
{
    TQox01CalTable t;
    t.serialNumber = QStringLiteral("31415");
    t.date = QStringLiteral("05.03.2009");
    t.entries[0] = {true, 1000, 0, 0};
    t.entries[5] = {true, 1021, 0, 0};
    return BuildQox01CalRecord(t);
}

// Puts the record into area 1 ahead of the start, so that the read at opening finds it. The save
// tests read the same area back to see what was written.
class Qox01CalibWindow : public WindowsOnSim<sim::Qox01Device> {
protected:
    void BeforeStart() override { device.areas[1] = deviceRecord(); }
    // The row must exist: topLevelItem gives null for an index outside the list, and the result is
    // used unchecked.
    QString Cell(int row, int column) const { return calib->AI_List->topLevelItem(row)->text(column); }
};

TEST_F(Qox01CalibWindow, OpeningReadsTheRecordShowsItAndAsksForTheAnalogValues)
{
    ASSERT_TRUE(s->w->ShowQox01Calibration());
    EXPECT_TRUE(calib->isVisible());
    // The fields below are checked without another wait, so this request has to come after the
    // record has been read and shown.
    ASSERT_TRUE(Eventually([this] { return Received(H("805321FF")); }));
    EXPECT_EQ(calib->SerialNumber->text(), "31415");
    EXPECT_EQ(calib->CalibDate->text(), "05.03.2009");
    EXPECT_EQ(Cell(0, 2), "1000");
    EXPECT_EQ(Cell(0, 3), "Kalibrováno.");
    EXPECT_EQ(Cell(1, 3), "Nekalibrováno !");
    EXPECT_EQ(calib->Batt_Prevodnik->text(), "1021");
    EXPECT_EQ(calib->Batt_Input_Val->text(), "4,99");
    // A widget has the focus only while its window is active, so the focus counts only if the
    // screen made this window the active one.
    EXPECT_TRUE(calib->CB_CalibStat->hasFocus() || !calib->isActiveWindow());
    // The periodic query asks for the analog values every 300 ms.
    const QByteArray query = NextQuery(2);
    EXPECT_TRUE(query.contains(H("8024FF"))) << query.toHex().toStdString();
    EXPECT_EQ(Devices().COM_PeriodQuery.Interval(), 300);
    EXPECT_TRUE(s->w->Qox01CalibOpen());

    // A source on AI1 steps its row; "Kalibrovat AI1" takes the value.
    device.analogRaw = {100, 700, 300, 400, 500, 1023};
    ASSERT_TRUE(Eventually([this] { return Cell(1, 3) == "Detekováno napětí, postupujte dle instrukcí ..."; }));
    ASSERT_TRUE(Eventually([this] { return calib->AI_Butt_Kalibrovat->isVisible(); }));
    EXPECT_EQ(calib->AI_Butt_Kalibrovat->text(), "Kalibrovat AI1");
    // The click stores the live reading: 700 at index 1 of analogRaw becomes the text of row 1,
    // column 2.
    calib->AI_Butt_Kalibrovat->click();
    ASSERT_TRUE(Eventually([this] { return Cell(1, 2) == "700"; }));
    // Taking the value does not yet finish the row. AI1 has to fall, here from 700 to 20, before
    // the closing text is expected and the button is hidden.
    device.analogRaw = {100, 20, 300, 400, 500, 1023};
    ASSERT_TRUE(Eventually([this] { return Cell(1, 3) == "Kalibrace byla provedena."; }));
    EXPECT_FALSE(calib->AI_Butt_Kalibrovat->isVisible());

    // Hiding switches the analog sensor supply off.
    device.ClearLog();
    calib->close();
    ASSERT_TRUE(Eventually([this] { return Received(H("8020FF")); }));
    EXPECT_FALSE(s->w->Qox01CalibOpen());
}

TEST_F(Qox01CalibWindow, TheUsersStateIsHeldForASecondAgainstTheReports)
{
    device.reportCalibState = true; // every 0x25 is followed by 'R'
    ASSERT_TRUE(s->w->ShowQox01Calibration());
    ASSERT_TRUE(Eventually([this] { return Received(H("805321FF")); }));
    ASSERT_FALSE(calib->CB_CalibStat->isChecked());
    // The device refuses the change: its reports keep saying 'R'.
    device.SetHandler([this](const QByteArray &request) {
        // Handle runs first, so the request is answered as usual. The state is put back
        // afterwards, so each later request starts from an uncalibrated device.
        QByteArray reply = device.Handle(request);
        device.calibrated = false;
        return reply;
    });
    // The log is emptied before the click, so the check for 8052 at the end covers everything sent
    // since the user's change.
    device.ClearLog();
    calib->CB_CalibStat->click();
    ASSERT_TRUE(calib->CB_CalibStat->isChecked());
    EXPECT_FALSE(calib->AI_Panel->isEnabled());
    ASSERT_TRUE(Eventually([this] { return Received(H("8051")); }));
    // Reports within the second leave the box as the user set it ...
    QElapsedTimer since;
    // The clock starts once the request has been seen, slightly after the click. The lower bound
    // further down therefore allows 50 ms less than the full hold.
    since.start();
    NextQuery(2);
    // Two queries may take long on a slow machine. With a hold of 1000 ms the box is checked only
    // if under 900 ms have passed; later than that, either state could be right.
    if (since.elapsed() < TQox01Calibration::CalibStatHoldMs - 100) {
        EXPECT_TRUE(calib->CB_CalibStat->isChecked());
    }
    // ... then the device's state shows, and setting it sends nothing.
    ASSERT_TRUE(Eventually([this] { return !calib->CB_CalibStat->isChecked(); }, 5000));
    EXPECT_GE(since.elapsed(), TQox01Calibration::CalibStatHoldMs - 50);
    EXPECT_TRUE(calib->AI_Panel->isEnabled());
    EXPECT_FALSE(Received(H("8052")));
}

TEST_F(Qox01CalibWindow, SaveWithTheFileDialogCancelledStillWritesTheDevice)
{
    ASSERT_TRUE(s->w->ShowQox01Calibration());
    ASSERT_TRUE(Eventually([this] { return Received(H("805321FF")); }));
    calib->SerialNumber->setText("2718");
    // The single answer is for the write question. No file is scripted, which stands for the
    // cancelled file dialog.
    script->answers = {CzMrYes};
    device.ClearLog();
    calib->Butt_Save->click();
    ASSERT_EQ(script->fileRequests.size(), 1);
    EXPECT_EQ(script->fileRequests[0].fileName, "Kalibrace_2718.RXC");
    EXPECT_EQ(script->boxes.last(), TQox01Calibration::WriteQuestion);
    // The area is parsed right after the click with no wait, so the write must be complete when
    // click() returns.
    const TQox01CalTable written = ParseQox01CalRecord(device.areas.value(1));
    EXPECT_EQ(written.serialNumber, "2718");
    EXPECT_EQ(written.date, Qox01CalDateText(QDate::currentDate().day(), QDate::currentDate().month(),
                                             QDate::currentDate().year()));
    // Saving replaces the serial number and the date but must carry the calibrated entries over
    // unchanged.
    EXPECT_EQ(written.entries[0], (TQox01CalEntry{true, 1000, 0, 0}));
    ASSERT_TRUE(Eventually([this] { return Received(H("8053FF")); }));
    EXPECT_EQ(calib->CalibDate->text(), written.date);

    // Loaded back from a file that "Uložit ..." wrote.
    const QString file = File("Kalibrace_2718.RXC");
    script->files = {file};
    // "Ne" declines the device write, so this save produces only the file.
    script->answers = {CzMrNo};
    calib->Butt_Save->click();
    ASSERT_TRUE(QFile::exists(file));
    // Overwritten so that 2718 can come back only from the file.
    calib->SerialNumber->setText("x");
    script->files = {file};
    calib->Butt_LoadFile->click();
    EXPECT_EQ(calib->SerialNumber->text(), "2718");
}

TEST_F(Qox01CalibWindow, AFailedReadShowsNothingLoadedAndRefusesToSave)
{
    device.corruptNextRead = true;
    ASSERT_TRUE(s->w->ShowQox01Calibration());
    ASSERT_TRUE(Eventually([this] { return calib->AI_List->topLevelItem(0)->text(3) == Qox01CalNotLoadedText; }));
    EXPECT_EQ(calib->Batt_Status->text(), Qox01CalNotLoadedText);
    EXPECT_TRUE(calib->SerialNumber->text().isEmpty());
    // The failure is reported; no serial number is asked for.
    EXPECT_EQ(script->boxes, QStringList{"Nastala chyba při čtení: KALIBRACÍ"});
    // Emptied so that the exact comparison below sees only what the save itself shows.
    script->boxes.clear();
    // A "Yes" is ready on purpose: if the save did ask to write, it would go through and the
    // comparison of the device's area would fail.
    script->answers = {CzMrYes};
    calib->Butt_Save->click();
    EXPECT_EQ(script->boxes, QStringList{TQox01Calibration::NotLoadedText});
    EXPECT_EQ(device.areas.value(1), deviceRecord());
    // "Načíst ze zařízení" reads it anew.
    calib->Butt_LoadDevice->click();
    ASSERT_TRUE(Eventually([this] { return Cell(0, 3) == "Kalibrováno."; }));
    EXPECT_EQ(calib->SerialNumber->text(), "31415");
}

TEST_F(Qox01CalibWindow, TheDeviceLostWhileOpeningClosesTheWindow)
{
    // Connected before the window opens, so the device drops out in the middle of the opening
    // sequence, at the first request holding the bytes 80 70 01. The letter p is 0x70 and also
    // ends the hex escape before it.
    QObject::connect(&device, &sim::Device::RequestReceived, &device, [this](int i) {
        if (device.Received()[i].payload.contains(QByteArray("\x80p\x01", 3)))
            device.faults().lost = true;
    });
    ASSERT_TRUE(s->w->ShowQox01Calibration());
    ASSERT_TRUE(Eventually([this] { return !Devices().Qox01().IsPresent(); }, 20000));
    EXPECT_FALSE(calib->isVisible());
    // The opening stopped at the failed read and did not go on to the request that follows a
    // successful one.
    EXPECT_FALSE(Received(H("805321FF")));
    EXPECT_EQ(script->boxes, QStringList{"Nastala chyba při čtení: KALIBRACÍ"}) << "and no serial-number question";
    EXPECT_TRUE(s->w->isEnabled());
}

// A fixture of its own, because the switch has to be set before the start and a test body runs too
// late for that.
class Qox01CalibWindowOff : public Qox01CalibWindow {
protected:
    void BeforeStart() override
    {
        enableCalib = false;
        // The base still places the record, so the disabled setting is the only difference from
        // the other tests.
        Qox01CalibWindow::BeforeStart();
    }
};

TEST_F(Qox01CalibWindowOff, OpensOnlyWithEnableCalib)
{
    EXPECT_FALSE(s->w->ShowQox01Calibration());
    EXPECT_FALSE(calib->isVisible());
    // Holds as long as the opening request has not come, whether or not the device has been asked
    // anything else.
    EXPECT_EQ(device.RequestCount() > 0 && Received(H("805321FF")), false);
}

} // namespace
