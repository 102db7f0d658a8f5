/*
 * Carries the communication settings from files to controls and from controls to files and the
 * device channel. LoadSettings reads the main settings file, then the selected station's project
 * file if the transport uses one. UlozitClick writes them back and hands the choice to
 * ApplyCommChoice, and PripojitClick wraps that between two SetChannel calls. Control runs from
 * TypZarizeniChange to TypKomunikaceChange to a station handler, since the family decides the
 * transports and the transport decides the panel; quiet_ and forcedReset_ steer this chain during
 * a load. Load before saving or connecting, because both take whatever the controls hold.
 */
#include "manager/ui/dialogs/comm/Dlg_CommConfig.h"

#include "manager/core/link/SendData.h"
#include "platform/ini/IniFile.h"
#include "shared/dialogs/Msgdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kNoProjectPelvak =
    QStringLiteral("Není otevřen žádný projekt! \r\nKomunikaci typu Pelvak nelze nastavit!");
const QString kNoProjectMobr3 = QStringLiteral("Není otevřen žádný projekt! \r\nKomunikaci s MOBR03 nelze nastavit!");

QSpinBox *spin(int low, int high, int value, const QString &suffix = {})
{
    auto *s = new QSpinBox;
    // The range comes before the value because QSpinBox clamps: with its default maximum of 99, a
    // timeout of 20000 would end up as 99.
    s->setRange(low, high);
    s->setValue(value);
    if (!suffix.isEmpty())
        s->setSuffix(suffix);
    return s;
}

// Keeps an index from a settings file or from an earlier list inside the box. With 3 entries, 2
// stays 2 while 5 and -1 become 0; an empty box gets -1, no selection.
void setIndexOrFirst(QComboBox *box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : (box->count() > 0 ? 0 : -1));
}

} // namespace

TDlg_CommConfig::TDlg_CommConfig(QString mainSettingsFile, TCommTargets targets, QWidget *parent)
    : QDialog(parent), mainSettingsFile_(std::move(mainSettingsFile)), targets_(std::move(targets))
{
    // The parameters have been moved from, so the body reads the members. A port map that came
    // with the targets is kept; otherwise the one for the main settings file is taken.
    if (!targets_.portMap)
        targets_.portMap = CommPortMap(mainSettingsFile_);
    // The lambda holds its own copy of the map, so replacing targets_.portMap later does not
    // change the ports listed.
    ports_ = [map = targets_.portMap] { return ListCommPorts(map); };
    // The controls must exist first: FormCreate fills them and runs the change handlers on them.
    buildControls();
    FormCreate();
}

TDlg_CommConfig::~TDlg_CommConfig() = default;

