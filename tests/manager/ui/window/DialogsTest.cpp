/*
 * Drives the wait dialog and the splash screen through their timers and checks how each one
 * closes. The timed wait gets its clock from the test, so 40 seconds pass in a few ticks; the
 * other tests run a real event loop for a moment. The splash picture is also decoded here, along
 * with data that is no picture or just part of one.
 */
#include "manager/ui/startup/JpegImage.h"
#include "manager/ui/startup/SplashScreen.h"
#include "manager/ui/startup/WaitDialogForm.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(WaitDialog, TimedWaitClosesWhenItsTimeIsUp)
{
    for (int maximum : {40000, 150}) {
        // The dialog's clock captures this by reference, so it is declared before the dialog and
        // outlives it.
        qint64 now = 0;
        TDlg_WaitUntilTaskBusy_Progress dlg(nullptr, [&] { return now; });
        EXPECT_EQ(dlg.windowTitle(), "Moment, prosím ...");
        dlg.SetText("Čekám na zařízení");
        dlg.StartTimed(maximum);
        EXPECT_FALSE(dlg.ProgressBar->isHidden());
        EXPECT_TRUE(dlg.CloseTim->Enabled());
        // The ticks look at the clock: one just before the time, one at it.
        QList<qint64> seenAt;
        // With 150 the clock goes 0, 149, 150: the tick that finds 149 must leave the dialog open.
        QObject::connect(dlg.CloseTim, &TTimer::Timeout, &dlg, [&] {
            seenAt << now;
            now = now == 0 ? maximum - 1 : maximum;
        });
        const int result = dlg.ShowModal();
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(now, maximum);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_FALSE(dlg.CloseTim->Enabled());
        EXPECT_TRUE(dlg.ProgressBar->isHidden());
    }
}

TEST(WaitDialog, HideBeforeThePendingShowShowsNothing)
{
    TDlg_WaitUntilTaskBusy_Progress dlg;
    dlg.ShowLater();
    dlg.Hide();
    EXPECT_FALSE(dlg.TimShow->Enabled());
    // Gives a show that Hide() failed to stop 30 ms to appear.
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(dlg.isVisible());
}

TEST(WaitDialog, EscapeHidesLikeTheEndOfATask)
{
    TDlg_WaitUntilTaskBusy_Progress dlg;
    dlg.StartTimed(100000);
    // A 0 ms shot fires once ShowModal() runs its event loop, so reject() meets the open dialog.
    QTimer::singleShot(0, &dlg, [&] { dlg.reject(); });
    EXPECT_EQ(dlg.ShowModal(), QDialog::Rejected);
    EXPECT_FALSE(dlg.CloseTim->Enabled());
}

TEST(Splash, PictureDecodedWithLibjpeg)
{
    const QImage picture = TSplashScreen::LoadPicture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(549, 340));
    TSplashScreen splash("2.1.0.1", "21.12.2026");
    EXPECT_EQ(splash.size(), QSize(549, 340));
    EXPECT_EQ(splash.LAB_Verze->text(), "2.1.0.1");
    EXPECT_TRUE(splash.LAB_BetaVersion->text().contains("BETA VERZE"));

    QString error;
    EXPECT_TRUE(DecodeJpeg("not a picture", &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(DecodeJpeg({}, &error).isNull());
    // A picture cut short decodes what it has or fails cleanly; never a crash.
    QFile f(":/zambor/splash.jpg");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    // The results are ignored: getting past both calls is the check.
    DecodeJpeg(whole.left(whole.size() / 2), &error);
    DecodeJpeg(whole.left(20), &error);
}

TEST(Splash, ClosingEnablesTheMainWindow)
{
    QWidget main;
    // Disabled first, so that being enabled later can come from the splash.
    main.setEnabled(false);
    TSplashScreen splash("1", "d");
    splash.SetMainWindow(&main);
    splash.show();
    QSignalSpy spy(splash.CloseTim, &TTimer::Timeout);
    splash.CloseTim->Start();
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.CloseTim->Enabled());
}

} // namespace
