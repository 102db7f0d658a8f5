#pragma once
// TDlg_EditComment: the comment of an archive, asked when an archive is made
// and when its comment is edited. One line of text; Enter confirms.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TDlg_EditComment : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_EditComment(QWidget *parent = nullptr);

    // Shows the dialog modally with the caption, the date text and the
    // comment; on "&OK" the comment takes the memo's text and the answer is
    // true.
    bool AskComment(QString &comment, const QString &caption, const QString &dateText);

    QLabel *DateTimeCap;
    QPlainTextEdit *Memo;
    QPushButton *OKButt;
    QPushButton *StornoButt;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
