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

TEST(ZamborProgram, StartsHandsOverAndEndsWithKonec)
{
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xvfb.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "xvfb-run and xdotool are needed";
    kavor::test::TempProgramDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    QProcess first;
    QProcessEnvironment firstEnv = env;
    firstEnv.remove("QT_QPA_PLATFORM");
    first.setProcessEnvironment(firstEnv);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(xvfb, {"-a", "-s", "-screen 0 1280x1024x24", ZAMBOR_DRIVER, ZAMBOR_PROGRAM});
    ASSERT_TRUE(first.waitForStarted(10000));
    QByteArray seen;
    ASSERT_TRUE(waitForLine(first, seen, "Inicializace aplikace dokon\xC4\x8D" "ena za: ", 60000)) << seen.toStdString();
    EXPECT_TRUE(seen.contains("Zah\xC3\xA1jena inicializace aplikace."));
    EXPECT_TRUE(QFileInfo(dir.programFile("Temp")).isDir());
    const QByteArray hklm = readFile(dir.registryDir() + "/HKEY_LOCAL_MACHINE.reg");
    EXPECT_TRUE(hklm.contains("[SOFTWARE\\KAVOR\\QVT\\UpdatedApplications]"));
    EXPECT_TRUE(hklm.contains("Zambor2.QVT"));
    EXPECT_TRUE(readFile(dir.registryDir() + "/HKEY_CLASSES_ROOT.reg").contains("[Zambor_PR3\\shell\\open\\command]"));
    EXPECT_FALSE(QFileInfo::exists(dir.programFile("Zambor.INI")));

    // A second start hands its parameter to the first and ends, with no window.
    QProcess second;
    QProcessEnvironment secondEnv = env;
    secondEnv.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(secondEnv);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(ZAMBOR_PROGRAM, {"/tmp/projekt 1.PR3"});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    ASSERT_TRUE(waitForLine(first, seen, "OI_MemoForParams: /tmp/projekt 1.PR3", 20000)) << seen.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.programFile("Temp/$Zambor_OI_INI.TMP")));

    // "Konec" ends the first one cleanly.
    first.write("close\n");
    ASSERT_TRUE(first.waitForFinished(60000)) << seen.toStdString();
    seen += first.readAll();
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0) << seen.toStdString();
}

} // namespace
