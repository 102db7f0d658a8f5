// The day log on disk: exact header, entries and closing block with a fixed
// clock, the save rules, the limit, and what happens to the file between runs
// and between two instances.
#include "shared/debug/LogFile.h"
#include "tests/shared/debug/QtPrint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every time stamp expected below is this moment plus the seconds a test adds, and its date names
// the day file.
const QDateTime T0(QDate(2026, 3, 5), QTime(10, 20, 30));

// The values that leave ASCII test the encoding: ř and í reach the disk as the single bytes F8 and
// ED, and the no-break space in the RAM size as A0. Header spells out those bytes, so a changed
// value here needs the same change there.
TJUXLogFacts Facts()
{
    TJUXLogFacts f;
    f.title = QStringLiteral("Zambor");
    f.path = QStringLiteral("/opt/kavor/Zambor");
    f.version = QStringLiteral("2.1.0.57");
    f.user = QStringLiteral("Jiří");
    f.computer = QStringLiteral("dilna");
    f.system = QStringLiteral("Linux v6.1.0 Debian GNU/Linux 12");
    f.processor = QStringLiteral("Intel x86_64");
    f.totalRam = QStringLiteral("2\u00A0048 MB");
    f.freeRam = QStringLiteral("512 MB");
    return f;
}

class LogFileTest : public ::testing::Test {
protected:
    QString FileName() const
    {
        return TJUXLogFile::DayFileName(dir.path(), QStringLiteral("Zambor"), T0.date());
    }
    // The log keeps a pointer to the test's clock, so a test moves time by assigning to its own
    // variable. That variable has to outlive the log, because destroying an active log still
    // writes a closing block with the current time; the tests therefore declare the clock first.
    std::unique_ptr<TJUXLogFile> MakeLog(QDateTime *clock)
    {
        auto log = std::make_unique<TJUXLogFile>(FileName());
        log->SetClock([clock] { return *clock; });
        log->SetFacts(Facts);
        return log;
    }
    // A file that cannot be opened reads as empty, so a missing log shows up as a failed
    // comparison or as zero lines.
    QByteArray Disk() const
    {
        QFile f(FileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Counts line feeds, so a last line without its line end would not be counted.
    int DiskLines() const { return int(Disk().count('\n')); }
    QTemporaryDir dir;
};

const QByteArray Dash = QByteArray(89, '-');

// The 13 lines written at each start, as raw code page 1250 bytes; other tests rely on that count.
QByteArray Header(const char *when)
{
    // The literal with the RAM size is split after \xA0 because a hex escape takes in all hex
    // digits that follow and would swallow 048.
    return "# " + Dash + "\r\n"
        "# START APLIKACE : Zambor v " + when + "\r\n"
        "# " + Dash + "\r\n"
        "# PROCES    : /opt/kavor/Zambor\r\n"
        "# VERZE     : 2.1.0.57\r\n"
        "# UZIVATEL  : Ji\xF8\xED\r\n"
        "# POCITAC   : dilna\r\n"
        "# SYSTEM    : Linux v6.1.0 Debian GNU/Linux 12\r\n"
        "# PROCESOR  : Intel x86_64\r\n"
        "# CELKEM RAM: 2\xA0" "048 MB\r\n"
        "# VOLNE RAM : 512 MB\r\n"
        "# " + Dash + "\r\n"
        "# \r\n";
}

// Five lines, which begin and end with an empty "# " line.
QByteArray Closing(const char *when)
{
    return QByteArray("# \r\n# ") + Dash + "\r\n# STOP APLIKACE v " + when + "\r\n# " + Dash + "\r\n# \r\n";
}

} // namespace

TEST_F(LogFileTest, GoldenFileOverTwoRuns)
{
    EXPECT_TRUE(FileName().endsWith(QStringLiteral("/Exceptions/Zambor_20260305.except")));
    QDateTime clock = T0;
    {
        // Leaving this scope destroys the log while it is still active, and that writes the
        // closing block. The clock has moved 5 and then 60 seconds by then, so the entries carry
        // 10:20:35 and the block 10:21:35.
        auto log = MakeLog(&clock);
        log->SetActive(true);
        ASSERT_TRUE(log->Active());
        clock = clock.addSecs(5);
        // One entry with both kinds of line end inside. On disk each becomes CR LF, and the
        // continuation lines are indented by the 35 characters that stand before "Typ".
        log->Add(LogException, QStringLiteral("Typ : EAbort\r\nZprava : dvě\nřádky"));
        log->Add(LogInfo, QStringLiteral("Hotovo"));
        clock = clock.addSecs(60);
    }
    const QByteArray first = Header("05.03.2026 10:20:30")
        + "# 05.03.2026 10:20:35 [ VYJIMKA  ] Typ : EAbort\r\n"
          "                                   Zprava : dv\xEC\r\n"
          "                                   \xF8\xE1" "dky\r\n"
          "# 05.03.2026 10:20:35 [ INFO   ] Hotovo\r\n"
        + Closing("05.03.2026 10:21:35");
    EXPECT_EQ(Disk(), first);

    // A second start the same day appends its header after the first run.
    clock = T0.addSecs(3600);
    {
        auto log = MakeLog(&clock);
        log->SetActive(true);
        // The earlier run is loaded into memory first: 13 header lines, 4 entry lines and 5
        // closing lines make 22, and the new header brings the total to 35.
        EXPECT_EQ(log->Entries().size(), first.count('\n') + 13);
        // Switching off writes the closing block at once. The destructor must not add another,
        // which the comparison after the scope would show.
        log->SetActive(false);
        EXPECT_FALSE(log->Active());
        log->Add(LogInfo, QStringLiteral("after the end")); // inactive: nothing
    }
    EXPECT_EQ(Disk(), first + Header("05.03.2026 11:20:30") + Closing("05.03.2026 11:20:30"));
}

TEST_F(LogFileTest, EntryFormatPerLevel)
{
    // The plain level has neither time nor label. The padding inside the brackets is part of the
    // expected format, so the prefixes differ in length.
    const struct { int level; const char *prefix; } cases[] = {
        {LogPlain, "# "},
        {LogInfo, "# 05.03.2026 10:20:30 [ INFO   ] "},
        {LogError, "# 05.03.2026 10:20:30 [ CHYBA  ] "},
        {LogException, "# 05.03.2026 10:20:30 [ VYJIMKA  ] "},
        {LogEnter, "# 05.03.2026 10:20:30 [ VSTUP  ] "},
        {LogLeave, "# 05.03.2026 10:20:30 [ OPUSTENI  ] "},
        {LogNote, "# 05.03.2026 10:20:30 [ POPIS  ] "},
    };
    for (const auto &c : cases) {
        const QString prefix = QString::fromLatin1(c.prefix);
        // The indent follows the length of each prefix, so it is 2 spaces for the plain level and
        // more for the labelled ones.
        const QString indent(prefix.size(), u' ');
        EXPECT_EQ(TJUXLogFile::Entry(c.level, QStringLiteral("a"), T0), prefix + QStringLiteral("a"));
        // CR LF, LF and a trailing line end all give indented lines.
        EXPECT_EQ(TJUXLogFile::Entry(c.level, QStringLiteral("a\r\nb\nc\r\n"), T0),
            prefix + QStringLiteral("a\r\n") + indent + QStringLiteral("b\r\n") + indent + QStringLiteral("c\r\n") + indent);
    }
}

TEST_F(LogFileTest, SaveRules)
{
    QDateTime clock = T0;
    auto log = MakeLog(&clock);
    log->SetActive(true);
    const int header = DiskLines();
    EXPECT_EQ(header, 13); // the header is on disk at once

    // Entries of this level wait in memory until 100 have gathered. The header was saved by the
    // start itself and does not count towards the hundred.
    for (int i = 1; i <= 99; ++i)
        log->Add(LogEnter, QStringLiteral("proc %1").arg(i));
    EXPECT_EQ(DiskLines(), header) << "the 99th entry is not saved yet";
    log->Add(LogEnter, QStringLiteral("proc 100"));
    EXPECT_EQ(DiskLines(), header + 100) << "the 100th saves";

    // These three levels do not wait for the hundred: each writes its line at once, giving 101,
    // 102 and 103 lines after the header.
    for (int level : {LogError, LogException, LogNote}) {
        log->Add(level, QStringLiteral("at once"));
        EXPECT_EQ(DiskLines(), header + 100 + (level == LogError ? 1 : level == LogException ? 2 : 3));
    }
    // The third argument forces a save for a level that would otherwise wait; the same level
    // without it, just below, stays in memory until Save.
    log->Add(LogInfo, QStringLiteral("now"), true);
    EXPECT_EQ(DiskLines(), header + 104);
    log->Add(LogInfo, QStringLiteral("later"));
    EXPECT_EQ(DiskLines(), header + 104);
    log->Save();
    EXPECT_EQ(DiskLines(), header + 105);
}

TEST_F(LogFileTest, KeepsTheNewest5000)
{
    QDateTime clock = T0;
    auto log = MakeLog(&clock);
    log->SetActive(true);
    for (int i = 1; i <= 5000; ++i)
        log->Add(LogPlain, QStringLiteral("line %1").arg(i));
    ASSERT_EQ(log->Entries().size(), 5000);
    EXPECT_EQ(log->Entries().first(), QStringLiteral("# line 1")) << "the header is gone first";
    // The forced save makes the file comparable with memory: the dropped line has to disappear
    // from the disk as well.
    log->Add(LogPlain, QStringLiteral("line 5001"), true);
    EXPECT_EQ(log->Entries().size(), 5000);
    EXPECT_EQ(log->Entries().first(), QStringLiteral("# line 2"));
    // The text ends with a line feed, so the split yields one empty part more than there are
    // lines, and each line keeps its CR.
    const QList<QByteArray> lines = Disk().split('\n');
    EXPECT_EQ(lines.size() - 1, 5000);
    EXPECT_EQ(lines.first(), "# line 2\r");
    EXPECT_EQ(lines[4999], "# line 5001\r");
}

TEST_F(LogFileTest, OversizedFileIsTrimmedOnLoad)
{
    // The file is laid down before any log exists, so the test has to make the folder itself.
    QDir().mkpath(QFileInfo(FileName()).absolutePath());
    QFile f(FileName());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 7000; ++i)
        f.write("old " + QByteArray::number(i) + "\r\n");
    f.close();
    QDateTime clock = T0;
    auto log = MakeLog(&clock);
    log->SetActive(true);
    // 7000 old lines and 13 of the new header make 7013; keeping the newest 5000 leaves 4987 old
    // lines with the whole header after them.
    EXPECT_EQ(log->Entries().size(), 5000);
    EXPECT_EQ(DiskLines(), 5000);
    EXPECT_TRUE(Disk().endsWith(Header("05.03.2026 10:20:30")));
}

