#include "tests/support/TempProgramDir.h"

#include <QDeadlineTimer>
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

} // namespace
