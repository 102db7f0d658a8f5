/*
 * Shows one property byte as check boxes and radio pairs and writes it back to a number field on
 * request. SetTarget chooses the field and loads its byte; changes then stay in the controls until
 * SaveBtnClick stores them, while ReadBtnClick replaces them with the field's byte. The bit layout
 * is known to the free functions ControlsToFlags and FlagsToControls, and the members of the same
 * names just connect the widgets with them. The close button hides the window, so target and
 * controls outlive it being shown.
 */
#include "stationcfg/ui/TFProperty.h"

#include "stationcfg/ui/TMyEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A group of two radio buttons; the first is checked.
QGroupBox *RadioPair(QWidget *parent, const QString &title, const QString &first, const QString &second,
                     QRadioButton **a, QRadioButton **b)
{
    // Radio buttons exclude each other among those with the same parent. A box for each pair
    // therefore keeps the three pairs independent.
    auto *g = new QGroupBox(title, parent);
    auto *h = new QHBoxLayout(g);
    *a = new QRadioButton(first, g);
    *b = new QRadioButton(second, g);
    (*a)->setChecked(true);
    h->addWidget(*a);
    h->addWidget(*b);
    return g;
}

} // namespace

TFProperty::TFProperty(QWidget *main)
    : QWidget(main, Qt::Window)
    , main_(main)
{
    FormCreate();
}

void TFProperty::FormCreate()
{
    setObjectName(QStringLiteral("FProperty"));
    setWindowTitle(QStringLiteral("Obecné vlastnosti"));
    // An open editor does not count when the application decides whether its last window has
    // closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *v = new QVBoxLayout(this);
    v->addWidget(RadioPair(this, QStringLiteral(" Režim stanice "), QStringLiteral("Slave"),
                           QStringLiteral("Master"), &slave_, &master_));
    local_ = new QCheckBox(QStringLiteral("Lokální ovládání"), this);
    noParam_ = new QCheckBox(QStringLiteral("Zakázat parametrizaci podst."), this);
    listening_ = new QCheckBox(QStringLiteral("Odposlech dat"), this);
    substation_ = new QCheckBox(QStringLiteral("Podstanice"), this);
    retran_ = new QCheckBox(QStringLiteral("Retranslace"), this);
    for (QCheckBox *c : {local_, noParam_, listening_, substation_, retran_})
        v->addWidget(c);
    v->addWidget(RadioPair(this, QStringLiteral(" Přijato z kanálu "), QStringLiteral("Com0"),
                           QStringLiteral("Com1"), &rxCom0_, &rxCom1_));
    v->addWidget(RadioPair(this, QStringLiteral(" Vyslat na  kanál "), QStringLiteral("Com0"),
                           QStringLiteral("Com1"), &txCom0_, &txCom1_));
    // The buttons exist only after the RadioPair calls above have filled in these pointers.
    slave_->setObjectName(QStringLiteral("RB_Slave"));
    master_->setObjectName(QStringLiteral("RB_Master"));
    rxCom0_->setObjectName(QStringLiteral("RB_RxCom0"));
    rxCom1_->setObjectName(QStringLiteral("RB_RxCom1"));
    txCom0_->setObjectName(QStringLiteral("RB_TxCom0"));
    txCom1_->setObjectName(QStringLiteral("RB_TxCom1"));

    saveBtn_ = new QPushButton(QStringLiteral("&Uložit"), this);
    readBtn_ = new QPushButton(QStringLiteral("&Načíst"), this);
    cancelBtn_ = new QPushButton(QStringLiteral("&Zavřít"), this);
    saveBtn_->setObjectName(QStringLiteral("SaveBtn"));
    readBtn_->setObjectName(QStringLiteral("ReadBtn"));
    cancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
    connect(saveBtn_, &QPushButton::clicked, this, &TFProperty::SaveBtnClick);
    connect(readBtn_, &QPushButton::clicked, this, &TFProperty::ReadBtnClick);
    connect(cancelBtn_, &QPushButton::clicked, this, &TFProperty::CancelBtnClick);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(saveBtn_);
    buttons->addWidget(readBtn_);
    buttons->addWidget(cancelBtn_);
    v->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFProperty::showEvent(QShowEvent *event)
{
    // The window is placed beside the main form on its first showing; later ones leave it where
    // the user moved it.
    if (!placed_ && main_) {
        placed_ = true;
        move(main_->x() + 150, main_->y() + 95);
    }
    QWidget::showEvent(event);
}

void TFProperty::SetTarget(TMyEdit *target, const QString &title)
{
    // The QPointer turns null if the field is destroyed, after which saving and reading do
    // nothing. With a null target the title changes but the controls keep their state.
    target_ = target;
    setWindowTitle(title);
    if (target_)
        FlagsToControls(target_->ByteValue());
}

void TFProperty::Open(TMyEdit *target, const QString &title)
{
    // The byte is loaded before the window appears, so the previous target's flags are not seen.
    SetTarget(target, title);
    show();
    raise();
}

TPropertyControls TFProperty::Controls() const
{
    TPropertyControls c;
    // One button of each pair is enough: Slave and the Com0 buttons are the false state.
    c.master = master_->isChecked();
    c.localControl = local_->isChecked();
    c.noSubstationParam = noParam_->isChecked();
    c.listening = listening_->isChecked();
    c.substation = substation_->isChecked();
    c.retransmission = retran_->isChecked();
    c.receiveCom1 = rxCom1_->isChecked();
    c.sendCom1 = txCom1_->isChecked();
    return c;
}

// The :: is needed because the member hides the free function of the same name.
uint8_t TFProperty::ControlsToFlags() const { return ::ControlsToFlags(Controls()); }

void TFProperty::FlagsToControls(uint8_t flags)
{
    // In a pair the wanted button is checked instead of the other being unchecked, since Qt keeps
    // the checked button of an exclusive group on.
    const TPropertyControls c = ::FlagsToControls(flags);
    (c.master ? master_ : slave_)->setChecked(true);
    local_->setChecked(c.localControl);
    noParam_->setChecked(c.noSubstationParam);
    listening_->setChecked(c.listening);
    substation_->setChecked(c.substation);
    retran_->setChecked(c.retransmission);
    (c.receiveCom1 ? rxCom1_ : rxCom0_)->setChecked(true);
    (c.sendCom1 ? txCom1_ : txCom0_)->setChecked(true);
}

void TFProperty::ResetProperties()
{
    // The former target field keeps its value. Flags 0 show Slave, no check box and Com0 twice;
    // the title is left to the caller.
    target_ = nullptr;
    FlagsToControls(0);
}

void TFProperty::SaveBtnClick()
{
    if (target_)
        target_->SetValue(ControlsToFlags());
}

void TFProperty::ReadBtnClick()
{
    if (target_)
        FlagsToControls(target_->ByteValue());
}

void TFProperty::CancelBtnClick() { hide(); }
