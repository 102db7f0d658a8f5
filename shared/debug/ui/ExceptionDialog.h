#pragma once
// The exception dialog: the message, a note of the user, details from the map
// file, the log window, printing and a mail report.
#include "shared/debug/Debug.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

class TfmJUXException : public QDialog {
    Q_OBJECT
public:
    explicit TfmJUXException(const TJUXExceptionInfos &infos, QWidget *parent = nullptr);

    QString Note() const;
    bool SendRequested() const { return send_; }
    bool DetailsShown() const;

    // Prepares the printer before the dialog is printed (tests: a PDF file).
    using PrinterSetup = std::function<void(QPrinter &)>;
    static void SetPrinterSetup(PrinterSetup setup);
    // Prints the dialog after asking; true when it was printed.
    bool Print();

    void ToggleDetails();

    // The mail report of the exception.
    static TJUXMail ReportMail(const TJUXExceptionInfos &infos, const QString &note, const QString &logFile, bool logActive);

private:
    TJUXExceptionInfos infos_;
    QPlainTextEdit *message_;
    QPlainTextEdit *note_;
    QPushButton *send_btn_, *details_btn_, *close_btn_, *log_btn_, *print_btn_;
    QWidget *details_;
    bool send_ = false;
};

// Shows the dialog for one exception: saves the log first, logs the note at
// level 6 when the dialog closes, and sends the report when asked.
void ShowJUXExceptionDialog(const TJUXExceptionInfos &infos);
