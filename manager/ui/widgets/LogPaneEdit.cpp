/*
 * Writes log lines into a QTextEdit, one text block per line, and takes them away again from the
 * top. AppendLine and RemoveOldest edit through their own cursors on the document; bringing the
 * newest line into view is left to ScrollToEnd.
 */
#include "manager/ui/widgets/LogPaneEdit.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <cstdio>

TRichEditLogPane::TRichEditLogPane(QTextEdit *edit) : edit_(edit)
{
    edit_->setReadOnly(true);
    // Otherwise the document would keep undo data for the lines added and removed, and a long log
    // would go on growing in memory.
    edit_->setUndoRedoEnabled(false);
    edit_->setLineWrapMode(QTextEdit::NoWrap);
}

void TRichEditLogPane::AppendLine(const QString &line, const TLogLineStyle &style)
{
    QTextCharFormat format;
    format.setForeground(style.color);
    format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    format.setFontPointSize(style.pointSize);
    format.setFontFamilies({style.fontFamily});
    QTextCursor cursor(edit_->document());
    cursor.movePosition(QTextCursor::End);
    if (!edit_->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(line, format);
    if (echo_) {
        std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
        std::fflush(stderr);
    }
}

int TRichEditLogPane::LineCount() const
{
    // An empty document still has one block, so blockCount alone would give 1.
    return edit_->document()->isEmpty() ? 0 : edit_->document()->blockCount();
}

void TRichEditLogPane::RemoveOldest(int count)
{
    if (count <= 0)
        return;
    if (count >= LineCount()) {
        Clear();
        return;
    }
    QTextCursor cursor(edit_->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, count);
    cursor.removeSelectedText();
}

QStringList TRichEditLogPane::Lines() const
{
    QStringList lines;
    if (edit_->document()->isEmpty())
        return lines;
    for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

void TRichEditLogPane::Clear()
{
    edit_->clear();
}

void TRichEditLogPane::ScrollToEnd()
{
    QTextCursor cursor(edit_->document());
    cursor.movePosition(QTextCursor::End);
    edit_->setTextCursor(cursor);
    edit_->verticalScrollBar()->setValue(edit_->verticalScrollBar()->maximum());
}
