#pragma once
// The unpack dialog: unpacks a checked archive on a worker thread and shows
// the file being written, its progress and that of the whole archive.
// "Storno" (Esc) stops the worker; a stopped unpacking is a failure.
#include "updater/core/Unpack.h"

#include <QDialog>
#include <atomic>

class QLabel;
class QProgressBar;
class QThread;

class Tprocessdlg : public QDialog {
    Q_OBJECT
public:
    explicit Tprocessdlg(QWidget *parent = nullptr);
    ~Tprocessdlg() override;

    // Result 1 when every entry was written, 2 otherwise.
    int Run(const TArchivePlan &plan);
    QString LastError() const { return error_; }
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void start();
    void onProgress(const TUnpackProgress &p);
    void onFinished(bool ok, const QString &error);

    QLabel *fileName_;
    QProgressBar *fileBar_;
    QProgressBar *archiveBar_;
    TArchivePlan plan_;
    std::atomic<bool> cancel_{false};
    QThread *worker_ = nullptr;
    QString error_;
    int lastEntry_ = -1;
};

// Checks the archive and unpacks it under the dialog; false (and *error)
// when anything is refused, fails or is stopped.
bool UnpackArchive(const QString &archive, const QString &destination, QWidget *parent, QString *error);