// Creates and connects the controls but leaves the family, transport, port and station lists
// empty. The widgets start without a parent; adding them to the dialog's layouts gives them one,
// and with it an owner that deletes them.
void TDlg_CommConfig::buildControls()
{
    setWindowTitle(QStringLiteral("Nastavení komunikace se zařízením"));
    auto *top = new QVBoxLayout(this);

    auto *choice = new QGridLayout;
    TypZarizeni = new QComboBox;
    TypZarizeni->setObjectName(QStringLiteral("TypZarizeni"));
    TypKomunikace = new QComboBox;
    TypKomunikace->setObjectName(QStringLiteral("TypKomunikace"));
    choice->addWidget(new QLabel(QStringLiteral("Typ zařízení")), 0, 0);
    choice->addWidget(TypZarizeni, 0, 1);
    choice->addWidget(new QLabel(QStringLiteral("Typ komunikace")), 1, 0);
    choice->addWidget(TypKomunikace, 1, 1);
    top->addLayout(choice);

    // Serial port and service COM server.
    Panel_RS232 = new QGroupBox;
    Panel_RS232->setObjectName(QStringLiteral("Panel_RS232"));
    auto *rs = new QGridLayout(Panel_RS232);
    Port = new QComboBox;
    Port->setObjectName(QStringLiteral("Port"));
    Port->setEditable(true); // a device path such as /dev/ttyUSB0 may be typed
    // A typed name does not join the list when Enter is pressed, but Choice reads the box's text
    // and so uses it all the same.
    Port->setInsertPolicy(QComboBox::NoInsert);
    Rychlost = new QComboBox;
    Rychlost->setObjectName(QStringLiteral("Rychlost"));
    Rychlost->addItems(CommSpeedNames());
    // Not for the user to change: TypKomunikaceChange selects the speed that belongs to the
    // family, and Choice reads it back from here.
    Rychlost->setEnabled(false);
    StationNameRS232 = new QComboBox;
    StationNameRS232->setObjectName(QStringLiteral("StationNameRS232"));
    StationNameRS232Label = new QLabel(QStringLiteral("Parametry stanice:"));
    AdresaStaniceRS232 = spin(0, MaxStationAddress, 1);
    AdresaStaniceRS232->setObjectName(QStringLiteral("AdresaStaniceRS232"));
    AdresaStaniceRS232Label = new QLabel(QStringLiteral("Adresa\nstanice:"));
    rs->addWidget(new QLabel(QStringLiteral("COM port:")), 0, 0);
    rs->addWidget(Port, 0, 1);
    rs->addWidget(new QLabel(QStringLiteral("Rychlost:")), 1, 0);
    rs->addWidget(Rychlost, 1, 1);
    rs->addWidget(StationNameRS232Label, 2, 0);
    rs->addWidget(StationNameRS232, 2, 1);
    rs->addWidget(AdresaStaniceRS232Label, 3, 0);
    rs->addWidget(AdresaStaniceRS232, 3, 1);
    top->addWidget(Panel_RS232);

    // Pelvak.
    Panel_Pelvak = new QGroupBox;
    Panel_Pelvak->setObjectName(QStringLiteral("Panel_Pelvak"));
    auto *pv = new QGridLayout(Panel_Pelvak);
    StationName = new QComboBox;
    StationName->setObjectName(QStringLiteral("StationName"));
    UzelStanice = spin(0, MaxNode, 1);
    UzelStanice->setObjectName(QStringLiteral("UzelStanice"));
    AdresaStanice = spin(0, MaxStationAddress, 1);
    AdresaStanice->setObjectName(QStringLiteral("AdresaStanice"));
    TimeOut = spin(0, MaxMilliseconds, 20000, QStringLiteral(" ms"));
    TimeOut->setObjectName(QStringLiteral("TimeOut"));
    PeriodQuery = spin(0, MaxMilliseconds, 5000, QStringLiteral(" ms"));
    PeriodQuery->setObjectName(QStringLiteral("PeriodQuery"));
    pv->addWidget(StationName, 0, 0, 1, 2);
    pv->addWidget(new QLabel(QStringLiteral("Číslo uzlu:")), 1, 0);
    pv->addWidget(UzelStanice, 1, 1);
    pv->addWidget(new QLabel(QStringLiteral("Adresa\nstanice:")), 2, 0);
    pv->addWidget(AdresaStanice, 2, 1);
    pv->addWidget(new QLabel(QStringLiteral("Timeout\nodpovědi:")), 3, 0);
    pv->addWidget(TimeOut, 3, 1);
    pv->addWidget(new QLabel(QStringLiteral("Periodický dotaz:")), 4, 0);
    pv->addWidget(PeriodQuery, 4, 1);
    auto *where = new QGroupBox(QStringLiteral("Pelvak běží na:"));
    auto *wl = new QVBoxLayout(where);
    Pelvak_Local = new QRadioButton(QStringLiteral("Lokálním PC"));
    Pelvak_Local->setObjectName(QStringLiteral("Pelvak_Local"));
    Pelvak_Remote = new QRadioButton(QStringLiteral("Vzdáleném PC"));
    Pelvak_Remote->setObjectName(QStringLiteral("Pelvak_Remote"));
    Pelvak_Local->setChecked(true);
    Pelvak_SrvName = new QLineEdit;
    Pelvak_SrvName->setObjectName(QStringLiteral("Pelvak_SrvName"));
    CB_PVI = new QCheckBox(QStringLiteral("Přes internet"));
    CB_PVI->setObjectName(QStringLiteral("CB_PVI"));
    wl->addWidget(Pelvak_Local);
    wl->addWidget(Pelvak_Remote);
    wl->addWidget(Pelvak_SrvName);
    wl->addWidget(CB_PVI);
    pv->addWidget(where, 5, 0, 1, 2);
    CBX_RtsInitString = new QComboBox;
    CBX_RtsInitString->setObjectName(QStringLiteral("CBX_RtsInitString"));
    CBX_RtsInitString->addItems(CommConnectionTypes());
    CBX_RtsInitString->setCurrentIndex(0);
    pv->addWidget(new QLabel(QStringLiteral("Typ spojení:")), 6, 0);
    pv->addWidget(CBX_RtsInitString, 6, 1);
    NoProjectOpened = new QLabel(QStringLiteral("Není otevřen žádný projekt ..."));
    NoProjectOpened->setObjectName(QStringLiteral("NoProjectOpened"));
    pv->addWidget(NoProjectOpened, 7, 0, 1, 2);
    top->addWidget(Panel_Pelvak);

    CB_OpenCommAfterStartup = new QCheckBox(QStringLiteral("Po startu aplikace okamžitě navázat komunikaci."));
    CB_OpenCommAfterStartup->setObjectName(QStringLiteral("CB_OpenCommAfterStartup"));
    top->addWidget(CB_OpenCommAfterStartup);

    auto *buttons = new QHBoxLayout;
    Pripojit = new QPushButton(QStringLiteral("&Připojit"));
    Ulozit = new QPushButton(QStringLiteral("&Uložit"));
    Storno = new QPushButton(QStringLiteral("&Storno"));
    Pripojit->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(Pripojit);
    buttons->addWidget(Ulozit);
    buttons->addWidget(Storno);
    top->addLayout(buttons);

    // Handlers of the user's changes only.
    connect(TypZarizeni, &QComboBox::activated, this, [this] { TypZarizeniChange(); });
    connect(TypKomunikace, &QComboBox::activated, this, [this] { TypKomunikaceChange(); });
    connect(StationName, &QComboBox::activated, this, [this] { StationNameChange(); });
    connect(StationNameRS232, &QComboBox::activated, this, [this] { StationNameRS232Change(); });
    connect(Pelvak_Local, &QRadioButton::clicked, this, [this] { Pelvak_LocalClick(); });
    connect(Pelvak_Remote, &QRadioButton::clicked, this, [this] { Pelvak_LocalClick(); });
    connect(Pripojit, &QPushButton::clicked, this, [this] {
        PripojitClick(true);
        accept();
    });
    connect(Ulozit, &QPushButton::clicked, this, [this] {
        UlozitClick();
        accept();
    });
    connect(Storno, &QPushButton::clicked, this, &QDialog::reject);
    // The port box needs the filter on its line edit too, because that child widget receives the
    // mouse events in the text area itself.
    for (QWidget *w : {static_cast<QWidget *>(TypZarizeni), static_cast<QWidget *>(TypKomunikace),
                       static_cast<QWidget *>(Port), static_cast<QWidget *>(Port->lineEdit())})
        w->installEventFilter(this);
}

