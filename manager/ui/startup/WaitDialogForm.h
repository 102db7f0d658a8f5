#pragma once
// The modal wait dialog "Moment, prosím ...": a text, and for timed waits a
// bar that fills with the time and closes the dialog when it is up. Escape
// and the window manager's close hide it like the closing of a task does.
#include "manager/core/link/Timer.h"
#include "manager/core/startup/WaitDialog.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>

class TDlg_WaitUntilTaskBusy_Progress : public QDialog, public IWaitDialog {
    Q_OBJECT
public:
    explicit TDlg_WaitUntilTaskBusy_Progress(QWidget *parent = nullptr, TTimedWait::Clock clock = {});

    void SetText(const QString &text) override { TxtType->setText(text); }
    void StartTimed(int maximumMs) override;
    int ShowModal() override;
    void Hide() override;
    bool Visible() const override { return isVisible(); }
    int ModalResult() const override { return result(); }
    void SetModalResult(int r) override;

    // Shows the dialog modally on the next pass of the loop.
    void ShowLater() { TimShow->Start(); }
    void CloseTimTimer();

    QLabel *TxtType;
    QProgressBar *ProgressBar;
    TTimer *TimShow;
    TTimer *CloseTim;

    void done(int r) override;

private:
    void TimShowTimer();
    void FormClose();

    TTimedWait wait_;
};
