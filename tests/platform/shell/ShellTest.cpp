/*
 * Puts a small script in place of the opener and the mail program, through two environment
 * variables, and checks which arguments reach it. The script writes them to record_, and
 * recorded() splits that file into a list to compare. After runAndWait() and sendMail() the script
 * has ended, so recorded() can be read at once. winExec(), shellOpen() and shellMailTo() return
 * earlier and need waitRecorded().
 */
#include "platform/shell/Shell.h"
#include "tests/support/TempProgramDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace platform;

// A script that records its arguments (NUL-separated) into a file and ends
// with the code in RECORD_EXIT.
class ShellTest : public ::testing::Test {
protected:
    // Has to stay the first member: script_ and record_ are initialised from its root().
    kavor::test::TempProgramDir tmp_;
    QString script_ = tmp_.root() + "/record.sh";
    QString record_ = tmp_.root() + "/out/record";

    void SetUp() override
    {
        QDir().mkpath(tmp_.root() + "/out");
        QFile f(script_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The record is written under another name and then moved, so once record_ exists it is
        // complete.
        f.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$RECORD_FILE.tmp\"\n"
                "mv \"$RECORD_FILE.tmp\" \"$RECORD_FILE\"\nexit ${RECORD_EXIT:-0}\n");
        // Closed before it is run, because Linux refuses to execute a file that is still open for
        // writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("RECORD_FILE", record_.toLocal8Bit());
        // Some tests set this code and TearDown() leaves it, so every test starts by clearing it.
        qunsetenv("RECORD_EXIT");
        qputenv("KAVOR_OPEN_COMMAND", script_.toLocal8Bit());
        qputenv("KAVOR_MAIL_COMMAND", script_.toLocal8Bit());
    }
    void TearDown() override
    {
        qunsetenv("KAVOR_OPEN_COMMAND");
        qunsetenv("KAVOR_MAIL_COMMAND");
    }

    QStringList recorded() const
    {
        QFile f(record_);
        if (!f.open(QIODevice::ReadOnly))
            return {"<none>"};
        // Each argument ends in NUL, so the split yields an empty piece at the end: "a", NUL, "b",
        // NUL gives a, b and "". That piece is dropped, while empty arguments before it stay.
        QStringList out = QString::fromUtf8(f.readAll()).split(QChar(0));
        out.removeLast();
        return out;
    }
    // For detached starts: waits until the record appears.
    QStringList waitRecorded()
    {
        // The folder is watched because the record does not exist yet. The watch starts before the
        // check for the file, so a record appearing in between is not missed.
        QFileSystemWatcher watcher({tmp_.root() + "/out"});
        QEventLoop loop;
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] {
            // The folder also changes when the .tmp file appears, so the signal alone does not
            // mean the record is there.
            if (QFile::exists(record_))
                loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        if (!QFile::exists(record_))
            loop.exec();
        return recorded();
    }
};

TEST_F(ShellTest, ArgumentsReachTheProgramLiterally)
{
    // A shell on the way would split, expand or run some of these, and the empty one at the end is
    // easily lost.
    const QStringList args{"a b", "\"quoted\"", "$(rm -rf x)", "; ls", "-v", "Žluťoučký", ""};
    const RunResult r = runAndWait(script_, args);
    EXPECT_TRUE(r.succeeded()) << r.error.toStdString();
    EXPECT_EQ(recorded(), args);
}

TEST_F(ShellTest, ResultTellsNotStartableFromExitCodes)
{
    qputenv("RECORD_EXIT", "3");
    RunResult r = runAndWait(script_, {});
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.finished);
    // A program that ends with a code other than 0 was started and finished, but did not succeed.
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(r.succeeded());

    r = runAndWait(tmp_.root() + "/no-such-program", {});
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.error.isEmpty());

    QString error;
    EXPECT_FALSE(startDetached(tmp_.root() + "/no-such-program", {}, {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ShellTest, DeadlineKillsAProgramThatDoesNotEnd)
{
    // exec puts tail in the place of the shell, so the kill after 200 ms meets the process that
    // never ends and not just its parent.
    const RunResult r = runAndWait("/bin/sh", {"-c", "exec tail -f /dev/null"}, {}, 200);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.finished);
    EXPECT_FALSE(r.succeeded());
    EXPECT_FALSE(r.error.isEmpty());
}

// A program left running at its deadline (a mail program showing the draft)
// really goes on running, and ends by itself later.
TEST_F(ShellTest, DeadlineCanLeaveTheProgramRunning)
{
    const QString marker = tmp_.root() + "/still-running";
    // The first word after the -c script becomes $0, here the marker path. The deadline passes
    // after 100 ms and the marker comes after about 500, so it can appear only if the program was
    // left alone.
    const RunResult r = runAndWait("/bin/sh", {"-c", "sleep 0.5; touch \"$0\"", marker}, {}, 100, true,
                                   AtDeadline::LeaveRunning);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.stillRunning);
    EXPECT_FALSE(r.finished);
    EXPECT_FALSE(r.succeeded());
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(marker) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(QFile::exists(marker)) << "the program was ended at the deadline";
}