TEST_F(LogFileTest, DeletedFileComesBackAndForeignBytesSurvive)
{
    // The five bytes code page 1250 leaves undefined, in an earlier run's line.
    const QByteArray foreign("# \x81\x83\x88\x90\x98 earlier\r\n");
    QDir().mkpath(QFileInfo(FileName()).absolutePath());
    {
        QFile f(FileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(foreign);
    }
    QDateTime clock = T0;
    auto log = MakeLog(&clock);
    log->SetActive(true);
    ASSERT_TRUE(Disk().startsWith(foreign));

    QFile::remove(FileName());
    // An info entry would normally wait in memory, but the missing file has to be noticed here and
    // everything held in memory written out again.
    log->Add(LogInfo, QStringLiteral("still here"));
    const QByteArray back = Disk();
    EXPECT_TRUE(back.startsWith(foreign)) << "the whole run comes back, foreign bytes unchanged";
    EXPECT_TRUE(back.endsWith("] still here\r\n"));
    EXPECT_TRUE(back.contains(Header("05.03.2026 10:20:30")));
}

TEST_F(LogFileTest, TwoInstancesKeepBothRuns)
{
    // Both logs write the same day file; the clocks differ by a second so that the two headers can
    // be told apart.
    QDateTime clockA = T0, clockB = T0.addSecs(1);
    auto a = MakeLog(&clockA);
    auto b = MakeLog(&clockB);
    a->SetActive(true);
    b->SetActive(true);
    a->Add(LogException, QStringLiteral("from A"));
    b->Add(LogException, QStringLiteral("from B"));
    // This entry is still only in A's memory after B has written to the file, so A's closing save
    // must add it without overwriting B's lines.
    a->Add(LogInfo, QStringLiteral("A later"));
    a.reset();
    b.reset();
    const QByteArray disk = Disk();
    EXPECT_EQ(disk.count("START APLIKACE"), 2);
    EXPECT_EQ(disk.count("STOP APLIKACE"), 2);
    EXPECT_TRUE(disk.contains("] from A\r\n"));
    EXPECT_TRUE(disk.contains("] from B\r\n"));
    EXPECT_TRUE(disk.contains("] A later\r\n"));
}

TEST_F(LogFileTest, StartFailureSwitchesTheLogOff)
{
    // The place of the folder is taken by a file: the folder cannot be made.
    QFile blocker(dir.filePath(QStringLiteral("Exceptions")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString shown;
    // The handler is shared by the whole class and captures a local by reference, so it is taken
    // out again right after the start, before that local goes away.
    TJUXLogFile::SetBoxHandler([&](const QString &t) { shown = t; });
    QDateTime clock = T0;
    auto log = MakeLog(&clock);
    log->SetActive(true);
    TJUXLogFile::SetBoxHandler({});
    EXPECT_FALSE(log->Active());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Chyba při startu logování ") + FileName()
        + QStringLiteral("\r\nVýpis je vypnut ...\r\n\r\n"))) << shown.toStdString();
    EXPECT_GT(shown.size(), FileName().size() + 50) << "the failure's own message follows";
    // A log that failed to start drops even a level that is normally saved at once, and it holds
    // no header lines either.
    log->Add(LogException, QStringLiteral("nothing"));
    EXPECT_TRUE(log->Entries().isEmpty());
}
