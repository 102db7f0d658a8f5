/*
 * Runs a modal dialog whose result is set through Finish(), before or during RunModal(). The first
 * result stands, and later calls are ignored.
 */
#include "manager/ui/dialogs/progress/TaskDialog.h"

TTaskDialog::TTaskDialog(QWidget *parent) : QDialog(parent)
{
    setModal(true);
}

int TTaskDialog::RunModal()
{
    if (finished_)
        return result_;
    running_ = true;
    exec();
    running_ = false;
    if (!finished_) {
        // Closed by other means (the window was hidden from outside).
        finished_ = true;
        result_ = ResultNone;
    }
    return result_;
}

void TTaskDialog::Finish(int result)
{
    if (finished_)
        return;
    finished_ = true;
    result_ = result;
    // Only a running exec() has to be ended; before that, the stored result is enough to make
    // RunModal() return.
    if (running_)
        done(result);
}

void TTaskDialog::reject()
{
    Finish(ResultCancel);
}
