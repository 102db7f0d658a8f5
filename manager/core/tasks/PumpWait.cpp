/*
 * Blocks in a local event loop until the condition holds or the single-shot deadline fires;
 * watched signals and the repeating tick both lead to check().
 */
#include "manager/core/tasks/PumpWait.h"

TPumpWait::TPumpWait(std::function<bool()> done, int deadlineMs) : done_(std::move(done)), deadlineMs_(deadlineMs)
{
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        expired_ = true;
        loop_.quit();
    });
    recheck_.setInterval(RecheckMs);
    connect(&recheck_, &QTimer::timeout, this, &TPumpWait::check);
}

void TPumpWait::check()
{
    if (loop_.isRunning() && done_())
        loop_.quit();
}

TPumpWait::Result TPumpWait::Run()
{
    if (done_())
        return Done;
    expired_ = false;
    if (deadlineMs_ > 0)
        deadline_.start(deadlineMs_);
    recheck_.start();
    loop_.exec();
    deadline_.stop();
    recheck_.stop();
    // Asked once more, so a condition that came true just as the deadline fired still gives Done.
    return done_() ? Done : Deadline;
}
