#pragma once
// The modal frame of every window that a device task shows and closes: the
// task keeps its own result and a finished flag, so that a Finish() that comes
// before RunModal() (the device was lost during a nested wait) is not lost,
// and RunModal() then returns at once. Esc and the close box finish with
// cancel. Results keep their numbers: none 0, OK 1, cancel 2, abort 3.
#include <QDialog>

class TTaskDialog : public QDialog {
    Q_OBJECT
public:
    enum Result { ResultNone = 0, ResultOk = 1, ResultCancel = 2, ResultAbort = 3 };

    explicit TTaskDialog(QWidget *parent = nullptr);

    // Shows the window modally until Finish(); returns the result. A window
    // already finished returns its result without being shown.
    int RunModal();
    // Ends the run with a result (the first Finish of a run wins).
    void Finish(int result);
    bool IsFinished() const { return finished_; }
    int Result() const { return result_; }
    bool IsRunning() const { return running_; }

    // Esc and the close box.
    void reject() override;

private:
    int result_ = ResultNone;
    bool finished_ = false;
    bool running_ = false;
};
