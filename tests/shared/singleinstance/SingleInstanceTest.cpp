/*
 * Starts real guard_peer processes and checks how a second start passes its parameters to the
 * running first one through a hand-over file and an answer. Peer wraps one process, sends it
 * commands and reads its event lines with deadlines; the fixture's first() and second() start the
 * two roles. A test brings up the first instance, lets others start, then calls drain(), whose
 * PONG marks the point up to which events are complete. Signals freeze or kill a peer to reach the
 * timeout and take-over paths. HandOverFileFormat works without processes and checks the file in
 * the test's own process.
 */
#include "shared/singleinstance/SingleInstance.h"

#include "platform/messages/WindowMessages.h"
#include "platform/text/Cp1250.h"
#include "tests/shared/util/QtPrint.h"
#include "tests/support/TempProgramDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>

using kavor::test::TempProgramDir;

namespace {

// Longer than the 8000 ms answer timeout that peers get by default, so a peer that times out can
// still report its own outcome before the test gives up.
constexpr int kDeadlineMs = 15000;

// One guard_peer process, read line by line with deadlines.
class Peer {
public:
    // The order of the arguments is fixed: guard_peer takes name, file and timeout by position and
    // looks for --late only right behind them.
    Peer(const QString &name, const QString &file, const QStringList &params, int answerMs = 8000,
         bool late = false)
    {
        QStringList args{name, file, QString::number(answerMs)};
        if (late)
            args << "--late";
        // The separator is sent even without --late, so a parameter that itself reads "--late"
        // reaches the guard as data.
        args << "--" << params;
        process_.setProgram(GUARD_PEER);
        process_.setArguments(args);
        // Keeps error output out of the channel that line() reads, where only event lines are
        // expected.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        started_ = process_.waitForStarted(kDeadlineMs);
    }
    // Also covers a test that failed half-way or left its peer stopped: the process is killed and
    // waited for before the QProcess member is destroyed.
    ~Peer()
    {
        if (process_.state() != QProcess::NotRunning) {
            ::kill(pid_t(process_.processId()), SIGCONT);
            process_.kill();
            process_.waitForFinished(kDeadlineMs);
        }
    }

    bool started() const { return started_; }

    // The next line, or "<none>" when nothing comes by the deadline.
    QString line(int timeoutMs = kDeadlineMs)
    {
        // One deadline covers the whole loop, because output may arrive in pieces and a single
        // wait need not complete a line.
        QDeadlineTimer deadline(timeoutMs);
        while (!process_.canReadLine()) {
            if (process_.state() == QProcess::NotRunning || deadline.hasExpired())
                return process_.canReadLine() ? readOne() : QStringLiteral("<none>");
            // At least 1 ms is passed on, since a negative value would make QProcess wait without
            // limit.
            process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
        return readOne();
    }
    // Reads until a line starts with prefix; the rest of that line.
    QString expect(const QString &prefix, int timeoutMs = kDeadlineMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            const QString l = line(int(qMax<qint64>(1, deadline.remainingTime())));
            if (l == "<none>")
                return l;
            seen_ << l;
            if (l.startsWith(prefix))
                return l.mid(prefix.size());
        }
    }
    // The lines until "PONG", which proves everything before it was printed.
    QStringList drain()
    {
        // The peer queues its PONG behind the events already waiting in its loop. If the peer dies
        // instead, the lines printed until then are returned.
        send("ping");
        QStringList lines;
        for (QString l = line(); l != "PONG" && l != "<none>"; l = line())
            lines << l;
        return lines;
    }
    void send(const QByteArray &cmd) { process_.write(cmd + '\n'); }
    // Negative results lie outside guard_peer's own exit codes: -1 means still running at the
    // deadline, -2 ended by a signal or crash.
    int finish()
    {
        if (!process_.waitForFinished(kDeadlineMs))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
    }
    void signal(int sig) { ::kill(pid_t(process_.processId()), sig); }
    // Closing the channel is a second way to end the peer, which also quits at the end of its
    // input.
    void quit()
    {
        send("quit");
        process_.closeWriteChannel();
        finish();
    }
    const QStringList &seen() const { return seen_; }

private:
    // Call only when canReadLine() is true: chopped(1) removes the newline and needs a text that
    // is not empty.
    QString readOne() { return QString::fromUtf8(process_.readLine()).chopped(1); }
    QProcess process_;
    bool started_ = false;
    QStringList seen_;
};

// The texts a first instance shows, in order, each preceded by CLEAR.
QStringList texts(const QStringList &lines)
{
    QStringList out;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith("TEXT ")) {
            // CLEAR must be the line directly before; even an ACTIVATE between the two fails here.
            EXPECT_TRUE(i > 0 && lines[i - 1] == "CLEAR") << "text without clearing first";
            out << lines[i].mid(5);
        }
    return out;
}

