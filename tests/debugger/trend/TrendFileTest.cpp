/*
 * Recordings are made on a simulated clock and read back, which pins the trend text format from
 * both sides. Rows of key, name and value go through BuildTrendSample, whose lines are handed to
 * the recorder and whose plotted points are remembered as the previous values for the next sample.
 * ReadTrendData then turns the bytes back into named series of points. The remaining tests take
 * single stages alone: names, numbers, damaged lines, the plotted value of a key and the value
 * text from a memory image. A recording has to be started before it is sampled, because a refused
 * write fails the test.
 */
#include "debugger/trend/TrendFile.h"
#include "debugger/trend/TrendRecorder.h"
#include "debugger/trend/TrendSample.h"
#include "platform/text/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace norvik {
namespace {

// A file that cannot be opened gives empty bytes, so it shows up as a mismatch in the caller's
// comparison and not as an error of its own.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Samples rows through a recorder on a clock the test moves, keeping the
// last plotted Y of every series as the charts would.
struct Recording {
    // Milliseconds. Recording starts at 1000, so a tick of 2000 is written as time 1 and 4500 as
    // 3,5.
    qint64 tick = 1000;
    // Stays fixed unless a test changes it, so repeated starts fall in the same second. The file
    // name takes its parts without leading zeros: 9:05:02 becomes 9-5_2.
    QDateTime date{QDate(2008, 3, 7), QTime(9, 5, 2)};
    TTrendRecorder recorder;
    // Keyed by series number. A series without an entry has not been plotted yet, which is
    // different from one plotted at 0.
    std::map<int, double> last;
    QStringList skipped;

