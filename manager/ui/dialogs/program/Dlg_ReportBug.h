#pragma once
// TDlg_ReportBug, "Hlášení chyby / připomínky": a report of the user with
// the facts of the computer, handed to the mail program.
#include <QDialog>
#include <functional>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

class TDlg_ReportBug : public QDialog {
    Q_OBJECT
public:
    // The facts of the computer that go into the report.
    struct TFacts {
        QString system;
        QString processor;
        QString memory;
    };
    // programTitle: the program's title; address: where reports go (may be empty).
    TDlg_ReportBug(const QString &programTitle, const QString &address, QWidget *parent = nullptr);

    // The facts of this computer (the debug library's, read once).
    static TFacts ComputerFacts();
    // Replaces where the facts come from (tests).
    void SetFacts(std::function<TFacts()> facts) { facts_ = std::move(facts); }

    // "Ode&slat ...": the mail goes to the mail program, then the dialog closes.
    void Butt_ObjednatClick();
    // The mail request that Butt_ObjednatClick hands on.
    QMap<QString, QString> MailRequest() const;

    QComboBox *CB_Typ;
    QPlainTextEdit *Memo;
    QPushButton *Butt_Objednat;
    QPushButton *Butt_Zavrit;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString title_;
    QString address_;
    std::function<TFacts()> facts_;
};
