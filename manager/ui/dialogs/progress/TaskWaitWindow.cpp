/*
 * Shows a text and, if wanted, a bar that fills with time and not with reported progress. The
 * clock starts when the window is shown, and a 100 ms tick copies the elapsed milliseconds into
 * the bar, stopping at the total.
 */
#include "manager/ui/dialogs/progress/TaskWaitWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TTaskWaitWindow::TTaskWaitWindow(QWidget *parent) : TTaskDialog(parent)
{
    setWindowTitle(QStringLiteral("Moment, prosím ..."));
    auto *layout = new QVBoxLayout(this);
    TxtType = new QLabel(this);
    TxtType->setObjectName(QStringLiteral("TxtType"));
    TxtType->setAlignment(Qt::AlignCenter);
    TxtType->setTextFormat(Qt::PlainText);
    TxtType->setMinimumWidth(280);
    layout->addWidget(TxtType);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    ProgressBar->setVisible(false);
    layout->addWidget(ProgressBar);
    tick_.setInterval(100);
    connect(&tick_, &QTimer::timeout, this, [this] {
        if (totalMs_ > 0)
            ProgressBar->setValue(int(qMin<qint64>(clock_.elapsed(), totalMs_)));
    });
}

void TTaskWaitWindow::SetText(const QString &text)
{
    TxtType->setText(text);
}

QString TTaskWaitWindow::Text() const
{
    return TxtType->text();
}

void TTaskWaitWindow::SetTimedProgress(int totalMs)
{
    totalMs_ = qMax(0, totalMs);
    ProgressBar->setVisible(totalMs_ > 0);
    // The range ends at 1 or more, because 0 to 0 would turn the bar into a busy indicator.
    ProgressBar->setRange(0, qMax(1, totalMs_));
    ProgressBar->setValue(0);
}

void TTaskWaitWindow::Show()
{
    // Undoes the modal setting of the base class, so that the window does not block the others.
    setModal(false);
    show();
}

void TTaskWaitWindow::showEvent(QShowEvent *event)
{
    TTaskDialog::showEvent(event);
    clock_.start();
    // The tick starts only here, so SetTimedProgress() has to come before the show.
    if (totalMs_ > 0)
        tick_.start();
}
