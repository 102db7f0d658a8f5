/*
 * Provides dialogs that pick a device area and start a write, read or erase on it. The base class
 * owns the buttons and, on a click, asks the derived class for ChosenArea and passes the number to
 * its Write, Read or Erase, which forward to the area_ object. Each derived constructor builds its
 * own chooser row and registers it through SetAreaRow, which also tells the base where the focus
 * goes on opening. The Vonta3 dialog takes the number from a list item's data, the QOX01 dialog
 * from a spin box with the area's name beside it.
 */
#include "manager/ui/dialogs/customwriteread/Dlg_CustomWriteRead.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

TDlg_CustomWriteReadBase::TDlg_CustomWriteReadBase(const QString &caption, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    Butt_Write = new QPushButton(QStringLiteral("Zapsat"), this);
    Butt_Read = new QPushButton(QStringLiteral("Vyčíst"), this);
    Butt_Erase = new QPushButton(QStringLiteral("Vymazat"), this);
    Butt_Close = new QPushButton(QStringLiteral("Zavřít"), this);
    for (QPushButton *b : {Butt_Write, Butt_Read, Butt_Erase, Butt_Close}) {
        // Keeps Enter in the chooser from pressing one of these buttons and so starting a write or
        // an erase.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    // The virtual methods run at the click, when the derived object is complete; calling them
    // directly in this constructor would not reach the derived versions. Their bool result is not
    // used, and the dialog stays open.
    connect(Butt_Write, &QPushButton::clicked, this, [this] { Write(ChosenArea()); });
    connect(Butt_Read, &QPushButton::clicked, this, [this] { Read(ChosenArea()); });
    connect(Butt_Erase, &QPushButton::clicked, this, [this] { Erase(ChosenArea()); });
    connect(Butt_Close, &QPushButton::clicked, this, &QDialog::reject);
}

// Puts the row above the buttons. The cast relies on the QVBoxLayout installed by the base
// constructor, and chooser must live as long as the dialog, because showEvent uses the stored
// pointer.
void TDlg_CustomWriteReadBase::SetAreaRow(QWidget *row, QWidget *chooser)
{
    row->setParent(this);
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, row);
    chooser_ = chooser;
}

void TDlg_CustomWriteReadBase::showEvent(QShowEvent *event)
{
    // A spontaneous event comes from the window system, for example when a minimized window is
    // restored; focus and selection then stay as the user left them.
    if (chooser_ && !event->spontaneous()) {
        chooser_->setFocus(Qt::OtherFocusReason);
        // A number typed at once replaces the one shown.
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(chooser_))
            spin->selectAll();
    }
    QDialog::showEvent(event);
}

// ---- Vonta3 ---------------------------------------------------------------------------

namespace {

// Returns the finished row and hands the list out through the reference, so the caller can keep it
// as a member.
QWidget *vonta3Area(QComboBox *&list)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Oblast:"), w));
    list = new QComboBox(w);
    list->setObjectName(QStringLiteral("Oblast"));
    list->setMaxVisibleItems(16);
    // The number travels as the item's data, whatever the order shown.
    for (const TCustomArea &a : Vonta3CustomAreasSorted())
        list->addItem(a.name, a.number);
    list->setCurrentIndex(0);
    row->addWidget(list, 1);
    return w;
}

} // namespace

TDlg_Vonta3_CustomWriteRead::TDlg_Vonta3_CustomWriteRead(TVonta3 &model, TEnableCalib enableCalib, QWidget *parent)
    : TDlg_CustomWriteReadBase(QStringLiteral("Práce s oblastmi v zařízení Vonta03"), parent),
      area_(model, std::move(enableCalib))
{
    QWidget *row = vonta3Area(Oblast);
    SetAreaRow(row, Oblast);
    setObjectName(QStringLiteral("Dlg_Vonta3_CustomWriteRead"));
    setMinimumWidth(380);
}

// The item's data holds the area number, so sorting by name does not matter. With no item selected
// the answer is 0.
int TDlg_Vonta3_CustomWriteRead::ChosenArea() const
{
    return Oblast->currentData().toInt();
}

// A number that is not in the list leaves the present selection as it is.
void TDlg_Vonta3_CustomWriteRead::ChooseArea(int number)
{
    const int index = Oblast->findData(number);
    if (index >= 0)
        Oblast->setCurrentIndex(index);
}

// ---- QOX01 ----------------------------------------------------------------------------

namespace {

// Starts at area 1 and lets the user enter 0 to 255. The name label stays empty here; showName
// fills it.
QWidget *qox01Area(QSpinBox *&spin, QLabel *&name)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Požadovaná oblast:"), w));
    spin = new QSpinBox(w);
    spin->setObjectName(QStringLiteral("SpinEdit1"));
    spin->setRange(0, 255);
    spin->setValue(1);
    spin->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    row->addWidget(spin);
    name = new QLabel(w);
    name->setObjectName(QStringLiteral("LAB_AreaName"));
    name->setTextFormat(Qt::PlainText);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    row->addWidget(name, 1);
    return w;
}

} // namespace

TDlg_QOX01_CustomWriteRead::TDlg_QOX01_CustomWriteRead(TQOX01 &model, TEnableCalib enableCalib, QWidget *parent)
    : TDlg_CustomWriteReadBase(QStringLiteral("Práce s oblastmi v zařízení QOX01"), parent),
      area_(model, std::move(enableCalib))
{
    QWidget *row = qox01Area(SpinEdit1, LAB_AreaName);
    SetAreaRow(row, SpinEdit1);
    setObjectName(QStringLiteral("Dlg_QOX01_CustomWriteRead"));
    setMinimumWidth(420);
    // Connected after the start value was set, so the first name has to be fetched by the direct
    // call below.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TDlg_QOX01_CustomWriteRead::showName);
    showName();
}

int TDlg_QOX01_CustomWriteRead::ChosenArea() const
{
    return SpinEdit1->value();
}

void TDlg_QOX01_CustomWriteRead::showName()
{
    LAB_AreaName->setText(Qox01CustomAreaName(SpinEdit1->value()));
}

// Looks the name up again at each showing, since the number may be unchanged and valueChanged
// would then not fire.
void TDlg_QOX01_CustomWriteRead::showEvent(QShowEvent *event)
{
    showName();
    TDlg_CustomWriteReadBase::showEvent(event);
}