// A double click on one of the filtered controls acts as "&Připojit": it saves, connects and
// closes. Returning true swallows the event, so the port's line edit does not select a word.
bool TDlg_CommConfig::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        Pripojit->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TDlg_CommConfig::showEvent(QShowEvent *event)
{
    // Each showing starts from the stored settings, so a choice abandoned with "&Storno" is gone
    // at the next opening. Qt already reports the dialog as visible here, so a transport reset
    // during this load does not set forcedReset_.
    LoadSettings(); // FormShow
    QDialog::showEvent(event);
}

void TDlg_CommConfig::SetPortSource(std::function<QStringList()> source)
{
    ports_ = std::move(source);
    fillPorts();
}

// Brings the filled controls to a consistent first state: family 0, the first port, and through
// TypZarizeniChange the matching transports and panels. The stored settings are not read yet.
void TDlg_CommConfig::FormCreate()
{
    {
        const QSignalBlocker block(TypZarizeni);
        TypZarizeni->clear();
        TypZarizeni->addItems(CommFamilyNames());
        TypZarizeni->setCurrentIndex(0);
    }
    fillPorts();
    TypZarizeniChange();
}

// Replaces the listed ports but keeps the chosen one where selectPort can find it. The text has to
// be saved first, because clear() empties the edit field as well.
void TDlg_CommConfig::fillPorts()
{
    const QString current = Port->currentText();
    const QSignalBlocker block(Port);
    Port->clear();
    if (ports_)
        Port->addItems(ports_());
    if (!current.isEmpty())
        selectPort(current);
    else
        setIndexOrFirst(Port, 0);
}

