// The timer semantics the link's handlers rely on.
#include "manager/core/link/Timer.h"
#include "tests/manager/core/link/LinkFixture.h"

#include <QEventLoop>
#include <QSignalSpy>

namespace {

using kavor::test::WaitUntil;

void runLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(Timer, IntervalZeroOrBelowNeverFires)
{
    for (int interval : {0, -1}) {
        TTimer t(interval);
        QSignalSpy spy(&t, &TTimer::Timeout);
        t.Start();
        EXPECT_TRUE(t.Enabled());
        EXPECT_FALSE(t.IsActive());
        runLoopFor(30);
        EXPECT_EQ(spy.count(), 0);
        // A real interval later makes it run.
        t.SetInterval(5);
        EXPECT_TRUE(WaitUntil([&] { return spy.count() >= 2; })); // repeating
    }
}

TEST(Timer, SwitchingOnARunningTimerDoesNotRestartIt)
{
    TTimer t(10000);
    t.Start();
    runLoopFor(50);
    const int before = t.RemainingMs();
    t.SetEnabled(true);
    EXPECT_LE(t.RemainingMs(), before);
    // Restart runs the full interval again; so does a new interval.
    t.Restart();
    EXPECT_GT(t.RemainingMs(), before);
    runLoopFor(50);
    const int later = t.RemainingMs();
    t.SetInterval(20000);
    EXPECT_GT(t.RemainingMs(), later + 9000);
    t.Stop();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(t.RemainingMs(), -1);
    // A new interval on a stopped timer does not start it.
    t.SetInterval(5);
    EXPECT_FALSE(t.IsActive());
}

} // namespace
