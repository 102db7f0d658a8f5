/*
 * Runs the built program as a separate process on a virtual X display, lets the driver at
 * STELKO_DRIVER edit its window, then compares the saved file with the fixture. Only the version
 * and flag bytes may differ. The test is skipped where the X tools are not installed.
 */
#include "stationcfg/core/ConfigImage.h"
#include "stationcfg/core/S19.h"
#include "tests/stationcfg/StelkoTestData.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The real program on a file whose path is split over several arguments,
// edited with the keyboard and saved with Alt+O.
TEST(StelkoProgram, EditedThroughItsWindowAndSaved)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "xvfb-run and xdotool are needed";
    QTemporaryDir dir;
    // The folder and the file name both contain a blank, so the split below passes the path as
    // several arguments.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("moje data")));
    const QString file = dir.filePath(QStringLiteral("moje data/stanice 1.S19"));
    ASSERT_TRUE(QFile::copy(kavor::test::StelkoDataFile(QStringLiteral("station-v4.S19")), file));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited platform such as offscreen would keep the window off the X display, where
    // xdotool could not reach it.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    p.setProcessEnvironment(env);
    // Merging the channels makes readAll below show error output too.
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                     QStringLiteral(STELKO_DRIVER), kavor::test::StelkoProgram()};
    args += file.split(QLatin1Char(' '));
    p.start(xvfb, args);
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(p.waitForFinished(90000)) << p.readAll().toStdString();
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();

    ConfigImage before{}, after{};
    ASSERT_TRUE(ReadS19(kavor::test::StelkoDataFile(QStringLiteral("station-v4.S19")), before.data(), 288).ok());
    ASSERT_TRUE(ReadS19(file, after.data(), 288).ok());
    EXPECT_EQ(after[0], 5);
    EXPECT_EQ(before[1], 0xA0);
    // 0xA0 to 0x60 clears bit 0x80, sets 0x40 and keeps 0x20.
    EXPECT_EQ(after[1], 0x60); // solar off, VONTA2 simulation on
    // Putting back the two bytes that should change makes any other difference fail the
    // comparison.
    ConfigImage rest = after;
    rest[0] = before[0];
    rest[1] = before[1];
    EXPECT_EQ(rest, before);
    // The file is still the CR LF text that Stelko writes.
    EXPECT_EQ(kavor::test::ReadWholeFile(file), S19Text(after.data(), 288));
}

} // namespace
