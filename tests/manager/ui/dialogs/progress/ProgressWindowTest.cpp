// The progress window and the wait window offscreen, and the modal frame of
// the task windows.
#include "manager/ui/dialogs/progress/ProgressWindow.h"
#include "manager/ui/dialogs/progress/TaskWaitWindow.h"
#include "tests/support/ModalAnswer.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using kavor::test::ModalAnswer;

namespace {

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
    bool remainingVisible = true;
    ModalAnswer answer([&](QWidget *win) {
        auto *pw = qobject_cast<TDlg_ProgressWindow *>(win);
        seenTime = pw->LABTime->text();
        remainingVisible = pw->LabTimeToEnd->isVisible();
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
    QTimer::singleShot(0, &w, [&] { w.Finish(TTaskDialog::ResultAbort); });
    EXPECT_EQ(w.RunModal(), TTaskDialog::ResultAbort);
}

TEST(ProgressWindow, EstimateShownWhenTheBarMoves)
{
    TDlg_ProgressWindow w;
    w.SetProgress(0, 100);
    w.FormShow();
    // Three seconds have not passed: nothing shown, however far the bar is.
    w.SetProgress(50, 100);
    w.TimerCalcEstimateTimeTimer();
    EXPECT_FALSE(w.LabTimeToEnd->isVisibleTo(&w));
    w.FormHide();
}

} // namespace
