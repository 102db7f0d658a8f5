// The remaining-time estimate as a table, the wait helper's three endings,
// and the task windows without a screen: the modal run of the windowless
// windows and the factory seam through which the program installs its own.
#include "manager/core/tasks/HeadlessTaskWindows.h"
#include "manager/core/tasks/ProgressEstimator.h"
#include "manager/core/tasks/PumpWait.h"
#include "manager/core/tasks/TaskWindows.h"

#include <QElapsedTimer>
#include <QObject>
#include <QList>
#include <QTimer>
#include <array>
#include <memory>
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

TEST(TaskWindows, RunEndsWithTheFirstFinishEvenBeforeItStarts)
{
    struct Case {
        const char *name;
        QList<int> before; // finished before the run
        QList<int> during; // finished from the event loop while it runs
        int result;
    } cases[] = {
        {"during", {}, {ITaskWindow::ResultOk}, ITaskWindow::ResultOk},
        {"before: no loop at all", {ITaskWindow::ResultAbort}, {}, ITaskWindow::ResultAbort},
        {"first of two during", {}, {ITaskWindow::ResultCancel, ITaskWindow::ResultOk}, ITaskWindow::ResultCancel},
        {"before wins over during", {ITaskWindow::ResultOk}, {ITaskWindow::ResultAbort}, ITaskWindow::ResultOk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ITaskWaitWindow> w = CreateTaskWaitWindow(nullptr);
        ASSERT_TRUE(dynamic_cast<THeadlessWaitWindow *>(w.get())) << "no factory installed: windowless";
        w->SetText(QStringLiteral("Mazání ..."));
        for (int r : c.before)
            w->Finish(r);
        bool ranInside = false;
        QTimer::singleShot(0, w->Context(), [&] {
            ranInside = true;
            for (int r : c.during)
                w->Finish(r);
        });
        // A run that nothing finished would end at this guard with none.
        QTimer::singleShot(5000, w->Context(), [&] { w->Finish(ITaskWindow::ResultNone); });
        EXPECT_EQ(w->RunModal(), c.result);
        EXPECT_EQ(ranInside, c.before.isEmpty()) << "a finished window runs no loop";
        EXPECT_TRUE(w->IsFinished());
        EXPECT_EQ(w->Result(), c.result);
        EXPECT_EQ(w->Text(), QStringLiteral("Mazání ..."));
    }
}

TEST(TaskWindows, TheInstalledFactoryGetsTheHostsParentUntilItsScopeEnds)
{
    QList<QObject *> parents;
    int made = 0;
    TTaskWindowHost host;
    {
        TTaskWindowFactory recording;
        recording.waitWindow = [&](QObject *parent) -> std::unique_ptr<ITaskWaitWindow> {
            parents.append(parent);
            ++made;
            return std::make_unique<THeadlessWaitWindow>();
        };
        // A product the factory does not make is a windowless one.
        recording.progressWindow = [&](QObject *parent) -> std::unique_ptr<IProgressWindow> {
            parents.append(parent);
            return nullptr;
        };
        TTaskWindowFactoryScope scope(recording);
        auto parent = std::make_unique<QObject>();
        host.SetParent(parent.get());
        EXPECT_TRUE(host.CreateWaitWindow());
        std::unique_ptr<IProgressWindow> progress = host.CreateProgressWindow();
        EXPECT_TRUE(dynamic_cast<THeadlessProgressWindow *>(progress.get()));
        parent.reset(); // the parent goes: the host hands none
        EXPECT_TRUE(host.CreateWaitWindow());
        EXPECT_EQ(parents.size(), 3);
        EXPECT_NE(parents.value(0), nullptr);
        EXPECT_EQ(parents.value(1), parents.value(0));
        EXPECT_EQ(parents.value(2), nullptr);
    }
    EXPECT_TRUE(dynamic_cast<THeadlessWaitWindow *>(host.CreateWaitWindow().get()));
    EXPECT_EQ(made, 2) << "the previous (empty) factory is back";
}

} // namespace
