// The trend window offscreen against Zambor's stand-in with the simulated
// PLC behind it: values polled while the window is hidden and Norvik
// inactive, recording to a trend file on a clock the test moves, loading it
// back, the rows and their series, the view buttons and the shared time
// axis, and the faults of recording and loading.
#include "debugger/chart/EGLegendList.h"
#include "debugger/chart/EasyGraph.h"
#include "debugger/trend/TrendFile.h"
#include "debugger/ui/Dlg_AddNewVarToWatch.h"
#include "debugger/ui/Dlg_Graph.h"
#include "debugger/ui/Frm_Watch.h"
#include "platform/text/Cp1250.h"
#include "shared/dialogs/FileDialogs.h"
#include "tests/debugger/ui/NorvikFixture.h"
#include "tests/support/ModalAnswer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QToolButton>

namespace norvik {
namespace {

// Operates the trend window through its buttons and handlers and compares its rows, the series of
// both charts and the bytes of the recorded file. The fixture starts Zambor before Norvik, then
// gives the recorder a clock that reads tick and a fixed date. Values reach the window by polling,
// so a test sets a PLC word, waits in Values until the window shows it and only then samples.
// StartRecording stops the sampling timer, which leaves SampleAt to move the clock and take the
// samples. Texts of message boxes collect in boxes, where a test can also check that none
// appeared.
class TrendWindow : public NorvikFixture {
protected:
    void SetUp() override
    {
        StartZambor();
        ASSERT_TRUE(StartNorvik());
        InitVonta3();
        // The first clock gives milliseconds for the sample times, the second the date and time
        // that name the file. The lambda reads tick anew at each call, so assigning tick is enough
        // to move time.
        G().Recorder().SetClocks([this] { return tick; }, [] { return QDateTime(QDate(2008, 3, 7), QTime(9, 5, 2)); });
    }
    TDlg_Graph &G() { return *forms->Graph(); }
    void Word(int index, int value)
    {
        zambor.send("plcword " + QByteArray::number(index) + ' ' + QByteArray::number(value));
        ASSERT_EQ(zambor.expect("plcword="), "ok");
    }
    // Waits until the value column shows these texts.
    bool Values(const QStringList &texts)
    {
        // Row 0 holds the titles, so the values start at row 1. The whole column is compared,
        // which means a missing or surplus row fails as well.
        return Eventually([&] {
            QStringList shown;
            for (int r = 1; r < G().GraphView->RowCount(); ++r)
                shown.append(G().GraphView->Cells(0, r));
            return shown == texts;
        });
    }
    // Recording on; the test samples by itself.
    void StartRecording()
    {
        // Clicked like a user would. The value of tick at this moment becomes second 0 of the
        // recording: with the initial 1000, a sample at 2000 is written as 1.
        G().CB_Active->click();
        ASSERT_TRUE(G().CB_Active->isChecked());
        // Without this the real timer could add samples between the ones the test takes, and the
        // byte comparisons would fail.
        G().SamplingTim.stop();
    }
    // Takes an absolute clock value and not a distance. The clock is set first, because the
    // handler called next reads it for the sample's time.
    void SampleAt(qint64 ms)
    {
        tick = ms;
        G().SamplingTimTimer();
    }
    QByteArray Recorded() const
    {
        // A file that cannot be opened reads as empty, just like one without samples.
        QFile f(forms->Graph()->Recorder().Path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList SeriesNames(TEasyGraph *g)
    {
        QStringList names;
        for (int i = 0; i < g->Series().Count(); ++i)
            names.append(g->Series().Items(i).Name());
        return names;
    }
    // Confirms questions with Yes and still collects their texts, so a test can check both the
    // question and its effect.
    void AnswerYes()
    {
        SetCzDialogResponder([this](const CzDialogRequest &r) {
            boxes.append(r.text);
            return CzDialogAnswer{CzMrYes, {}};
        });
    }

    // Milliseconds. The start differs from 0 so that times counted from the clock's zero, and not
    // from the start of the recording, would show up in the file.
    qint64 tick = 1000;
};

TEST_F(TrendWindow, RecordsWhileHiddenAndInactiveAndLoadsTheFileBack)
{
    // Watched first, then handed to the trend window by "Přidat do grafů".
    TFrm_Watch *watch = forms->Watch();
    watch->Add("B12.3", "ČERPADLO");
    watch->Add("W10", "TEPLOTA");
    // The menu item works on the selected row, so each row is selected before it is triggered.
    for (int row : {1, 2}) {
        watch->WatchView->SetRow(row);
        watch->GraphItem->trigger();
    }
    // The empty first key stands for the title row, which keeps positions in this list equal to
    // grid rows.
    ASSERT_EQ(G().Keys(), QStringList({"", "B12.3", "W10"}));
    ASSERT_FALSE(G().isVisible());
    // Norvik now counts as inactive, and the window is hidden too. Values would time out if either
    // stopped the polling.
    session->Debug().ApplicationActive = [] { return false; };
    // The value 8 has just bit 3 set, so B12.3 reads TRUE.
    Word(12, 8);
    Word(10, 25);
    StartRecording();
    EXPECT_TRUE(QFileInfo(G().Recorder().Path()).absolutePath() == QFileInfo(dir.programFile("Grafy")).absoluteFilePath());
    // Built from the fixed date and time without leading zeros: 7 March 2008, 9:05:02.
    EXPECT_EQ(QFileInfo(G().Recorder().Path()).fileName(), "2008_3_7_9-5_2.PDG");
    ASSERT_TRUE(Values({"TRUE", "25"}));
    SampleAt(2000);
    Word(12, 0);
    Word(10, 26);
    ASSERT_TRUE(Values({"FALSE", "26"}));
    SampleAt(3000);
    G().CB_Active->click();
    EXPECT_FALSE(G().Recorder().Recording());
    // A line holds the names, the seconds and the values, each followed by a tab, with a decimal
    // comma and in code page 1250. TRUE is written as 4 for this bit and FALSE as 0. When the bit
    // changes, an extra line repeats its old level 0.00001 s before the new sample: 2 - 0.00001 =
    // 1,99999. That makes the chart show a step and not a slope over the whole second.
    EXPECT_EQ(Recorded(), platform::cp1250::encode(QStringLiteral("ČERPADLO\tTEPLOTA\t1\t4\t25\t\r\n"
                                                                  "ČERPADLO\t1,99999\t4\t\r\n"
                                                                  "ČERPADLO\tTEPLOTA\t2\t0\t26\t\r\n")));
    // The charts hold what was written: the bit steps, the word follows.
    for (TEasyGraph *g : {G().EasyGraph, G().EasyGraph1}) {
        ASSERT_EQ(g->Series().Count(), 2);
        // The bit has points at 1, 1.99999 and 2; the word has them at 1 and 2.
        EXPECT_EQ(g->Series().Items(0).Count(), 3);
        EXPECT_EQ(g->Series().Items(1).Count(), 2);
    }

    const QString path = G().Recorder().Path();
    ASSERT_TRUE(G().LoadGraphFromFile(path));
    EXPECT_TRUE(G().ViewingFile());
    // The title row and one row for each of the two names in the file.
    EXPECT_EQ(G().GraphViewFromFile->RowCount(), 3);
    EXPECT_EQ(G().GraphViewFromFile->Cells(0, 1), "ČERPADLO");
    EXPECT_EQ(G().GraphViewFromFile->Cells(0, 2), "TEPLOTA");
    EXPECT_EQ(SeriesNames(G().EasyGraph), QStringList({"ČERPADLO", "TEPLOTA"}));
    // Compared exactly: the text 1,99999 has to be read back as the same double as this literal.
    EXPECT_EQ(G().EasyGraph->Series().Items(0).GetPoint(1).X, 1.99999);
    EXPECT_EQ(G().EasyGraph1->Series().Items(1).GetPoint(1).Y, 26);
    // While a file is viewed, neither recording nor removing a variable is offered; leaving the
    // view brings recording back.
    EXPECT_FALSE(G().CB_Active->isEnabled());
    EXPECT_FALSE(G().Butt_RemoveSelVariable->isEnabled());
    // A variable added meanwhile gets a row but no series of the file.
    G().AddTrendVariable("T20", "T1");
    EXPECT_EQ(G().EasyGraph->Series().Count(), 2);
    // Leaves the file view. The series are built again from the window's own rows, now with T1
    // among them, and start without points.
    G().XiButton1->click();
    EXPECT_FALSE(G().ViewingFile());
    EXPECT_TRUE(G().CB_Active->isEnabled());
    EXPECT_EQ(SeriesNames(G().EasyGraph1), QStringList({"ČERPADLO", "TEPLOTA", "T1"}));
    EXPECT_EQ(G().EasyGraph->Series().Items(0).Count(), 0);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

TEST_F(TrendWindow, ARecordingBegunWithoutVariablesKeepsTheFirstOnesSamplesUnderItsName)
{
    StartRecording();
    // With no variable there is still one series, without a name, that the first variable can take
    // over.
    ASSERT_EQ(G().EasyGraph->Series().Count(), 1);
    EXPECT_EQ(G().LegendList->item(0)->text(), "");
    SampleAt(2000);
    Word(10, 25);
    // The nameless series is renamed and no second one is added, so both charts still hold exactly
    // one.
    G().AddTrendVariable("W10", "TEPLOTA");
    EXPECT_EQ(SeriesNames(G().EasyGraph), QStringList({"TEPLOTA"}));
    EXPECT_EQ(SeriesNames(G().EasyGraph1), QStringList({"TEPLOTA"}));
    EXPECT_EQ(G().LegendList->item(0)->text(), "TEPLOTA");
    // A sample uses the value polled last, so the first poll of the new variable has to arrive
    // before the next sample.
    ASSERT_TRUE(Values({"25"}));
    SampleAt(3000);
    G().CB_Active->click();
    // The first line has an empty name, second 1 and no value; the second line already carries the
    // name.
    EXPECT_EQ(Recorded(), QByteArray("\t1\t\r\nTEPLOTA\t2\t25\t\r\n"));
    const TTrendData data = ReadTrendData(Recorded());
    ASSERT_EQ(data.series.size(), 1u);
    EXPECT_EQ(data.series[0].name, "TEPLOTA");
    // The line without a value adds neither a series nor a point, so reading gives the single
    // point at second 2.
    EXPECT_EQ(data.series[0].points, (std::vector<TTrendPoint>{{2, 25}}));
}

TEST_F(TrendWindow, AnUnreadableValueIsLeftOutOfTheSamplesAndLoggedOnce)
{
    G().AddTrendVariable("W60000", "DALEKO");
    G().AddTrendVariable("W10", "TEPLOTA");
    Word(10, 7);
    StartRecording();
    G().show();
    // The unreadable word shows question marks while its neighbour is read normally, so one bad
    // address does not hold up the others.
    ASSERT_TRUE(Values({"????", "7"}));
    SampleAt(2000);
    SampleAt(3000);
    G().CB_Active->click();
    // Both the name and the value of the unreadable variable are missing from a line, so the
    // remaining names and values still pair up by position.
    EXPECT_EQ(Recorded(), QByteArray("TEPLOTA\t1\t7\t\r\nTEPLOTA\t2\t7\t\r\n"));
    // The fault is logged a single time although two samples were taken, and it raises no box.
    EXPECT_EQ(LogTexts().filter("DALEKO").size(), 1) << LogTexts().join('|').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    // The unreadable variable keeps its empty series, so series 1 still belongs to the second row.
    EXPECT_EQ(G().EasyGraph->Series().Items(0).Count(), 0);
    EXPECT_EQ(G().EasyGraph->Series().Items(1).Count(), 2);
}

TEST_F(TrendWindow, RowsTheirSeriesDuplicatesAndRemoval)
{
    G().AddTrendVariable("B12.3", "ČERPADLO");
    G().AddTrendVariable("W10", "TEPLOTA");
    G().AddTrendVariable("T20", "T1");
    // The key W10 is already in the list: a box appears, and neither a row nor a series is added.
    G().AddTrendVariable("W10", "TEPLOTA");
    EXPECT_EQ(boxes, QStringList({"Tato proměnná je již ve sledovacím okně obsažena!"}));
    EXPECT_EQ(G().Keys(), QStringList({"", "B12.3", "W10", "T20"}));
    EXPECT_EQ(SeriesNames(G().EasyGraph), QStringList({"ČERPADLO", "TEPLOTA", "T1"}));
    // Each new series takes the next free palette colour.
    EXPECT_EQ(G().EasyGraph->Series().Items(2).Colour(), TrendPalette()[2]);

    AnswerYes();
    boxes.clear();
    G().GraphView->SetRow(2);
    G().Butt_RemoveSelVariableClick();
    EXPECT_EQ(boxes, QStringList({"Opravdu si přejete odstranit proměnnou: TEPLOTA"}));
    EXPECT_EQ(G().Keys(), QStringList({"", "B12.3", "T20"}));
    // The rows below the removed one move up, so T1 is now in row 2. The series with the same
    // position goes from both charts.
    EXPECT_EQ(G().GraphView->Cells(1, 2), "T1");
    EXPECT_EQ(SeriesNames(G().EasyGraph), QStringList({"ČERPADLO", "T1"}));
    EXPECT_EQ(SeriesNames(G().EasyGraph1), QStringList({"ČERPADLO", "T1"}));
    // Row 1 is removed twice because the second variable moves up into it after the first removal.
    for (int i = 0; i < 2; ++i) {
        G().GraphView->SetRow(1);
        G().Butt_RemoveSelVariableClick();
    }
    // The last one gone: one empty placeholder row, no series; removing it
    // asks nothing.
    EXPECT_EQ(G().GraphView->RowCount(), 2);
    // The second empty key is the placeholder row's; it is also how the row differs from one with
    // a variable.
    EXPECT_EQ(G().Keys(), QStringList({"", ""}));
    EXPECT_EQ(G().EasyGraph->Series().Count(), 0);
    boxes.clear();
    G().GraphView->SetRow(1);
    G().Butt_RemoveSelVariableClick();
    EXPECT_TRUE(boxes.isEmpty());
    // The placeholder is filled, not appended to.
    G().AddTrendVariable("W10", "TEPLOTA");
    EXPECT_EQ(G().Keys(), QStringList({"", "W10"}));
}

TEST_F(TrendWindow, AtMostTheVariablesALineCanNameAndThePaletteThenBlack)
{
    for (int i = 0; i < MaxTrendVariables; ++i)
        G().AddTrendVariable(QStringLiteral("W%1").arg(i), QStringLiteral("S%1").arg(i));
    EXPECT_TRUE(boxes.isEmpty());
    // One more than the limit: a single box, and the number of series stays at the maximum.
    G().AddTrendVariable("W300", "NAVIC");
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(G().EasyGraph->Series().Count(), MaxTrendVariables);
    const QList<QColor> palette = TrendPalette();
    // Stops here if the palette's size changes, since the loop below indexes it up to 13. Index 14
    // is the first series beyond the palette.
    ASSERT_EQ(palette.size(), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(G().EasyGraph->Series().Items(i).Colour(), palette[i]) << i;
    EXPECT_EQ(G().EasyGraph->Series().Items(14).Colour(), QColor(0, 0, 0));
}

TEST_F(TrendWindow, ADamagedFileShowsWhatCameBeforeItsBadLine)
{
    // The second line has a word where a number belongs. Reading ends there, so the third line is
    // not taken although it is well formed.
    dir.writeFile("Grafy/Poskozeny.PDG", "A\t1\t5\t\r\nA\t2\tpět\t\r\nA\t3\t7\t\r\n");
    // The open dialog starts in Grafy beside the listing.
    CzFileDialogRequest asked;
    // Answers the open dialog with a bare file name and keeps the request for the checks below.
    // The lambda refers to the local variable asked, so the earlier responder is put back right
    // after the click.
    const CzFileDialogResponder previousFiles = SetCzFileDialogResponder([&](const CzFileDialogRequest &r) {
        asked = r;
        return QStringLiteral("Poskozeny.PDG");
    });
    G().Butt_LoadGraphFromFile->click();
    SetCzFileDialogResponder(previousFiles);
    EXPECT_EQ(QFileInfo(asked.folder).absoluteFilePath(), QFileInfo(dir.programFile("Grafy")).absoluteFilePath());
    EXPECT_EQ(asked.filter, "Grafy pro PLC debugger (*.PDG)");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("na řádku 2")) << boxes[0].toStdString();
    EXPECT_TRUE(G().ViewingFile());
    ASSERT_EQ(G().EasyGraph->Series().Count(), 1);
    EXPECT_EQ(G().EasyGraph->Series().Items(0).Count(), 1);
    // A file that is not there: the box, nothing changes.
    G().XiButton1->click();
    boxes.clear();
    EXPECT_FALSE(G().LoadGraphFromFile(dir.programFile("Grafy/Neni.PDG")));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_FALSE(G().ViewingFile());
}

TEST_F(TrendWindow, AFileThatCannotBeCreatedLeavesRecordingOff)
{
    // A plain file takes the name of the recordings folder, so neither the folder nor a recording
    // inside it can be created.
    dir.writeFile("Grafy", "soubor místo složky");
    G().AddTrendVariable("W10", "TEPLOTA");
    G().CB_Active->click();
    // The click itself checks the box, so the failed start has to uncheck it again.
    EXPECT_FALSE(G().CB_Active->isChecked());
    EXPECT_FALSE(G().SamplingTim.isActive());
    EXPECT_FALSE(G().Recording());
    EXPECT_TRUE(G().Butt_LoadGraphFromFile->isEnabled());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Záznam grafu nelze spustit.")) << boxes[0].toStdString();
}

TEST_F(TrendWindow, ViewButtonsMoveAndZoomAndTheTimeAxisIsShared)
{
    struct Case {
        const char *button;
        // The order is XMin, YMin, XMax, YMax. A look button shifts by half the visible size, 50
        // across or 60 up and down; a zoom button moves one edge by a quarter, 25 or 30. Buttons
        // without a suffix change both charts because the time axis is shared, those with _G1 or
        // _G2 just that chart's vertical range.
        TEGVisibleRect first, second; // from X 0 .. 100, Y 0 .. 120 in both
    } cases[] = {
        {"Butt_LookLeft", {-50, 0, 50, 120}, {-50, 0, 50, 120}},
        {"Butt_LookRight", {50, 0, 150, 120}, {50, 0, 150, 120}},
        {"Butt_ZoomHorizLeftPlus", {25, 0, 100, 120}, {25, 0, 100, 120}},
        {"Butt_ZoomHorizLeftMinus", {-25, 0, 100, 120}, {-25, 0, 100, 120}},
        {"Butt_ZoomHorizRightPlus", {0, 0, 75, 120}, {0, 0, 75, 120}},
        {"Butt_ZoomHorizRightMinus", {0, 0, 125, 120}, {0, 0, 125, 120}},
        {"Butt_LookDown_G1", {0, -60, 100, 60}, {0, 0, 100, 120}},
        {"Butt_LookUp_G1", {0, 60, 100, 180}, {0, 0, 100, 120}},
        {"Butt_ZoomVertDownPlus_G1", {0, 30, 100, 120}, {0, 0, 100, 120}},
        {"Butt_ZoomVertDownMinus_G1", {0, -30, 100, 120}, {0, 0, 100, 120}},
        {"Butt_ZoomVertUpPlus_G1", {0, 0, 100, 90}, {0, 0, 100, 120}},
        {"Butt_ZoomVertMinus_G1", {0, 0, 100, 150}, {0, 0, 100, 120}},
        {"Butt_LookDown_G2", {0, 0, 100, 120}, {0, -60, 100, 60}},
        {"Butt_ZoomVertUpPlus_G2", {0, 0, 100, 120}, {0, 0, 100, 90}},
    };
    // Exact comparison works because halves and quarters of 100 and 120 are whole numbers.
    auto same = [](const TEGVisibleRect &a, const TEGVisibleRect &b) {
        return a.XMin == b.XMin && a.YMin == b.YMin && a.XMax == b.XMax && a.YMax == b.YMax;
    };
    auto text = [](const TEGVisibleRect &r) {
        return QStringLiteral("%1 %2 %3 %4").arg(r.XMin).arg(r.YMin).arg(r.XMax).arg(r.YMax).toStdString();
    };
    EXPECT_FALSE(G().ViewButton("Butt_LookDown_G2")->isEnabled());
    G().CB_ShowSecondGraph->click();
    EXPECT_TRUE(G().ViewButton("Butt_LookDown_G2")->isEnabled());
    // With the second chart shown, the first one drops its horizontal numbers; hiding the second
    // brings them back.
    EXPECT_FALSE(G().EasyGraph->NumbHoriz());
    for (const Case &c : cases) {
        // Both charts are reset for each case, so a result does not depend on the buttons clicked
        // before it.
        G().EasyGraph->SetVisibleRect({0, 0, 100, 120});
        G().EasyGraph1->SetVisibleRect({0, 0, 100, 120});
        QToolButton *b = G().ViewButton(c.button);
        ASSERT_TRUE(b) << c.button;
        b->click();
        EXPECT_TRUE(same(G().EasyGraph->VisibleRect(), c.first)) << c.button << ": " << text(G().EasyGraph->VisibleRect());
        EXPECT_TRUE(same(G().EasyGraph1->VisibleRect(), c.second)) << c.button << ": " << text(G().EasyGraph1->VisibleRect());
    }
    G().CB_ShowSecondGraph->click();
    EXPECT_FALSE(G().ViewButton("Butt_ZoomVertMinus_G2")->isEnabled());
    EXPECT_TRUE(G().EasyGraph->NumbHoriz());
}

TEST_F(TrendWindow, FollowingTheNewestSampleAndThePeriod)
{
    // Locking the left side is offered once following is switched on.
    EXPECT_FALSE(G().CB_LockLefSide->isEnabled());
    G().CB_AutoMove->click();
    EXPECT_TRUE(G().CB_LockLefSide->isEnabled());
    G().AddTrendVariable("W10", "TEPLOTA");
    Word(10, 3);
    StartRecording();
    G().show();
    ASSERT_TRUE(Values({"3"}));
    // The width stays, the newest sample 1 % of it from the right edge.
    SampleAt(1000 + 150000);
    // The view is 100 wide and the sample lies at second 150, so the right edge is 150 + 1 = 151
    // and the left 151 - 100 = 51.
    EXPECT_DOUBLE_EQ(G().EasyGraph->VisibleRect().XMin, 51);
    EXPECT_DOUBLE_EQ(G().EasyGraph->VisibleRect().XMax, 151);
    EXPECT_DOUBLE_EQ(G().EasyGraph1->VisibleRect().XMax, 151);
    // With the left side locked the width grows.
    G().CB_LockLefSide->click();
    SampleAt(1000 + 250000);
    EXPECT_DOUBLE_EQ(G().EasyGraph->VisibleRect().XMin, 51);
    // The margin comes from the width before it grows: 250 + 1 % of 100 = 251. The new width of
    // 200 would have given 252.
    EXPECT_DOUBLE_EQ(G().EasyGraph->VisibleRect().XMax, 251);

    struct Period {
        double set, shown;
        // The timer's interval is the shown period in milliseconds; the largest, 60000 s, gives
        // 60000000 and still fits an int. Of the values in the table just 1.1 is changed, to 1.0.
        int interval;
    } periods[] = {{0.1, 0.1, 100}, {1.1, 1.0, 1000}, {2.5, 2.5, 2500}, {60000, 60000, 60000000}};
    for (const Period &p : periods) {
        G().SamplingVal->setValue(p.set);
        EXPECT_DOUBLE_EQ(G().SamplingVal->value(), p.shown) << p.set;
        EXPECT_EQ(G().SamplingTim.interval(), p.interval) << p.set;
    }
    G().SamplingVal->setValue(0.1);
    // One step up from 0.1 has to land on the whole second and not on 1.1.
    G().SamplingVal->stepUp();
    EXPECT_DOUBLE_EQ(G().SamplingVal->value(), 1.0);
}

// Below a second the samples stay in the file's buffer until it closes; from
// a second on each one is on disk at once.
TEST_F(TrendWindow, ShortPeriodsAreNotFlushedPerSample)
{
    G().AddTrendVariable("W10", "TEPLOTA");
    Word(10, 5);
    G().SamplingVal->setValue(0.1);
    StartRecording();
    G().show();
    ASSERT_TRUE(Values({"5"}));
    const QString path = G().Recorder().Path();
    // The recording began at 1000, so this sample is second 0,1 in the file.
    SampleAt(1100);
    EXPECT_EQ(QFileInfo(path).size(), 0);
    // A change of period applies to the running recording. Flushing the next sample also writes
    // out the one still in the buffer, so the size below covers both lines.
    G().SamplingVal->setValue(1.0);
    SampleAt(2000);
    EXPECT_EQ(QFileInfo(path).size(), qint64(QByteArray("TEPLOTA\t0,1\t5\t\r\nTEPLOTA\t1\t5\t\r\n").size()));
    // The end of the program closes the file.
    session->Close();
    EXPECT_FALSE(G().Recorder().Recording());
}

TEST_F(TrendWindow, TheMenuShowsItAndTheListingAddsToIt)
{
    QAction *show = A("Menu_Zobrazit_Grafy");
    EXPECT_TRUE(show->isEnabled());
    show->trigger();
    EXPECT_TRUE(G().isVisible());
    EXPECT_TRUE(show->isChecked());
    // Hidden by code and not through the menu, yet the menu's check mark has to follow.
    G().hide();
    EXPECT_FALSE(show->isChecked());
    // The listing adds variables through a hook that must have been set before it can be called.
    ASSERT_TRUE(W().AddTrendVariable);
    W().AddTrendVariable("B12.3", "ČERPADLO");
    EXPECT_EQ(G().Keys(), QStringList({"", "B12.3"}));
}

// The window's own "Přidat ..." with the add-variable dialog ("Při&dat"
// asks again), the watch window's "Přidat do grafů", and a double click on
// a row changes its variable.
TEST_F(TrendWindow, VariablesComeFromTheAddDialogAndTheWatchWindow)
{
    int shown = 0;
    std::unique_ptr<kavor::test::ModalAnswer> again;
    // Has to exist before the click further down, which does not return until the modal dialogs
    // have been answered.
    kavor::test::ModalAnswer answer([&](QWidget *w) {
        auto *d = qobject_cast<TDlg_AddNewVarToWatch *>(w);
        ASSERT_TRUE(d);
        ++shown;
        // Typed in lower case; the variable is still found and added as TEPLOTA with the key W10.
        d->VarName->setEditText("teplota");
        d->AddButton->click();
        // The second answer is prepared while the first dialog is still being handled, because
        // that dialog comes up again after this button. It is stored outside the lambda so that it
        // still exists by then.
        again = std::make_unique<kavor::test::ModalAnswer>([&](QWidget *w2) {
            auto *d2 = qobject_cast<TDlg_AddNewVarToWatch *>(w2);
            ASSERT_TRUE(d2);
            ++shown;
            d2->VarName->setEditText("ČERPADLO");
            d2->AddCloseButton->click();
        });
    });
    G().Butt_AddNewVariable->click();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(G().Keys(), QStringList({"", "W10", "B12.3"}));
    EXPECT_EQ(SeriesNames(G().EasyGraph), QStringList({"TEPLOTA", "ČERPADLO"}));

    TFrm_Watch *watch = forms->Watch();
    ASSERT_TRUE(watch);
    watch->Add("T20", "T1");
    watch->WatchView->SetRow(1);
    // The watch window adds its selected row to the variables already there, after the last one.
    watch->GraphItem->trigger();
    EXPECT_EQ(G().Keys(), QStringList({"", "W10", "B12.3", "T20"}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

} // namespace
} // namespace norvik
