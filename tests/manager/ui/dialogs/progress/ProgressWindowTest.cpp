// The progress window and the wait window offscreen, the modal frame of the
// task windows, and the factory that hands them to the device tasks.
#include "manager/ui/dialogs/progress/ProgressWindow.h"
#include "manager/ui/dialogs/progress/TaskWaitWindow.h"
#include "manager/ui/dialogs/progress/TaskWindowFactory.h"
#include "tests/support/ModalAnswer.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using kavor::test::ModalAnswer;

namespace {

// The second argument of Prepare picks the direction: with true the window holds the read picture
// and the read animation and leaves the write ones null. The window's state has to be read while
// it is up, because RunModal returns only after the window has gone, so the callback copies the
// label's text and visibility into locals that are compared afterwards.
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
    // Starts as true so that the later check fails if the callback never ran.
    bool remainingVisible = true;
    ModalAnswer answer([&](QWidget *win) {
        auto *pw = qobject_cast<TDlg_ProgressWindow *>(win);
        seenTime = pw->LABTime->text();
        remainingVisible = pw->LabTimeToEnd->isVisible();
        // Escape ends the modal run, so the labels are read before the key is sent.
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
    // Pass 0 clicks Storno and pass 1 closes the window by its frame; both have to end as a
    // cancel. Each pass builds its own window, since a window keeps the first result it was given.
    // With QOX01 and false the write picture is the HCS08 one, and the Vonta3 picture stays null.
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
    // No ModalAnswer is set up here, so a RunModal that waited despite the earlier result would
    // hang the test. The result given before the run is kept, and RunModal hands it back without
    // showing the window.
    TDlg_ProgressWindow w;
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
    // A zero timer fires once an event loop runs, which here is the one inside RunModal, so Finish
    // arrives while the window is up. With the window as context the call is dropped if the window
    // is gone first.
    QTimer::singleShot(0, &w, [&] { w.Finish(TTaskDialog::ResultAbort); });
    EXPECT_EQ(w.RunModal(), TTaskDialog::ResultAbort);
}

TEST(ProgressWindow, EstimateShownWhenTheBarMoves)
{
    TDlg_ProgressWindow w;
    w.SetProgress(0, 100);
    // The show and hide handlers and the timer's handler are called by hand, so nothing waits for
    // real time and the window itself stays unshown.
    w.FormShow();
    // Three seconds have not passed: nothing shown, however far the bar is.
    w.SetProgress(50, 100);
    w.TimerCalcEstimateTimeTimer();
    // isVisibleTo asks whether the label would show if the window did. isVisible would be false
    // here in any case, because the window is not on screen.
    EXPECT_FALSE(w.LabTimeToEnd->isVisibleTo(&w));
    w.FormHide();
}

TEST(ProgressWindow, LabelsShowWhatTheTaskReports)
{
    TDlg_ProgressWindow w;
    w.Prepare(TDlg_ProgressWindow::Vonta3, false);
    // The setters go through the interface, as a task calls them, while the results are read from
    // the widgets of the concrete window.
    IProgressWindow &task = w;
    task.SetCaption(QStringLiteral("Probíhá zápis PLC ..."));
    task.SetDirection(QStringLiteral("Ze souboru:"));
    task.SetFileName(QStringLiteral("/tmp/a.s19"));
    task.SetProgress(3, 10);
    task.SetPercent(30);
    // The unit brings its own leading space: 3, 10 and " řádků" become "3 z 10 řádků".
    task.SetCount(3, 10, QStringLiteral(" řádků"));
    // UnknownPercent is a marker and not a number to print; it comes out as "? %", while 75
    // further down gives "75 %".
    task.SetAreaUse(IProgressWindow::UnknownPercent);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Probíhá zápis PLC ..."));
    EXPECT_EQ(w.LabDirection->text(), QStringLiteral("Ze souboru:"));
    EXPECT_EQ(w.LabFileName->text(), QStringLiteral("/tmp/a.s19"));
    EXPECT_EQ(w.ProgressBar1->value(), 3);
    EXPECT_EQ(w.ProgressBar1->maximum(), 10);
    EXPECT_EQ(w.LABPercent->text(), QStringLiteral("30 %"));
    EXPECT_EQ(w.LABRows->text(), QStringLiteral("3 z 10 řádků"));
    EXPECT_EQ(w.LABVyuziti->text(), QStringLiteral("? %"));
    task.SetCount(2048, 4096, QStringLiteral(" bytů"));
    task.SetAreaUse(75);
    EXPECT_EQ(w.LABRows->text(), QStringLiteral("2048 z 4096 bytů"));
    EXPECT_EQ(w.LABVyuziti->text(), QStringLiteral("75 %"));

    task.SetAreaUseCaption(QStringLiteral("Probíhá výpočet CRC ..."));
    task.SetCountVisible(false);
    task.SetAreaUseVisible(false);
    EXPECT_EQ(w.Lab_PopisVyuzitiOblasti->text(), QStringLiteral("Probíhá výpočet CRC ..."));
    // isHidden tells whether the label itself was hidden. The window was not shown, so isVisible
    // would be false for its labels whatever the setters did.
    EXPECT_TRUE(w.LABRows->isHidden());
    EXPECT_TRUE(w.LABVyuziti->isHidden());
    task.SetAreaUseCaptionVisible(false);
    EXPECT_TRUE(w.Lab_PopisVyuzitiOblasti->isHidden());

    // Only the animation of the direction is kept, and it runs on request.
    ASSERT_NE(w.AnimateWrite, nullptr);
    task.SetAnimated(true);
    EXPECT_TRUE(w.AnimateWrite->IsActive());
    task.SetAnimated(false);
    EXPECT_FALSE(w.AnimateWrite->IsActive());
    EXPECT_EQ(task.ElapsedText(), QStringLiteral("0 sec"));
}

TEST(TaskWaitWindow, ShownWithoutAModalRunWhileTheTaskWaitsElsewhere)
{
    TTaskWaitWindow w;
    ITaskWaitWindow &task = w;
    task.SetText(QStringLiteral("Spouští se jádro ..."));
    task.Show();
    EXPECT_TRUE(task.IsVisible());
    // Show returns at once and blocks no other window, unlike RunModal; the caller does its own
    // waiting and takes the window down with Hide.
    EXPECT_FALSE(w.isModal());
    EXPECT_EQ(w.TxtType->text(), QStringLiteral("Spouští se jádro ..."));
    task.Hide();
    EXPECT_FALSE(task.IsVisible());
    // Hiding sets no result, so a window that was shown and hidden still counts as unfinished.
    EXPECT_FALSE(task.IsFinished());
}

TEST(TaskWindowFactory, GivesTheRealWindowsAWidgetParent)
{
    const TTaskWindowFactory f = UiTaskWindowFactory();
    // The parent is declared before the smart pointers and so is destroyed after them. Each window
    // then leaves its parent before the parent goes; in the other order the parent would delete
    // the window and the pointer would delete it again.
    QWidget main;
    // The factory takes a QObject as owner, but a widget's parent has to be a widget, so for this
    // one the window comes out without a parent.
    QObject plain;
    const std::unique_ptr<ITaskWaitWindow> wait = f.waitWindow(&main);
    const std::unique_ptr<IProgressWindow> progress = f.progressWindow(&plain);
    auto *waitWindow = dynamic_cast<TTaskWaitWindow *>(wait.get());
    auto *progressWindow = dynamic_cast<TDlg_ProgressWindow *>(progress.get());
    ASSERT_TRUE(waitWindow);
    ASSERT_TRUE(progressWindow);
    EXPECT_EQ(waitWindow->parentWidget(), &main);
    EXPECT_EQ(progressWindow->parentWidget(), nullptr) << "an object that is no widget owns no window";
    EXPECT_EQ(waitWindow->windowTitle(), QStringLiteral("Moment, prosím ..."));
    EXPECT_EQ(progressWindow->windowTitle(), QStringLiteral("Průběh zápisu dat ..."));
}

} // namespace
