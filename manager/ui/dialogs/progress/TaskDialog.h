#pragma once
// The modal frame of every window that a device task shows and closes: the
// task keeps its own result and a finished flag, so that a Finish() that comes
// before RunModal() (the device was lost during a nested wait) is not lost,
// and RunModal() then returns at once. Esc and the close box finish with
// cancel.
#include "manager/core/tasks/TaskWindows.h"

#include <QDialog>

class TTaskDialog : public QDialog, public virtual ITaskWindow {
    Q_OBJECT
public:
    explicit TTaskDialog(QWidget *parent = nullptr);

    int RunModal() override;
    void Finish(int result) override;
    bool IsFinished() const override { return finished_; }
    int Result() const override { return result_; }
    QObject *Context() override { return this; }
    bool IsRunning() const { return running_; }

    // Esc and the close box.
    void reject() override;

private:
    int result_ = ResultNone;
    bool finished_ = false;
    bool running_ = false;
};
