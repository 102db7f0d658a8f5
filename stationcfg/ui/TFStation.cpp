/*
 * Edits the substations of the main form, with a list on the left and twenty number fields for the
 * selected one on the right. Selecting a row copies its record into the fields, and FieldChanged
 * writes each edit straight back, so there is no save step. List items and records share one
 * index, so whatever changes one must change the other in the same order. loading_ is set while
 * code, not the user, changes the list or the fields, and keeps the handlers from reacting.
 */
#include "stationcfg/ui/TFStation.h"

#include "stationcfg/core/S19.h"
#include "stationcfg/ui/StelkoWidgets.h"
#include "stationcfg/ui/TFProperty.h"
#include "stationcfg/ui/THlavni.h"
#include "stationcfg/ui/TLinkLabel.h"
#include "stationcfg/ui/TMyEdit.h"
#include "stationcfg/ui/TStelkoDialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFStation::TFStation(THlavni *main, TFProperty *property)
    : QWidget(main, Qt::Window)
    , main_(main)
    , property_(property)
    , stations_(main->Stations())
{
    FormCreate();
}

void TFStation::FormCreate()
{
    setObjectName(QStringLiteral("FStation"));
    setWindowTitle(QStringLiteral("Konfigurace podstanic"));
    setAttribute(Qt::WA_QuitOnClose, false);

    // Fields count from 1: address, general, special and transfers are 1 to 4, the I/O table 5 to
    // 20. The text is cleared before the connection is made, because FieldChanged uses list_,
    // which does not exist yet.
    for (int n = 1; n <= 20; ++n) {
        TMyEdit *e = NumberField(this, QStringLiteral("MyEdit") + QString::number(n));
        e->clear();
        fields_[n] = e;
        connect(e, &TMyEdit::Changed, this, [this, n]() { FieldChanged(n); });
    }

    auto *listBox = new QGroupBox(QStringLiteral(" Seznam podstanic "), this);
    auto *lv = new QVBoxLayout(listBox);
    list_ = new QTreeWidget(listBox);
    list_->setObjectName(QStringLiteral("LVStation"));
    list_->setHeaderLabels({QStringLiteral("Číslo"), QStringLiteral("Adresa")});
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumHeight(list_->sizeHintForRow(0) * 8 + 12);
    lv->addWidget(list_);
    // A null item, as after clearing the selection, is passed on as row -1.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (!loading_)
            LVStationSelectItem(current ? list_->indexOfTopLevelItem(current) : -1);
    });

    auto *props = new QGridLayout;
    props->addWidget(new QLabel(QStringLiteral("Adresa:"), this), 0, 0);
    props->addWidget(fields_[1], 0, 1);
    props->addWidget(new QLabel(QStringLiteral("Přenosy:"), this), 1, 0);
    props->addWidget(fields_[4], 1, 1);
    label1_ = new TLinkLabel(QStringLiteral("Obecné vlast. ..."), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label2_ = new TLinkLabel(QStringLiteral("Speciální vlast. ..."), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    connect(label1_, &TLinkLabel::Clicked, this, &TFStation::Label1Click);
    props->addWidget(label1_, 2, 0);
    props->addWidget(fields_[2], 2, 1);
    props->addWidget(label2_, 3, 0);
    props->addWidget(fields_[3], 3, 1);

    // IoGroup sees fields_[5] as its element 0, so the BI count, its element 3, is fields_[8].
    QGroupBox *ioBox = IoGroup(this, fields_ + 5);

    addBtn_ = new QPushButton(QStringLiteral("&Přidat ..."), this);
    delBtn_ = new QPushButton(QStringLiteral("&Odebrat ..."), this);
    okBtn_ = new QPushButton(QStringLiteral("&Zavřít"), this);
    addBtn_->setObjectName(QStringLiteral("B_St_Add"));
    delBtn_->setObjectName(QStringLiteral("B_St_Del"));
    okBtn_->setObjectName(QStringLiteral("OKBtn"));
    connect(addBtn_, &QPushButton::clicked, this, &TFStation::B_St_AddClick);
    connect(delBtn_, &QPushButton::clicked, this, &TFStation::B_St_DelClick);
    connect(okBtn_, &QPushButton::clicked, this, &TFStation::OKBtnClick);

    auto *left = new QVBoxLayout;
    left->addWidget(listBox, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addBtn_);
    buttons->addWidget(delBtn_);
    left->addLayout(buttons);
    auto *right = new QVBoxLayout;
    right->addLayout(props);
    right->addWidget(ioBox);
    right->addStretch(1);
    right->addWidget(okBtn_, 0, Qt::AlignRight);
    auto *root = new QHBoxLayout(this);
    root->addLayout(left);
    root->addLayout(right);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Comes last because it needs the list, the fields, the buttons and the link.
    Rebuild();
}

void TFStation::showEvent(QShowEvent *event)
{
    if (!placed_) {
        placed_ = true;
        move(main_->x() + 368, main_->y() + 95);
    }
    QWidget::showEvent(event);
}

QString TFStation::RowTitle(int row) const
{
    return QStringLiteral("Obecné vlastnosti - Podstanice") + QString::number(row);
}

void TFStation::Rebuild()
{
    // Clearing the list can change the current item, which must not load a record halfway through
    // the rebuild.
    loading_ = true;
    list_->clear();
    for (int row = 0; row < stations_.Count(); ++row)
        new QTreeWidgetItem(list_, {QString::number(row + 1), QString::number(stations_.At(row).entry.address)});
    list_->setCurrentItem(nullptr);
    ClearFields();
    loading_ = false;
    // The editor may still show a row of the old list, so it is detached. If it is editing a field
    // of another form it is left alone.
    if (property_ && property_->Target() == fields_[2]) {
        property_->ResetProperties();
        property_->setWindowTitle(QStringLiteral("Obecné vlastnosti"));
    }
    UpdateButtons();
    ShowCount();
}

void TFStation::UpdateButtons()
{
    addBtn_->setEnabled(stations_.CanAdd());
    delBtn_->setEnabled(stations_.Count() > 0);
    // General properties can be opened as long as there is a substation, the same condition as for
    // deleting.
    label1_->setEnabled(delBtn_->isEnabled());
}

void TFStation::ShowCount() { main_->StationCnt()->SetValue(stations_.Count()); }

TRemoteStation *TFStation::AddStationRow()
{
    // The record comes first: a full list returns here with the tree untouched, and Count below
    // already includes the new row. The text "0" matches the default address; a caller that
    // changes the address must update it.
    TRemoteStation *r = stations_.Add();
    if (!r)
        return nullptr;
    loading_ = true;
    new QTreeWidgetItem(list_, {QString::number(stations_.Count()), QStringLiteral("0")});
    loading_ = false;
    UpdateButtons();
    ShowCount();
    return r;
}

bool TFStation::AddStationFromFile(const QString &file)
{
    // A full list is refused before the file is read, and without a message.
    if (!stations_.CanAdd())
        return false;
    ConfigImage image{};
    // The version byte means something only after a complete reading, so it is tested second.
    // Nothing has been added to the list when either check fails.
    const S19Status status = ReadS19Block(file, image.data(), int(image.size()));
    QString problem;
    if (!status.ok())
        problem = status.message();
    else if (!cfg::IsKnownVersion(image[cfg::kVersion]))
        problem = VersionMessage();
    if (!problem.isEmpty()) {
        StelkoDialogs().Message(QStringLiteral("Podstanici nelze načíst ze souboru\n%1\n\n%2").arg(file, problem),
                                QStringLiteral("Chyba!"), TMsgIcon::Error);
        return false;
    }
    // Cannot be null here, since CanAdd was true above and nothing has been added since.
    TRemoteStation *r = AddStationRow();
    // ImportRemoteStation returns number 0, so the number given by Add is saved across the
    // assignment.
    const int number = r->number;
    *r = ImportRemoteStation(image);
    r->number = number;
    const int row = stations_.Count() - 1;
    list_->topLevelItem(row)->setText(1, QString::number(r->entry.address));
    // Selected last, when the record is filled, so that the fields show the imported values.
    SelectRow(row);
    return true;
}

void TFStation::B_St_AddClick()
{
    const QString file = StelkoDialogs().OpenFileName(
        this, QString(),
        QStringLiteral("Soubory Motorola S19  (*.S19 *.s19);;Všechny soubory          (*)"));
    if (file.isEmpty())
        return;
    AddStationFromFile(file);
}

int TFStation::SelectedRow() const
{
    QTreeWidgetItem *item = list_->currentItem();
    return item ? list_->indexOfTopLevelItem(item) : -1;
}

void TFStation::SelectRow(int row)
{
    // The signal is silenced and the handler called directly. The fields are thus loaded once,
    // even if the row was already current and no signal would come.
    loading_ = true;
    list_->setCurrentItem(row >= 0 ? list_->topLevelItem(row) : nullptr);
    loading_ = false;
    LVStationSelectItem(row);
}

void TFStation::B_St_DelClick()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // Count still includes the row to be deleted, so below 2 means that the list is about to
    // become empty.
    if (stations_.Count() < 2 && property_) {
        property_->ResetProperties();
        property_->setWindowTitle(QStringLiteral("Obecné vlastnosti"));
    }
    // Taking out an item can move the current one, and the handler must not run while records and
    // items differ in number.
    loading_ = true;
    stations_.Remove(row);
    // Later records and their address texts move up; the numbers stay 1 .. n.
    for (int r = row; r < stations_.Count(); ++r)
        list_->topLevelItem(r)->setText(1, QString::number(stations_.At(r).entry.address));
    // Count is now the index of the surplus last item, and takeTopLevelItem hands over its
    // ownership. Deleting row 0 of three moves two addresses up and drops item 2.
    delete list_->takeTopLevelItem(stations_.Count());
    loading_ = false;
    UpdateButtons();
    if (stations_.Count() == 0) {
        SelectRow(-1);
    } else {
        // The row that moved up gets selected, or the new last one: after deleting row 2 of three,
        // row 1.
        SelectRow(std::min(row, stations_.Count() - 1));
    }
    ShowCount();
}

