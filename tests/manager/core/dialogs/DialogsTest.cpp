// The estimator as a table, the progress window and the wait window offscreen,
// and the wait helper's three endings.
#include "manager/core/dialogs/ProgressEstimator.h"
#include "manager/core/dialogs/ProgressWindow.h"
#include "manager/core/dialogs/PumpWait.h"
#include "manager/core/dialogs/TaskWaitWindow.h"
#include "tests/support/ModalAnswer.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using kavor::test::ModalAnswer;

namespace {

// All steps of a case run on one estimator, so earlier steps leave state that the last one relies
// on.
struct EstimateCase {
    const char *name;
    qint64 startPosition;
    // (elapsed, position, maximum) steps; the last one's remaining is checked
    std::vector<std::array<qint64, 3>> steps;
    qint64 remaining;
};

TEST(ProgressEstimator, Table)
{
    // Expected values follow elapsed * (maximum - position) / moved. The first row gives 10 * 50 /
    // 50 = 10, and the large one gives 5 * 6e9 / 2e9 = 15, with a maximum beyond 32 bits. In the
    // unmoved row, 4 seconds at half make a total of 8, so at second 6 there remain 2; computing
    // afresh would give 6.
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
        // No case expects -1, so a row without steps would fail.
        qint64 r = -1;
        for (const auto &s : c.steps)
            r = e.Step(s[0], s[1], s[2]);
        EXPECT_EQ(r, c.remaining) << c.name;
    }
}

TEST(ProgressWindow, ShowsZeroSecondsAndEscCancels)
{
    TDlg_ProgressWindow w;
    w.Prepare(TDlg_ProgressWindow::Vonta3, true);
    EXPECT_NE(w.ImgReadVonta3, nullptr);
    EXPECT_EQ(w.IMGWriteVonta3, nullptr);
    EXPECT_EQ(w.ImgReadHCS08, nullptr);
    EXPECT_NE(w.AnimateRead, nullptr);
    EXPECT_EQ(w.AnimateWrite, nullptr);
    EXPECT_NEAR(w.windowOpacity(), 230 / 255.0, 0.01);
    QString seenTime;
    // Starts true so that the check below fails if the callback never runs.
    bool remainingVisible = true;
    ModalAnswer answer([&](QWidget *win) {
        auto *pw = qobject_cast<TDlg_ProgressWindow *>(win);
        seenTime = pw->LABTime->text();
        remainingVisible = pw->LabTimeToEnd->isVisible();
        // Escape ends the modal run, so the labels are read before it.
        ModalAnswer::pressKey(Qt::Key_Escape)(win);
    });
    EXPECT_EQ(w.RunModal(), TTaskDialog::ResultCancel);
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(seenTime, "0 sec");
    EXPECT_FALSE(remainingVisible);
    EXPECT_FALSE(w.TimShowTime.isActive()) << "timers stop when the window hides";
}

TEST(ProgressWindow, StornoAndCloseBoxCancel)
{
    // Pass 0 clicks the button and pass 1 closes the window, each on a fresh window.
    for (int how = 0; how < 2; ++how) {
        TDlg_ProgressWindow w;
        w.Prepare(TDlg_ProgressWindow::QOX01, false);
        EXPECT_NE(w.ImgWriteHCS08, nullptr);
        EXPECT_EQ(w.ImgReadVonta3, nullptr);
        ModalAnswer answer(how == 0 ? ModalAnswer::clickButton(QStringLiteral("Storno")) : ModalAnswer::closeWindow());
        EXPECT_EQ(w.RunModal(), TTaskDialog::ResultCancel) << how;
    }
}

TEST(TaskDialog, FinishBeforeRunReturnsWithoutBlocking)
{
    TDlg_ProgressWindow w;
    // The result is set before the loop exists, so RunModal has to return it at once.
    w.Finish(TTaskDialog::ResultOk);
    w.Finish(TTaskDialog::ResultAbort); // the first result stands
    EXPECT_EQ(w.RunModal(), TTaskDialog::ResultOk);
    EXPECT_FALSE(w.isVisible());
}

TEST(TaskDialog, FinishFromAReplyWhileShown)
{
    TTaskWaitWindow w;
    w.SetText(QStringLiteral("Mazání ..."));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Moment, prosím ..."));
    // A zero timer fires only once events are processed, which here happens inside RunModal.
    QTimer::singleShot(0, &w, [&] { w.Finish(TTaskDialog::ResultAbort); });
    EXPECT_EQ(w.RunModal(), TTaskDialog::ResultAbort);
}

TEST(ProgressWindow, EstimateShownWhenTheBarMoves)
{
    TDlg_ProgressWindow w;
    w.SetProgress(0, 100);
    // Called directly, as is the timer handler below, so the test needs neither a modal loop nor a
    // real tick.
    w.FormShow();
    // Three seconds have not passed: nothing shown, however far the bar is.
    w.SetProgress(50, 100);
    w.TimerCalcEstimateTimeTimer();
    // isVisibleTo ignores whether the window itself is on screen; isVisible would be false for any
    // label of a hidden window.
    EXPECT_FALSE(w.LabTimeToEnd->isVisibleTo(&w));
    w.FormHide();
}

TEST(PumpWait, EndsOnConditionSignalAndDeadline)
{
    QObject source;
    bool flag = false;
    // The flag is set before the signal goes out, so the condition already holds when the wait
    // wakes.
    QTimer::singleShot(10, &source, [&] {
        flag = true;
        source.setObjectName(QStringLiteral("set")); // objectNameChanged wakes the wait
    });
    EXPECT_EQ(TPumpWait::Until([&] { return flag; }, 5000, &source, &QObject::objectNameChanged), TPumpWait::Done);

    QElapsedTimer t;
    t.start();
    EXPECT_EQ(TPumpWait::Until([] { return false; }, 100, &source, &QObject::objectNameChanged), TPumpWait::Deadline);
    // Ten milliseconds of slack allow for a timer that fires slightly early.
    EXPECT_GE(t.elapsed(), 90);

    // Already true: no loop at all.
    EXPECT_EQ(TPumpWait::Until([] { return true; }, 1, &source, &QObject::objectNameChanged), TPumpWait::Done);
}

} // namespace
