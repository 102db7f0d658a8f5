// The program's facts and day log as a program sees them: switches, the fatal
// box, and the end of a session by SIGTERM.
#include "shared/debug/Debug.h"
#include "shared/debug/Exceptions.h"
#include "shared/debug/FileVersion.h"
#include "shared/debug/Global.h"
#include "shared/debug/System.h"
#include "tests/shared/debug/QtPrint.h"
#include "tests/support/TempProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>
#include <gtest/gtest.h>

using kavor::test::TempProgramDir;

// Builds the application object from given parameters, so the switches are tested without starting
// another program.
TEST(System, ApplicationFactsAndSwitches)
{
    TempProgramDir dir;
    const QString exe = dir.programFile(QStringLiteral("Zambor"));
    // A one-byte file carries no version data, which is why the version below is 0.0.0.
    dir.writeFile(QStringLiteral("Zambor"), "x");
    // Logging is on by default and case does not matter. With /logfile after /NOLOGFILE it is on
    // again, and /NOLOGFILEX changes nothing because a switch must match as a whole.
    const struct { QStringList params; bool on; } cases[] = {
        {{}, true},
        {{QStringLiteral("/nologfile")}, false},
        {{QStringLiteral("/NOLOGFILE"), QStringLiteral("/logfile")}, true},
        {{QStringLiteral("/NOLOGFILEX")}, true},
    };
    for (const auto &c : cases) {
        TJUXApplication app(exe, c.params, QStringLiteral("Zambor"));
        EXPECT_EQ(app.logSwitch, c.on) << c.params.join(u' ').toStdString();
        EXPECT_EQ(app.folder, dir.programDir() + u'/');
        EXPECT_EQ(app.version, QStringLiteral("0.0.0"));
        EXPECT_EQ(app.titleAndVersion, QStringLiteral("Zambor 0.0.0"));
        EXPECT_TRUE(app.Log().FileName().startsWith(dir.programDir() + QStringLiteral("/Exceptions/Zambor_")));
        EXPECT_TRUE(app.Log().FileName().endsWith(QStringLiteral(".except")));
    }
    // Parameters are upper-cased for the switches, Czech letters included.
    TJUXApplication app(exe, {QStringLiteral("/nologfile"), QStringLiteral("čtení")}, QStringLiteral("Zambor"));
    EXPECT_EQ(app.parameters, (QStringList{QStringLiteral("/NOLOGFILE"), QStringLiteral("ČTENÍ")}));
    app.Log().SetActive(app.logSwitch);
    EXPECT_FALSE(QDir(dir.programFile(QStringLiteral("Exceptions"))).exists()) << "/NOLOGFILE writes nothing";
}

TEST(System, ReadOnlyProgramFolderFallsBackToUserData)
{
    TempProgramDir dir;
    const QString folder = dir.programDir() + u'/';
    // Asked before the blocking file is written: a folder that can be used comes back unchanged.
    EXPECT_EQ(TJUXApplication::WritableFolder(folder, QStringLiteral("Zambor")), folder);
    // A program folder whose "Exceptions" cannot be a folder stands for one
    // that cannot be written (root may write anywhere).
    dir.writeFile(QStringLiteral("Exceptions"), "");
    QFile::setPermissions(dir.programFile(QStringLiteral("Exceptions")), QFile::ReadOwner);
    const QString fallback = TJUXApplication::WritableFolder(folder, QStringLiteral("Zambor"));
    // As root the result is left unchecked, since file permissions do not hold root back.
    if (::geteuid() != 0) {
        EXPECT_EQ(fallback, dir.homeDir() + QStringLiteral("/.local/share/kavor/Zambor/"));
    }
}

TEST(System, FatalBoxLogsShowsAndAborts)
{
    TempProgramDir dir;
    InitJUXSystem();
    ASSERT_NE(TJUXApplication::Instance(), nullptr);
    TJUXLogFile &log = TJUXApplication::Instance()->Log();
    // The name is set before the log is switched on, so that the entries go into the test's
    // folder.
    log.SetFileName(dir.programFile(QStringLiteral("Exceptions/t.except")));
    log.SetActive(true);
    QString shown;
    int shownType = -1;
    // Takes the place of the real box and records what it would show. The previous handler comes
    // back and must be restored, because this one refers to local variables of the test.
    auto old = SetJUXBoxHandler([&](const QString &t, int type) { shown = t; shownType = type; });
    EXPECT_THROW(FatalBox(QStringLiteral("Disk je plný"), false, 0), EAbort);
    SetJUXBoxHandler(old);
    EXPECT_EQ(shown, QStringLiteral("Disk je plný"));
    EXPECT_EQ(shownType, 1);
    EXPECT_TRUE(log.Entries().last().endsWith(QStringLiteral("[ CHYBA  ] Disk je plný")));
    // The file holds code page 1250, where the last letter is the single byte FD, and lines end in
    // CR LF. It is read while the log is still open, so the entry cannot be waiting for a close.
    EXPECT_TRUE(dir.readFile(QStringLiteral("Exceptions/t.except")).contains("[ CHYBA  ] Disk je pln\xFD\r\n")) << "on disk at once";
    DoneJUXSystem();
    EXPECT_EQ(TJUXApplication::Instance(), nullptr);
    DoneJUXSystem(); // twice is harmless
}

