/*
 * Appends time-stamped, coloured messages to the QTextEdit it is given and reads them back block
 * by block. The document is the only store, so clearing the pane also empties what Lines returns.
 */
#include "debugger/ui/Log.h"

#include "shared/dialogs/Msgdlg.h"
#include "shared/util/TimeText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace norvik {

TLog::TLog(QTextEdit *edit) : edit_(edit) {}

void TLog::AddMessage(const QString &text, int kind)
{
    QTextCursor cursor(edit_->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Arial")});
    format.setFontPointSize(8);
    format.setFontWeight(QFont::Normal);
    format.setForeground(kind == Information ? QColor(Qt::blue) : kind == Error ? QColor(Qt::red) : QColor(Qt::black));
    const QString line = TimeText(QStringLiteral(":"), QStringLiteral(".")) + QStringLiteral(" - ") + text;
    // An empty document already has one block, which the first message uses; a new one would leave
    // a blank line above.
    if (!edit_->document()->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), format);
    cursor.insertText(line, format);
    edit_->setTextCursor(cursor);
    edit_->ensureCursorVisible();
    if (kind == Error)
        CzMessageDlg(text, CzError, CzOk);
}

void TLog::ClearMessages() { edit_->clear(); }

QStringList TLog::Lines() const
{
    QStringList lines;
    // Otherwise the single block of an empty document would come back as one empty string.
    if (edit_->document()->isEmpty())
        return lines;
    for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next())
        lines.append(b.text());
    return lines;
}

} // namespace norvik
