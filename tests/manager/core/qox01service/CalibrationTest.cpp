// The QOX01 calibration end to end: the real channel over a pseudo-terminal
// to the simulated QOX01, the record read at opening, saved into a file and
// written into area 1, read back; the failures that must never put an empty
// calibration over the device's.
#include "manager/core/qox01service/Qox01CalRecord.h"
#include "manager/core/qox01service/Qox01Calibration.h"
#include "tests/manager/core/qox01/Qox01Fixture.h"
#include "tests/support/DialogScript.h"

#include <QFile>

namespace {

using namespace kavor::test;

// QByteArray::fromHex skips characters that are not hex digits, so a mistyped literal gives a
// shorter payload rather than an error.
QByteArray H(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// A record of serial "12345", AI0 and the battery calibrated.
QByteArray deviceRecord()
{
    // Entries 0 to 4 are the inputs AI0 to AI4 and entry 5 is the battery. The entries not set
    // here stay uncalibrated with constant 0.
    TQox01CalTable t;
    t.serialNumber = QStringLiteral("12345");
    t.date = QStringLiteral("05.03.2009");
    t.entries[0] = {true, 1000, 0, 0};
    t.entries[5] = {true, 1021, 0, 0};
    return BuildQox01CalRecord(t);
}

// Each test queues its dialog answers in the script, drives the calibration object, and then
// checks three places: the table in memory, area 1 of the simulated device, and the order of the
// payloads it received.
class Qox01Calibrating : public Qox01Fixture {
protected:
    void SetUp() override
    {
        // The record is in place before the device is opened. The log is cleared last, so the
        // payloads of OpenAndIdentify do not shift the indexes and counts the tests rely on.
        qox.areas[1] = deviceRecord();
        OpenAndIdentify();
        qox.ClearLog();
    }
    // The payloads the device received since the log was cleared.
    QList<QByteArray> Payloads() const
    {
        // The list is rebuilt on each call, so a condition polled by Eventually sees payloads that
        // arrived in the meantime.
        QList<QByteArray> out;
        for (const auto &r : qox.Received())
            out.append(r.payload);
        return out;
    }
    // Compares whole payloads, so 8053FF (record written) is not mistaken for 805321FF
    // (calibration opened). Gives -1 when there is none.
    int IndexOf(const QByteArray &payload) const { return int(Payloads().indexOf(payload)); }
    // Searches for the bytes anywhere in a payload, which finds reads and writes by their leading
    // bytes whatever data follows. Gives -1 when nothing matches, which is below any real index.
    int LastIndexOf(const QByteArray &part) const
    {
        const QList<QByteArray> p = Payloads();
        for (int i = int(p.size()) - 1; i >= 0; --i)
            if (p[i].contains(part))
                return i;
        return -1;
    }
    QString File(const QString &name) const { return dir.root() + QStringLiteral("/") + name; }
    // A file that cannot be opened reads as empty, so comparing the result with a 30-byte record
    // also fails when the file is missing.
    static QByteArray ReadFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Base class members are built before this one and destroyed after it, so the devices it is
    // given outlive it.
    TQox01Calibration calibration{devices};
    DialogScript script;
    // These are references into the script: assigning to one, as in answers = {CzMrYes}, fills the
    // list the script itself uses. The script has to be declared before them.
    QStringList &boxes = script.boxes;
    QList<int> &answers = script.answers;
    QStringList &inputs = script.inputs;
    QStringList &files = script.files;
    QList<CzFileDialogRequest> &fileRequests = script.fileRequests;
};

TEST_F(Qox01Calibrating, OpeningReadsTheRecordThenSwitchesTheSupplyOn)
{
    ASSERT_TRUE(calibration.Open());
    EXPECT_TRUE(calibration.Loaded());
    EXPECT_EQ(calibration.Table(), ParseQox01CalRecord(deviceRecord()));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString(); // the record has a serial number
    // The command can reach the simulator after Open has returned, so the test waits for it before
    // comparing positions.
    ASSERT_TRUE(Eventually([this] { return IndexOf(H("805321FF")) >= 0; }));
    // Payloads with 80 70 read an area. The supply command must come after the last of them.
    EXPECT_GT(IndexOf(H("805321FF")), LastIndexOf(H("8070")));
    EXPECT_EQ(Payloads().count(H("805321FF")), 1);
}

TEST_F(Qox01Calibrating, ARecordWithoutSerialNumberAsksForOne)
{
    // The typed "98765x" is cut to the five characters a serial number may have. A stored "00000"
    // counts as no number, just like an empty area.
    struct Case {
        QByteArray area;        // what area 1 holds
        QStringList typed;      // the answers (none: cancelled)
        QString serial;         // the serial number afterwards
    } cases[] = {
        {{}, {"98765x"}, "98765"},                                 // an empty area
        {BuildQox01CalRecord({{}, "00000", "01.01.2020"}), {"4711"}, "4711"},
        {BuildQox01CalRecord({{}, "Z", "01.01.2020"}), {}, ""},   // one character is none
    };
    for (const Case &c : cases) {
        qox.areas[1] = c.area;
        // The boxes are compared as a whole list below, so those of the previous case must go
        // first.
        boxes.clear();
        inputs = c.typed;
        ASSERT_TRUE(calibration.Open());
        EXPECT_EQ(boxes, QStringList{TQox01Calibration::SerialPrompt});
        EXPECT_EQ(calibration.Table().serialNumber, c.serial);
        // Cancelling the question leaves the serial number empty, but the record was read, so the
        // table still counts as loaded.
        EXPECT_TRUE(calibration.Loaded());
    }
}

TEST_F(Qox01Calibrating, SavedIntoAFileAndTheDeviceAndReadBack)
{
    ASSERT_TRUE(calibration.Open());
    // A new constant for AI2 from a live value, the battery from its voltage.
    qox.analogRaw = {100, 200, 730, 400, 500, 980};
    calibration.SetChannelRaw(2, 730);
    calibration.SetChannelRaw(5, 980);
    ASSERT_TRUE(calibration.CalibrateInput());
    inputs = {"4,8"};
    ASSERT_TRUE(calibration.CalibrateBattery());
    // 980 * 5 / 4.8 = 1020.83, rounded to 1021, the same constant the device's record started
    // with.
    EXPECT_EQ(calibration.Table().entries[5].constant, 1021);

    const QString file = File("Kalibrace_12345.RXC");
    files = {file};
    answers = {CzMrYes};
    // From here on the log holds only what Save causes, so the positions compared below belong to
    // the write.
    qox.ClearLog();
    // The date is passed in to make the saved record predictable: it must appear as 10.03.2024 in
    // the bytes.
    ASSERT_TRUE(calibration.Save("12345", QDate(2024, 3, 10)));
    ASSERT_EQ(fileRequests.size(), 1);
    EXPECT_EQ(fileRequests[0].kind, CzFileDialogRequest::Save);
    EXPECT_EQ(fileRequests[0].fileName, "Kalibrace_12345.RXC");
    EXPECT_EQ(fileRequests[0].title, TQox01Calibration::SaveTitle);
    EXPECT_EQ(boxes.last(), TQox01Calibration::WriteQuestion);

    // The expectation starts from the device's own record, so whatever the calibration did not
    // touch, such as the serial number and AI0, has to survive the save.
    TQox01CalTable expected = ParseQox01CalRecord(deviceRecord());
    expected.date = "10.03.2024";
    expected.entries[2].calibrated = true;
    expected.entries[2].constant = 730;
    expected.entries[5].constant = 1021;
    const QByteArray record = BuildQox01CalRecord(expected);
    EXPECT_EQ(ReadFile(file), record);
    EXPECT_EQ(qox.areas.value(1), record);
    // The device takes the record into use only after it was written.
    ASSERT_TRUE(Eventually([this] { return IndexOf(H("8053FF")) >= 0; }));
    // 'q' is 0x71, so these bytes are 80 71 01, a write to area 1. The search is by part because
    // the data follows them.
    EXPECT_GT(IndexOf(H("8053FF")), LastIndexOf(QByteArray("\x80q\x01", 3)));

    // Read back from the device, and from the file.
    ASSERT_TRUE(calibration.Open());
    // Records are compared rather than tables, because live values and steps are not stored and
    // may differ after reading back.
    EXPECT_EQ(BuildQox01CalRecord(calibration.Table()), record);
    files = {file};
    ASSERT_TRUE(calibration.LoadFromFile());
    EXPECT_EQ(BuildQox01CalRecord(calibration.Table()), record);
    EXPECT_EQ(fileRequests.last().title, TQox01Calibration::OpenTitle);
}

TEST_F(Qox01Calibrating, ACancelledFileStillOffersTheDeviceAndNoWritesNothing)
{
    ASSERT_TRUE(calibration.Open());
    // Changed after the opening, so that any write by Save would replace this text and show.
    qox.areas[1] = QByteArray("device's own");
    // No file name is queued, which cancels the file dialog. With No to the device as well,
    // nothing is saved and Save returns false.
    answers = {CzMrNo};
    EXPECT_FALSE(calibration.Save("12345"));
    EXPECT_EQ(boxes.last(), TQox01Calibration::WriteQuestion);
    EXPECT_EQ(qox.areas.value(1), QByteArray("device's own"));
    EXPECT_EQ(IndexOf(H("8053FF")), -1);
    // Yes with the file dialog cancelled writes the device only.
    answers = {CzMrYes};
    EXPECT_TRUE(calibration.Save("12345"));
    EXPECT_EQ(qox.areas.value(1).size(), Qox01CalRecordSize);
    ASSERT_TRUE(Eventually([this] { return IndexOf(H("8053FF")) >= 0; }));
}

TEST_F(Qox01Calibrating, AFailedReadIsNeverSavedOrWritten)
{
    ASSERT_TRUE(calibration.Open());
    qox.corruptNextRead = true;
    boxes.clear();
    EXPECT_FALSE(calibration.Open());
    EXPECT_FALSE(calibration.Loaded());
    // The first Open had filled the table, so a default table shows that the failed read cleared
    // it.
    EXPECT_EQ(calibration.Table(), TQox01CalTable{}); // nothing of the previous read is left
    EXPECT_TRUE(boxes.isEmpty()) << "no serial-number question";
    EXPECT_TRUE(Logged(QStringLiteral("Nastala chyba při čtení: KALIBRACÍ")));

    // A Yes and a file name are waiting, so a Save that went ahead would leave a file or a changed
    // area behind.
    answers = {CzMrYes};
    files = {File("never.RXC")};
    EXPECT_FALSE(calibration.Save("12345"));
    EXPECT_EQ(boxes, QStringList{TQox01Calibration::NotLoadedText});
    EXPECT_TRUE(fileRequests.isEmpty());
    EXPECT_FALSE(QFile::exists(File("never.RXC")));
    EXPECT_EQ(qox.areas.value(1), deviceRecord());

    // A good read makes it whole again.
    ASSERT_TRUE(calibration.Open());
    EXPECT_TRUE(calibration.Loaded());
}

TEST_F(Qox01Calibrating, AFileThatHoldsNoRecordIsRefused)
{
    ASSERT_TRUE(calibration.Open());
    const TQox01CalTable before = calibration.Table();
    // A record has exactly 30 bytes. The sizes 0, 29 and 31 cover an empty file and one byte to
    // either side.
    for (const QByteArray &content : {QByteArray(), QByteArray(29, 'x'), QByteArray(31, 'x')}) {
        const QString file = File("bad.RXC");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        // Closing flushes the buffered bytes, so LoadFromFile sees the full content.
        f.close();
        files = {file};
        boxes.clear();
        EXPECT_FALSE(calibration.LoadFromFile()) << content.size();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains("neobsahuje kalibrační data pro QOX01")) << boxes[0].toStdString();
        EXPECT_EQ(calibration.Table(), before);
    }
    files = {};
    EXPECT_FALSE(calibration.LoadFromFile()); // cancelled
}

TEST_F(Qox01Calibrating, TheDeviceLostDuringTheOpeningEndsIt)
{
    int reads = 0;
    QObject::connect(&qox, &sim::Device::RequestReceived, &qox, [&](int i) {
        // The payload test comes first, so only reads of area 1 (80 70 01) are counted, and the
        // device goes silent at the first of them.
        if (qox.Received()[i].payload.contains(QByteArray("\x80p\x01", 3)) && ++reads == 1)
            qox.faults().lost = true;
    });
    EXPECT_FALSE(calibration.Open());
    EXPECT_FALSE(calibration.Loaded());
    ASSERT_TRUE(Eventually([this] { return !q().IsPresent(); }));
    // The supply must stay off when the record could not be read.
    EXPECT_EQ(IndexOf(H("805321FF")), -1);
    EXPECT_TRUE(boxes.isEmpty());
    answers = {CzMrYes};
    EXPECT_FALSE(calibration.Save("12345"));
    EXPECT_TRUE(fileRequests.isEmpty());
}

TEST_F(Qox01Calibrating, TheUsersStateGoesOutAndHoldsForASecond)
{
    calibration.UserSetCalibStat(true);
    EXPECT_TRUE(calibration.CalibStatHeld());
    ASSERT_TRUE(Eventually([this] { return IndexOf(H("8051")) >= 0; }));
    ASSERT_TRUE(Eventually([this] { return qox.calibrated; }));
    // The hold has to run out before the opposite state is set, hence the longer timeout of 3000
    // ms.
    ASSERT_TRUE(Eventually([this] { return !calibration.CalibStatHeld(); }, 3000));
    calibration.UserSetCalibStat(false);
    ASSERT_TRUE(Eventually([this] { return !qox.calibrated; }));
}

TEST_F(Qox01Calibrating, ManualConstantsAndTheBatteryQuestion)
{
    ASSERT_TRUE(calibration.Open());
    inputs = {"777"};
    ASSERT_TRUE(calibration.AskManualConstant(3));
    EXPECT_EQ(boxes.last(), TQox01Calibration::ManualPrompt);
    // A manual constant also marks an input as calibrated, unlike the battery below.
    EXPECT_EQ(calibration.Table().entries[3], (TQox01CalEntry{true, 777, 0, 0}));
    // The battery's flag stays as it was.
    TQox01CalTable t = calibration.Table();
    inputs = {"900"};
    ASSERT_TRUE(calibration.AskManualConstant(5));
    EXPECT_EQ(calibration.Table().entries[5].constant, 900);
    EXPECT_EQ(calibration.Table().entries[5].calibrated, t.entries[5].calibrated);
    // Text that is no constant changes nothing.
    t = calibration.Table();
    inputs = {"12a"};
    EXPECT_FALSE(calibration.AskManualConstant(0));
    EXPECT_EQ(boxes.last(), "12a není číslo !");
    EXPECT_EQ(calibration.Table(), t);

    // The battery: a voltage of 0 is refused and changes nothing.
    calibration.SetChannelRaw(5, 980);
    // Taken after SetChannelRaw, which changes the live value. The later comparisons then show
    // only what CalibrateBattery does.
    t = calibration.Table();
    inputs = {"0"};
    EXPECT_FALSE(calibration.CalibrateBattery());
    EXPECT_EQ(boxes.last(), "0 není kladné číslo !");
    EXPECT_EQ(calibration.Table(), t);
    // The queued "0" was used up by the call before, so this prompt finds no input and counts as
    // cancelled.
    EXPECT_FALSE(calibration.CalibrateBattery()); // cancelled
    EXPECT_EQ(calibration.Table(), t);
}

} // namespace
