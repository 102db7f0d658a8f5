/*
 * Keeps a single log window that is filled anew with each ShowEntries call. Closing it merely
 * hides it, so the next call reuses the same object, moved under the modal window if one is open.
 */
#include "shared/debug/ui/LogWindow.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Becomes null by itself when the window is deleted, which a modal parent does to its children.
// ShowEntries then creates a new one.
QPointer<TfmJUXLog> theWindow;
}

TfmJUXLog::TfmJUXLog(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("fmJUXLog"));
    setWindowTitle(QApplication::applicationName() + QStringLiteral(" - Log"));
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo"));
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(9);
    memo_->setFont(font);
    close_ = new QPushButton(QStringLiteral("Zavřít"), this);
    close_->setObjectName(QStringLiteral("BtnClose"));
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(memo_);
    layout->addWidget(close_, 0, Qt::AlignRight);
    resize(700, 450);
}

void TfmJUXLog::SetEntries(const QStringList &entries)
{
    QStringList lines;
    // Line ends inside an entry are reduced to "\n", the same separator that joins the entries.
    for (const QString &e : entries)
        lines << QString(e).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo_->setPlainText(lines.join(u'\n'));
}

void TfmJUXLog::ShowEntries(const QStringList &entries)
{
    if (!theWindow)
        theWindow = new TfmJUXLog;
    // A modal window blocks input to windows that are not its children, hence the change of
    // parent. Once no modal window is open the log window is detached again. setParent hides a
    // widget, so show() must follow.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && theWindow->parentWidget() != modal)
        theWindow->setParent(modal, Qt::Window);
    else if (!modal && theWindow->parentWidget())
        theWindow->setParent(nullptr, Qt::Window);
    theWindow->SetEntries(entries);
    theWindow->show();
    theWindow->raise();
}

TfmJUXLog *TfmJUXLog::Instance() { return theWindow; }

void TfmJUXLog::Destroy() { delete theWindow.data(); }
