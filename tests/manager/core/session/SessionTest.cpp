// Zambor's session without a screen: the real core it owns against the
// simulated devices over a pseudo-terminal, the debugger in a process of its
// own, and the project group it opens.
#include "manager/core/session/ZamborSession.h"
#include "platform/ini/IniFile.h"
#include "shared/dialogs/Msgdlg.h"
#include "tests/platform/runtime/PeerProcess.h"
#include "tests/sim/PtyPort.h"
#include "tests/sim/Qox01Device.h"
#include "tests/sim/Vonta3Device.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempProgramDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

using kavor::test::PeerProcess;
using zambor::ZamborSession;

using kavor::test::Eventually;

// The fixture owns a whole session and records its two outward signs: the text of each dialog and
// the result of each finished device change. Connect then puts a simulated device behind the
// session's serial port, and the tests wait for the results to arrive.
class SessionTest : public ::testing::Test {
protected:
    SessionTest()
    {
        // Installed before the session is built, so that a box raised during its construction is
        // recorded and answered with OK instead of waiting for a user.
        previous_ = SetCzDialogResponder([this](const CzDialogRequest &r) {
            boxes << r.text;
            return CzDialogAnswer{CzMrOk, {}};
        });
        session = std::make_unique<ZamborSession>(TProgramFolders::Below(dir.programDir()));
        session->Folders().CreateTemp();
        session->Log().SetTraceFile({});
        // Each finished identification adds one entry, so the length of the list tells how many
        // there were and each value whether it succeeded.
        QObject::connect(&session->Devices(), &TDevices::DeviceChangeFinished, &session->Devices(),
                         [this](bool identified) { finished << identified; });
    }
    ~SessionTest() override
    {
        // The session goes first, while the lists its callbacks write to still exist; left to
        // member destruction it would outlive them. The responder is put back afterwards because
        // it holds this object and is set for the whole process.
        session.reset();
        SetCzDialogResponder(previous_);
    }

    // The channel on a pseudo-terminal to the device, as the settings open it.
    void Connect(sim::Device &device, TDeviceType family)
    {
        pty = std::make_unique<sim::PtyPort>(&device);
        ASSERT_TRUE(pty->IsValid()) << pty->ErrorText().toStdString();
        session->StartDevices();
        // The port name and the reply timeout are set before SetChannel, which leaves the channel
        // open. The short timeout of 300 ms keeps the tests with a silent device brief.
        session->SerialPort().SetPortName(pty->SlavePath());
        session->Channel().SetReplyTimeout(300);
        session->Channel().SetChannel(family, TCommType::Serial, true);
        ASSERT_TRUE(session->Channel().IsOpen());
        // Started last, when the channel is known to be open.
        session->Devices().COM_PeriodQuery.Start();
    }
    QStringList Messages() const
    {
        QStringList out;
        // The first 15 characters of each line are cut off, so that messages can be compared
        // without them.
        for (const QString &l : session->Log().MessagePane()->Lines())
            out << l.mid(15);
        return out;
    }
    bool Logged(const QString &part) const
    {
        for (const QString &l : Messages())
            if (l.contains(part))
                return true;
        return false;
    }
    // Gives null while the tree is empty, so the tests check it before using the node.
    QStandardItem *DeviceNode() const { return session->ProjectTree().item(0); }

    kavor::test::TempProgramDir dir;
    std::unique_ptr<ZamborSession> session;
    std::unique_ptr<sim::PtyPort> pty;
    QList<bool> finished;
    QStringList boxes;

private:
    CzDialogResponder previous_;
};

