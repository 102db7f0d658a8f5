// The Norvik program in a process of its own (offscreen) against a Zambor in
// another: it registers, ends on mkClose with its unregistration, ends when
// Zambor disappears, and its day log holds no exception.
#include "tests/platform/runtime/PeerProcess.h"
#include "tests/support/TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using kavor::test::PeerProcess;

class NorvikProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        ASSERT_TRUE(zambor.start(DEBUGGER_PEER, {"manager"}));
        ASSERT_NE(zambor.expect("window="), "<timeout>");
        norvik.setProgram(NORVIK_PROGRAM);
        norvik.start();
        ASSERT_TRUE(norvik.waitForStarted(10000));
        const QByteArray registration = zambor.expect("recv=2:", 20000);
        ASSERT_NE(registration, "<timeout>");
        ASSERT_NE(registration, "0");
    }
    void TearDown() override
    {
        if (norvik.state() != QProcess::NotRunning) {
            norvik.kill();
            norvik.waitForFinished(5000);
        }
    }
    // The day log's text: the program's exception log in "Exceptions/".
    QString DayLog() const
    {
        QString text;
        const QStringList roots = {dir.programDir() + "/Exceptions", dir.homeDir() + "/.local/share/kavor/Norvik/Exceptions"};
        for (const QString &root : roots)
            for (const QFileInfo &f : QDir(root).entryInfoList(QDir::Files)) {
                QFile file(f.filePath());
                if (file.open(QIODevice::ReadOnly))
                    text += QString::fromLatin1(file.readAll());
            }
        return text;
    }

    kavor::test::TempProgramDir dir;
    PeerProcess zambor;
    QProcess norvik;
};

TEST_F(NorvikProgram, EndsOnZamborsCloseAndUnregisters)
{
    zambor.send("send 2 -1");
    zambor.send("send 0 /tmp/P.LST.DBG,-1,0,Kotelna");
    zambor.send("send 4");
    ASSERT_TRUE(norvik.waitForFinished(10000));
    EXPECT_EQ(norvik.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(norvik.exitCode(), 0);
    EXPECT_EQ(zambor.expect("recv=2:0"), "");
    const QString log = DayLog();
    EXPECT_TRUE(log.contains("START APLIKACE")) << log.toStdString();
    EXPECT_FALSE(log.contains("VYJIMKA")) << log.toStdString();
}

TEST_F(NorvikProgram, EndsWhenZamborDisappears)
{
    zambor.send("die");
    zambor.finish();
    // The registration of the next second finds no Zambor.
    ASSERT_TRUE(norvik.waitForFinished(10000));
    EXPECT_EQ(norvik.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(norvik.exitCode(), 0);
}

} // namespace
