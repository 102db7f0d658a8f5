/*
 * Unpacks an archive on a worker thread while a modal dialog shows the progress. Run stores the
 * plan and enters exec; showing the dialog starts the worker, whose reports are queued back to the
 * dialog's thread, so widgets are touched only there. The threads share the atomic cancel_, and
 * onFinished closes the dialog with the result.
 */
#include "updater/ui/Tprocessdlg.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

Tprocessdlg::Tprocessdlg(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setWindowTitle(QStringLiteral("Probíhá dekomprimace souboru ..."));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Název souboru:"), this));
    fileName_ = new QLabel(this);
    fileName_->setObjectName(QStringLiteral("fileName"));
    v->addWidget(fileName_);
    fileBar_ = new QProgressBar(this);
    archiveBar_ = new QProgressBar(this);
    archiveBar_->setRange(0, 100);
    v->addWidget(fileBar_);
    v->addWidget(archiveBar_);
    auto *cancel = new QPushButton(QStringLiteral("Storno"), this);
    connect(cancel, &QPushButton::clicked, this, &Tprocessdlg::reject);
    v->addWidget(cancel, 0, Qt::AlignRight);
}

Tprocessdlg::~Tprocessdlg()
{
    // The worker uses this object and its cancel_, so it must have ended before the members go
    // away.
    cancel_ = true;
    if (worker_) {
        worker_->wait();
        delete worker_;
    }
}

int Tprocessdlg::Run(const TArchivePlan &plan)
{
    plan_ = plan;
    error_.clear();
    cancel_ = false;
    // No entry has index -1, so the first report sets up the file name and bar.
    lastEntry_ = -1;
    return exec();
}

void Tprocessdlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, such as a restore, and must not start the
    // work. The timer lets the dialog's event loop run first.
    if (!e->spontaneous())
        QTimer::singleShot(1, this, &Tprocessdlg::start);
}

void Tprocessdlg::start()
{
    if (worker_)
        return;
    archiveBar_->setValue(0);
    const TArchivePlan plan = plan_;
    worker_ = QThread::create([this, plan] {
        QString error;
        const bool ok = ExtractArchive(
            plan,
            [this](const TUnpackProgress &p) {
                QMetaObject::invokeMethod(this, [this, p] { onProgress(p); }, Qt::QueuedConnection);
            },
            &cancel_, &error);
        QMetaObject::invokeMethod(this, [this, ok, error] { onFinished(ok, error); }, Qt::QueuedConnection);
    });
    worker_->start();
}

void Tprocessdlg::onProgress(const TUnpackProgress &p)
{
    if (p.entry != lastEntry_) {
        lastEntry_ = p.entry;
        fileName_->setText(p.displayName);
        // Counted in 32 KiB steps so that large sizes fit an int: 100000 bytes give 3 steps. The
        // minimum of 1 avoids the range 0 to 0, which Qt shows as a busy bar.
        fileBar_->setRange(0, int(std::max<qint64>(1, p.fileSize / 32768)));
        fileBar_->setValue(0);
    }
    fileBar_->setValue(int(std::min<qint64>(fileBar_->maximum(), p.fileDone / 32768)));
    archiveBar_->setValue(ArchivePercent(p.done, p.total));
}

void Tprocessdlg::onFinished(bool ok, const QString &error)
{
    if (worker_) {
        // The worker posts this call just before it returns, so it may still be running; a QThread
        // must not be deleted until it has finished.
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
    }
    error_ = error;
    archiveBar_->setValue(ArchivePercent(plan_.totalBytes, plan_.totalBytes, true));
    // A cancel that arrives after the last entry was written still gives 2.
    done(ok && !cancel_ ? 1 : 2);
}

// While the worker runs this only raises the flag and leaves the dialog open.
void Tprocessdlg::reject()
{
    cancel_ = true;
    if (!worker_)
        done(2); // onFinished ends the dialog while the worker runs
}

bool UnpackArchive(const QString &archive, const QString &destination, QWidget *parent, QString *error)
{
    const auto plan = CheckArchive(archive, destination, TUnpackLimits{}, error);
    if (!plan)
        return false;
    Tprocessdlg dlg(parent);
    const bool ok = dlg.Run(*plan) == 1;
    // error must not be null here. An empty message from a failed run is reported as "cancelled".
    if (!ok)
        *error = dlg.LastError().isEmpty() ? QStringLiteral("cancelled") : dlg.LastError();
    return ok;
}