    Recording()
    {
        // The clocks capture this and read the members at each call, so a test only has to assign
        // tick. For the same reason a Recording must not be copied or moved: the recorder would go
        // on reading the old object.
        recorder.SetClocks([this] { return tick; }, [this] { return date; });
    }
    void sample(const std::vector<TTrendRow> &rows)
    {
        // The lookup gives the level a bit held before this sample. An empty result means there is
        // no earlier level to step from.
        const TTrendSample s = BuildTrendSample(rows, recorder.Elapsed(), [this](int series) -> std::optional<double> {
            const auto it = last.find(series);
            return it == last.end() ? std::nullopt : std::optional<double>(it->second);
        });
        // Updated only after the sample is built, so the lookup above still saw the previous
        // values while the step lines were made.
        for (const TTrendPlot &p : s.plots)
            last[p.series] = p.point.y;
        skipped += s.skipped;
        QString error;
        // A failed ASSERT leaves only this method; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(recorder.Write(s.lines, true, &error)) << error.toStdString();
    }
};

TEST(TrendFile, GoldenRecordingOfABitAndAWord)
{
    QTemporaryDir dir;
    // Neither Projekt nor Grafy exists yet, so Start has to create both levels.
    const QString folder = dir.filePath(QStringLiteral("Projekt/Grafy"));
    Recording rec;
    QString error;
    ASSERT_TRUE(rec.recorder.Start(folder, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(rec.recorder.Path()).fileName(), QStringLiteral("2008_3_7_9-5_2.PDG"));

    rec.tick = 2000;
    rec.sample({{"B12.3", "ČERPADLO", "TRUE"}, {"W20", "TEPLOTA", "25"}});
    rec.tick = 3000;
    rec.sample({{"B12.3", "ČERPADLO", "FALSE"}, {"W20", "TEPLOTA", "26"}});
    rec.tick = 4500;
    rec.sample({{"B12.3", "ČERPADLO", "FALSE"}, {"W20", "TEPLOTA", "33,33 "}});
    rec.recorder.Stop();

    const QByteArray expected = platform::cp1250::encode(QStringLiteral("ČERPADLO\tTEPLOTA\t1\t4\t25\t\r\n"
                                                                       "ČERPADLO\t1,99999\t4\t\r\n"
                                                                       "ČERPADLO\tTEPLOTA\t2\t0\t26\t\r\n"
                                                                       "ČERPADLO\t3,49999\t0\t\r\n"
                                                                       "ČERPADLO\tTEPLOTA\t3,5\t0\t33,33\t\r\n"));
    // Path still has to name the file after Stop, since the recording is found through it here.
    EXPECT_EQ(readAll(rec.recorder.Path()), expected);

    // Read back: the bit steps, the word keeps its three samples.
    const TTrendData data = ReadTrendData(expected);
    EXPECT_EQ(data.errorLine, 0) << data.error.toStdString();
    ASSERT_EQ(data.series.size(), 2u);
    EXPECT_EQ(data.series[0].name, QStringLiteral("ČERPADLO"));
    // The bit gets five points, three from the full lines and two from the step lines that name it
    // alone. The word is missing from the step lines and so keeps three.
    EXPECT_EQ(data.series[0].points,
              (std::vector<TTrendPoint>{{1, 4}, {1.99999, 4}, {2, 0}, {3.49999, 0}, {3.5, 0}}));
    EXPECT_EQ(data.series[1].name, QStringLiteral("TEPLOTA"));
    EXPECT_EQ(data.series[1].points, (std::vector<TTrendPoint>{{1, 25}, {2, 26}, {3.5, 33.33}}));
}

TEST(TrendFile, ARestartInTheSameSecondKeepsTheEarlierRecording)
{
    QTemporaryDir dir;
    Recording rec;
    QString error;
    ASSERT_TRUE(rec.recorder.Start(dir.path(), &error));
    const QString first = rec.recorder.Path();
    rec.sample({{"W1", "A", "1"}});
    // Started again without a Stop and with the date unchanged: the name is already taken, so a
    // counter is appended, beginning at 2. The second recording gets no sample, yet its name
    // counts as taken for the third.
    ASSERT_TRUE(rec.recorder.Start(dir.path(), &error));
    const QString second = rec.recorder.Path();
    ASSERT_TRUE(rec.recorder.Start(dir.path(), &error));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("2008_3_7_9-5_2_2.PDG"));
    EXPECT_EQ(QFileInfo(rec.recorder.Path()).fileName(), QStringLiteral("2008_3_7_9-5_2_3.PDG"));
    EXPECT_EQ(readAll(first), QByteArray("A\t0\t1\t\r\n"));
}

TEST(TrendFile, AFolderThatCannotBeMadeIsAnErrorAndNothingRecords)
{
    QTemporaryDir dir;
    // A plain file under the folder's name makes the folder impossible to create, without relying
    // on permissions, which an administrator account could bypass.
    QFile blocker(dir.filePath(QStringLiteral("Grafy")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Recording rec;
    QString error;
    EXPECT_FALSE(rec.recorder.Start(dir.filePath(QStringLiteral("Grafy")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(rec.recorder.Recording());
    EXPECT_FALSE(rec.recorder.Write("x", true, &error));
}

TEST(TrendFile, TheTimeCountsOnSixtyFourBits)
{
    Recording rec;
    // 5 << 32 does not fit in 32 bits. RestartClock makes it the new zero, so 2500 ms later reads
    // as 2.5 s. No file is needed for this.
    rec.tick = qint64(5) << 32; // past the 32-bit tick
    rec.recorder.RestartClock();
    rec.tick += 2500;
    EXPECT_DOUBLE_EQ(rec.recorder.Elapsed(), 2.5);
}

// A blank directly before # stays in the file and becomes an underscore only on reading; other
// blanks, tabs, line ends and quotes are replaced one for one when written. "A  #X" shows both:
// the first blank is written as an underscore, the second is kept, and it reads back as A__#X.
TEST(TrendFile, NamesAreWrittenSoThatTheyReadBack)
{
    struct Case {
        const char16_t *name, *written, *read;
    } cases[] = {
        {u"POLE[5].3 #BIT", u"POLE[5].3 #BIT", u"POLE[5].3_#BIT"},
        {u"POLE[5] #WORD", u"POLE[5] #WORD", u"POLE[5]_#WORD"},
        {u"S MEZEROU", u"S_MEZEROU", u"S_MEZEROU"},
        {u"A  #X", u"A_ #X", u"A__#X"},
        {u"TAB\tA\r\nB", u"TAB_A__B", u"TAB_A__B"},
        {u"\"V UVOZOVKÁCH\"", u"_V_UVOZOVKÁCH_", u"_V_UVOZOVKÁCH_"},
    };
    // An empty name is written as a pair of quotes. Left bare it would vanish among the
    // separators, and the line would have fewer names than values.
    QByteArray empty;
    AppendTrendLine(empty, {QString(), QStringLiteral("B")}, 1, {2, 3});
    EXPECT_EQ(empty, QByteArray("\"\"\tB\t1\t2\t3\t\r\n"));
    for (const Case &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(TrendNameInFile(name), QString::fromUtf16(c.written)) << name.toStdString();
        EXPECT_EQ(TrendNameAsRead(name), QString::fromUtf16(c.read)) << name.toStdString();
        QByteArray line;
        AppendTrendLine(line, {name, QStringLiteral("B")}, 1, {2, 3});
        const TTrendData data = ReadTrendData(line);
        // Exactly two series proves that a name containing a blank was not split into two columns.
        ASSERT_EQ(data.series.size(), 2u) << name.toStdString();
        EXPECT_EQ(data.series[0].name, QString::fromUtf16(c.read));
        EXPECT_EQ(data.series[0].points, (std::vector<TTrendPoint>{{1, 2}}));
    }
}

// A line is names, then the time, then one value per name in the same order. Values follow the
// names of their own line: in the first case "B A 2 6 7" gives 6 to B and 7 to A, although A was
// seen first and leads the result.
TEST(TrendFile, ReaderTakesLinesAsTheyCome)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        std::vector<std::pair<QString, std::vector<TTrendPoint>>> series;
    } cases[] = {
        {"differing sets in order of first appearance",
         "A\t1\t5\t\r\nB\tA\t2\t6\t7\t\r\nC\t3\t8\t\r\n",
         {{"A", {{1, 5}, {2, 7}}}, {"B", {{2, 6}}}, {"C", {{3, 8}}}}},
        {"TAB-only, empty and time-only lines skipped", "\t\r\n\r\n\t0,5\t\r\nA\t1\t2\t\r\n\t\t\r\n", {{"A", {{1, 2}}}}},
        {"decimal point", "A\t1.5\t2.25\t\r\n", {{"A", {{1.5, 2.25}}}}},
        {"decimal comma and exponent", "A\t0,99999\t1E-6\t\r\n", {{"A", {{0.99999, 1e-6}}}}},
        {"blanks and runs of separators", "A  \t B \t\t1\t \t2 3\r\n", {{"A", {{1, 2}}}, {"B", {{1, 3}}}}},
        {"lines ended by LF alone, the last without end", "A\t1\t2\t\nA\t2\t3", {{"A", {{1, 2}, {2, 3}}}}},
        {"a quoted name", "\"A B\"\t1\t2\t\r\n", {{"A B", {{1, 2}}}}},
        {"a quoted empty name", "\"\"\tA\t1\t2\t3\t\r\n", {{"", {{1, 2}}}, {"A", {{1, 3}}}}},
        {"a name with \" #\" in a quoted text", "\"P #BIT\"\t1\t4\t\r\n", {{"P_#BIT", {{1, 4}}}}},
        {"code page 1250 names", platform::cp1250::encode(QStringLiteral("ŽÁR\t1\t2\t\r\n")), {{"ŽÁR", {{1, 2}}}}},
    };
    for (const Case &c : cases) {
        const TTrendData data = ReadTrendData(c.bytes);
        // Line numbers start at 1, so 0 means that nothing was wrong.
        EXPECT_EQ(data.errorLine, 0) << c.what << ": " << data.error.toStdString();
        ASSERT_EQ(data.series.size(), c.series.size()) << c.what;
        for (size_t i = 0; i < c.series.size(); ++i) {
            EXPECT_EQ(data.series[i].name, c.series[i].first) << c.what;
            EXPECT_EQ(data.series[i].points, c.series[i].second) << c.what;
        }
    }
}

TEST(TrendFile, ADamagedLineEndsTheReadingWithItsNumberAndKeepsWhatCameBefore)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        int line;
        std::vector<TTrendPoint> kept;
    } cases[] = {
        {"a value that is no number", "A\t1\t5\t\r\nA\t2\tx\t\r\nA\t3\t7\t\r\n", 2, {{1, 5}}},
        {"a time that is no number", "A\t1\t5\t\r\n\r\nA\tčas\t7\t\r\n", 3, {{1, 5}}},
        {"names without values", "A\t1\t5\t\r\nA\tB\t2\t3\t\r\n", 2, {{1, 5}}},
        {"not a number: nan", "A\t1\tnan\t\r\n", 1, {}},
        {"not a number: inf", "A\t1\tinf\t\r\n", 1, {}},
        {"both separators", "A\t1\t1,5.3\t\r\n", 1, {}},
        {"thousands", "A\t1\t1\xA0" "000\t\r\n", 1, {}},
        {"a value too large", "A\t1\t1E400\t\r\n", 1, {}},
    };
    for (const Case &c : cases) {
        const TTrendData data = ReadTrendData(c.bytes);
        EXPECT_EQ(data.errorLine, c.line) << c.what;
        EXPECT_FALSE(data.error.isEmpty()) << c.what;
        // With nothing to keep, both no series and a series without points are accepted, so the
        // reader may register a name before it finds the bad value.
        if (c.kept.empty()) {
            EXPECT_TRUE(data.series.empty() || data.series[0].points.empty()) << c.what;
        } else {
            ASSERT_FALSE(data.series.empty()) << c.what;
            EXPECT_EQ(data.series[0].points, c.kept) << c.what;
        }
    }
}

// Comma and point both serve as the decimal mark, and blanks around the number are ignored. Too
// small and too large differ: 1E-400 is accepted as 0, while 1e99999 is refused.
TEST(TrendFile, NumbersReadAsTheyWereWritten)
{
    struct Case {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"0", true, 0},          {"25", true, 25},         {" 25", true, 25},
        {"33,33 ", true, 33.33}, {"-3,5", true, -3.5},     {"+4", true, 4},
        {"1E-6", true, 1e-6},    {"1,5E20", true, 1.5e20}, {"0,1", true, 0.1},
        {"123456789012345", true, 123456789012345.0},
        {"0,30000000000000004", true, 0.30000000000000004},
        {"1E-400", true, 0},
        {"1,2345678901234567", true, 1.2345678901234567},
        {"", false, 0},          {",", false, 0},          {"1e", false, 0},
        {"1,2,3", false, 0},     {"--1", false, 0},        {"0x10", false, 0},
        {"nan", false, 0},       {"-inf", false, 0},       {"1e99999", false, 0},
    };
    for (const Case &c : cases) {
        double v = -1;
        EXPECT_EQ(ParseTrendNumber(c.text, v), c.ok) << c.text;
        if (c.ok) {
            // Compared exactly, so parsing has to reach the nearest double. After a refusal the
            // content of v is left unchecked.
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // Every value the writer writes reads back to within its 15 digits.
    for (double v : {0.1, 1.0 / 3, 2.0 / 3 * 1e-7, 65535.0, 4294967295.0, -12.75, 1e-5, 123.456}) {
        QByteArray line;
        AppendTrendLine(line, {QStringLiteral("A")}, 0, {v});
        const TTrendData data = ReadTrendData(line);
        ASSERT_EQ(data.series.size(), 1u);
        // Rounding to 15 significant digits shifts a value by at most 5e-15 of its size, so a
        // relative tolerance of 1e-14 covers it for small and large values alike.
        EXPECT_NEAR(data.series[0].points[0].y, v, std::abs(v) * 1e-14);
    }
}

// A bit is 4 high and is raised by its series number so that traces do not overlap: on series 2
// FALSE is 10 and TRUE is 14. A timer plots the number after its T. or F. mark. Text without a
// readable value gives no Y at all, not 0.
TEST(TrendSample, RowsPlotByTheirKeys)
{
    struct Case {
        const char *key, *value;
        int series;
        std::optional<double> y;
    } cases[] = {
        {"B12.3", "TRUE", 0, 4},     {"B12.3", "FALSE", 2, 10},   {"B12.3", "TRUE", 2, 14},
        {"B12.3", "????", 0, {}},    {"B12.3", "", 0, {}},        {"T5", "T. 25", 0, 25},
        {"T5", "F. 7", 0, 7},        {"T5", "????", 0, {}},       {"W20", "65535", 0, 65535},
        {"W20", "33,33 ", 0, 33.33}, {"W20", "0 ", 0, 0},         {"D4", "4294967295", 0, 4294967295.0},
        {"W20", "????", 0, {}},      {"W20", "", 0, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TrendPlottedValue({c.key, "N", c.value}, c.series), c.y) << c.key << " " << c.value;
}

TEST(TrendSample, AnUnreadableValueIsLeftOutOfThatSampleOnly)
{
    const auto none = [](int) -> std::optional<double> { return std::nullopt; };
    const auto four = [](int) -> std::optional<double> { return 4.0; };
    // Word unreadable: the bit and the timer are written, the word is not.
    TTrendSample s = BuildTrendSample({{"B1.0", "BIT", "TRUE"}, {"W2", "SLOVO", "????"}, {"T3", "CAS", "T. 25"}}, 2,
                                      four);
    EXPECT_EQ(s.lines, QByteArray("BIT\t1,99999\t4\t\r\nBIT\tCAS\t2\t4\t25\t\r\n"));
    EXPECT_EQ(s.skipped, QStringList{QStringLiteral("SLOVO")});
    ASSERT_EQ(s.plots.size(), 2u);
    // The series is the row's position, not the plot's. The timer stays 2 though the word before
    // it was dropped, otherwise its points would land on another row's trace.
    EXPECT_EQ(s.plots[1].series, 2);
    // A bit without a value: neither line names it.
    s = BuildTrendSample({{"B1.0", "BIT", ""}, {"W2", "SLOVO", "7"}}, 1, four);
    // The lookup offers an old level of 4, but without a current value the bit gets no step line
    // either.
    EXPECT_EQ(s.lines, QByteArray("SLOVO\t1\t7\t\r\n"));
    // A bit's first sample steps from nothing.
    s = BuildTrendSample({{"B1.0", "BIT", "FALSE"}}, 1, none);
    EXPECT_EQ(s.lines, QByteArray("BIT\t1\t0\t\r\n"));
    EXPECT_FALSE(s.plots[0].step);
    // No variable: a line of the time alone, which readers skip.
    s = BuildTrendSample({{"", "", ""}}, 0.5, none);
    EXPECT_EQ(s.lines, QByteArray("\t0,5\t\r\n"));
    EXPECT_TRUE(s.plots.empty());
    EXPECT_TRUE(ReadTrendData(s.lines).series.empty());
}

// Word 12 holds 8, which is 2^3, so bit 3 is set and bit 2 is not. D4 takes its high half from the
// lower index: 1 * 65536 + 2 = 65538. T10 reads word 10 and also word 266, 256 further on. With
// limits 0 to 100, 32768 lies halfway up the 16-bit range and shows as 50.
TEST(TrendSample, ValuesComeFromTheMemoryImage)
{
    TMemoryImage memory;
    // Valid indexes are 0 to 299. D299 therefore has its first word inside and its second outside,
    // and the whole value is unreadable.
    memory.Resize(300);
    memory.SetWord(12, 8);
    memory.SetWord(20, 32768);
    memory.SetWord(4, 1);
    memory.SetWord(5, 2);
    memory.SetWord(10, 25);
    memory.SetWord(266, 1);
    const TRealLimits limits{false, 0, 100};
    struct Case {
        const char *key;
        const TRealLimits *limits;
        const char *value;
        std::set<int> indexes;
    } cases[] = {
        {"B12.3", nullptr, "TRUE", {12}},
        {"B12.2", nullptr, "FALSE", {12}},
        {"D4", nullptr, "65538", {4, 5}},
        {"T10", nullptr, "T. 25", {10, 266}},
        {"W20", nullptr, "32768", {20}},
        {"W20", &limits, "50 ", {20}},
        {"W400", nullptr, "????", {400}},
        {"D299", nullptr, "????", {299, 300}},
        {"nonsense", nullptr, "????", {}},
    };
    for (const Case &c : cases) {
        // A fresh set for each key, so the comparison sees that key's words alone. Words beyond
        // the image are reported too, as 400 for W400; only a key that cannot be understood
        // reports none.
        std::set<int> indexes;
        EXPECT_EQ(TrendValueText(c.key, memory, c.limits, &indexes), QString::fromUtf8(c.value)) << c.key;
        EXPECT_EQ(indexes, c.indexes) << c.key;
    }
}

} // namespace
} // namespace norvik
