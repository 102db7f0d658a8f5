#include "tests/support/TempProgramDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Reads the process's output until a line contains the text; false at the deadline.
bool waitForLine(QProcess &p, QByteArray &seen, const QByteArray &text, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!seen.contains(text)) {
        if (deadline.hasExpired() || p.state() == QProcess::NotRunning)
            return false;
        if (p.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            seen += p.readAll();
    }
    return true;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool haveVirtualScreen()
{
    return !QStandardPaths::findExecutable("xvfb-run").isEmpty() && !QStandardPaths::findExecutable("xdotool").isEmpty();
}

// The test's own environment: leak checks stay on in Zambor too, with the
// suppressions the test environment names.
QProcessEnvironment testEnvironment() { return QProcessEnvironment::systemEnvironment(); }

// Zambor on a virtual screen through the driver, which closes it with "Konec"
// when told so.
void startOnVirtualScreen(QProcess &zambor)
{
    QProcessEnvironment env = testEnvironment();
    env.remove("QT_QPA_PLATFORM");
    zambor.setProcessEnvironment(env);
    zambor.setProcessChannelMode(QProcess::MergedChannels);
    zambor.start(QStandardPaths::findExecutable("xvfb-run"),
                 {"-a", "-s", "-screen 0 1280x1024x24", ZAMBOR_DRIVER, ZAMBOR_PROGRAM});
}

const QByteArray kStarted = "Inicializace aplikace dokon\xC4\x8D" "ena za: ";

TEST(ZamborProgram, StartsHandsOverAndEndsWithKonec)
{
    if (!haveVirtualScreen())
        GTEST_SKIP() << "xvfb-run and xdotool are needed";
    kavor::test::TempProgramDir dir;
    const QProcessEnvironment env = testEnvironment();
    const QString project = dir.root() + "/projekt 1.PR3";
    {
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[General]\r\nProjectName=Projekt 1\r\nDeviceType=0\r\n");
    }

    QProcess first;
    startOnVirtualScreen(first);
    ASSERT_TRUE(first.waitForStarted(10000));
    QByteArray seen;
    ASSERT_TRUE(waitForLine(first, seen, kStarted, 60000)) << seen.toStdString();
    EXPECT_TRUE(seen.contains("Zah\xC3\xA1jena inicializace aplikace."));
    EXPECT_TRUE(QFileInfo(dir.programFile("Temp")).isDir());
    const QByteArray hklm = readFile(dir.registryDir() + "/HKEY_LOCAL_MACHINE.reg");
    EXPECT_TRUE(hklm.contains("[SOFTWARE\\KAVOR\\QVT\\UpdatedApplications]"));
    EXPECT_TRUE(hklm.contains("Zambor2.QVT"));
    EXPECT_TRUE(readFile(dir.registryDir() + "/HKEY_CLASSES_ROOT.reg").contains("[Zambor_PR3\\shell\\open\\command]"));
    // Started without a parameter: the temporary group is open and remembered.
    EXPECT_TRUE(readFile(dir.programFile("Zambor.INI")).contains("LastProjectGroupFile="));

    // A second start hands its parameter to the first and ends, with no window.
    QProcess second;
    QProcessEnvironment secondEnv = env;
    secondEnv.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(secondEnv);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(ZAMBOR_PROGRAM, {project});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    ASSERT_TRUE(waitForLine(first, seen, "OI_MemoForParams: " + project.toUtf8(), 20000)) << seen.toStdString();
    ASSERT_TRUE(waitForLine(first, seen, "Projekt: \"" + project.toUtf8() + "\" byl otev\xC5\x99" "en", 20000))
        << seen.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.programFile("Temp/$Zambor_OI_INI.TMP")));

    // "Konec" ends the first one cleanly.
    first.write("close\n");
    ASSERT_TRUE(first.waitForFinished(60000)) << seen.toStdString();
    seen += first.readAll();
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0) << seen.toStdString();
}

// Started against the simulated device on a pseudo-terminal, Zambor opens
// the channel the settings name, finds and identifies the device, and
// "Konec" closes the channel before the program ends.
TEST(ZamborProgram, ConnectsToTheSimulatedDeviceAndClosesTheChannelOnKonec)
{
    if (!haveVirtualScreen())
        GTEST_SKIP() << "xvfb-run and xdotool are needed";
    kavor::test::TempProgramDir dir;
    const QString link = dir.root() + "/vonta";
    QProcess sim;
    sim.setProcessChannelMode(QProcess::MergedChannels);
    sim.start(ZAMBOR_SIM, {"--family", "vonta3", "--link", link});
    ASSERT_TRUE(sim.waitForStarted(10000));
    QByteArray simOut;
    ASSERT_TRUE(waitForLine(sim, simOut, "/dev/", 10000)) << simOut.toStdString();
    dir.writeFile("Zambor.INI", "[Comm]\r\nTypZarizeni=0\r\nTypKomunikace=0\r\nPort=" + link.toUtf8()
                                    + "\r\nCB_OpenCommAfterStartup=1\r\n");

    QProcess zambor;
    startOnVirtualScreen(zambor);
    ASSERT_TRUE(zambor.waitForStarted(10000));
    QByteArray seen;
    ASSERT_TRUE(waitForLine(zambor, seen, "Port " + link.toUtf8() + " byl otev\xC5\x99" "en", 60000)) << seen.toStdString();
    ASSERT_TRUE(waitForLine(zambor, seen, "bylo detekováno nové zařízení", 30000))
        << seen.toStdString();
    // The found sequence reads the information block and the configuration.
    ASSERT_TRUE(waitForLine(zambor, seen, "KONFIGURACE  bylo úspěšně dokončeno", 30000))
        << seen.toStdString();
    EXPECT_FALSE(seen.contains("nebylo nalezeno"));
    const qsizetype beforeClose = seen.size();
    zambor.write("close\n");
    ASSERT_TRUE(zambor.waitForFinished(60000)) << seen.toStdString();
    seen += zambor.readAll();
    EXPECT_EQ(zambor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zambor.exitCode(), 0) << seen.toStdString();
    EXPECT_TRUE(seen.mid(beforeClose).contains("Port " + link.toUtf8() + " byl zav\xC5\x99" "en")) << seen.toStdString();
    sim.kill();
    sim.waitForFinished(5000);
}

