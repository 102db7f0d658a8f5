// The message log and the communication trace: line formats, the cut to the
// newest lines, the error box, and the mirror file.
#include "manager/core/log/Log.h"
#include "tests/support/ModalAnswer.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Log : public ::testing::Test {
protected:
    Log()
    {
        log.SetClock([] { return QTime(12, 34, 56, 789); });
        log.SetErrorBox([this](const QString &t) { boxes.append(t); });
        log.SetTraceFile(dir.filePath(QStringLiteral("state/Zambor/comm.log")));
    }
    // A file that cannot be opened reads as empty, so a test for its absence has to ask
    // QFile::exists instead.
    QByteArray mirror() const
    {
        QFile f(log.TraceFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Declared before log, which keeps pointers to both panes and so must be destroyed first.
    TMemoryLogPane messages, trace;
    TLog log{&messages, &trace};
    QStringList boxes;
};

TEST_F(Log, TraceLineFormats)
{
    log.CommOn();
    struct Case {
        QByteArray data;
        int kind;
        QString line; // empty: nothing written
        QColor color;
        int size;
    } cases[] = {
        {{}, TLog::Sent, "12:34:56.789 - (0 B) ", Qt::red, 9},
        {QByteArray::fromHex("0a1bff"), TLog::Received, "12:34:56.789 - (3 B) 0A 1B FF", Qt::darkGreen, 9},
        {"Periodický dotaz ...", TLog::Text, "12:34:56.789 - Periodický dotaz ...", QColor(0, 0, 128), 8},
        {"x", TLog::Nothing, {}, {}, 0},
    };
    // Sent and received data show a byte count and upper-case hex: 0a 1b ff gives "(3 B) 0A 1B
    // FF", and empty data still gives a line with "(0 B) ". The Text kind is shown as it is,
    // without a count.
    for (const auto &c : cases) {
        trace.Clear();
        log.AddComm(c.data, c.kind);
        if (c.line.isEmpty()) {
            EXPECT_EQ(trace.LineCount(), 0);
            continue;
        }
        ASSERT_EQ(trace.Lines(), QStringList{c.line});
        EXPECT_EQ(trace.Styles()[0].color, c.color);
        EXPECT_EQ(trace.Styles()[0].pointSize, c.size);
        EXPECT_EQ(trace.Styles()[0].fontFamily, QStringLiteral("Arial"));
    }
}

TEST_F(Log, TraceIsCutToItsNewestLinesAndMirrored)
{
    log.CommOn();
    for (int i = 1; i <= 500; ++i)
        log.AddCommText(QString::number(i));
    EXPECT_EQ(trace.LineCount(), 500);
    log.AddCommText(QStringLiteral("Počet opakování dosáhl maxima: 3"));
    // The 501st line sets off the cut. Numbers 202 to 500 stay, 299 lines, and with the new one
    // the trace holds 300.
    ASSERT_EQ(trace.LineCount(), TLog::TraceKeptLines);
    EXPECT_EQ(trace.Lines().first(), QStringLiteral("12:34:56.789 - 202"));
    EXPECT_EQ(trace.Lines().last(), QStringLiteral("12:34:56.789 - Počet opakování dosáhl maxima: 3"));
    // The file holds the same lines, CR LF, in code page 1250.
    const QByteArray bytes = mirror();
    EXPECT_TRUE(bytes.endsWith("maxima: 3\r\n"));
    // The literal is split after \xE8 because the following "e" would otherwise be read as one
    // more hex digit. The bytes E8, E1 and ED are č, á and í.
    EXPECT_TRUE(bytes.contains("Po\xE8" "et opakov\xE1n\xED"));
    QStringDecoder cp1250("windows-1250");
    const QString text = cp1250.decode(bytes);
    EXPECT_EQ(text, trace.Lines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TEST_F(Log, NothingIsWrittenWhileTheTraceIsOff)
{
    log.AddComm("abc", TLog::Sent);
    log.AddCommText(QStringLiteral("text"));
    EXPECT_EQ(trace.LineCount(), 0);
    EXPECT_FALSE(QFile::exists(log.TraceFile()));
    log.CommOn();
    log.AddCommText(QStringLiteral("one"));
    log.CommOff();
    log.AddCommText(QStringLiteral("two"));
    // Lines given before CommOn or after CommOff are dropped, not held back for later.
    EXPECT_EQ(trace.LineCount(), 1);
    EXPECT_EQ(mirror(), "12:34:56.789 - one\r\n");
}

TEST_F(Log, ErrorLinesAreRedBoldAndShownOnce)
{
    log.AddMessage(QStringLiteral("Port COM1 byl otevřen"), TLog::Info);
    log.AddMessage(QStringLiteral("Chyba"), TLog::Error);
    EXPECT_EQ(messages.Lines(), (QStringList{"12:34:56.789 - Port COM1 byl otevřen", "12:34:56.789 - Chyba"}));
    EXPECT_EQ(messages.Styles()[0], TLogLineStyle{});
    EXPECT_EQ(messages.Styles()[1].color, QColor(Qt::red));
    EXPECT_TRUE(messages.Styles()[1].bold);
    // The box gets the text without its time stamp, and the Info line does not reach it.
    EXPECT_EQ(boxes, QStringList{"Chyba"});
    // Clearing one pane leaves the other.
    log.CommOn();
    log.AddCommText(QStringLiteral("t"));
    log.ClearMessages();
    EXPECT_EQ(messages.LineCount(), 0);
    EXPECT_EQ(trace.LineCount(), 1);
}

TEST_F(Log, UnwritableMirrorIsReportedOnceAndTheTraceGoesOn)
{
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    log.SetTraceFile(dir.filePath(QStringLiteral("file/comm.log"))); // a folder that is a file
    log.CommOn();
    for (int i = 0; i < 3; ++i)
        log.AddCommText(QStringLiteral("line"));
    EXPECT_EQ(trace.LineCount(), 3);
    // Three failed writes give one message. It names the path but is no error, so no box opens
    // while the trace is running.
    EXPECT_EQ(messages.LineCount(), 1);
    EXPECT_TRUE(messages.Lines()[0].endsWith(QStringLiteral("file/comm.log")));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST(LogDefaults, CzechErrorBoxShowsTheBareText)
{
    TMemoryLogPane a, b;
    TLog log(&a, &b);
    log.SetTraceFile({});
    log.SetErrorBox(TLog::CzErrorBox());
    // Must exist before AddMessage is called: the box is modal and would otherwise wait for an OK
    // that nobody gives.
    kavor::test::ModalAnswer answer(kavor::test::ModalAnswer::clickButton(QStringLiteral("OK")));
    log.AddMessage(QStringLiteral("Port COM1 nelze otevřít"), TLog::Error);
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(answer.seenText().contains(QStringLiteral("Port COM1 nelze otevřít")));
    // The time stamp ends in " - ", so this text would appear if the stamped line had been shown.
    EXPECT_FALSE(answer.seenText().contains(QStringLiteral(" - Port")));
    EXPECT_EQ(a.LineCount(), 1);
}

TEST(LogDefaults, TraceFileIsPerUser)
{
    // The environment belongs to the whole process, so the value is put back at the end for the
    // tests that follow.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/home/someone/.state");
    EXPECT_EQ(TLog::DefaultTraceFile(), QStringLiteral("/home/someone/.state/kavor/comm.log"));
    qunsetenv("XDG_STATE_HOME");
    EXPECT_TRUE(TLog::DefaultTraceFile().endsWith(QStringLiteral("/.local/state/kavor/comm.log")));
    if (!saved.isEmpty())
        qputenv("XDG_STATE_HOME", saved);
    TMemoryLogPane a, b;
    TLog fresh(&a, &b);
    EXPECT_FALSE(fresh.IsCommOn());
}

} // namespace
