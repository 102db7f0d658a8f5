/*
 * Builds the main window and moves one configuration between its controls, a block image and an
 * S19 file. Loading goes from ReadS19Block through ImageToForm and DecodeConfig to ConfigToForm;
 * saving goes back through FormToConfig, EncodeConfig and WriteS19. image_ holds the block last
 * loaded or saved and changes only after the whole step has succeeded. The substation rows are not
 * controls here but live in stations_, which the substation form is told to show again after a
 * load. Attach has to follow construction before a link can open another form.
 */
#include "stationcfg/ui/THlavni.h"

#include "stationcfg/core/S19.h"
#include "stationcfg/ui/TFProperty.h"
#include "stationcfg/ui/TFRetran.h"
#include "stationcfg/ui/TFStation.h"
#include "stationcfg/ui/StelkoWidgets.h"
#include "stationcfg/ui/TLinkLabel.h"
#include "stationcfg/ui/TMyEdit.h"
#include "stationcfg/ui/TStelkoDialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// An item's position is the number stored in the block, so the order of items must agree with the
// stored codes.
QComboBox *ListField(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

// The index a list shows, as the block stores it.
uint8_t ListIndex(const QComboBox *c) { return uint8_t(std::max(c->currentIndex(), 0)); }

} // namespace

// The arguments are only stored here; the file they name is read at the first show. Until Attach
// is called the pointers to the other forms are null, also while FormCreate fills the fields.
THlavni::THlavni(const QStringList &arguments, QWidget *parent)
    : QWidget(parent)
    , arguments_(arguments)
{
    FormCreate();
}

// Keeps plain pointers and takes no ownership. The link handlers use them without a null check, so
// this must run before the user can click; closeEvent and ConfigToForm do check.
void THlavni::Attach(TFProperty *property, TFRetran *retran, TFStation *station)
{
    property_ = property;
    retran_ = retran;
    station_ = station;
}

// The Build methods set the member pointers that SetModule and ConfigToForm write through, so the
// values are filled in last.
void THlavni::FormCreate()
{
    setObjectName(QStringLiteral("Hlavni"));
    setWindowTitle(QStringLiteral("Konfigurace VONTA3"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(BuildStationGroup());
    left->addWidget(BuildModuleGroup(), 1);
    columns->addLayout(left);

    auto *comm = new QGroupBox(QStringLiteral(" Komunikační parametry "), this);
    auto *commLayout = new QHBoxLayout(comm);
    commLayout->addWidget(BuildChannelGroup(0));
    commLayout->addWidget(BuildChannelGroup(1));
    columns->addWidget(comm, 0, Qt::AlignTop);
    columns->addWidget(BuildIoGroup(), 0, Qt::AlignTop);

    button1_ = new QPushButton(QStringLiteral("&OK"), this);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setDefault(true);
    button2_ = new QPushButton(QStringLiteral("&Storno"), this);
    button2_->setObjectName(QStringLiteral("Button2"));
    connect(button1_, &QPushButton::clicked, this, &THlavni::Button1Click);
    connect(button2_, &QPushButton::clicked, this, &THlavni::Button2Click);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button1_);
    buttons->addWidget(button2_);

    auto *root = new QVBoxLayout(this);
    root->addLayout(columns);
    root->addLayout(buttons);
    // Ties the window to the layout's size hint, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The rows were built with text alone; SetModule also stores the module code that Modules
    // reads back.
    for (int slot = 0; slot < cfg::kModuleSlots; ++slot)
        SetModule(slot, mod::kNone);
    // A new form starts from the default configuration, because FormToConfig refuses to save blank
    // channel fields.
    ConfigToForm(NewStationConfig());
}

// The four boxes stand for single bits of the flags byte: ConfigToForm splits the byte into them
// and FormToConfig joins them again.
QWidget *THlavni::BuildStationGroup()
{
    auto *g = new QGroupBox(QStringLiteral(" Základní údaje stanice "), this);
    auto *grid = new QGridLayout(g);
    solar_ = new QCheckBox(QStringLiteral("Solární aplikace"), g);
    simulation_ = new QCheckBox(QStringLiteral("Simulace VONTA2"), g);
    retransmission_ = new QCheckBox(QStringLiteral("Retranslace"), g);
    substation_ = new QCheckBox(QStringLiteral("Podstanice"), g);
    solar_->setObjectName(QStringLiteral("CB_Solar"));
    simulation_->setObjectName(QStringLiteral("CB_Simulace"));
    retransmission_->setObjectName(QStringLiteral("CB_Retranslace"));
    substation_->setObjectName(QStringLiteral("CB_Podstanice"));
    grid->addWidget(solar_, 0, 0, 1, 2);
    grid->addWidget(simulation_, 1, 0, 1, 2);
    grid->addWidget(retransmission_, 2, 0, 1, 2);
    grid->addWidget(substation_, 3, 0, 1, 2);

    verzeInfo_ = NumberField(g, QStringLiteral("VerzeInfo"));
    stationCnt_ = NumberField(g, QStringLiteral("StationCnt"));
    // The count follows the substation list; typing into it would change nothing.
    stationCnt_->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("Verze konfig. dat :"), g), 4, 0);
    grid->addWidget(verzeInfo_, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Počet podstanic  :"), g), 5, 0);
    grid->addWidget(stationCnt_, 5, 1);

    konfigST_ = new TLinkLabel(QStringLiteral("Konfigurace podstanic ..."), g);
    konfigST_->setObjectName(QStringLiteral("L_KonfigST"));
    konfigRetr_ = new TLinkLabel(QStringLiteral("Konfigurace retranslace ..."), g);
    konfigRetr_->setObjectName(QStringLiteral("L_KonfigRetr"));
    connect(konfigST_, &TLinkLabel::Clicked, this, &THlavni::L_KonfigSTClick);
    connect(konfigRetr_, &TLinkLabel::Clicked, this, &THlavni::L_KonfigRetrClick);
    grid->addWidget(konfigST_, 6, 0, 1, 2);
    grid->addWidget(konfigRetr_, 7, 0, 1, 2);
    return g;
}