const QString kZamborFile = "Temp\\$Zambor_OI_INI.TMP";
const QString kQvtFile = "$Zup_OI_QVT.TMP";

// The peers are locals of the test body, so they are destroyed before the fixture and its folder.
class SingleInstanceGuard : public ::testing::Test {
protected:
    TempProgramDir dir;
    QString zamborPath() const { return dir.programFile("Temp/$Zambor_OI_INI.TMP"); }
    // A first instance that is up and registered.
    std::unique_ptr<Peer> first(const QString &name = "Zambor", const QString &file = kZamborFile,
                                bool late = false)
    {
        // Returns only after the WINDOW line, so the outcome is settled and a start that follows
        // meets a running first instance.
        auto p = std::make_unique<Peer>(name, file, QStringList{}, 8000, late);
        EXPECT_TRUE(p->started());
        EXPECT_EQ(p->expect("OUTCOME "), "First");
        EXPECT_NE(p->expect("WINDOW "), "<none>");
        return p;
    }
    // A second start that ends by itself; its exit code.
    int second(const QStringList &params, const QString &name = "Zambor", const QString &file = kZamborFile)
    {
        // Blocks until the process has ended. Two calls in a row therefore hand over one after the
        // other, which the tests that compare the order of texts rely on.
        Peer p(name, file, params);
        EXPECT_EQ(p.expect("OUTCOME "), "HandedOver") << params.join(' ').toStdString();
        return p.finish();
    }
};

} // namespace

TEST_F(SingleInstanceGuard, SecondStartHandsOverItsParameters)
{
    auto one = first();
    EXPECT_EQ(second({}), 0);
    EXPECT_EQ(second({"A", "B"}), 0);
    EXPECT_EQ(second({"C:\\Projekty\\Stanice.PR3"}), 0);
    EXPECT_EQ(second({"/home/technik/projekty/čerpadlo 1.PR3"}), 0);
    const QStringList lines = one->drain();
    // Parameters are joined without a separator, so "A" and "B" arrive as "AB"; a start without
    // parameters arrives as the literal "NoParametrs".
    EXPECT_EQ(texts(lines), (QStringList{"NoParametrs", "AB", "C:\\Projekty\\Stanice.PR3",
                                         "/home/technik/projekty/čerpadlo 1.PR3"}));
    EXPECT_TRUE(lines.contains("ACTIVATE"));
    EXPECT_FALSE(QFile::exists(zamborPath()));
    one->quit();
}

TEST_F(SingleInstanceGuard, TheSameTextTwiceChangesTheControlTwice)
{
    auto one = first();
    EXPECT_EQ(second({"X"}), 0);
    EXPECT_EQ(second({"X"}), 0);
    const QStringList lines = one->drain();
    EXPECT_EQ(texts(lines), (QStringList{"X", "X"}));
    // Two clears show that the second hand-over was carried out in full and not dropped as an
    // unchanged text.
    EXPECT_EQ(lines.count("CLEAR"), 2);
    one->quit();
}

