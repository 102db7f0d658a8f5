#pragma once
// The modal progress window of every device transfer. The task fills the
// labels and the bar from the replies and closes it with a result; the window
// keeps the elapsed time (every second) and the remaining time (every half
// second, once an estimate exists).
#include "manager/core/tasks/ProgressEstimator.h"
#include "manager/ui/dialogs/progress/TaskDialog.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// A small running-arrows picture of a transfer in one direction.
class TTransferAnimation : public QWidget {
    Q_OBJECT
public:
    TTransferAnimation(bool reading, QWidget *parent = nullptr);
    void SetActive(bool on);
    bool IsActive() const { return timer_.isActive(); }
    QSize sizeHint() const override { return {48, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool reading_;
    int phase_ = 0;
    QTimer timer_;
};

class TDlg_ProgressWindow : public TTaskDialog, public IProgressWindow {
    Q_OBJECT
public:
    explicit TDlg_ProgressWindow(QWidget *parent = nullptr);

    // Keeps the picture of the family for the direction and the animation of
    // the direction; the others are freed.
    void Prepare(int family, bool reading) override;

    void SetCaption(const QString &text) override { setWindowTitle(text); }
    void SetDirection(const QString &text) override;
    void SetFileName(const QString &text) override;
    void SetProgress(qint64 position, qint64 maximum) override;
    void SetPercent(int percent) override;
    void SetCount(qint64 position, qint64 maximum, const QString &unit) override;
    void SetCountVisible(bool visible) override;
    void SetAreaUseCaption(const QString &text) override;
    void SetAreaUseCaptionVisible(bool visible) override;
    void SetAreaUse(int percent) override;
    void SetAreaUseVisible(bool visible) override;
    void SetAnimated(bool on) override;

    // The elapsed seconds (the label shows them as "N sec").
    qint64 ElapsedSeconds() const override;
    qint64 RemainingSeconds() const { return estimator_.Remaining(); }

    // The published handlers.
    void FormShow();
    void FormHide();
    void TimShowTimeTimer();
    void TimerCalcEstimateTimeTimer();

    QLabel *LabDirection;
    QLabel *LabFileName;
    QProgressBar *ProgressBar1;
    QLabel *LABPercent;
    QLabel *LABRows;
    QLabel *Label2;
    QLabel *LABTime;
    QLabel *Label1;
    QLabel *LabTimeToEnd;
    QLabel *Lab_PopisVyuzitiOblasti;
    QLabel *LABVyuziti;
    TTransferAnimation *AnimateWrite;
    TTransferAnimation *AnimateRead;
    QLabel *IMGWriteVonta3;
    QLabel *ImgReadVonta3;
    QLabel *ImgWriteMobr3;
    QLabel *ImgReadMobr3;
    QLabel *ImgWriteHCS08;
    QLabel *ImgReadHCS08;
    QPushButton *XiButton1;
    QTimer TimShowTime;
    QTimer TimerCalcEstimateTime;

    // The alpha-blend value of the window (0..255).
    static constexpr int AlphaBlendValue = 230;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QElapsedTimer shown_;
    qint64 elapsed_ = 0;
    ProgressEstimator estimator_;
};
