/*
 * Runs a modal wait box that ends by its timed wait, by a caller or by the user. StartTimed
 * prepares the bar and starts CloseTim, whose ticks move the bar and call done() when the wait is
 * finished; ShowLater leaves the opening to TimShow. done() runs FormClose, which stops both
 * timers and the wait, before QDialog stores the result and hides the window.
 */
#include "manager/ui/startup/WaitDialogForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

TDlg_WaitUntilTaskBusy_Progress::TDlg_WaitUntilTaskBusy_Progress(QWidget *parent, TTimedWait::Clock clock)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), wait_(std::move(clock))
{
    setObjectName(QStringLiteral("Dlg_WaitUntilTaskBusy_Progress"));
    setWindowTitle(QStringLiteral("Moment, prosím ..."));
    setCursor(Qt::WaitCursor);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    TxtType = new QLabel(this);
    TxtType->setAlignment(Qt::AlignCenter);
    TxtType->setMinimumWidth(320);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();
    layout->addWidget(TxtType, 1);
    layout->addWidget(ProgressBar);
    TimShow = new TTimer(1, this);
    CloseTim = new TTimer(100, this);
    connect(TimShow, &TTimer::Timeout, this, &TDlg_WaitUntilTaskBusy_Progress::TimShowTimer);
    connect(CloseTim, &TTimer::Timeout, this, &TDlg_WaitUntilTaskBusy_Progress::CloseTimTimer);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TDlg_WaitUntilTaskBusy_Progress::StartTimed(int maximumMs)
{
    // A range of 0 to 0 would turn the bar into a busy indicator, so a maximum of 0 becomes 1.
    ProgressBar->setRange(0, std::max(1, maximumMs));
    ProgressBar->setValue(0);
    ProgressBar->show();
    wait_.Start(maximumMs);
    CloseTim->Start();
}

void TDlg_WaitUntilTaskBusy_Progress::CloseTimTimer()
{
    if (!wait_.Running())
        return;
    ProgressBar->setValue(wait_.Position());
    if (wait_.Finished())
        done(QDialog::Accepted);
}

int TDlg_WaitUntilTaskBusy_Progress::ShowModal()
{
    // A timed wait can end before the loop of exec() has run once.
    if (wait_.Running() && wait_.Finished()) {
        done(QDialog::Accepted);
        return result();
    }
    return exec();
}

void TDlg_WaitUntilTaskBusy_Progress::TimShowTimer()
{
    // Stopped before ShowModal, which blocks in the loop of exec() while timers go on ticking.
    TimShow->Stop();
    if (!isVisible())
        ShowModal();
}

// A visible dialog closes with the result it already holds; a hidden one only has its pending show
// and its wait cancelled.
void TDlg_WaitUntilTaskBusy_Progress::Hide()
{
    if (isVisible())
        done(result());
    else
        FormClose();
}

void TDlg_WaitUntilTaskBusy_Progress::SetModalResult(int r)
{
    if (isVisible())
        done(r);
    else
        setResult(r);
}

void TDlg_WaitUntilTaskBusy_Progress::done(int r)
{
    // Comes first, so slots of the finished signal find the timers already stopped.
    FormClose();
    QDialog::done(r);
}

void TDlg_WaitUntilTaskBusy_Progress::FormClose()
{
    // A show still pending would open a dialog that nobody closes.
    TimShow->Stop();
    CloseTim->Stop();
    wait_.Stop();
    ProgressBar->hide();
}
