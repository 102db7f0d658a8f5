#pragma once
// The download dialog: fetches one component's package (or QVT's installer)
// while it shows the percentage, the sizes, the elapsed and the remaining
// time. "Storno", Esc and the close box abort the transfer. Result 1 when the
// file arrived and passed its check, 2 otherwise.
#include "updater/core/ComponentRows.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;
class TDownloader;

class TDlg_Downloading : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_Downloading(QWidget *parent = nullptr);

    // Shows the dialog modally for the row; the file goes to folder + the
    // last segment of the row's address.
    int Run(const TComponentRow &row, const QString &downloadFolder, TDownloader *downloader);
    QString LastError() const { return lastError_; }

    // Driven by the HTTP client's progress.
    void WorkBegin(qint64 expected);
    void Work(qint64 received, qint64 expected);

    // What the dialog shows (tests read it).
    QString PercentText() const;
    QString SizeText() const;

    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void download();
    void tickSecond();
    void tickEstimate();

    QLabel *caption_;
    QProgressBar *bar_;
    QLabel *percent_;
    QLabel *size_;
    QLabel *elapsed_;
    QLabel *remainingTitle_;
    QLabel *remaining_;
    QLabel *animation_;
    QPushButton *cancel_;
    QTimer seconds_;
    QTimer estimate_;
    TComponentRow row_;
    QString folder_;
    TDownloader *downloader_ = nullptr;
    qint64 elapsedSeconds_ = 0;
    qint64 position_ = 0;
    qint64 maximum_ = 0;
    qint64 lastEstimatePosition_ = 0;
    int shift_ = 0;
    bool cancelled_ = false;
    bool running_ = false;
    QString lastError_;
};
