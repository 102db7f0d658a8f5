// The remaining-time estimate as a table, and the wait helper's three endings.
#include "manager/core/tasks/ProgressEstimator.h"
#include "manager/core/tasks/PumpWait.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct EstimateCase {
    const char *name;
    qint64 startPosition;
    // (elapsed, position, maximum) steps; the last one's remaining is checked
    std::vector<std::array<qint64, 3>> steps;
    qint64 remaining;
};

TEST(ProgressEstimator, Table)
{
    const EstimateCase cases[] = {
        {"ten seconds at half", 0, {{10, 50, 100}}, 10},
        {"under three seconds none", 0, {{2, 90, 100}}, 0},
        {"unmoved bar keeps the estimate", 0, {{4, 50, 100}, {6, 50, 100}}, 2},
        {"zero position none", 5, {{10, 0, 100}}, 0},
        {"zero maximum none", 0, {{10, 5, 0}}, 0},
        {"done", 0, {{10, 100, 100}}, 0},
        {"large byte counts", 0, {{5, 2'000'000'000, 8'000'000'000}}, 15},
        {"bar at start never moved", 30, {{10, 30, 100}}, 0},
    };
    for (const auto &c : cases) {
        ProgressEstimator e;
        e.Start(c.startPosition);
        qint64 r = -1;
        for (const auto &s : c.steps)
            r = e.Step(s[0], s[1], s[2]);
        EXPECT_EQ(r, c.remaining) << c.name;
    }
}

TEST(PumpWait, EndsOnConditionSignalAndDeadline)
{
    QObject source;
    bool flag = false;
    QTimer::singleShot(10, &source, [&] {
        flag = true;
        source.setObjectName(QStringLiteral("set")); // objectNameChanged wakes the wait
    });
    EXPECT_EQ(TPumpWait::Until([&] { return flag; }, 5000, &source, &QObject::objectNameChanged), TPumpWait::Done);

    QElapsedTimer t;
    t.start();
    EXPECT_EQ(TPumpWait::Until([] { return false; }, 100, &source, &QObject::objectNameChanged), TPumpWait::Deadline);
    EXPECT_GE(t.elapsed(), 90);

    // Already true: no loop at all.
    EXPECT_EQ(TPumpWait::Until([] { return true; }, 1, &source, &QObject::objectNameChanged), TPumpWait::Done);
}

} // namespace
