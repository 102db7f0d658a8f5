/*
 * Asks for a variable to watch, by symbol name or by array address and type, and hands back a
 * checked result. SetTables supplies the names and arrays, the radio buttons decide which inputs
 * are usable, and both add buttons go through check with a different dialog result. Only an
 * accepted check stores the variable and closes the dialog, so the caller reads Result after Retry
 * or OK and shows the dialog again for Retry.
 */
#include "debugger/ui/Dlg_AddNewVarToWatch.h"

#include "shared/dialogs/Msgdlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace norvik {

TDlg_AddNewVarToWatch::TDlg_AddNewVarToWatch(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dlg_AddNewVarToWatch"));
    setWindowTitle(QStringLiteral("Nová proměnná do sledovacího okna"));
    setModal(true);

    // Radio buttons exclude each other within one parent. These two share the dialog and the four
    // types share TypeGroup, so choosing a type does not disturb the choice of source.
    CB_InsertDefVar = new QRadioButton(QStringLiteral("Vložit proměnnou definovanou v SYM souboru:"), this);
    CB_InsertDefVar->setObjectName(QStringLiteral("CB_InsertDefVar"));
    CB_InsertDefVar->setChecked(true);
    VarName = new QComboBox(this);
    VarName->setObjectName(QStringLiteral("VarName"));
    VarName->setEditable(true);
    // Typed text is not added to the list on Enter, so the list holds just the names given by
    // SetTables.
    VarName->setInsertPolicy(QComboBox::NoInsert);
    CB_InsertUnDefVar = new QRadioButton(QStringLiteral("Vložit nedefinovanou proměnnou:"), this);
    CB_InsertUnDefVar->setObjectName(QStringLiteral("CB_InsertUnDefVar"));

    AddressGroup = new QGroupBox(QStringLiteral("Adresa proměnné"), this);
    AddressGroup->setObjectName(QStringLiteral("AddressGroup"));
    Pole = new QComboBox(AddressGroup);
    Pole->setObjectName(QStringLiteral("Pole"));
    Pole->setEditable(true);
    Pole->setInsertPolicy(QComboBox::NoInsert);
    Slovo = new QSpinBox(AddressGroup);
    Slovo->setObjectName(QStringLiteral("Slovo"));
    Slovo->setRange(0, 65535);
    BitDot = new QLabel(QStringLiteral("."), AddressGroup);
    BitDot->setObjectName(QStringLiteral("BitDot"));
    Bit = new QSpinBox(AddressGroup);
    Bit->setObjectName(QStringLiteral("Bit"));
    // The spin boxes limit the numbers that reach check: a word index of 0 to 65535 and a bit of 0
    // to 15, the positions in a 16-bit word.
    Bit->setRange(0, 15);
    BitCaption = new QLabel(QStringLiteral("Bit"), AddressGroup);
    BitCaption->setObjectName(QStringLiteral("BitCaption"));
    auto *address = new QHBoxLayout(AddressGroup);
    address->addWidget(Pole, 1);
    address->addWidget(new QLabel(QStringLiteral("["), AddressGroup));
    address->addWidget(Slovo);
    address->addWidget(new QLabel(QStringLiteral("]"), AddressGroup));
    address->addWidget(BitDot);
    address->addWidget(Bit);
    address->addWidget(BitCaption);

    TypeGroup = new QGroupBox(QStringLiteral("Typ proměnné"), this);
    TypeGroup->setObjectName(QStringLiteral("TypeGroup"));
    auto type = [this](const char *name, const QString &text) {
        auto *b = new QRadioButton(text, TypeGroup);
        b->setObjectName(QString::fromLatin1(name));
        // A change of type fires this twice, for the button going off and the one coming on. That
        // does no harm, as typeChanged reads the present state instead of the signal's argument.
        connect(b, &QRadioButton::toggled, this, &TDlg_AddNewVarToWatch::typeChanged);
        return b;
    };
    Typ_Bit = type("Typ_Bit", QStringLiteral("Bit"));
    Typ_Slovo = type("Typ_Slovo", QStringLiteral("Word"));
    Typ_DlouheSlovo = type("Typ_DlouheSlovo", QStringLiteral("DWord"));
    Typ_Casovac = type("Typ_Casovac", QStringLiteral("Timer"));
    // Already runs typeChanged through the connection above, so the bit widgets have to exist by
    // now.
    Typ_Bit->setChecked(true);
    auto *types = new QHBoxLayout(TypeGroup);
    for (QRadioButton *b : {Typ_Bit, Typ_Slovo, Typ_DlouheSlovo, Typ_Casovac})
        types->addWidget(b);

    AddButton = new QPushButton(QStringLiteral("Při&dat"), this);
    AddButton->setObjectName(QStringLiteral("AddButton"));
    AddCloseButton = new QPushButton(QStringLiteral("Přidat a za&vřít"), this);
    AddCloseButton->setObjectName(QStringLiteral("AddCloseButton"));
    AddCloseButton->setDefault(true);
    CloseButton = new QPushButton(QStringLiteral("&Zavřít"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton);
    buttons->addWidget(AddCloseButton);
    buttons->addWidget(CloseButton);

    auto *main = new QVBoxLayout(this);
    main->addWidget(CB_InsertDefVar);
    main->addWidget(VarName);
    main->addSpacing(8);
    main->addWidget(CB_InsertUnDefVar);
    main->addWidget(AddressGroup);
    main->addWidget(TypeGroup);
    main->addLayout(buttons);

    // Watching one of the two source buttons is enough, because switching to the other always
    // toggles this one too.
    connect(CB_InsertDefVar, &QRadioButton::toggled, this, &TDlg_AddNewVarToWatch::optionChanged);
    connect(AddButton, &QPushButton::clicked, this, [this] { check(CzMrRetry); });
    connect(AddCloseButton, &QPushButton::clicked, this, [this] { check(CzMrOk); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // The source button was checked before its signal was connected, so the first enabling has to
    // be done by hand.
    optionChanged();
    typeChanged();
}

// Clearing a combo box also wipes its edit text, and adding items may select the first one. The
// typed text is therefore saved before and put back after, so an entry survives when the dialog is
// shown again with new tables.
void TDlg_AddNewVarToWatch::SetTables(const QStringList &symbolNames, const QStringList &symbolKeys,
                                      const TArrays &arrays)
{
    symbolNames_ = symbolNames;
    symbolKeys_ = symbolKeys;
    arrays_ = arrays;
    const QString name = VarName->currentText();
    VarName->clear();
    VarName->addItems(symbolNames);
    VarName->setEditText(name);
    const QString array = Pole->currentText();
    Pole->clear();
    for (const TArrayRecord &r : arrays.records)
        Pole->addItem(r.name);
    Pole->setEditText(array);
}

// Disabling a group box disables the widgets inside it, so the address and type inputs need no
// handling of their own.
void TDlg_AddNewVarToWatch::optionChanged()
{
    const bool defined = CB_InsertDefVar->isChecked();
    VarName->setEnabled(defined);
    AddressGroup->setEnabled(!defined);
    TypeGroup->setEnabled(!defined);
}

// A bit number matters only for the bit type. The spin box keeps its value while hidden, so
// returning to Bit brings the earlier number back.
void TDlg_AddNewVarToWatch::typeChanged()
{
    const bool bit = Typ_Bit->isChecked();
    Bit->setVisible(bit);
    BitCaption->setVisible(bit);
    BitDot->setVisible(bit);
}

void TDlg_AddNewVarToWatch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QComboBox *box = CB_InsertDefVar->isChecked() ? VarName : Pole;
    box->setFocus();
    // The old text is selected so that typing replaces it at once.
    box->lineEdit()->selectAll();
}

void TDlg_AddNewVarToWatch::check(int result)
{
    TVariableCheck r;
    // Remembers which input was checked, so that a refusal can send the user back to it.
    QComboBox *box = nullptr;
    if (CB_InsertDefVar->isChecked()) {
        box = VarName;
        r = CheckSymbolVariable(VarName->currentText(), symbolNames_, symbolKeys_);
    } else {
        box = Pole;
        // Bit is the fallback when none of the other three is checked. The bit number is passed
        // along for every type, even when its spin box is hidden.
        const TArrayVariableType type = Typ_Slovo->isChecked()         ? TArrayVariableType::Word
                                        : Typ_DlouheSlovo->isChecked() ? TArrayVariableType::DoubleWord
                                        : Typ_Casovac->isChecked()     ? TArrayVariableType::Timer
                                                                       : TArrayVariableType::Bit;
        r = CheckArrayVariable(Pole->currentText(), Slovo->value(), type, Bit->value(), arrays_);
    }
    if (const auto *refused = std::get_if<TVariableRefused>(&r)) {
        CzMessageDlg(refused->text, CzError, CzOk);
        box->setFocus();
        box->lineEdit()->selectAll();
        // Leaving before done keeps the dialog open with the refused input selected, and result_
        // keeps the last accepted variable.
        return;
    }
    // Stored before done, which ends the dialog and lets the caller read Result.
    result_ = std::get<TNewVariable>(r);
    done(result);
}

} // namespace norvik