TEST_F(ShellTest, WaitingWithEventsKeepsTheLoopRunning)
{
    // The timer fires only inside an event loop, and the only one here is that of runAndWait()
    // when asked to serve events.
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    const RunResult r = runAndWait("/bin/sh", {"-c", "read x; exit 0"}, {}, 10000, true); // stdin is /dev/null
    EXPECT_TRUE(r.succeeded());
    EXPECT_TRUE(ticked);
}

TEST_F(ShellTest, WindowsCommandLinesSplitByTheirRules)
{
    struct Case {
        QString line;
        QStringList args;
    };
    // A backslash is literal unless a quote follows the run of backslashes: a\\b keeps both. \"
    // gives a quote mark, and in "z\\" the pair gives one backslash while the quote closes. Text
    // touching a quoted part joins it, so "c d"e is one argument, and "" is an empty one.
    const Case cases[] = {
        {R"("C:\Prog\Convert2Abs.exe" "C:\a b\_Main.S19" "T.tmp" HIGH)",
         {R"(C:\Prog\Convert2Abs.exe)", R"(C:\a b\_Main.S19)", "T.tmp", "HIGH"}},
        {R"(QVT.exe Zambor)", {"QVT.exe", "Zambor"}},
        {R"(a\\b  "c d"e)", {R"(a\\b)", "c de"}},
        {R"(x \"y\" "z\\" w)", {"x", "\"y\"", "z\\", "w"}},
        {R"(p "")", {"p", ""}},
        {"  ", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.args) << c.line.toStdString();

    // The first part of the line is the program and is not among the recorded arguments.
    EXPECT_TRUE(winExec("\"" + script_ + "\" \"F 1\" T HIGH"));
    EXPECT_EQ(waitRecorded(), (QStringList{"F 1", "T", "HIGH"}));
    EXPECT_FALSE(winExec("   "));
}

TEST_F(ShellTest, ShellOpenHandsOneSafeArgument)
{
    struct Case {
        QString target;
        QString expected;
    };
    // A relative path is completed with the current folder, while an address with a scheme passes
    // unchanged. The test creates none of these files, so they need not exist.
    const QString cwd = QDir::currentPath();
    const Case cases[] = {
        {"http://www.example.com/a?b=1", "http://www.example.com/a?b=1"},
        {tmp_.programFile("Help/Zambor.pdf"), tmp_.programFile("Help/Zambor.pdf")},
        {"Help/file name.txt", cwd + "/Help/file name.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // Without this, waitRecorded() would find the record of the case before and return at
        // once.
        QFile::remove(record_);
        EXPECT_TRUE(shellOpen(c.target));
        EXPECT_EQ(waitRecorded(), QStringList{c.expected});
    }
    QString error;
    EXPECT_FALSE(shellOpen("--help", &error)); // never an option of the opener
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(shellOpen(""));
}

TEST_F(ShellTest, MailGoesToTheMailCommandAsArguments)
{
    // Attachments have to exist, or sendMail() refuses the request before starting anything.
    tmp_.writeFile("Exceptions/a.except", "log");
    tmp_.writeFile("b c.txt", "x");
    MailRequest m;
    m.to = "servis@kavor.cz";
    m.subject = "REPORT: Zambor";
    m.body = "Hlášení od uživatele programu: Zambor\r\n\r\n---";
    m.attachments = {tmp_.programFile("Exceptions/a.except"), tmp_.programFile("b c.txt")};
    const MailResult r = sendMail(m);
    EXPECT_EQ(r.status, MailStatus::Handed) << r.error.toStdString();
    // Each attachment gets its own --attach, the address comes last, and the line breaks of the
    // body stay as they are.
    EXPECT_EQ(recorded(), (QStringList{"--subject", m.subject, "--body", m.body, "--attach",
                                       tmp_.programFile("Exceptions/a.except"), "--attach",
                                       tmp_.programFile("b c.txt"), "mailto:servis@kavor.cz"}));

    // An address is percent-encoded; with no recipient there is no address argument.
    m = MailRequest{"jan+novak@kavor.cz", "", "", {}};
    EXPECT_EQ(sendMail(m).status, MailStatus::Handed);
    // An empty subject or body leaves out its option too, and the plus sign stays unencoded.
    // Below, ř becomes its UTF-8 bytes, %C5%99.
    EXPECT_EQ(recorded(), QStringList{"mailto:jan+novak@kavor.cz"});
    m = MailRequest{QString::fromUtf8("jiří@kavor.cz"), "S", "", {}};
    EXPECT_EQ(sendMail(m).status, MailStatus::Handed);
    EXPECT_EQ(recorded(), (QStringList{"--subject", "S", "mailto:ji%C5%99%C3%AD@kavor.cz"}));
    m = MailRequest{"", "only subject", "", {}};
    EXPECT_EQ(sendMail(m).status, MailStatus::Handed);
    EXPECT_EQ(recorded(), (QStringList{"--subject", "only subject"}));
}

TEST_F(ShellTest, BadMailRequestsStartNothing)
{
    // ?, # and & would end the address within a mailto URL and add fields to it, a leading dash
    // could pass for an option, and a line break could begin another mail header. The blank is
    // refused as well.
    const QString addresses[] = {"a@b.cz?subject=x", "a@b.cz#x", "a@b.cz&cc=c@d.cz", "-a@b.cz", "a b@c.cz",
                                 "a@b.cz\nBcc: x"};
    for (const QString &to : addresses) {
        EXPECT_EQ(sendMail({to, "s", "b", {}}).status, MailStatus::InvalidAddress) << to.toStdString();
        EXPECT_FALSE(isAcceptableMailAddress(to));
        EXPECT_FALSE(shellMailTo(to));
    }
    EXPECT_EQ(sendMail({"a@b.cz", "s", "b", {tmp_.root() + "/missing.txt"}}).status, MailStatus::AttachmentMissing);
    // No record is removed on the way, so this covers the requests with a bad address as well as
    // the missing attachment.
    EXPECT_EQ(recorded(), QStringList{"<none>"});
}

TEST_F(ShellTest, MailCommandFailuresAreTold)
{
    qputenv("RECORD_EXIT", "5");
    MailResult r = sendMail({"a@b.cz", "s", "b", {}});
    // The command did run, so its exit code is handed on. A command that cannot be started has a
    // status of its own, checked next.
    EXPECT_EQ(r.status, MailStatus::Failed);
    EXPECT_EQ(r.exitCode, 5);

    qputenv("KAVOR_MAIL_COMMAND", QByteArray(tmp_.root().toLocal8Bit() + "/no-mail-program"));
    r = sendMail({"a@b.cz", "s", "b", {}});
    EXPECT_EQ(r.status, MailStatus::NotStartable);
    EXPECT_FALSE(r.error.isEmpty());

    // Without the environment the setting decides.
    qunsetenv("KAVOR_MAIL_COMMAND");
    // The environment variable comes before this setting, so it had to be unset first. The setting
    // outlives the fixture and is cleared at the end for the tests that follow.
    setMailCommand(script_);
    qunsetenv("RECORD_EXIT");
    EXPECT_EQ(sendMail({"a@b.cz", "", "", {}}).status, MailStatus::Handed);
    setMailCommand({});
}

TEST_F(ShellTest, MailToOpensAMailtoAddress)
{
    EXPECT_TRUE(shellMailTo("servis@kavor.cz"));
    // The call does not wait for the script as sendMail() does, hence the wait for the record. The
    // whole address is one argument.
    EXPECT_EQ(waitRecorded(), QStringList{"mailto:servis@kavor.cz"});
}

} // namespace