// The list has one fixed row per slot and the row index is the slot number, so rows must not be
// sorted, added or removed. A click on a row opens the menu, and the chosen entry arrives in
// dn1Click as its tag.
QWidget *THlavni::BuildModuleGroup()
{
    auto *g = new QGroupBox(QStringLiteral("Rozšiřující moduly"), this);
    auto *v = new QVBoxLayout(g);
    listView3_ = new QTreeWidget(g);
    listView3_->setObjectName(QStringLiteral("ListView3"));
    listView3_->setHeaderLabels({QStringLiteral("Adresa"), QStringLiteral("Typ modulu")});
    listView3_->setRootIsDecorated(false);
    listView3_->setUniformRowHeights(true);
    listView3_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int slot = 0; slot < cfg::kModuleSlots; ++slot)
        new QTreeWidgetItem(listView3_, ModuleRowText(slot, mod::kNone));
    listView3_->header()->resizeSection(0, 60);
    // Room for the slot rows, one more row height for the header and 12 pixels to spare.
    listView3_->setMinimumHeight(listView3_->sizeHintForRow(0) * (cfg::kModuleSlots + 1) + 12);
    v->addWidget(listView3_);
    connect(listView3_, &QTreeWidget::itemClicked, this, [this]() { ListView3Click(); });

    moduleMenu_ = new QMenu(this);
    moduleMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    const QString items[] = {QStringLiteral("     -    "), QStringLiteral("VONBI"), QStringLiteral("VONBO"),
                             QStringLiteral("VONAI"), QStringLiteral("VONAO")};
    for (int tag = 0; tag < 5; ++tag) {
        QAction *a = moduleMenu_->addAction(items[tag]);
        a->setData(tag);
        // The tag is captured by value, since the loop variable is gone by the time the entry is
        // chosen; entry 3, VONAI, thus calls dn1Click(3).
        connect(a, &QAction::triggered, this, [this, tag]() { dn1Click(tag); });
    }
    return g;
}

