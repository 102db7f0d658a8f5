// The program's facts and day log as a program sees them: switches, the fatal
// box, and the end of a session by SIGTERM.
#include "shared/debug/Exceptions.h"
#include "shared/debug/Global.h"
#include "shared/debug/System.h"
#include "tests/shared/debug/QtPrint.h"
#include "tests/support/TempProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

using kavor::test::TempProgramDir;

TEST(System, ApplicationFactsAndSwitches)
{
    TempProgramDir dir;
    const QString exe = dir.programFile(QStringLiteral("Zambor"));
    dir.writeFile(QStringLiteral("Zambor"), "x");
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
    EXPECT_EQ(TJUXApplication::WritableFolder(folder, QStringLiteral("Zambor")), folder);
    // A program folder whose "Exceptions" cannot be a folder stands for one
    // that cannot be written (root may write anywhere).
    dir.writeFile(QStringLiteral("Exceptions"), "");
    QFile::setPermissions(dir.programFile(QStringLiteral("Exceptions")), QFile::ReadOwner);
    const QString fallback = TJUXApplication::WritableFolder(folder, QStringLiteral("Zambor"));
    if (::geteuid() != 0) {
        EXPECT_EQ(fallback, dir.homeDir() + QStringLiteral("/.local/share/Zambor/"));
    }
}

TEST(System, FatalBoxLogsShowsAndAborts)
{
    TempProgramDir dir;
    InitJUXSystem();
    ASSERT_NE(TJUXApplication::Instance(), nullptr);
    TJUXLogFile &log = TJUXApplication::Instance()->Log();
    log.SetFileName(dir.programFile(QStringLiteral("Exceptions/t.except")));
    log.SetActive(true);
    QString shown;
    int shownType = -1;
    auto old = SetJUXBoxHandler([&](const QString &t, int type) { shown = t; shownType = type; });
    EXPECT_THROW(FatalBox(QStringLiteral("Disk je plný"), false, 0), EAbort);
    SetJUXBoxHandler(old);
    EXPECT_EQ(shown, QStringLiteral("Disk je plný"));
    EXPECT_EQ(shownType, 1);
    EXPECT_TRUE(log.Entries().last().endsWith(QStringLiteral("[ CHYBA  ] Disk je plný")));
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
    InstallJUXSessionHandler();
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // A guard in case the signal never arrives: the loop ends either way.
    QTimer guard;
    guard.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&guard, &QTimer::timeout, [&] { timedOut = true; QCoreApplication::exit(7); });
    guard.start(10000);
    const int rc = QCoreApplication::exec();
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(log.Active());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[lines.size() - 4].startsWith("# STOP APLIKACE v ")) << lines[lines.size() - 4].constData();
    DoneJUXSystem();
}