TEST_F(SingleInstanceGuard, FiveSecondStartsAtOnceEachArriveOnce)
{
    auto one = first();
    std::vector<std::unique_ptr<Peer>> seconds;
    // All five are started before any outcome is read, so they compete for the one hand-over file.
    // Their order is open, hence the sort below.
    for (int i = 1; i <= 5; ++i)
        seconds.push_back(std::make_unique<Peer>("Zambor", kZamborFile, QStringList{"P", QString::number(i)}));
    for (auto &s : seconds) {
        EXPECT_EQ(s->expect("OUTCOME "), "HandedOver");
        EXPECT_EQ(s->finish(), 0);
    }
    QStringList got = texts(one->drain());
    got.sort();
    EXPECT_EQ(got, (QStringList{"P1", "P2", "P3", "P4", "P5"}));
    EXPECT_FALSE(QFile::exists(zamborPath()));
    one->quit();
}

TEST_F(SingleInstanceGuard, TwoFirstStartsAtOnceGiveOneFirstInstance)
{
    Peer a("Zambor", kZamborFile, {"a"});
    Peer b("Zambor", kZamborFile, {"b"});
    const QString oa = a.expect("OUTCOME ");
    const QString ob = b.expect("OUTCOME ");
    // Either process may win. Comparing sets accepts both results but rejects two first instances
    // or two hand-overs.
    EXPECT_EQ(QSet<QString>({oa, ob}), QSet<QString>({"First", "HandedOver"}));
    Peer &winner = oa == "First" ? a : b;
    Peer &loser = oa == "First" ? b : a;
    EXPECT_EQ(loser.finish(), 0);
    EXPECT_EQ(texts(winner.drain()), QStringList{oa == "First" ? "b" : "a"});
    winner.quit();
}

TEST_F(SingleInstanceGuard, AKilledFirstInstanceLeavesTheWayFree)
{
    auto one = first();
    one->signal(SIGKILL);
    // Waiting for the end here makes sure that the killed process is gone before the next one
    // starts.
    EXPECT_EQ(one->finish(), -2);
    Peer next("Zambor", kZamborFile, {"Z"});
    EXPECT_EQ(next.expect("OUTCOME "), "First");
    next.quit();
}

TEST_F(SingleInstanceGuard, AStoppedFirstInstanceLetsTheSecondEndByItsDeadline)
{
    auto one = first();
    one->signal(SIGSTOP);
    Peer late("Zambor", kZamborFile, {"S"}, 1000);
    EXPECT_EQ(late.expect("BOX "), "Program Zambor je již spuštěn, ale neodpovídá. Parametry mu nebyly předány.");
    EXPECT_EQ(late.expect("OUTCOME "), "NotHandedOver");
    EXPECT_EQ(late.finish(), 3);
    EXPECT_FALSE(QFile::exists(zamborPath()));
    // Woken up, the first instance finds the file taken back and shows nothing.
    one->signal(SIGCONT);
    EXPECT_EQ(texts(one->drain()), QStringList{});
    one->quit();
}

TEST_F(SingleInstanceGuard, TakesOverWhenTheFirstInstanceDiesWhileItWaits)
{
    auto one = first();
    one->signal(SIGSTOP);
    // WAITING must be seen before the kill; otherwise the first instance could be dead before the
    // second looks for it, and the outcome would be First as in the test above.
    Peer next("Zambor", kZamborFile, {"T"}, 1500);
    EXPECT_EQ(next.expect("WAITING"), "");
    one->signal(SIGKILL);
    EXPECT_EQ(next.expect("OUTCOME "), "TookOver");
    EXPECT_FALSE(QFile::exists(zamborPath()));
    next.quit();
}

