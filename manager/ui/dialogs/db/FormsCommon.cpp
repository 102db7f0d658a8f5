/*
 * Converts between what the widgets show and what the lists store: a box is read by its edit text,
 * whether picked or typed, and memo text has "\n" on screen but "\r\n" in storage.
 */
#include "manager/ui/dialogs/db/FormsCommon.h"

#include "manager/core/db/ProjectDB.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/util/Facts.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>

QString ApplyComboSelection(const QComboBox *combo)
{
    return combo->currentText();
}

void SetComboItems(QComboBox *combo, const QStringList &items)
{
    // Read before clear(), which empties the field. addItems then selects the first item of the
    // emptied box, so the index goes back to -1 before the typed text is restored.
    const QString typed = combo->currentText();
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setEditText(typed);
}

QColor NotRealizedColor()
{
    return QApplication::palette().color(QPalette::ToolTipBase);
}

QColor RealizedColor()
{
    return QColor(0x84, 0xD7, 0xA7);
}

QString ListUserName()
{
    return CurrentUserName(CzNameDisplay).left(kDbNameLength);
}

void SetMemoText(QPlainTextEdit *memo, const QString &stored)
{
    QString t = stored;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo->setPlainText(t);
}

QString MemoText(const QPlainTextEdit *memo)
{
    QString t = memo->toPlainText();
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t;
}

bool CheckMemoLength(QPlainTextEdit *memo, int length, const QString &field)
{
    // Measured in the stored form, where a line break counts as two: "ab" and "cd" on two lines
    // take 6 characters, not 5.
    if (MemoText(memo).size() <= length)
        return true;
    CzMessageDlg(QStringLiteral("Text pole \"%1\" je delší než %2 znaků.").arg(field).arg(length), CzError, CzOk);
    memo->setFocus();
    return false;
}

QComboBox *EditableCombo(QWidget *parent, const char *name, int maxLength)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(maxLength);
    return c;
}

void OnComboLeft(QComboBox *combo, QObject *context, const std::function<void()> &left)
{
    // Picking an item and then leaving the field can run left twice, so left must bear repeating.
    QObject::connect(combo->lineEdit(), &QLineEdit::editingFinished, context, left);
    QObject::connect(combo, &QComboBox::activated, context, left);
}