// Tries the list first, ignoring case, so "com3" finds "COM3". An unlisted name is added only if
// it is an existing path starting with "/". Any other unlisted name gives way to the first port:
// with COM1 and COM3 listed, COM7 becomes COM1.
void TDlg_CommConfig::selectPort(const QString &name)
{
    const int found = Port->findText(name.trimmed(), Qt::MatchFixedString);
    if (found >= 0) {
        Port->setCurrentIndex(found);
    } else if (name.startsWith(QLatin1Char('/')) && QFileInfo::exists(name)) {
        Port->addItem(name); // a device path chosen before
        Port->setCurrentIndex(Port->count() - 1);
    } else if (Port->count() > 0) {
        Port->setCurrentIndex(0);
    } else {
        Port->setEditText(name); // nothing listed: the stored name stays
    }
}

QList<TCommStation> TDlg_CommConfig::stationList() const
{
    return stations_ ? stations_() : QList<TCommStation>();
}

// The project file is stored as the item's data. An empty answer means no station is selected, and
// callers then skip reading or writing the station.
QString TDlg_CommConfig::stationFile(const QComboBox *box) const
{
    return box->currentIndex() >= 0 ? box->currentData().toString() : QString();
}

// Finds the earlier station by its project file, not by its position, so the selection survives a
// changed order. With files A, B, C and B remembered, index 1 is selected; an unknown file gives
// the first station, an empty list gives -1.
void TDlg_CommConfig::fillStations(QComboBox *box, const QList<TCommStation> &stations, const QString &remembered)
{
    const QSignalBlocker block(box);
    box->clear();
    int select = stations.isEmpty() ? -1 : 0;
    for (int i = 0; i < stations.size(); ++i) {
        box->addItem(stations[i].name, stations[i].projectFile);
        if (select == 0 && !remembered.isEmpty() && stations[i].projectFile == remembered)
            select = i;
    }
    box->setCurrentIndex(select);
}

TDeviceType TDlg_CommConfig::ChosenFamily() const
{
    return CommFamilyAt(TypZarizeni->currentIndex());
}

// Goes by the text, not the index, because the transport list is refilled for each family. Text
// that names no transport, such as that of an empty box, counts as Serial.
TCommType TDlg_CommConfig::ChosenTransport() const
{
    return CommTypeOfName(TypKomunikace->currentText()).value_or(TCommType::Serial);
}

// Refills the transports for the new family and keeps the old position, not the old name: position
// 2 stays 2 if the new list has at least three entries and otherwise becomes 0. The end hands over
// to TypKomunikaceChange, since the transport in effect may now be another one.
void TDlg_CommConfig::TypZarizeniChange()
{
    const int remembered = TypKomunikace->currentIndex();
    {
        const QSignalBlocker block(TypKomunikace);
        TypKomunikace->clear();
        TypKomunikace->addItems(CommTransportNames(int(ChosenFamily())));
        setIndexOrFirst(TypKomunikace, remembered);
    }
    const bool mobr3 = ChosenFamily() == TDeviceType::Mobr3;
    AdresaStaniceRS232->setVisible(mobr3);
    AdresaStaniceRS232Label->setVisible(mobr3);
    TypKomunikaceChange();
}

// Serial and ServiceCom share Panel_RS232, and the station row in it shows for ServiceCom alone;
// the address row depends on the family and is set in TypZarizeniChange. The station handler runs
// last because StationNameChange may switch the transport and enter this method again.
void TDlg_CommConfig::TypKomunikaceChange()
{
    const TCommType comm = ChosenTransport();
    Panel_RS232->setVisible(comm != TCommType::Pelvak);
    Panel_Pelvak->setVisible(comm == TCommType::Pelvak);
    StationNameRS232->setVisible(comm == TCommType::ServiceCom);
    StationNameRS232Label->setVisible(comm == TCommType::ServiceCom);
    Rychlost->setCurrentText(QString::number(CommSpeedFor(ChosenFamily())));
    if (comm == TCommType::Pelvak)
        StationNameChange();
    else if (comm == TCommType::ServiceCom)
        StationNameRS232Change();
}