void TFStation::ClearFields()
{
    // The old state is restored instead of false, because Rebuild calls this with the guard
    // already set and still needs it afterwards.
    const bool was = loading_;
    loading_ = true;
    for (int n = 1; n <= 20; ++n)
        fields_[n]->clear();
    loading_ = was;
}

void TFStation::LoadFields(int row)
{
    const StationEntry &e = stations_.At(row).entry;
    const bool was = loading_;
    // Without the guard, a Changed from one of these calls would be handled as an edit by the
    // user.
    loading_ = true;
    fields_[1]->SetValue(e.address);
    fields_[2]->SetValue(e.general);
    fields_[3]->SetValue(e.special);
    fields_[4]->SetValue(e.transfers);
    for (int i = 0; i < 16; ++i)
        fields_[5 + i]->SetValue(e.io[size_t(i)]);
    loading_ = was;
}

void TFStation::TargetProperties(int row)
{
    // SetTarget also reloads the editor's controls, so changes not yet saved there are replaced.
    if (property_)
        property_->SetTarget(fields_[2], RowTitle(row));
}

void TFStation::LVStationSelectItem(int row)
{
    if (row < 0 || row >= stations_.Count()) {
        ClearFields();
        return;
    }
    // The order matters: TargetProperties makes the editor read fields_[2], which must already
    // hold this row's byte.
    LoadFields(row);
    TargetProperties(row);
}