TEST(System, SigtermWritesTheClosingBlock)
{
    TempProgramDir dir;
    InitJUXSystem();
    TJUXLogFile &log = TJUXApplication::Instance()->Log();
    const QString file = dir.programFile(QStringLiteral("Exceptions/s.except"));
    log.SetFileName(file);
    log.SetActive(true);
    // Must come before the signal is raised: the default action of SIGTERM would end the test
    // program.
    InstallJUXSessionHandler();
    // A zero timer fires only once exec runs, so the signal arrives while there is an event loop
    // to end.
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // A guard in case the signal never arrives: the loop ends either way.
    QTimer guard;
    guard.setSingleShot(true);
    bool timedOut = false;
    // Exit code 7 keeps a timeout apart from the normal end, which returns 0.
    QObject::connect(&guard, &QTimer::timeout, [&] { timedOut = true; QCoreApplication::exit(7); });
    guard.start(10000);
    const int rc = QCoreApplication::exec();
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(log.Active());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A final line feed leaves an empty last piece, so size - 4 is the third line from the end of
    // the file.
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[lines.size() - 4].startsWith("# STOP APLIKACE v ")) << lines[lines.size() - 4].constData();
    DoneJUXSystem();
}

TEST(System, VersionOfThisProgram)
{
    // The build gives this test program the version block 2.1.0.57.
    const QString exe = QCoreApplication::applicationFilePath();
    EXPECT_EQ(VersionText(exe), QStringLiteral("2.1.0.57"));
    // The same file is asked a second way, by the key of a text in its version block.
    TJUXFileVersion v;
    v.SetFileName(exe);
    EXPECT_EQ(v.Value(QStringLiteral("CompanyName")), QStringLiteral("Kavor"));
}

// A crash signal and std::terminate each leave their line in the day log
// before the process ends.
TEST(SystemDeathTest, CrashAndTerminateAreLogged)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // the child keeps this test's folder
    TempProgramDir dir;
    const QString file = dir.programFile(QStringLiteral("Exceptions/c.except"));
    // Runs only inside the child that EXPECT_DEATH makes; the parent never opens this log and
    // reads just the file. The log is off while its name changes, and CreateJUXDebug comes last,
    // when the log is already open.
    auto start = [&] {
        InitJUXSystem();
        TJUXLogFile &log = TJUXApplication::Instance()->Log();
        log.SetActive(false);
        log.SetFileName(file);
        log.SetActive(true);
        CreateJUXDebug();
    };
    EXPECT_DEATH({ start(); ::raise(SIGSEGV); }, "");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The signal line is the very last one: unlike std::terminate below, a crash writes no closing
    // block. SIGSEGV is signal 11 on Linux.
    EXPECT_TRUE(f.readAll().endsWith("# [ VYJIMKA  ] Program ukoncen signalem 11\r\n"));
    f.close();

    const std::function<void()> thrower = [] { throw EInOutError(QStringLiteral("konec")); };
    // An exception that leaves a noexcept function makes the runtime call std::terminate, which is
    // the path tested here.
    EXPECT_DEATH({ start(); [&]() noexcept { thrower(); }(); }, "");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("Typ          : EInOutError ( Exception )"));
    EXPECT_TRUE(text.contains("Zprava       : konec"));
    // The literal is split because the e of "en" is a hex digit and would be read as part of the
    // escape.
    EXPECT_TRUE(text.contains("[ CHYBA  ] Program ukon\xE8" "en (std::terminate)"));
    EXPECT_TRUE(text.contains("# STOP APLIKACE v "));
}

// Priorities in a child process, so that this one keeps its own.
TEST(System, Priority)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // A failed expectation in the child would not reach the parent's test result, so the child
    // reports through its exit code: 0 is success, and each other number names the step that went
    // wrong. A later failure replaces an earlier code.
    if (child == 0) {
        TJUXApplication app(QCoreApplication::applicationFilePath(), {}, QStringLiteral("t"));
        int code = app.GetPriority() == 2 ? 0 : 10;
        app.SetPriority(1);
        if (app.GetPriority() != 1)
            code = 11;
        bool refused = false;
        try {
            // A value outside the known priorities must throw and not be ignored.
            app.SetPriority(7);
        } catch (const EOSError &) {
            refused = true;
        }
        if (!refused)
            code = 12;
        // Back to normal: only a privileged process may raise the priority.
        try {
            app.SetPriority(2);
            // Reached only when the call did not throw, which is right for root alone; the handler
            // below checks the opposite case.
            if (::geteuid() != 0)
                code = 13;
        } catch (const EOSError &) {
            if (::geteuid() == 0)
                code = 14;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