// Loads the selected station's Pelvak parameters into the controls. It asks the station source
// anew instead of using shownStations_, and with no station it goes back to the first transport
// before showing the message.
void TDlg_CommConfig::StationNameChange()
{
    if (quiet_)
        return;
    if (stationList().isEmpty()) {
        if (!isVisible())
            forcedReset_ = true;
        {
            // The first transport must not be Pelvak: TypKomunikaceChange below would then call
            // this method again without end.
            const QSignalBlocker block(TypKomunikace);
            TypKomunikace->setCurrentIndex(0);
        }
        TypKomunikaceChange();
        CzMessageDlg(kNoProjectPelvak, CzError, CzOk);
        return;
    }
    const QString file = stationFile(StationName);
    if (file.isEmpty())
        return;
    // The values now in the controls are passed as defaults for the read, so they must be
    // collected before any control is set.
    TStationCommSettings defaults;
    defaults.timeOut = TimeOut->value();
    defaults.adresaStanice = AdresaStanice->value();
    defaults.uzelStanice = UzelStanice->value();
    defaults.periodQuery = PeriodQuery->value();
    defaults.rtsInitString = CBX_RtsInitString->currentIndex();
    const TStationCommSettings s = ReadStationCommSettings(file, defaults);
    TimeOut->setValue(s.timeOut);
    AdresaStanice->setValue(s.adresaStanice);
    UzelStanice->setValue(s.uzelStanice);
    PeriodQuery->setValue(s.periodQuery);
    // Both calls are needed. The buttons exclude each other, and Qt ignores unchecking the checked
    // one of such a pair, so Local goes off only when Remote is switched on.
    Pelvak_Local->setChecked(s.pelvakLocal);
    Pelvak_Remote->setChecked(!s.pelvakLocal);
    Pelvak_SrvName->setText(s.pelvakSrvName);
    CBX_RtsInitString->setCurrentIndex(s.rtsInitString);
    // setChecked emits no clicked signal, so the server name field is updated by hand.
    Pelvak_LocalClick();
}

// Reads the station address for ServiceCom. Unlike StationNameChange, it leaves the transport as
// chosen when there is no station and just shows the message.
void TDlg_CommConfig::StationNameRS232Change()
{
    if (quiet_)
        return;
    if (stationList().isEmpty()) {
        CzMessageDlg(kNoProjectMobr3, CzError, CzOk);
        return;
    }
    const QString file = stationFile(StationNameRS232);
    if (!file.isEmpty())
        AdresaStaniceRS232->setValue(ReadStationAddress(file, AdresaStaniceRS232->value()));
}

// Serves both radio buttons. The server name can be edited only for a remote PC, and CB_PVI is
// shown only then; hiding it does not clear its check mark.
void TDlg_CommConfig::Pelvak_LocalClick()
{
    Pelvak_SrvName->setEnabled(Pelvak_Remote->isChecked());
    CB_PVI->setVisible(Pelvak_SrvName->isEnabled());
}

// Works in a fixed order: family, transport list, transport, port, stations, and last the handler
// that reads the station. The values now in the controls go along as defaults for the read.
void TDlg_CommConfig::LoadSettings()
{
    forcedReset_ = false;
    const TMainCommSettings stored = ReadMainCommSettings(
        mainSettingsFile_, {TypZarizeni->currentIndex(), TypKomunikace->currentIndex(), CB_PVI->isChecked(),
                            Port->currentText(), CB_OpenCommAfterStartup->isChecked()});
    {
        const QSignalBlocker block(TypZarizeni);
        setIndexOrFirst(TypZarizeni, stored.typZarizeni);
    }
    // The stations are read by the transport change at the end, once the
    // lists are filled; the family change must not ask about them before.
    quiet_ = true;
    TypZarizeniChange();
    quiet_ = false;
    {
        const QSignalBlocker block(TypKomunikace);
        // The stored number is a position in the family's own transport list, so it has meaning
        // only after TypZarizeniChange has filled that list for the stored family.
        setIndexOrFirst(TypKomunikace, stored.typKomunikace);
    }
    CB_PVI->setChecked(stored.pvi);
    selectPort(stored.port);
    CB_OpenCommAfterStartup->setChecked(stored.openAfterStartup);

    shownStations_ = stationList();
    // Must be read before the box is refilled. Both station boxes then return to the station that
    // the Pelvak box had selected.
    const QString remembered = stationFile(StationName);
    fillStations(StationName, shownStations_, remembered);
    fillStations(StationNameRS232, shownStations_, remembered);
    NoProjectOpened->setVisible(shownStations_.isEmpty());
    // With Pelvak stored and no station available, this call falls back to the first transport; if
    // the dialog is hidden it also sets forcedReset_, which UlozitClick tests.
    TypKomunikaceChange();
}

