// The custom area write, read and erase of a Vonta3 and a QOX01: the area
// table, and each operation end to end against the simulated device, its
// memory compared with the files; every question is answered from a script.
#include "manager/core/customarea/CustomAreas.h"
#include "tests/manager/core/qox01/Qox01Fixture.h"
#include "tests/manager/core/vonta3transfer/TransferFixture.h"
#include "tests/support/DialogScript.h"

#include <QFile>

namespace {

using namespace kavor::test;

// The first test pins down area names, numbers and question texts, which the later tests reuse to
// recognise the boxes they expect. The others call Write, Read and Erase on a custom area object
// with a DialogScript in place of the user: files and answers are filled in before an operation,
// and boxes and fileRequests are examined after it. The simulated device keeps its memory in
// areas, so a test can compare it directly or change it behind the program's back. A callback on
// enableCalib decides whether calibration areas may be changed. Many checks concern what must stay
// untouched when an operation is refused or fails.
TEST(CustomAreas, TheVonta3ListShowsThirteenNamesSortedAndKeepsTheNumbers)
{
    const QList<TCustomArea> sorted = Vonta3CustomAreasSorted();
    QStringList names;
    QList<int> numbers;
    for (const TCustomArea &a : sorted) {
        names << a.name;
        numbers << a.number;
    }
    // The order ignores letter case: Parametrizace stands before PLC, although a plain byte
    // comparison would put the capital L before the small a.
    EXPECT_EQ(names, (QStringList{"EEPROM", "GSM konfigurace", "Hodnoty VAO, VBO, CI", "Identifikační data",
                                  "Informace", "Jádro", "Kalibrační data", "Konfigurace", "Parametrizace", "PLC",
                                  "Seznam IDK", "Systém (FAT)", "Uživatelská data"}));
    // Numbers run parallel to the names and not in list order: the third entry is area 16 and PLC,
    // the tenth, is area 4. A list position must therefore never be used as an area number.
    EXPECT_EQ(numbers, (QList<int>{1, 15, 16, 9, 14, 2, 8, 10, 11, 4, 12, 6, 13}));
    // The gaps in the numbering and the values next to its ends have an empty name.
    for (int none : {0, 3, 5, 7, 17})
        EXPECT_TRUE(Vonta3CustomAreaName(none).isEmpty()) << none;
    EXPECT_EQ(Vonta3CustomAreaName(16), "Hodnoty VAO, VBO, CI");

    // Unlike the Vonta3 table, this one has a fallback text, so a number outside 1 to 7 still gets
    // a name that can be shown in a question.
    struct Name {
        int area;
        const char *name;
    } qox[] = {{0, "NEZNÁMÝ TYP DAT"}, {1, "KALIBRACE"}, {2, "PARAMETRIZACE"}, {3, "INFORMACE"},
               {4, "KONFIGURACE GSM"}, {5, "ZÁLOHOVANÁ DATA"}, {6, "DŮVODY RESTARTŮ"},
               {7, "KONFIGURACE Z PELVAK"}, {8, "NEZNÁMÝ TYP DAT"}, {255, "NEZNÁMÝ TYP DAT"}};
    for (const Name &n : qox)
        EXPECT_EQ(Qox01CustomAreaName(n.area), QString::fromUtf8(n.name)) << n.area;

    EXPECT_EQ(Qox01CustomWriteQuestion("/d/a.DAT", "KALIBRACE"),
              "Opravdu si přejete zapsat soubor:\r\n/d/a.DAT\r\njako oblast: KALIBRACE\r\ndo zařízení QOX01 ?");
    EXPECT_EQ(Qox01CustomEraseQuestion("INFORMACE"), "Opravdu si přejete vymazat: \"INFORMACE\" v QOX01 ?");
    EXPECT_EQ(Vonta3CustomWriteQuestion("/d/a.S19"),
              "Opravdu si přejete zapsat soubor:\r\n/d/a.S19\r\ndo zařízení VONTA03 ?");
    EXPECT_EQ(Vonta3CustomEraseQuestion("PLC"), "Opravdu si přejete vymazat oblast: \"PLC\" v VONTA03 ?");
}

// A file that cannot be opened gives the same empty result as an empty file; where the difference
// matters, a test asks QFile::exists().
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is closed when f goes out of scope, so the content is complete before the tested code
// opens it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// ---- QOX01 ------------------------------------------------------------------------------

class Qox01Custom : public Qox01Fixture {
protected:
    void SetUp() override
    {
        OpenAndIdentify();
        // Connecting leaves its own messages in the pane; they are cleared so that they cannot
        // satisfy a later check of the log.
        messagePane.Clear();
    }
    QString File(const QString &name) const { return dir.root() + QStringLiteral("/") + name; }
    bool enableCalib = false;
    // The callback reads enableCalib at the moment of the call, so a test can change the flag
    // after the object exists.
    TQox01CustomArea custom{devices.Qox01(), [this] { return enableCalib; }};
    DialogScript script;
};

TEST_F(Qox01Custom, EveryAreaIsWrittenReadAndErased)
{
    // Area 1 is in the list and would be refused without this.
    enableCalib = true;
    // Numbers without a name of their own (0, 200 and 255) must work as well as the named ones.
    for (int area : {0, 1, 2, 3, 4, 5, 6, 7, 200, 255}) {
        SCOPED_TRACE(area);
        // The content differs for each area: area 7 gets the text "area 7" and 200 bytes of value
        // 7, 206 bytes in all. Data sent to a wrong area would not match.
        const QByteArray data = "area " + QByteArray::number(area) + QByteArray(200, char(area));
        const QString in = File("in.dat");
        writeFile(in, data);
        script.files = {in};
        script.answers = {CzMrYes};
        ASSERT_TRUE(custom.Write(area));
        EXPECT_EQ(script.boxes.last(), Qox01CustomWriteQuestion(in, Qox01CustomAreaName(area)));
        EXPECT_EQ(qox.areas.value(area), data);
        EXPECT_EQ(script.fileRequests.last().title, TQox01CustomArea::OpenTitle);
        EXPECT_EQ(script.fileRequests.last().defaultExtension, "DAT");

        // The device now holds something other than what was written, so Read passes only if it
        // really fetches the area.
        qox.areas[area] = data + "more";
        const QString out = File("out.dat");
        script.files = {out};
        ASSERT_TRUE(custom.Read(area));
        EXPECT_EQ(readFile(out), data + "more");
        EXPECT_EQ(script.fileRequests.last().kind, CzFileDialogRequest::Save);

        script.answers = {CzMrYes};
        ASSERT_TRUE(custom.Erase(area));
        EXPECT_EQ(script.boxes.last(), Qox01CustomEraseQuestion(Qox01CustomAreaName(area)));
        // After an erase the simulated device has no entry for the area at all, not an empty one.
        EXPECT_FALSE(qox.areas.contains(area));
    }
}

TEST_F(Qox01Custom, OnlyYesActs)
{
    qox.areas[2] = "kept";
    const QString in = File("in.dat");
    writeFile(in, "new data");
    // "Ne", and the question closed by its close box.
    for (int answer : {int(CzMrNo), CzEscapeResult(CzYesNo)}) {
        SCOPED_TRACE(answer);
        script.files = {in};
        script.answers = {answer};
        EXPECT_FALSE(custom.Write(2));
        script.answers = {answer};
        EXPECT_FALSE(custom.Erase(2));
        EXPECT_EQ(qox.areas.value(2), "kept");
    }
    // The unchanged memory alone would not show a request that was sent and had no effect.
    // Therefore no received payload may contain either command with area number 2.
    for (const auto &r : qox.Received())
        EXPECT_FALSE(r.payload.contains(QByteArray("\x80q\x02", 3)) || r.payload.contains(QByteArray("\x80r\x02", 3)));
}

TEST_F(Qox01Custom, BadInputLosesNothing)
{
    qox.areas[4] = "device's own";
    // An empty file, and one gone by the time it is read, are refused with a message.
    const QString empty = File("empty.dat");
    writeFile(empty, {});
    const QString gone = File("gone.dat");
    writeFile(gone, "data");
    for (const QString &file : {empty, gone}) {
        // The file is removed while the question is on the screen, after it was chosen and before
        // it is read. This works only because Write reads the file after the answer.
        script.onBox = [&](const QString &) { QFile::remove(gone); };
        if (file == empty)
            script.onBox = nullptr;
        script.files = {file};
        script.answers = {CzMrYes};
        script.boxes.clear();
        EXPECT_FALSE(custom.Write(4));
        // The question comes first and the refusal second, so the file problem is reported after
        // the user has said yes.
        ASSERT_EQ(script.boxes.size(), 2) << script.boxes.join('\n').toStdString();
        EXPECT_TRUE(script.boxes[1].contains("je prázdný nebo jej nelze přečíst")) << script.boxes[1].toStdString();
        EXPECT_EQ(qox.areas.value(4), "device's own");
    }
    // A read that fails its check leaves the chosen file as it was.
    const QString out = File("out.dat");
    writeFile(out, "previous");
    qox.corruptNextRead = true;
    script.files = {out};
    EXPECT_FALSE(custom.Read(4));
    // The chosen file may be replaced only after the data has passed its check; opening it for
    // writing earlier would already have emptied it.
    EXPECT_EQ(readFile(out), "previous");
    EXPECT_TRUE(Logged(QStringLiteral("Nastala chyba při čtení: KONFIGURACE GSM")));
    // No file chosen: nothing at all.
    script.boxes.clear();
    EXPECT_FALSE(custom.Write(4));
    EXPECT_FALSE(custom.Read(4));
    EXPECT_TRUE(script.boxes.isEmpty());
    EXPECT_EQ(qox.areas.value(4), "device's own");
}

TEST_F(Qox01Custom, TheCalibrationAreaNeedsEnableCalib)
{
    qox.areas[1] = "calibration";
    const QString in = File("in.dat");
    writeFile(in, "zeros");
    script.files = {in};
    // Two yes answers are ready, so a missing check would let the write or erase go through and be
    // noticed below.
    script.answers = {CzMrYes, CzMrYes};
    EXPECT_FALSE(custom.Write(1));
    EXPECT_FALSE(custom.Erase(1));
    // The refusal is the only box of each call, and no file dialog was opened: the flag is tested
    // before the user is asked anything.
    EXPECT_EQ(script.boxes, (QStringList{CustomCalibrationRefusedText, CustomCalibrationRefusedText}));
    EXPECT_TRUE(script.fileRequests.isEmpty());
    EXPECT_EQ(qox.areas.value(1), "calibration");
    // Reading it is always allowed.
    script.files = {File("cal.dat")};
    EXPECT_TRUE(custom.Read(1));
    EXPECT_EQ(readFile(File("cal.dat")), "calibration");
}

TEST_F(Qox01Custom, TheDeviceGoneDoesNothing)
{
    qox.faults().lost = true;
    // The loss is noticed only after a while, so the test waits until the device counts as absent
    // before it tries the operations.
    ASSERT_TRUE(Eventually([this] { return !q().IsPresent(); }, 20000));
    const QString in = File("in.dat");
    writeFile(in, "data");
    script.files = {in, File("out.dat")};
    script.boxes.clear();
    EXPECT_FALSE(custom.Write(2));
    EXPECT_FALSE(custom.Read(2));
    EXPECT_FALSE(custom.Erase(2));
    EXPECT_TRUE(script.boxes.isEmpty());
    // A file name was ready for the read, yet no file may be created when the device is absent.
    EXPECT_FALSE(QFile::exists(File("out.dat")));
}

// ---- Vonta3 -----------------------------------------------------------------------------

class Vonta3Custom : public TransferFixture {
protected:
    // Enabled from the start, unlike in the QOX01 fixture; the calibration test switches it off
    // for its last part.
    bool enableCalib = true;
    TVonta3CustomArea custom{devices.Vonta3(), [this] { return enableCalib; }};
    DialogScript script;
};

TEST_F(Vonta3Custom, WritesReadsAndErasesTheChosenArea)
{
    const QList<Rec> recs = records(1, 0, pattern(200, 3));
    const QString in = WriteFile("cfg.s19", s19Text(recs));
    script.files = {in};
    script.answers = {CzMrYes};
    ASSERT_TRUE(custom.Write(10));
    // The device holds the bare bytes, so the comparison uses the image built from the records and
    // not the S19 text.
    EXPECT_EQ(vonta.areas[10], imageOf(recs).bytes);
    EXPECT_EQ(script.boxes, QStringList{Vonta3CustomWriteQuestion(in)}); // no EEPROM question
    EXPECT_EQ(script.fileRequests.last().defaultExtension, "S19");

    vonta.areas[13] = pattern(90, 4);
    const QString out = File("user.s19");
    script.files = {out};
    ASSERT_TRUE(custom.Read(13));
    // Parsing the file back compares the data alone and leaves the division into S19 lines open.
    EXPECT_EQ(ParseS19(ReadFile(out)).data, pattern(90, 4));

    script.answers = {CzMrYes};
    ASSERT_TRUE(custom.Erase(13));
    EXPECT_EQ(script.boxes.last(), Vonta3CustomEraseQuestion("Uživatelská data"));
    // The middle byte 0x0D is area 13. The length is given because the command ends in a zero
    // byte, which would otherwise be lost.
    EXPECT_EQ(vonta.CommandCount(QByteArray("m\x0D\x00", 3)), 1);
    // Holds both for a removed entry and for one left empty.
    EXPECT_TRUE(vonta.areas.value(13).isEmpty());
}

TEST_F(Vonta3Custom, CalibrationAreasOfferTheEepromAfterASuccessOnly)
{
    const QString in = WriteFile("cal.s19", s19Text(records(1, 0, pattern(28, 5))));
    for (int area : {8, 9}) {
        SCOPED_TRACE(area);
        // The count below is meant for this area alone.
        vonta.ClearCommands();
        script.files = {in};
        // The first yes is for the write, the second for the EEPROM question that follows it.
        script.answers = {CzMrYes, CzMrYes};
        script.boxes.clear();
        ASSERT_TRUE(custom.Write(area));
        EXPECT_EQ(script.boxes.last(), Vonta3CustomEepromQuestion);
        // The command carries the area number in its second byte, so area 8 gives 6F 08 40; it
        // must be sent once and for the area just written.
        EXPECT_EQ(vonta.CommandCount(QByteArray("o", 1) + char(area) + char(0x40)), 1);
    }
    // A refused write asks nothing more.
    vonta.refusedAreas = {8};
    vonta.ClearCommands();
    script.files = {in};
    // The second yes stays unused here: after a refused write there is no EEPROM question to take
    // it.
    script.answers = {CzMrYes, CzMrYes};
    script.boxes.clear();
    EXPECT_FALSE(custom.Write(8));
    EXPECT_FALSE(script.boxes.contains(Vonta3CustomEepromQuestion));
    EXPECT_EQ(vonta.CommandCount(QByteArray("o\x08\x40", 3)), 0);
    // Without EnableCalib neither write nor erase starts.
    vonta.refusedAreas.clear();
    enableCalib = false;
    script.boxes.clear();
    script.answers = {CzMrYes};
    EXPECT_FALSE(custom.Write(9));
    EXPECT_FALSE(custom.Erase(8));
    EXPECT_EQ(script.boxes, (QStringList{CustomCalibrationRefusedText, CustomCalibrationRefusedText}));
}

TEST_F(Vonta3Custom, AFailedReadKeepsTheFileAndNoKeepsTheArea)
{
    vonta.areas[13] = pattern(50, 6);
    const QString out = WriteFile("keep.s19", "previous");
    // Makes the check of the next read fail, so the old file content has to survive.
    vonta.failNextCheck = true;
    script.files = {out};
    EXPECT_FALSE(custom.Read(13));
    EXPECT_EQ(ReadFile(out), "previous");

    const QString in = WriteFile("in.s19", s19Text(records(1, 0, pattern(20, 7))));
    for (int answer : {int(CzMrNo), CzEscapeResult(CzYesNo)}) {
        SCOPED_TRACE(answer);
        script.files = {in};
        script.answers = {answer};
        EXPECT_FALSE(custom.Write(13));
        script.answers = {answer};
        EXPECT_FALSE(custom.Erase(13));
        // Compared after both refusals, so neither the write nor the erase may have touched the
        // area.
        EXPECT_EQ(vonta.areas[13], pattern(50, 6));
    }
}

} // namespace
