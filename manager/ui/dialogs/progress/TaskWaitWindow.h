#pragma once
// The wait window of the Vonta3 model's own tasks (busy-wait, erase, jumper
// check): caption "Moment, prosím ...", one centred text and an optional timed
// progress bar, on the modal frame of the task windows, so that a task that
// finishes before the window is shown never leaves it hanging. The task sets
// the text and closes it with a result; its Tag tells the task whether it is
// polling.
#include "manager/ui/dialogs/progress/TaskDialog.h"

#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QProgressBar;

class TTaskWaitWindow : public TTaskDialog {
    Q_OBJECT
public:
    explicit TTaskWaitWindow(QWidget *parent = nullptr);

    void SetText(const QString &text);
    QString Text() const;
    // A bar that fills in the given time (0: no bar).
    void SetTimedProgress(int totalMs);

    int Tag = 0;

    QLabel *TxtType;
    QProgressBar *ProgressBar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTimer tick_;
    QElapsedTimer clock_;
    int totalMs_ = 0;
};