// Collects every value whatever the transport, so the Pelvak parameters are filled in for a serial
// choice too; UlozitClick decides by c.comm which of them reach a project file.
TCommChoice TDlg_CommConfig::Choice() const
{
    TCommChoice c;
    c.device = ChosenFamily();
    c.comm = ChosenTransport();
    c.port = Port->currentText().trimmed();
    bool ok = false;
    // A speed text that is no number, such as that of an empty box, gives way to the family's
    // speed.
    c.baudRate = Rychlost->currentText().toInt(&ok);
    if (!ok)
        c.baudRate = CommSpeedFor(c.device);
    c.pvi = CB_PVI->isChecked();
    c.station.uzelStanice = UzelStanice->value();
    c.station.adresaStanice = AdresaStanice->value();
    c.station.timeOut = TimeOut->value();
    c.station.periodQuery = PeriodQuery->value();
    c.station.pelvakLocal = Pelvak_Local->isChecked();
    c.station.pelvakSrvName = Pelvak_SrvName->text().trimmed();
    // No selection is -1 and is passed on as the first connection type, 0.
    c.station.rtsInitString = std::max(0, CBX_RtsInitString->currentIndex());
    c.serviceStationNumber = AdresaStaniceRS232->value();
    return c;
}

// Saves the main settings, then the station values for the chosen transport, and applies the
// choice last. Without a selected station the project file is left alone, while the main settings
// are still written and the choice is still applied.
void TDlg_CommConfig::UlozitClick()
{
    // A missing selection is replaced by the first entry before Choice reads the controls.
    // setCurrentIndex does not emit activated, so the handler is called here.
    if (TypZarizeni->currentIndex() < 0) {
        TypZarizeni->setCurrentIndex(0);
        TypZarizeniChange();
    }
    if (TypKomunikace->currentIndex() < 0) {
        TypKomunikace->setCurrentIndex(0);
        TypKomunikaceChange();
    }
    const TCommChoice c = Choice();
    TMainCommSettings m;
    m.typZarizeni = TypZarizeni->currentIndex();
    m.typKomunikace = TypKomunikace->currentIndex();
    m.pvi = CB_PVI->isChecked();
    m.port = c.port;
    m.openAfterStartup = CB_OpenCommAfterStartup->isChecked();
    // A transport reset only because no project is open at start is not the
    // user's choice: the stored one stays.
    WriteMainCommSettings(mainSettingsFile_, m, !(forcedReset_ && !isVisible()));

    if (c.comm == TCommType::ServiceCom) {
        const QString file = stationFile(StationNameRS232);
        if (!file.isEmpty())
            WriteStationAddress(file, AdresaStaniceRS232->value());
    } else if (c.comm == TCommType::Pelvak) {
        const QString file = stationFile(StationName);
        if (!file.isEmpty()) {
            WriteStationCommSettings(file, c.station);
            // The query period goes into the main settings as well, in addition to the station
            // values just written.
            TIniFile(mainSettingsFile_).WriteInteger(kCommSection, QStringLiteral("PeriodQuery"), c.station.periodQuery);
        }
    }
    ApplyCommChoice(c, targets_);
}

// Sets the channel twice around the save: first with its present types and false, then with the
// chosen types and the requested open state. Without a channel only the settings are saved and
// applied.
void TDlg_CommConfig::PripojitClick(bool open)
{
    if (targets_.channel)
        targets_.channel->SetChannel(targets_.channel->DeviceType(), targets_.channel->CommType(), false);
    UlozitClick();
    // The controls are read after UlozitClick, which may have filled in a missing family or
    // transport.
    if (targets_.channel)
        targets_.channel->SetChannel(ChosenFamily(), ChosenTransport(), open);
    if (statusUpdate_)
        statusUpdate_();
}

// The flag comes from the file, false if absent, but the rest comes from the controls.
// LoadSettings must therefore have run before, or the first-state values would be saved over the
// stored ones.
void TDlg_CommConfig::PripojitAtStartup()
{
    PripojitClick(TIniFile(mainSettingsFile_).ReadBool(kCommSection, QStringLiteral("CB_OpenCommAfterStartup"), false));
}