// Builds the controls of channel k, which must be 0 or 1, and leaves their pointers in channel_[k]
// for ConfigToForm and FormToConfig.
QWidget *THlavni::BuildChannelGroup(int k)
{
    auto *g = new QGroupBox(k == 0 ? QStringLiteral(" Com0 ") : QStringLiteral(" Com1 "), this);
    auto *grid = new QGridLayout(g);
    // Object names continue after MyEdit0 to MyEdit15 of the inputs and outputs: Com0 gets
    // MyEdit16 to MyEdit23 and Com1 gets MyEdit24 to MyEdit31.
    const int base = 16 + 8 * k;
    const auto name = [](const char *prefix, int n) { return QString::fromLatin1(prefix) + QString::number(n); };
    Channel &c = channel_[k];
    c.rxStation = NumberField(g, name("MyEdit", base));
    c.txStation = NumberField(g, name("MyEdit", base + 1));
    c.rxModem = NumberField(g, name("MyEdit", base + 2));
    c.txModem = NumberField(g, name("MyEdit", base + 3));
    c.general = NumberField(g, name("MyEdit", base + 4));
    c.special = NumberField(g, name("MyEdit", base + 5));
    c.transfers = NumberField(g, name("MyEdit", base + 6));
    // The period is stored as a 16-bit word, hence the limit 65535 and its five digits; the other
    // number fields of the channel are read as bytes.
    c.period = NumberField(g, name("MyEdit", base + 7), 65535, 5);
    c.protocol = ListField(g, name("Protocol", k), ProtocolNames());
    // A first filling only; ResetPacketLists replaces it with the names that belong to the version
    // of the configuration shown.
    c.packet = ListField(g, name("Paket", k), PacketNames(cfg::kDefaultVersion));
    c.baud = ListField(g, name("Baud", k), BaudNames());

    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Stanice / Modem"), g), row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Příjemce:"), g), row, 0);
    grid->addWidget(c.rxStation, row, 1);
    // The last widget of a grid line advances row, so a widget added to the same line has to come
    // before it.
    grid->addWidget(c.rxModem, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Odesílatel:"), g), row, 0);
    grid->addWidget(c.txStation, row, 1);
    grid->addWidget(c.txModem, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Protokol:"), g), row, 0);
    grid->addWidget(c.protocol, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Paket:"), g), row, 0);
    grid->addWidget(c.packet, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Rychlost [Bd]:"), g), row, 0);
    grid->addWidget(c.baud, row++, 1, 1, 2);

    auto *general = new TLinkLabel(QStringLiteral("Obecné ..."), g);
    general->setObjectName(k == 0 ? QStringLiteral("Label33") : QStringLiteral("Label34"));
    connect(general, &TLinkLabel::Clicked, this, k == 0 ? &THlavni::Label33Click : &THlavni::Label34Click);
    auto *special = new TLinkLabel(QStringLiteral("Speciální ..."), g);
    special->setObjectName(k == 0 ? QStringLiteral("Label35") : QStringLiteral("Label36"));
    connect(special, &TLinkLabel::Clicked, this, &THlavni::L_KonfigSTClick);
    grid->addWidget(new QLabel(QStringLiteral("Vlastnosti:"), g), row, 0);
    grid->addWidget(c.general, row, 1);
    grid->addWidget(general, row++, 2);
    grid->addWidget(c.special, row, 1);
    grid->addWidget(special, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Počet přenosů:"), g), row, 0);
    grid->addWidget(c.transfers, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Perioda volání [s]:"), g), row, 0);
    grid->addWidget(c.period, row++, 1, 1, 2, Qt::AlignLeft);
    // The unused line below the last field takes the spare height, which keeps the fields together
    // at the top.
    grid->setRowStretch(row, 1);

    // Tab goes through the fields as they stand: row by row, left to right.
    QWidget *const order[] = {c.rxStation, c.rxModem, c.txStation, c.txModem, c.protocol, c.packet,
                              c.baud,      c.general, c.special,   c.transfers, c.period};
    // Each call puts one field right after its predecessor, so the pairs must be linked from first
    // to last.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    return g;
}

// The fields are created with the form as parent and then handed to IoGroup as an array, where the
// index is the position in config.io. Fields 1 and 3 are also written by RecountModules.
QWidget *THlavni::BuildIoGroup()
{
    for (int n = 0; n < 16; ++n)
        io_[n] = NumberField(this, QStringLiteral("MyEdit") + QString::number(n));
    return IoGroup(this, io_);
}

void THlavni::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event comes again each time the hidden window is shown, and a second load would
    // discard the user's edits. The flag is set before the call because loading may open a message
    // box, during which further events can arrive.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void THlavni::closeEvent(QCloseEvent *event)
{
    // The other forms are hidden, not destroyed, so they do not stay on screen without the main
    // form. Those not attached yet are null and skipped.
    for (QWidget *w : {static_cast<QWidget *>(property_), static_cast<QWidget *>(retran_),
                       static_cast<QWidget *>(station_)})
        if (w)
            w->hide();
    QWidget::closeEvent(event);
}

void THlavni::FormShow()
{
    // A path with spaces given without quotes arrives as several arguments; joining "My" and
    // "station.s19" gives "My station.s19" again.
    fileName_ = arguments_.join(QLatin1Char(' '));
    // The name of a file that does not exist is kept while the form shows the defaults, so OK
    // creates that file without asking for a name.
    if (!fileName_.isEmpty() && QFileInfo::exists(fileName_))
        LoadConfigFile(fileName_);
}

// With the name empty, Button1Click asks where to save instead of writing over the refused file.
void THlavni::ForgetFileName() { fileName_.clear(); }

bool THlavni::LoadConfigFile(QString file)
{
    // Reading goes into a copy, so a file that fails halfway leaves image_ as it was.
    ConfigImage image = image_;
    const S19Status status = ReadS19Block(file, image.data(), int(image.size()));
    if (!status.ok()) {
        ForgetFileName();
        StelkoDialogs().Message(QStringLiteral("Konfiguraci nelze načíst ze souboru\n%1\n\n%2")
                                    .arg(file, status.message()),
                                QStringLiteral("Chyba!"), TMsgIcon::Error);
        return false;
    }
    if (status.checksumLine != 0 &&
        !StelkoDialogs().Ask(QStringLiteral("Soubor\n%1\nmá chybný kontrolní součet na řádku %2.\n"
                                            "Načíst jej přesto?")
                                 .arg(file)
                                 .arg(status.checksumLine),
                             QStringLiteral("Dotaz"))) {
        ForgetFileName();
        return false;
    }
    // ImageToForm has already told the user why it refused, so no second message is shown here.
    if (!ImageToForm(image)) {
        ForgetFileName();
        return false;
    }
    image_ = image;
    return true;
}

// FormToImage reports an empty field itself. image_ takes the new block only once the file is
// written, so after a failure it still holds the previous one.
bool THlavni::SaveConfigFile(const QString &file)
{
    ConfigImage image;
    if (!FormToImage(image))
        return false;
    QString error;
    if (!WriteS19(file, image.data(), int(image.size()), &error)) {
        StelkoDialogs().Message(error, QStringLiteral("Chyba!"), TMsgIcon::Error);
        return false;
    }
    image_ = image;
    return true;
}

// Decodes first and touches the controls afterwards. The true result lets LoadConfigFile keep the
// image; this method does not change image_ itself.
bool THlavni::ImageToForm(const ConfigImage &image)
{
    const DecodeResult r = DecodeConfig(image);
    if (r.code == DecodeResult::BadVersion) {
        // The field shows the file's version; everything else keeps what it had.
        verzeInfo_->SetValue(image[cfg::kVersion]);
        StelkoDialogs().Message(VersionMessage(), VersionMessageTitle(), TMsgIcon::Information);
        return false;
    }
    ConfigToForm(r.config);
    return true;
}

// Clearing a list loses its selection, so the caller has to set the packet index again afterwards.
void THlavni::ResetPacketLists(int version)
{
    for (Channel &c : channel_) {
        c.packet->clear();
        c.packet->addItems(PacketNames(version));
    }
}

void THlavni::ConfigToForm(const StationConfig &config)
{
    // This must come before the packet indexes are set below: it would wipe them, and their upper
    // limit is the length of the new list.
    ResetPacketLists(config.version);
    verzeInfo_->SetValue(config.version);
    solar_->setChecked(config.flags & cfg::kFlagSolar);
    simulation_->setChecked(config.flags & cfg::kFlagSimulation);
    retransmission_->setChecked(config.flags & cfg::kFlagRetransmission);
    substation_->setChecked(config.flags & cfg::kFlagSubstation);
    // SetModule does not recount, so the input and output fields show the numbers of the
    // configuration and not ones computed from the modules.
    for (int slot = 0; slot < cfg::kModuleSlots; ++slot)
        SetModule(slot, config.modules[size_t(slot)]);
    for (int n = 0; n < 16; ++n)
        io_[n]->SetValue(config.io[size_t(n)]);
    for (int k = 0; k < 2; ++k) {
        const ChannelBlock &b = config.channel[k];
        Channel &c = channel_[k];
        c.rxStation->SetValue(b.rxStation);
        c.txStation->SetValue(b.txStation);
        c.rxModem->SetValue(b.rxModem);
        c.txModem->SetValue(b.txModem);
        // A stored code beyond the list falls back to the last item: with four items a 9 selects
        // index 3, and the next save writes 3.
        c.protocol->setCurrentIndex(std::min<int>(b.protocol, c.protocol->count() - 1));
        c.packet->setCurrentIndex(std::min<int>(b.packet, c.packet->count() - 1));
        c.baud->setCurrentIndex(std::min<int>(b.baud, c.baud->count() - 1));
        c.general->SetValue(b.general);
        c.special->SetValue(b.special);
        c.transfers->SetValue(b.transfers);
        c.period->SetValue(b.period);
    }
    // Each row gets its entry together with its position in the configuration, counted from 0.
    std::vector<TRemoteStation> rows;
    for (size_t k = 0; k < config.stations.size(); ++k)
        rows.push_back(TRemoteStation{config.stations[k], int(k)});
    stations_.Assign(std::move(rows));
    // The count is taken from the list after Assign, so the field agrees with the rows held.
    stationCnt_->SetValue(stations_.Count());
    // Null while the constructor runs. Rebuild shows the rows of stations_, so it has to follow
    // Assign.
    if (station_)
        station_->Rebuild();
}

// Checks the text fields of both channels first and reads the controls only when none is blank.
// After a failure the returned configuration is merely the default one, so the caller must look at
// ok before using it.
StationConfig THlavni::FormToConfig(bool *ok)
{
    StationConfig config;
    *ok = true;
    for (int k = 0; k < 2 && *ok; ++k) {
        const Channel &c = channel_[k];
        const std::pair<TMyEdit *, QString> fields[] = {
            {c.rxStation, QStringLiteral("Příjemce - stanice")},
            {c.txStation, QStringLiteral("Odesílatel - stanice")},
            {c.rxModem, QStringLiteral("Příjemce - modem")},
            {c.txModem, QStringLiteral("Odesílatel - modem")},
            {c.general, QStringLiteral("Vlastnosti")},
            {c.special, QStringLiteral("Speciální vlastnosti")},
            {c.transfers, QStringLiteral("Počet přenosů")},
            {c.period, QStringLiteral("Perioda volání [s]")},
        };
        for (const auto &[field, label] : fields) {
            // A channel field can be blank because the user emptied it or because TMyEdit cleared
            // an invalid text.
            if (field->text().isEmpty()) {
                *ok = false;
                StelkoDialogs().Message(QStringLiteral("Pole \"%1\" kanálu Com%2 není vyplněno.\n"
                                                       "Konfigurace nebyla uložena.")
                                            .arg(label)
                                            .arg(k),
                                        QStringLiteral("Chyba!"), TMsgIcon::Error);
                // Set after the message is closed, so the user can type into the missing field at
                // once.
                field->setFocus();
                return config;
            }
        }
    }
    config.version = verzeInfo_->ByteValue();
    // The byte is put together from the four boxes alone. The cast is needed because the |
    // operator works in int.
    config.flags = uint8_t((solar_->isChecked() ? cfg::kFlagSolar : 0) |
                           (simulation_->isChecked() ? cfg::kFlagSimulation : 0) |
                           (retransmission_->isChecked() ? cfg::kFlagRetransmission : 0) |
                           (substation_->isChecked() ? cfg::kFlagSubstation : 0));
    config.modules = Modules();
    for (int n = 0; n < 16; ++n)
        config.io[size_t(n)] = io_[n]->ByteValue();
    for (int k = 0; k < 2; ++k) {
        const Channel &c = channel_[k];
        ChannelBlock &b = config.channel[k];
        b.rxStation = c.rxStation->ByteValue();
        b.txStation = c.txStation->ByteValue();
        b.rxModem = c.rxModem->ByteValue();
        b.txModem = c.txModem->ByteValue();
        b.protocol = ListIndex(c.protocol);
        b.packet = ListIndex(c.packet);
        b.baud = ListIndex(c.baud);
        b.general = c.general->ByteValue();
        b.special = c.special->ByteValue();
        b.transfers = c.transfers->ByteValue();
        b.period = c.period->WordValue();
    }
    // The entries are written in the order of the list, so that order becomes the order in the
    // block.
    for (const TRemoteStation &r : stations_.Rows())
        config.stations.push_back(r.entry);
    return config;
}

// When a field is blank, image is left untouched and the message has already been shown.
bool THlavni::FormToImage(ConfigImage &image)
{
    bool ok = false;
    const StationConfig config = FormToConfig(&ok);
    if (!ok)
        return false;
    image = EncodeConfig(config);
    return true;
}

// Reads the codes from the rows' user data, not from the shown text, so it depends on SetModule
// having filled each slot.
ModuleSlots THlavni::Modules() const
{
    ModuleSlots modules{};
    for (int slot = 0; slot < cfg::kModuleSlots; ++slot)
        modules[size_t(slot)] = uint8_t(listView3_->topLevelItem(slot)->data(0, Qt::UserRole).toUInt());
    return modules;
}

// Keeps the text and the stored code of a row in step. The slot must lie between 0 and
// kModuleSlots - 1, since topLevelItem gives null for others.
void THlavni::SetModule(int slot, uint8_t code)
{
    QTreeWidgetItem *item = listView3_->topLevelItem(slot);
    const QStringList text = ModuleRowText(slot, code);
    item->setText(0, text[0]);
    item->setText(1, text[1]);
    item->setData(0, Qt::UserRole, unsigned(code));
}

// Overwrites what was typed into input and output fields 1 and 3 with counts derived from the
// modules. It runs after a choice in the menu, not after a load.
void THlavni::RecountModules()
{
    const ModuleCounts counts = CountModules(Modules());
    io_[1]->SetValue(AiCountOfModules(counts));
    io_[3]->SetValue(BiCountOfModules(counts));
}

void THlavni::ListView3Click()
{
    // popup returns at once; the choice comes later through dn1Click, which finds the clicked row
    // as the current one.
    moduleMenu_->popup(QCursor::pos());
}

void THlavni::dn1Click(int tag)
{
    QTreeWidgetItem *item = listView3_->currentItem();
    // A row can be current without being selected, for instance after Ctrl+click took the
    // selection away; then nothing is changed.
    if (!item || !item->isSelected())
        return;
    SetModule(listView3_->indexOfTopLevelItem(item), ModuleCodeOfTag(tag));
    RecountModules();
}

// Hands over the field itself, not its number, so the property form knows which channel it was
// opened for.
void THlavni::Label33Click()
{
    property_->Open(channel_[0].general, QStringLiteral("Obecné vlastnosti - Com0"));
}

void THlavni::Label34Click()
{
    property_->Open(channel_[1].general, QStringLiteral("Obecné vlastnosti - Com1"));
}

void THlavni::L_KonfigSTClick()
{
    // A form that is already open may lie behind others, and show alone would not bring it to the
    // front.
    station_->show();
    station_->raise();
}

void THlavni::L_KonfigRetrClick()
{
    retran_->show();
    retran_->raise();
}

// Saves under the known name or asks for one, and closes only after the file is written. A
// cancelled dialog or a failed save leaves the form open with its values.
void THlavni::Button1Click()
{
    QString file = fileName_;
    if (file.isEmpty())
        file = StelkoDialogs().SaveFileName(this, QStringLiteral("Uložit jako..."),
                                            QStringLiteral(" Konfigurace projektu (*.S19 *.s19)"),
                                            QStringLiteral("S19"));
    if (file.isEmpty())
        return;
    if (!SaveConfigFile(file))
        return;
    // The chosen name is kept only now, so after a failed first save the next click asks again.
    fileName_ = file;
    close();
}

// Closes without writing the file; closeEvent hides the other forms on this way too.
void THlavni::Button2Click() { close(); }
