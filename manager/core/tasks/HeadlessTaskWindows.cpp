/*
 * Runs the modal waits on a local event loop and stores the progress values. RunModal() publishes
 * its loop through loop_, and Finish(), called from an event handled there, sets the result before
 * it quits the loop.
 */
#include "manager/core/tasks/HeadlessTaskWindows.h"

int THeadlessTaskWindow::RunModal()
{
    if (finished_)
        return result_;
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    // The loop lives on the stack, so the pointer must be cleared before this function returns.
    loop_ = nullptr;
    if (!finished_) {
        // The loop was left by other means (the application is quitting).
        finished_ = true;
        result_ = ResultNone;
    }
    return result_;
}

void THeadlessTaskWindow::Finish(int result)
{
    if (finished_)
        return;
    finished_ = true;
    result_ = result;
    if (loop_)
        loop_->quit();
}

int THeadlessProgressWindow::RunModal()
{
    // Started before the loop blocks, so that ElapsedSeconds() counts during the run; until then
    // it returns 0.
    shown_.start();
    return THeadlessTaskWindow::RunModal();
}

void THeadlessProgressWindow::Prepare(int family, bool reading)
{
    state_.family = family;
    state_.reading = reading;
}

void THeadlessProgressWindow::SetProgress(qint64 position, qint64 maximum)
{
    state_.position = position;
    state_.maximum = maximum;
}

void THeadlessProgressWindow::SetCount(qint64 position, qint64 maximum, const QString &unit)
{
    state_.countPosition = position;
    state_.countMaximum = maximum;
    state_.unit = unit;
}

qint64 THeadlessProgressWindow::ElapsedSeconds() const
{
    return shown_.isValid() ? shown_.elapsed() / 1000 : 0;
}
