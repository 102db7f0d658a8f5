#pragma once
// The wait window of the device models' own tasks (busy-wait, erase, jumper
// check, the QOX01's kernel operations and hybrid heads): caption "Moment,
// prosím ...", one centred text and an optional timed progress bar, on the
// modal frame of the task windows, so that a task that finishes before the
// window is shown never leaves it hanging.
#include "manager/ui/dialogs/progress/TaskDialog.h"

#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QProgressBar;

class TTaskWaitWindow : public TTaskDialog, public ITaskWaitWindow {
    Q_OBJECT
public:
    explicit TTaskWaitWindow(QWidget *parent = nullptr);

    void SetText(const QString &text) override;
    QString Text() const override;
    void SetTimedProgress(int totalMs) override;
    void Show() override;
    void Hide() override { hide(); }
    bool IsVisible() const override { return isVisible(); }

    QLabel *TxtType;
    QProgressBar *ProgressBar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTimer tick_;
    QElapsedTimer clock_;
    int totalMs_ = 0;
};
