/*
 * Downloads one component's package while a modal dialog shows the progress. Run() stores the job
 * and enters exec(); showEvent() resets the display and starts download() through a short timer.
 * That call blocks inside the downloader, whose event loop keeps the timers here ticking, and then
 * closes the dialog with 1 for success or 2 for a failure or cancel. WorkBegin() and Work() turn
 * byte counts into the bar and texts, and the position they store feeds the estimate of the
 * remaining time.
 */
#include "updater/ui/TDlg_Downloading.h"

#include "updater/core/TransferMath.h"
#include "updater/core/Versions.h"
#include "updater/net/Downloader.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

TDlg_Downloading::TDlg_Downloading(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Probíhá aktualizace z Internetu ..."));
    setModal(true);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Název aktualizované součásti:"), this), 0, 0, 1, 3);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("caption"));
    grid->addWidget(caption_, 1, 0, 1, 3);
    animation_ = new QLabel(this);
    animation_->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
    grid->addWidget(animation_, 0, 3, 2, 1);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    grid->addWidget(bar_, 2, 0, 1, 4);
    percent_ = new QLabel(this);
    percent_->setObjectName(QStringLiteral("percent"));
    size_ = new QLabel(this);
    size_->setObjectName(QStringLiteral("size"));
    grid->addWidget(percent_, 3, 0);
    grid->addWidget(size_, 3, 1, 1, 3, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("Uplynulý čas: "), this), 4, 0);
    elapsed_ = new QLabel(this);
    grid->addWidget(elapsed_, 4, 1);
    remainingTitle_ = new QLabel(QStringLiteral("Zbývající čas: "), this);
    remaining_ = new QLabel(this);
    grid->addWidget(remainingTitle_, 5, 0);
    grid->addWidget(remaining_, 5, 1);
    cancel_ = new QPushButton(QStringLiteral("Storno"), this);
    grid->addWidget(cancel_, 6, 3);
    connect(cancel_, &QPushButton::clicked, this, &TDlg_Downloading::reject);

    // Both timers are only set up here; showEvent() starts them.
    seconds_.setInterval(1000);
    connect(&seconds_, &QTimer::timeout, this, &TDlg_Downloading::tickSecond);
    estimate_.setInterval(500);
    connect(&estimate_, &QTimer::timeout, this, &TDlg_Downloading::tickEstimate);
}

// The downloader must live until exec() returns. The folder must end in "/", because download()
// joins it to the file name directly.
int TDlg_Downloading::Run(const TComponentRow &row, const QString &downloadFolder, TDownloader *downloader)
{
    row_ = row;
    folder_ = downloadFolder;
    downloader_ = downloader;
    lastError_.clear();
    return exec();
}

QString TDlg_Downloading::PercentText() const { return percent_->text(); }
QString TDlg_Downloading::SizeText() const { return size_->text(); }

void TDlg_Downloading::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A restored window must not reset the counters or start the download a second time.
    if (e->spontaneous())
        return;
    elapsedSeconds_ = 0;
    position_ = 0;
    maximum_ = 0;
    lastEstimatePosition_ = 0;
    cancelled_ = false;
    elapsed_->setText(QStringLiteral("0 sec"));
    remaining_->clear();
    remainingTitle_->setVisible(false);
    remaining_->setVisible(false);
    caption_->setText(row_.caption);
    // The range is 0 to 1 because QProgressBar shows a busy indicator for 0 to 0.
    bar_->setRange(0, 1);
    bar_->setValue(0);
    percent_->setText(QStringLiteral("0 %"));
    size_->setText(QStringLiteral("? / ? bytů"));
    seconds_.start();
    estimate_.start();
    // Started from the shown dialog, so that its end always reaches exec().
    QTimer::singleShot(1, this, &TDlg_Downloading::download);
}

void TDlg_Downloading::hideEvent(QHideEvent *e)
{
    seconds_.stop();
    estimate_.stop();
    QDialog::hideEvent(e);
}

void TDlg_Downloading::download()
{
    if (running_ || !downloader_)
        return;
    const QString name = ExtractUrlFileName(row_.downloadAddress);
    if (!IsSafeLocalFileName(name)) {
        lastError_ = QStringLiteral("\"%1\" gives no usable file name").arg(row_.downloadAddress);
        done(2);
        return;
    }
    // reject() can come before the timer fires; the shot still arrives and must not start a
    // transfer.
    if (cancelled_) {
        done(2);
        return;
    }
    // Tells reject(), when it is called during the blocking call below, to abort the transfer and
    // leave the closing to this method.
    running_ = true;
    const TDownloadResult r =
        downloader_->DownloadToFile(row_.downloadAddress, folder_ + name, TDownloadCheck::Digest(row_.sha256));
    running_ = false;
    lastError_ = r.error;
    // A transfer that completed although a cancel came in still ends with 2.
    done(r.ok && !cancelled_ ? 1 : 2);
}

// Escape and closing the window arrive here as well as the button. The base method is not called,
// so exec() gives 2 and not QDialog::Rejected, which is 0.
void TDlg_Downloading::reject()
{
    cancelled_ = true;
    if (running_ && downloader_)
        downloader_->Cancel(); // download() ends the dialog with 2
    else
        done(2);
}

void TDlg_Downloading::WorkBegin(qint64 expected)
{
    maximum_ = std::max<qint64>(expected, 0);
    // The bar takes int values, so a size above 2147483647 has to be shifted down; Work() must use
    // the same shift for the position. An unknown size (-1) is kept as 0 and the range stays 0 to
    // 1.
    shift_ = ProgressScaleShift(maximum_);
    bar_->setRange(0, std::max(1, int(maximum_ >> shift_)));
}

void TDlg_Downloading::Work(qint64 received, qint64 expected)
{
    // Sets the scale again when the size becomes known or changes during the transfer.
    if (expected >= 0 && expected != maximum_)
        WorkBegin(expected);
    position_ = received;
    // With an unknown size the smaller value is 0, so the bar stays empty while the size text
    // still follows the bytes.
    bar_->setValue(int(std::min(position_, maximum_) >> shift_));
    percent_->setText(QString::number(TransferPercent(position_, maximum_)) + QStringLiteral(" %"));
    size_->setText(TransferSizeText(position_, maximum_));
}

void TDlg_Downloading::tickSecond()
{
    // Counts timer ticks and not clock time, so a blocked event loop makes it lag.
    ++elapsedSeconds_;
    elapsed_->setText(QString::number(elapsedSeconds_) + QStringLiteral(" sec"));
}

void TDlg_Downloading::tickEstimate()
{
    // The first seconds give too little data for a rate. When no bytes have come since the last
    // estimate, the old one stays on display.
    if (elapsedSeconds_ < 3 || position_ <= 0 || position_ == lastEstimatePosition_)
        return;
    lastEstimatePosition_ = position_;
    const qint64 remaining = RemainingSeconds(elapsedSeconds_, position_, maximum_);
    remaining_->setText(QString::number(remaining) + QStringLiteral(" sec"));
    // A result of zero or less hides both the title and the value.
    remainingTitle_->setVisible(remaining > 0);
    remaining_->setVisible(remaining > 0);
}