void TFStation::FieldChanged(int n)
{
    if (loading_)
        return;
    // With no row selected there is no record to receive the value, and the edit stays in the
    // field.
    const int row = SelectedRow();
    if (row < 0 || row >= stations_.Count())
        return;
    StationEntry &e = stations_.At(row).entry;
    const uint8_t v = fields_[n]->ByteValue();
    switch (n) {
    case 1:
        e.address = v;
        // The list shows the address too and is kept in step with each edit.
        list_->topLevelItem(row)->setText(1, QString::number(v));
        break;
    case 2: e.general = v; break;
    case 3: e.special = v; break;
    case 4: e.transfers = v; break;
    // Fields 5 to 20 map to io[0] to io[15]; field 8, the BI count, goes to io[3].
    default: e.io[size_t(n - 5)] = v; break;
    }
}

void TFStation::Label1Click()
{
    const int row = SelectedRow();
    if (row >= 0) {
        TargetProperties(row);
    } else {
        // SetTarget needs a title, so the present one is passed to leave it unchanged. The editor
        // is shown below in both cases, here after the message.
        if (property_)
            property_->SetTarget(fields_[2], property_->windowTitle());
        StelkoDialogs().Message(QStringLiteral("Vlastnosti nelze zobrazit!\nVyberte podstanici ze seznamu."),
                                QStringLiteral("Informace."), TMsgIcon::Information);
    }
    if (property_) {
        property_->show();
        property_->raise();
    }
}

// Nothing needs saving, as the edits are already in the records.
void TFStation::OKBtnClick() { hide(); }
