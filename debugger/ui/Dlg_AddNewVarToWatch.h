#pragma once
// TDlg_AddNewVarToWatch: a variable for the watch window, either a name of
// the symbol table or a word of an array taken as a bit, a word, a double
// word or a timer. Both add buttons check the input first; a refused input
// keeps the dialog open. "Při&dat" answers Retry (add and ask again),
// "Přidat a za&vřít" OK.
#include "debugger/plc/AddVariable.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace norvik {

class TDlg_AddNewVarToWatch : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_AddNewVarToWatch(QWidget *parent = nullptr);

    // The tables the checks use, set before each showing.
    void SetTables(const QStringList &symbolNames, const QStringList &symbolKeys, const TArrays &arrays);
    // The result of the last accepted check.
    const TNewVariable &Result() const { return result_; }

    QRadioButton *CB_InsertDefVar;
    QComboBox *VarName;
    QRadioButton *CB_InsertUnDefVar;
    QGroupBox *AddressGroup;
    QComboBox *Pole;
    QSpinBox *Slovo;
    QLabel *BitDot;
    QSpinBox *Bit;
    QLabel *BitCaption;
    QGroupBox *TypeGroup;
    QRadioButton *Typ_Bit;
    QRadioButton *Typ_Slovo;
    QRadioButton *Typ_DlouheSlovo;
    QRadioButton *Typ_Casovac;
    QPushButton *AddButton;
    QPushButton *AddCloseButton;
    QPushButton *CloseButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void optionChanged();
    void typeChanged();
    // Closes with the result when the input checks.
    void check(int result);

    QStringList symbolNames_;
    QStringList symbolKeys_;
    TArrays arrays_;
    TNewVariable result_;
};

} // namespace norvik
