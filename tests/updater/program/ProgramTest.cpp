// QVT as a technician meets it on a desktop: the real program under a
// virtual X server, its main window's title exactly as QVT gives it, with
// nothing that the desktop appends.
#include "platform/ini/IniFile.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempProgramDir.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

TEST(QvtProgram, WindowTitleIsExactlyQvtsOwn)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "xvfb-run and xdotool are needed";
    kavor::test::TempProgramDir dir;
    {
        TIniFile ini(dir.programFile(QStringLiteral("QVT.INI")));
        ini.WriteBool("General", "SetupIsComplete", true);
        ini.WriteString("General", "WebServer", "http://127.0.0.1:1"); // nothing answers: every check fails at once
        TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\KAVOR\\QVT\\UpdatedApplications"), true));
        ASSERT_TRUE(reg.WriteString("Zambor", dir.root() + "/zambor|http://127.0.0.1:1/Zambor2.QVT"));
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment(); // with the folders of TempProgramDir
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                   QStringLiteral(QVT_DRIVER), QStringLiteral(QVT_PROGRAM)});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(p.waitForFinished(90000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    ASSERT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().toStdString();
    EXPECT_TRUE(out.split(u'\n').contains(QStringLiteral("TITLE:Felmora - Aktualizace aplikací firmy Kavor")))
        << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral(" — "))) << out.toStdString();
}

} // namespace