// The device is found and identified through everything the session owns
// (channel, models, decoders, the Vonta3 transfers): its information block
// and its configuration are read. An empty configuration area is a
// configuration like any other, not a failed identification.
TEST_F(SessionTest, Vonta3FoundIdentifiedLostAndFoundAgain)
{
    sim::Vonta3Device vonta;
    vonta.areas.remove(10);
    Connect(vonta, TDeviceType::Vonta3);
    ASSERT_TRUE(Eventually([&] { return !finished.isEmpty(); })) << Messages().join('\n').toStdString();
    // value(0) gives false for an empty list, so the check fails cleanly where an index would be
    // out of range.
    EXPECT_TRUE(finished.value(0)) << Messages().join('\n').toStdString();
    EXPECT_TRUE(session->Devices().IsDevicePresent());
    EXPECT_TRUE(Logged("Čtení KONFIGURACE  bylo úspěšně dokončeno")) << Messages().join('\n').toStdString();
    ASSERT_NE(DeviceNode(), nullptr);
    EXPECT_EQ(DeviceNode()->text(), "Připojené zařízení");
    EXPECT_EQ(DeviceNode()->rowCount(), 1) << "the temporary project hangs under the device node";

    vonta.faults().lost = true;
    // The loss is noticed only after queries have gone unanswered, hence the wait of up to 30
    // seconds.
    ASSERT_TRUE(Eventually([&] { return !session->Devices().IsDevicePresent(); }, 30000));
    EXPECT_TRUE(Logged("bylo ztraceno spojení se zařízením"));
    // The temporary project belongs to the connection and has to leave the tree with it.
    EXPECT_EQ(DeviceNode()->rowCount(), 0);

    vonta.faults().lost = false;
    // The loss itself must not add an entry: the second one has to be the successful
    // identification after the device answers again.
    ASSERT_TRUE(Eventually([&] { return finished.size() == 2; }, 30000)) << Messages().join('\n').toStdString();
    EXPECT_TRUE(finished.value(1));
    EXPECT_EQ(DeviceNode()->rowCount(), 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(SessionTest, Qox01FoundAndIdentified)
{
    sim::Qox01Device qox;
    Connect(qox, TDeviceType::QOX01);
    ASSERT_TRUE(Eventually([&] { return !finished.isEmpty(); })) << Messages().join('\n').toStdString();
    EXPECT_TRUE(finished.value(0)) << Messages().join('\n').toStdString();
    EXPECT_TRUE(session->Devices().Qox01().IsPresent());
    ASSERT_NE(DeviceNode(), nullptr);
    EXPECT_EQ(DeviceNode()->rowCount(), 1);
}

// The session's close tells the debugger to go and closes the channel; a
// debugger that does not answer (stopped) keeps the end within seconds.
TEST_F(SessionTest, CloseTellsTheDebuggerAndClosesTheChannelWithinItsDeadline)
{
    sim::Vonta3Device vonta;
    Connect(vonta, TDeviceType::Vonta3);
    ASSERT_TRUE(session->CreateSharedMemory());
    PeerProcess norvik;
    ASSERT_TRUE(norvik.start(DEBUGGER_PEER, {"norvik"}));
    // The peer's output is read in order, and the handle it found must be that of this session's
    // debugger link.
    norvik.expect("window=");
    EXPECT_EQ(norvik.expect("manager=").toULong(), session->Debugger().WindowHandle());
    norvik.send("register");
    EXPECT_EQ(norvik.expect("sent="), "Sent");
    // The registration is delivered to this process separately from the peer's "Sent", so it has
    // to be waited for.
    ASSERT_TRUE(Eventually([&] { return session->Debugger().IsDebuggerRegistered(); }));
    // Stopped only after registering: the session then counts on a debugger that cannot reply, and
    // Close has to run into its time limit.
    ASSERT_EQ(::kill(pid_t(norvik.pid()), SIGSTOP), 0);

    QElapsedTimer clock;
    clock.start();
    session->Close();
    // The 2000 ms on top leave room for the rest of the closing, such as the channel.
    EXPECT_LT(clock.elapsed(), TDebuggerLink::CloseTimeoutMs + 2000);
    EXPECT_FALSE(session->Channel().IsOpen());
    EXPECT_EQ(session->Devices().COM_PeriodQuery.Tag, 1);
    EXPECT_FALSE(session->Devices().COM_PeriodQuery.Enabled());
    // The peer has to run again before it can report. That it then receives the message shows that
    // Close sent it although nobody was answering.
    ASSERT_EQ(::kill(pid_t(norvik.pid()), SIGCONT), 0);
    EXPECT_EQ(norvik.expect("recv="), "4:");
}

// Opening a single project never makes files that were not there, and a
// project that cannot be read does not cost the open group.
TEST_F(SessionTest, OpeningProjectsKeepsWhatCannotBeOpened)
{
    ASSERT_TRUE(session->OpenLastProjectGroup());
    ASSERT_NE(session->ProjectGroup(), nullptr);
    EXPECT_EQ(session->ProjectGroup()->FileName(), session->TempGroupFile());

    const QString good = dir.root() + "/a/Stanice.PR3";
    QDir().mkpath(dir.root() + "/a");
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[General]\r\nProjectName=Stanice\r\nDeviceType=0\r\n");
    }
    TProject *project = session->OpenProject(good);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(session->ProjectGroup()->ProjectCount(), 1);
    EXPECT_EQ(session->ProjectGroup()->Name(), "Nová skupina projektů");
    // Opening a single project leaves the temporary group as the one remembered in the settings.
    EXPECT_EQ(TIniFile(dir.programFile("Zambor.INI")).ReadString("General", "LastProjectGroupFile"),
              session->TempGroupFile());

    struct Case {
        const char *name;
        QString file;
        QByteArray content; // empty: the file is not there
        const char *logged;
    };
    // The order matters: the missing file comes first, while folder b is still empty, so that its
    // listing can show that no project was made.
    const QList<Case> cases = {
        {"missing", dir.root() + "/b/Chybi.PR3", {}, "nebyl nalezen!"},
        {"device type out of range", dir.root() + "/b/Spatny.PR3", "[General]\r\nDeviceType=7\r\n", "nelze otevřít"},
    };
    QDir().mkpath(dir.root() + "/b");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.content.isEmpty()) {
            QFile f(c.file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        // Each failure must raise exactly one box, so those of the previous case are removed.
        boxes.clear();
        EXPECT_EQ(session->OpenProject(c.file), nullptr);
        EXPECT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.value(0).contains(QString::fromUtf8(c.logged))) << boxes.value(0).toStdString();
        ASSERT_NE(session->ProjectGroup(), nullptr);
        EXPECT_EQ(session->ProjectGroup()->ProjectCount(), 1) << "the open group is kept";
        // The count alone would not show a replaced project, so the file name is compared too.
        EXPECT_EQ(session->ProjectGroup()->GetProject(0)->FileName(), good);
        if (c.content.isEmpty()) {
            EXPECT_EQ(QDir(dir.root() + "/b").entryList(QDir::Files), QStringList{}) << "no project was made";
        }
    }
    // The same bytes the second case wrote. Any rewriting by the failed opening, even of the line
    // ends, would show.
    const QByteArray damaged = "[General]\r\nDeviceType=7\r\n";
    QFile f(dir.root() + "/b/Spatny.PR3");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged) << "an unreadable project stays as it was";
}

} // namespace
