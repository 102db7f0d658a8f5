// The zambor-sim program: a simulated device on its own pseudo-terminal that
// the real serial transport and channel reach.
#include "manager/core/link/ReplyGatherer.h"
#include "manager/core/link/SendData.h"
#include "manager/core/link/SerialLink.h"
#include "manager/core/log/Log.h"
#include "tests/manager/core/link/LinkFixture.h"

#include <QCoreApplication>
#include <QProcess>

namespace {

using kavor::test::WaitUntil;

// Runs the zambor-sim executable as a child process and checks it from outside: its help text, its
// exit code on bad options, and a full exchange with the real channel. For the exchange, the child
// prints the path of its terminal, TSerialLink opens that path, and TSendData reports what comes
// back through OnReply. The path must be read before the port can be named, and the channel is
// closed before the child is told to end.
QString simProgram()
{
    // Programs are built into bin/ beside the tests' folder.
    QString bin = qEnvironmentVariable("KAVOR_BIN_DIR");
    // An unset variable and an empty one both lead to the folder worked out from the test
    // program's own place.
    if (bin.isEmpty())
        bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    return bin + QStringLiteral("/zambor-sim");
}

TEST(ZamborSim, HelpNamesTheOptions)
{
    QProcess p;
    p.start(simProgram(), {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("--family"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("pseudo-terminal")));
}

TEST(ZamborSim, UnknownFamilyAndBadOptionsAreRefused)
{
    // A zero count and a non-number are refused with the same exit code as an unknown family. The
    // run must also end by itself, or the wait below fails.
    for (const QStringList &args : {QStringList{"--family", "toaster"}, QStringList{"--duplicate", "0"},
                                    QStringList{"--duplicate", "x"}}) {
        QProcess p;
        p.start(simProgram(), args);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
    }
}

TEST(ZamborSim, AnswersTheChannelOnThePrintedPath)
{
    for (const char *family : {"vonta3", "qox01"}) {
        SCOPED_TRACE(family);
        QProcess p;
        // Every reply twice: each copy answers nothing and the next request goes out.
        p.start(simProgram(), {QStringLiteral("--family"), QString::fromLatin1(family), QStringLiteral("--duplicate"),
                               QStringLiteral("1")});
        ASSERT_TRUE(p.waitForStarted(10000));
        // Waits for a whole line, so that a path still being written is not read in part.
        ASSERT_TRUE(WaitUntil([&] { return p.canReadLine(); }, 10000));
        const QString path = QString::fromLocal8Bit(p.readLine()).trimmed();
        EXPECT_TRUE(path.startsWith(QStringLiteral("/dev/pts/"))) << path.toStdString();

        TMemoryLogPane messages, trace;
        TLog log(&messages, &trace);
        log.SetTraceFile({});
        TSerialLink port;
        port.SetPortName(path);
        TReplyGatherer gatherer(&log);
        TSendData channel({&port, nullptr, nullptr}, &log, &gatherer, nullptr);
        QList<QByteArray> replies;
        QObject::connect(&channel, &TSendData::OnReply, &channel,
                         [&](quint8, const QByteArray &payload) { replies.append(payload); });
        const bool qox = std::string(family) == "qox01";
        channel.SetChannel(qox ? TDeviceType::QOX01 : TDeviceType::Vonta3, TCommType::Serial, true);
        ASSERT_TRUE(channel.IsOpen());
        // Connected after the recorder above, so Qt runs it second and replies already counts the
        // current one. It queues a request after replies 1 and 2 and stops at 3.
        QObject::connect(&channel, &TSendData::OnReply, &channel, [&] {
            if (replies.size() < 3) // the next request queued by the reply's handler
                channel.Enqueue(qox ? TFrameKind::Qox01Frame : TFrameKind::ServiceFrame,
                                qox ? QByteArray("\x80\x60\xFF", 3) : QByteArray("e"));
        });
        channel.Enqueue(qox ? TFrameKind::Qox01Frame : TFrameKind::ServiceFrame,
                        qox ? QByteArray("\x80\x60\xFF", 3) : QByteArray("se"));
        // Three requests draw six copies in all; a count of three on an idle channel means the
        // extra copies were not reported as replies.
        ASSERT_TRUE(WaitUntil([&] { return replies.size() == 3 && channel.IsIdle(); }, 10000));
        EXPECT_EQ(replies[0].at(0), qox ? '\x80' : 's');
        EXPECT_EQ(replies[2].at(0), qox ? '\x80' : 'e');
        channel.SetChannel(TDeviceType::Vonta3, TCommType::Serial, false);
        // On Unix this sends SIGTERM, so the zero exit code below shows that the program handles
        // the signal and ends in order.
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0);
    }
}

} // namespace
