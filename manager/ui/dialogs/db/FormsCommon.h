#pragma once
// Pieces shared by the database dialogs and frames.
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QObject;
class QPlainTextEdit;
class QWidget;

// The text a drop-down box leaves in its field when the user leaves it: the
// item picked from the list (the first one too) or the text typed.
QString ApplyComboSelection(const QComboBox *combo);

// Replaces the items of an editable box and keeps the text already typed.
void SetComboItems(QComboBox *combo, const QStringList &items);

// Row colours of the lists: not done (the tooltip background) and done (a
// light green).
QColor NotRealizedColor();
QColor RealizedColor();

// The signed-in user's display name, as stored in the lists (30 characters).
QString ListUserName();

// A memo that keeps to a length: true when the text fits; otherwise an error
// box names the field and the focus goes to the memo.
bool CheckMemoLength(QPlainTextEdit *memo, int length, const QString &field);

// Memo texts are stored with "\r\n" between lines.
void SetMemoText(QPlainTextEdit *memo, const QString &stored);
QString MemoText(const QPlainTextEdit *memo);

// An editable drop-down box that keeps to a length.
QComboBox *EditableCombo(QWidget *parent, const char *name, int maxLength);
// Runs left when the user leaves the box: its edit ends, or an item is picked.
void OnComboLeft(QComboBox *combo, QObject *context, const std::function<void()> &left);
