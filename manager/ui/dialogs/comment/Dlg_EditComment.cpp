/*
 * Asks for a short comment in a modal dialog. The constructor builds the controls once; AskComment
 * fills them, runs the dialog and copies the text back only after acceptance. The event filter on
 * the memo turns Enter into a click on OK, so keyboard and mouse end in the same accept.
 */
#include "manager/ui/dialogs/comment/Dlg_EditComment.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

TDlg_EditComment::TDlg_EditComment(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dlg_EditComment"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto *top = new QVBoxLayout(this);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Poznámka pro archív k datu:"), this));
    DateTimeCap = new QLabel(this);
    DateTimeCap->setObjectName(QStringLiteral("DateTimeCap"));
    // Plain text keeps the label from reading markup characters in the date text as formatting.
    DateTimeCap->setTextFormat(Qt::PlainText);
    QFont bold = DateTimeCap->font();
    bold.setBold(true);
    DateTimeCap->setFont(bold);
    dateRow->addWidget(DateTimeCap, 1);
    top->addLayout(dateRow);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the buttons instead of entering a tab character into the comment.
    Memo->setTabChangesFocus(true);
    // Room for one line plus 12 pixels for frame and margins: a line spacing of 16 gives a height
    // of 28.
    Memo->setFixedHeight(QFontMetrics(Memo->font()).lineSpacing() + 12);
    Memo->setMinimumWidth(380);
    Memo->installEventFilter(this);
    top->addWidget(Memo);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButt = new QPushButton(QStringLiteral("&OK"), this);
    OKButt->setObjectName(QStringLiteral("OKButt"));
    OKButt->setDefault(true);
    StornoButt = new QPushButton(QStringLiteral("&Storno"), this);
    StornoButt->setObjectName(QStringLiteral("StornoButt"));
    buttons->addWidget(OKButt);
    buttons->addWidget(StornoButt);
    top->addLayout(buttons);
    connect(OKButt, &QPushButton::clicked, this, &QDialog::accept);
    connect(StornoButt, &QPushButton::clicked, this, &QDialog::reject);
}

// The memo would consume Enter itself, so the default button would not get it. Key_Enter is the
// key on the numeric pad.
bool TDlg_EditComment::eventFilter(QObject *watched, QEvent *event)
{
    // Enter inserts no line: it confirms.
    if (watched == Memo && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OKButt->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Can be called repeatedly on the same dialog, since each call replaces the texts. Storno and
// closing the window leave the comment untouched; OK gives true even for an empty or unchanged
// text.
bool TDlg_EditComment::AskComment(QString &comment, const QString &caption, const QString &dateText)
{
    setWindowTitle(caption);
    DateTimeCap->setText(dateText);
    Memo->setPlainText(comment);
    // The focus in the memo, the cursor at the end, nothing selected.
    Memo->moveCursor(QTextCursor::End);
    Memo->setFocus();
    adjustSize();
    if (exec() != QDialog::Accepted)
        return false;
    comment = Memo->toPlainText();
    return true;
}
