/*
 * Guards a number field twice: keyPressEvent filters single keys, and Change checks each new text
 * however it came, paste and setText included. Change also keeps the numbers in step with the text
 * before it emits Changed.
 */
#include "stationcfg/ui/TMyEdit.h"

#include "stationcfg/ui/TStelkoDialogs.h"

#include <QKeyEvent>

TMyEdit::TMyEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // Typing, paste, drop and setText all come through textChanged.
    connect(this, &QLineEdit::textChanged, this, &TMyEdit::Change);
}

void TMyEdit::SetIntegerField(int min, int max, int maxLength)
{
    kind_ = TEditKind::Integer;
    limits_.min = min;
    limits_.max = max;
    setMaxLength(maxLength);
}

void TMyEdit::SetIsFloat(bool on)
{
    if (on)
        kind_ = TEditKind::Float;
    else if (kind_ == TEditKind::Float)
        kind_ = TEditKind::Integer;
}

// Float takes precedence: asking for hex on a float field does nothing.
void TMyEdit::SetIsHex(bool on)
{
    if (on && kind_ != TEditKind::Float)
        kind_ = TEditKind::Hex;
    else if (!on && kind_ == TEditKind::Hex)
        kind_ = TEditKind::Integer;
}

int TMyEdit::HexToInt(const QString &text)
{
    bool ok = false;
    const int v = ::HexToInt(text, &ok);
    if (!ok)
        StelkoDialogs().Message(HexErrorText(), EditErrorTitle(), TMsgIcon::Error);
    return ok ? v : 0;
}

void TMyEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Only a plain character or backspace goes to the filter; arrows and shortcuts such as Ctrl+V
    // go straight to QLineEdit, leaving pasted text to Change.
    const bool producesText = typed.size() == 1 && (typed[0].isPrint() || typed[0] == u'\b') &&
                              !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!producesText) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar key = typed[0];
    const int selStart = hasSelectedText() ? selectionStart() : -1;
    const int selLength = hasSelectedText() ? int(selectedText().size()) : 0;
    const TKeyVerdict verdict =
        FilterKey(kind_, text(), cursorPosition(), selStart, selLength, maxLength(), limits_, key);
    if (!verdict.accepted) {
        event->accept();
        return;
    }
    // The filter's character is inserted instead of the key, since the two may differ.
    if (key == u'\b')
        QLineEdit::keyPressEvent(event);
    else
        insert(QString(verdict.ch)); // replaces the selection
    emit KeyPressed(verdict.ch);
}

void TMyEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    selectAll();
    emit Clicked();
}

void TMyEdit::Change()
{
    // The setText calls below come back here at once and must not be checked again.
    if (correcting_)
        return;
    const TEditValue v = ParseEditText(kind_, text(), limits_);
    if (!v.valid || !v.inRange) {
        // Correct the text first, show the box afterwards: the box must not
        // find the field in the middle of its own change.
        correcting_ = true;
        if (!v.valid) {
            setText(QString());
            value_ = 0;
            floatValue_ = 0;
            lastGoodText_.clear();
        } else {
            // The number is still valid but out of range, so the last good text returns: with
            // limits 0 to 255, pasting 300 over 25 shows 25 again.
            setText(lastGoodText_);
        }
        correcting_ = false;
        StelkoDialogs().Message(v.error, EditErrorTitle(), TMsgIcon::Error);
        emit Changed();
        return;
    }
    value_ = v.value;
    floatValue_ = v.floatValue;
    lastGoodText_ = text();
    emit Changed();
}