// Sends the driver one command and waits for its answer.
bool drive(QProcess &p, QByteArray &seen, const QByteArray &command)
{
    const qsizetype from = seen.size();
    p.write(command + '\n');
    const QByteArray done = "done " + command.left(command.indexOf(' ') < 0 ? command.size() : command.indexOf(' '));
    QDeadlineTimer deadline(40000);
    while (seen.indexOf(done, from) < 0) {
        if (seen.indexOf("no window", from) >= 0)
            return false;
        if (deadline.hasExpired() || p.state() == QProcess::NotRunning)
            return false;
        if (p.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            seen += p.readAll();
    }
    return true;
}

// A technician makes a Vonta3 project with the wizard from the Data folder
// the programs ship with, closes Zambor, starts it again and opens the
// project from the list of recent projects.
TEST(ZamborProgram, NewProjectFromTheShippedDataOpensAgainFromTheRecentList)
{
    if (!haveVirtualScreen())
        GTEST_SKIP() << "xvfb-run and xdotool are needed";
    kavor::test::TempProgramDir dir;
    QDirIterator it(KAVOR_DATA_DIR, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = dir.programFile("Data/" + QDir(KAVOR_DATA_DIR).relativeFilePath(source));
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(source, target));
    }
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    const QString shots = QStringLiteral(SCREENSHOT_DIR "/zambor-");

    QProcess first;
    startOnVirtualScreen(first);
    ASSERT_TRUE(first.waitForStarted(10000));
    QByteArray seen;
    ASSERT_TRUE(waitForLine(first, seen, kStarted, 60000)) << seen.toStdString();
    // "Soubor" > "Nový projekt"; the wizard's pages as they come, with the
    // name typed and everything else as offered.
    ASSERT_TRUE(drive(first, seen, "keys alt+s Return"));
    ASSERT_TRUE(drive(first, seen, "wait ^Vytvo.*en.* nov.*ho projektu"));
    ASSERT_TRUE(drive(first, seen, "keys ctrl+a V o d a r n a Return"));
    ASSERT_TRUE(drive(first, seen, "keys Return"));
    ASSERT_TRUE(drive(first, seen, ("shot " + shots + "wizard.png").toUtf8()));
    ASSERT_TRUE(drive(first, seen, "keys Return"));
    // The to-do and material of the new project, then the registration.
    ASSERT_TRUE(drive(first, seen, "wait ^P.*idat po.*adavky do projektu"));
    ASSERT_TRUE(drive(first, seen, "keys Escape"));
    ASSERT_TRUE(drive(first, seen, "wait ^Potvrzen"));
    ASSERT_TRUE(drive(first, seen, "keys Escape"));
    const QString project = dir.programFile("Temp/Vonta-Projekt/Vodarna.PR3");
    ASSERT_TRUE(waitForLine(first, seen, "Nov\xC3\xBD projekt " + project.toUtf8() + " byl vytvo\xC5\x99" "en", 30000))
        << seen.toStdString();
    ASSERT_TRUE(drive(first, seen, ("shot " + shots + "new-project.png").toUtf8()));
    EXPECT_TRUE(QFileInfo(dir.programFile("Temp/Vonta-Projekt/Jadro/Jadro.S19")).isFile());
    EXPECT_EQ(readFile(dir.programFile("Temp/Vonta-Projekt/Jadro/Jadro.S19")),
              readFile(dir.programFile("Data/Vonta3/Jadro_2_20.S19")));
    first.write("close\n");
    ASSERT_TRUE(first.waitForFinished(60000)) << seen.toStdString();
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(readFile(dir.programFile("Zambor.INI")).contains("[RecentProjects]\r\n0=" + project.toUtf8() + "\r\n"));

    // Started again: the arrow beside "Otevřít projekt" opens the recent
    // projects, and the first one opens.
    QProcess second;
    startOnVirtualScreen(second);
    ASSERT_TRUE(second.waitForStarted(10000));
    seen.clear();
    ASSERT_TRUE(waitForLine(second, seen, kStarted, 60000)) << seen.toStdString();
    ASSERT_TRUE(drive(second, seen, "click 66 36"));
    ASSERT_TRUE(drive(second, seen, ("shot " + shots + "recent-projects.png").toUtf8()));
    ASSERT_TRUE(drive(second, seen, "keys Down Return"));
    ASSERT_TRUE(waitForLine(second, seen, "Projekt: \"" + project.toUtf8() + "\" byl otev\xC5\x99" "en", 30000))
        << seen.toStdString();
    ASSERT_TRUE(drive(second, seen, ("shot " + shots + "reopened.png").toUtf8()));
    second.write("close\n");
    ASSERT_TRUE(second.waitForFinished(60000)) << seen.toStdString();
    EXPECT_EQ(second.exitCode(), 0);
}

} // namespace