TEST_F(SingleInstanceGuard, AHandOverBeforeTheReceiverIsRegisteredIsKept)
{
    // With --late the second starts must still end as HandedOver, so the answer may not depend on
    // a receiver. Registering then delivers both texts in their order of arrival.
    auto one = first("Zambor", kZamborFile, true);
    EXPECT_EQ(second({"early"}), 0);
    EXPECT_EQ(second({"later"}), 0);
    EXPECT_EQ(texts(one->drain()), QStringList{});
    one->send("register");
    EXPECT_EQ(texts(one->drain()), (QStringList{"early", "later"}));
    one->quit();
}

TEST_F(SingleInstanceGuard, ZamborAndQvtSideBySide)
{
    EXPECT_NE(platform::RegisterWindowMessage("Zambor"), platform::RegisterWindowMessage("QVT"));
    auto zambor = first("Zambor", kZamborFile);
    auto qvt = first("QVT", kQvtFile);
    Peer z("Zambor", kZamborFile, {"z.PR3"});
    Peer q("QVT", kQvtFile, {"-minimize"});
    EXPECT_EQ(z.expect("OUTCOME "), "HandedOver");
    EXPECT_EQ(q.expect("OUTCOME "), "HandedOver");
    EXPECT_EQ(z.finish(), 0);
    EXPECT_EQ(q.finish(), 0);
    EXPECT_EQ(texts(zambor->drain()), QStringList{"z.PR3"});
    EXPECT_EQ(texts(qvt->drain()), QStringList{"-minimize"});
    EXPECT_FALSE(QFile::exists(dir.programFile("$Zup_OI_QVT.TMP")));
    zambor->quit();
    qvt->quit();
}

TEST_F(SingleInstanceGuard, StrayAnswersAndRequestsAreIgnored)
{
    auto one = first();
    const auto msg = platform::RegisterWindowMessage("Zambor");
    // An answer to a first instance, and a request without a hand-over file.
    for (platform::WindowHandle h : platform::windowHandles()) {
        // The value 2 is the answer, 1 the request. The hand-over after the loop shows that
        // neither left the guard in a state that blocks real requests.
        platform::PostMessage(h, msg, 2, 0);
        platform::PostMessage(h, msg, 1, 0);
    }
    EXPECT_EQ(texts(one->drain()), QStringList{});
    EXPECT_EQ(second({"still"}), 0);
    EXPECT_EQ(texts(one->drain()), QStringList{"still"});
    one->quit();
}

// ---- The hand-over file ---------------------------------------------------------------

TEST_F(SingleInstanceGuard, HandOverFileFormat)
{
    TSingleInstance guard(MultInst_Zambor());
    EXPECT_EQ(guard.handOverPath(), zamborPath());
    ASSERT_TRUE(guard.writeHandOver({"Stanice č.1", "/data/文件.PR3"}));
    QFile f(zamborPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("[OICount]\r\nValue=2\r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(QByteArray("[OI]\r\nPARAM1=Stanice \xe8.1\r\n"))) << bytes.toStdString();
    // Neither Chinese character exists in code page 1250, so each becomes one "?". The text read
    // back below is still complete, so it cannot come from the PARAM keys alone.
    EXPECT_TRUE(bytes.contains("PARAM2=/data/??.PR3\r\n")) << bytes.toStdString();
    // The mask leaves out Qt's bits for the current user, so the check covers owner, group and
    // others: only the owner may read and write.
    EXPECT_EQ(QFileInfo(zamborPath()).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(TSingleInstance::readHandOverText(zamborPath()), "Stanice č.1/data/文件.PR3");

    // Missing keys read as empty; a missing file reads as nothing.
    dir.writeFile("Temp/$Zambor_OI_INI.TMP", "[OICount]\r\nValue=3\r\n[OI]\r\nPARAM1=a\r\nPARAM3=c\r\n");
    EXPECT_EQ(TSingleInstance::readHandOverText(zamborPath()), "ac");
    EXPECT_EQ(TSingleInstance::readHandOverText(dir.programFile("none.TMP")), "");
    EXPECT_EQ(TSingleInstance(MultInst_QVT()).handOverPath(), dir.programFile("$Zup_OI_QVT.TMP"));
}
