// The communication settings dialog offscreen with a temporary Zambor.INI
// and project files, its boxes answered by a script.
#include "manager/ui/dialogs/comm/Dlg_CommConfig.h"

#include "platform/ini/IniFile.h"
#include "shared/dialogs/Msgdlg.h"
#include "tests/manager/core/comm/CommFixture.h"
#include "tests/sim/PtyPort.h"
#include "tests/sim/Vonta3Device.h"
#include "tests/support/TempProgramDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace kavor::test;

namespace {

// The texts are compared whole with what the boxes showed, including the space and the line break
// in the middle.
const QString kNoProjectPelvak =
    QStringLiteral("Není otevřen žádný projekt! \r\nKomunikaci typu Pelvak nelze nastavit!");
const QString kNoProjectMobr3 = QStringLiteral("Není otevřen žádný projekt! \r\nKomunikaci s MOBR03 nelze nastavit!");
const QString kComm = QStringLiteral("Comm");

// Holds the dialog together with the transports it configures. Message boxes are answered with OK
// and their texts collected, so a test can check which ones came up without anyone pressing a
// button.
class CommConfigTest : public CommFixture {
protected:
    CommConfigTest()
    {
        // The responder is shared by the whole program, so the former one is kept and put back in
        // the destructor. Left in place, it would refer to a fixture that no longer exists.
        previous = SetCzDialogResponder([this](const CzDialogRequest &r) {
            boxes.append(r.text);
            return CzDialogAnswer{CzMrOk, {}};
        });
        dlg.SetPortSource([] { return QStringList{"COM1", "COM3", "/dev/ttyUSB0"}; });
        // The list is asked for through the fixture and not copied here, so stations added later
        // in a test show up at the next load.
        dlg.SetStationSource([this] { return stations; });
        dlg.SetStatusUpdate([this] { ++statusUpdates; });
    }
    ~CommConfigTest() override { SetCzDialogResponder(previous); }

    QString Project(const QString &name) { return dir.programFile(name + QStringLiteral(".PR3")); }
    void AddStations()
    {
        stations = {{QStringLiteral("Alfa"), Project(QStringLiteral("Alfa"))},
                    {QStringLiteral("Beta"), Project(QStringLiteral("Beta"))}};
        for (const TCommStation &s : stations)
            TIniFile(s.projectFile).WriteInteger(QStringLiteral("General"), QStringLiteral("DeviceType"), 0);
    }
    // Without a file name the value goes to the main INI; with one it goes to that station's
    // project file. Stored() follows the same rule.
    void Store(const QString &key, const QVariant &value, const QString &file = {})
    {
        TIniFile(file.isEmpty() ? mainIni : file).WriteString(kComm, key, value.toString());
    }
    QString Stored(const QString &key, const QString &file = {})
    {
        // The default text tells a key that was not written from one that was written empty.
        return TIniFile(file.isEmpty() ? mainIni : file).ReadString(kComm, key, QStringLiteral("<none>"));
    }
    QStringList Transports() const
    {
        QStringList out;
        for (int i = 0; i < dlg.TypKomunikace->count(); ++i)
            out.append(dlg.TypKomunikace->itemText(i));
        return out;
    }
    // As the user picks an entry of a list.
    static void Pick(QComboBox *box, int index)
    {
        // Setting the index from code does not send activated(), which Qt reserves for the user's
        // choice. It is therefore sent by hand, and also when the index stays the same.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // The order of the members matters: the INI path is built from the directory, and the dialog,
    // declared last, takes the path and is destroyed before the things it refers to.
    TempProgramDir dir;
    QString mainIni = dir.programFile(QStringLiteral("Zambor.INI"));
    QList<TCommStation> stations;
    QStringList boxes;
    int statusUpdates = 0;
    CzDialogResponder previous;
    // No real serial device is ever opened: COMn names a missing file.
    TDlg_CommConfig dlg{mainIni, TCommTargets{&channel, &serial, &pelvak, &service, &log, [this](const QString &n) {
                                                  return n.startsWith(QLatin1String("COM"))
                                                      ? dir.programFile(QStringLiteral("no-") + n)
                                                      : QString();
                                              }}};
};

TEST_F(CommConfigTest, FamiliesOfferTheirTransportsAndSpeeds)
{
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Nastavení komunikace se zařízením"));
    ASSERT_EQ(dlg.TypZarizeni->count(), 3);
    // The name of the first transport of family 1 ends in a space and is compared with it. Family
    // 0 comes back at the end to show that its second transport returns after a family that has
    // just one.
    struct Case {
        int family;
        QStringList transports;
        QString speed;
        bool stationNumber;
    } cases[] = {
        {0, {"RS232", "Pelvak"}, "19200", false},
        {1, {"RS232 ", "Pelvak"}, "9600", true},
        {2, {"RS232"}, "9600", false},
        {0, {"RS232", "Pelvak"}, "19200", false},
    };
    // With projects present no box interrupts the selection of family 1 or of Pelvak, as the last
    // check of the test confirms.
    AddStations();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        Pick(dlg.TypZarizeni, c.family);
        EXPECT_EQ(Transports(), c.transports);
        EXPECT_EQ(dlg.Rychlost->currentText(), c.speed);
        EXPECT_FALSE(dlg.Rychlost->isEnabled());
        // The dialog is not shown in this test, so isVisible() would be false for each widget.
        // isHidden() tells whether the widget itself was switched off.
        EXPECT_EQ(!dlg.AdresaStaniceRS232->isHidden(), c.stationNumber);
        EXPECT_FALSE(dlg.Panel_RS232->isHidden());
        EXPECT_TRUE(dlg.Panel_Pelvak->isHidden());
    }
    // The service server's station list shows only for the service transport.
    Pick(dlg.TypZarizeni, 1);
    EXPECT_FALSE(dlg.StationNameRS232->isHidden());
    Pick(dlg.TypKomunikace, 1);
    EXPECT_TRUE(dlg.Panel_RS232->isHidden());
    EXPECT_FALSE(dlg.Panel_Pelvak->isHidden());
    // A QOX01 has one transport: the index falls back to it.
    Pick(dlg.TypZarizeni, 2);
    EXPECT_EQ(dlg.TypKomunikace->currentIndex(), 0);
    EXPECT_EQ(dlg.ChosenTransport(), TCommType::Serial);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(CommConfigTest, StoredTransportIndexMeansTheFamilysEntry)
{
    AddStations();
    // The same index means different things: 0 is Serial for family 0 but ServiceCom for family 1.
    // Family 2 has no second entry, so index 1 ends at Serial. Family 5 lies outside the list of
    // three and must agree with CommFamilyAt, with index 1 still giving Pelvak.
    struct Case {
        int family, index;
        TCommType comm;
    } cases[] = {{0, 0, TCommType::Serial}, {1, 0, TCommType::ServiceCom}, {1, 1, TCommType::Pelvak},
                 {2, 1, TCommType::Serial}, {5, 1, TCommType::Pelvak}};
    for (const Case &c : cases) {
        Store(QStringLiteral("TypZarizeni"), c.family);
        Store(QStringLiteral("TypKomunikace"), c.index);
        dlg.LoadSettings();
        EXPECT_EQ(dlg.ChosenTransport(), c.comm) << c.family << "/" << c.index;
        EXPECT_EQ(dlg.ChosenFamily(), CommFamilyAt(c.family));
    }
}

TEST_F(CommConfigTest, StoredPortThatIsGoneSelectsTheFirst)
{
    QFile device(dir.programFile(QStringLiteral("ttyFAKE")));
    // Opening for writing creates the file. Its path is not among the offered ports, yet it must
    // be kept because it exists, while the missing device path falls back to COM1. The case com3
    // shows that upper and lower case do not matter.
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    struct Case {
        QString stored, shown;
    } cases[] = {
        {"COM3", "COM3"},
        {"com3", "COM3"},
        {"COM7", "COM1"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {device.fileName(), device.fileName()},
        {"/dev/does-not-exist", "COM1"},
    };
    for (const Case &c : cases) {
        Store(QStringLiteral("Port"), c.stored);
        dlg.LoadSettings();
        EXPECT_EQ(dlg.Port->currentText(), c.shown) << c.stored.toStdString();
    }
}

TEST_F(CommConfigTest, RemotePelvakStationIsLoadedSavedAndApplied)
{
    AddStations();
    const QString beta = Project(QStringLiteral("Beta"));
    // Node, address, timeouts and the Pelvak connection belong to the station's project file,
    // while family and transport are in the main INI. They are given to Beta alone, so picking the
    // second station must bring them in.
    Store(QStringLiteral("UzelStanice"), 300, beta); // beyond a byte
    Store(QStringLiteral("AdresaStanice"), 3, beta);
    Store(QStringLiteral("TimeOut"), 7000, beta);
    Store(QStringLiteral("PeriodQuery"), 800, beta);
    Store(QStringLiteral("Pelvak_Local"), 0, beta);
    Store(QStringLiteral("Pelvak_SrvName"), QStringLiteral("pvi.example"), beta);
    Store(QStringLiteral("CBX_RtsInitString"), 1, beta);
    Store(QStringLiteral("TypZarizeni"), 0);
    Store(QStringLiteral("TypKomunikace"), 1);
    Store(QStringLiteral("CB_PVI"), 1);
    dlg.LoadSettings();
    ASSERT_EQ(dlg.StationName->count(), 2);
    EXPECT_TRUE(dlg.NoProjectOpened->isHidden());
    Pick(dlg.StationName, 1);
    EXPECT_EQ(dlg.UzelStanice->value(), 300);
    EXPECT_EQ(dlg.UzelStanice->maximum(), 65535);
    EXPECT_EQ(dlg.AdresaStanice->value(), 3);
    EXPECT_EQ(dlg.TimeOut->value(), 7000);
    EXPECT_TRUE(dlg.Pelvak_Remote->isChecked());
    EXPECT_TRUE(dlg.Pelvak_SrvName->isEnabled());
    EXPECT_FALSE(dlg.CB_PVI->isHidden());
    EXPECT_EQ(dlg.CBX_RtsInitString->currentText(), QStringLiteral("RS485"));

    dlg.UzelStanice->setValue(7);
    dlg.UlozitClick();
    EXPECT_EQ(Stored(QStringLiteral("UzelStanice"), beta), QStringLiteral("7"));
    // Saving also puts the period of the chosen station into the main INI, where this test had not
    // stored one.
    EXPECT_EQ(Stored(QStringLiteral("PeriodQuery")), QStringLiteral("800"));
    EXPECT_EQ(Stored(QStringLiteral("TypKomunikace")), QStringLiteral("1"));
    // Alfa was in the list but not chosen, so saving must leave its file without the key.
    EXPECT_EQ(Stored(QStringLiteral("UzelStanice"), Project(QStringLiteral("Alfa"))), QStringLiteral("<none>"));
    // TCP needs both the remote choice and the internet switch. With both set, host, node 7 and
    // station 3 reach the transport, and the log line joins the two numbers into ND7_ST3.
    EXPECT_TRUE(pelvak.UseTcp());
    EXPECT_EQ(pelvak.Host(), QStringLiteral("pvi.example"));
    EXPECT_EQ(pelvak.Node(), 7u);
    EXPECT_EQ(pelvak.StationAddress(), 3u);
    EXPECT_EQ(pelvak.ConnectionType(), QStringLiteral("RS485"));
    EXPECT_EQ(channel.ReplyTimeout(), 7000);
    EXPECT_EQ(Messages().last(), QStringLiteral("Nastavena komunikace se zařízením \"Vonta03\" přes \"Pelvak\" se "
                                                "stanicí \"ND7_ST3\" na \"Vzdáleném PC\" s IP adresou "
                                                "\"pvi.example\" přes internet, typ spojení: \"RS485\""));

    // Local: the internet switch is hidden and has no effect.
    dlg.Pelvak_Local->click();
    EXPECT_FALSE(dlg.Pelvak_SrvName->isEnabled());
    EXPECT_TRUE(dlg.CB_PVI->isHidden());
    EXPECT_TRUE(dlg.CB_PVI->isChecked());
    dlg.UlozitClick();
    // The switch is still checked at this point, so the local choice alone has to turn TCP off.
    EXPECT_FALSE(pelvak.UseTcp());
    EXPECT_EQ(Stored(QStringLiteral("Pelvak_Local"), beta), QStringLiteral("1"));
    EXPECT_TRUE(Messages().last().endsWith(QStringLiteral("na \"Lokálním PC\", typ spojení: \"RS485\"")));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(CommConfigTest, ServiceStationNumberGoesToTheChosenProject)
{
    AddStations();
    // Just the address of the station is stored per project here; port, family and transport come
    // from the main INI. Changing 4 to 9 must reach both the project file and the open settings of
    // the service transport.
    Store(QStringLiteral("AdresaStanice"), 4, Project(QStringLiteral("Beta")));
    Store(QStringLiteral("TypZarizeni"), 1);
    Store(QStringLiteral("TypKomunikace"), 0);
    Store(QStringLiteral("Port"), QStringLiteral("COM3"));
    dlg.LoadSettings();
    Pick(dlg.StationNameRS232, 1);
    EXPECT_EQ(dlg.AdresaStaniceRS232->value(), 4);
    dlg.AdresaStaniceRS232->setValue(9);
    dlg.UlozitClick();
    EXPECT_EQ(Stored(QStringLiteral("AdresaStanice"), Project(QStringLiteral("Beta"))), QStringLiteral("9"));
    EXPECT_EQ(service.Name(), QStringLiteral("COM3"));
    EXPECT_EQ(service.StationNumber(), 9);
    EXPECT_EQ(service.BaudRate(), 9600);
    // No TimeOut is stored in this test, so 5000 is the value without one. Family 0 over RS232
    // comes to 600 in the same situation.
    EXPECT_EQ(channel.ReplyTimeout(), 5000);
}

TEST_F(CommConfigTest, NoProjectShowsOneBoxPerStationList)
{
    // Each choice that needs a station raises its own box. Family 1 with Pelvak needs two, first
    // for its own station list and then for Pelvak, and falls back to its first transport,
    // ServiceCom. The plain serial choices raise none.
    struct Case {
        int family, transport;
        QStringList boxes;
        TCommType after;
    } cases[] = {
        {0, 0, {}, TCommType::Serial},
        {0, 1, {kNoProjectPelvak}, TCommType::Serial},
        {1, 0, {kNoProjectMobr3}, TCommType::ServiceCom},
        {1, 1, {kNoProjectMobr3, kNoProjectPelvak}, TCommType::ServiceCom},
        {2, 0, {}, TCommType::Serial},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.family) + "/" + std::to_string(c.transport));
        Store(QStringLiteral("TypZarizeni"), c.family);
        Store(QStringLiteral("TypKomunikace"), c.transport);
        dlg.LoadSettings();
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(dlg.ChosenTransport(), c.after);
        EXPECT_FALSE(dlg.NoProjectOpened->isHidden());
        EXPECT_EQ(dlg.StationName->count(), 0);
        // The responder appends to the list, so it has to be emptied for the next case to compare
        // its own boxes.
        boxes.clear();
    }
}

TEST_F(CommConfigTest, StartWithoutOpeningAppliesAndStaysClosed)
{
    sim::Vonta3Device device;
    // Declared after the device it serves, so it is destroyed first.
    sim::PtyPort pty(&device);
    ASSERT_TRUE(pty.IsValid());
    // The terminal's path is the one port on offer, so the stored port is found and not replaced
    // by the first entry of another list.
    dlg.SetPortSource([&] { return QStringList{pty.SlavePath()}; });
    Store(QStringLiteral("TypZarizeni"), 0);
    Store(QStringLiteral("TypKomunikace"), 0);
    Store(QStringLiteral("Port"), pty.SlavePath());
    Store(QStringLiteral("CB_OpenCommAfterStartup"), 0);
    dlg.LoadSettings();
    // With the start option at 0 the port name, the timeout, the log line and the status update
    // are all applied, and just the opening is left out.
    dlg.PripojitAtStartup();
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_EQ(serial.PortName(), pty.SlavePath());
    EXPECT_EQ(channel.ReplyTimeout(), 600);
    EXPECT_TRUE(Messages().contains(CommLogText(dlg.Choice())));
    EXPECT_EQ(statusUpdates, 1);

    Store(QStringLiteral("CB_OpenCommAfterStartup"), 1);
    dlg.LoadSettings();
    dlg.PripojitAtStartup();
    EXPECT_TRUE(channel.IsOpen());
    EXPECT_EQ(serial.BaudRate(), 19200);
    // An answered request shows that the opened port really carries data both ways, which IsOpen()
    // alone would not.
    ASSERT_TRUE(channel.Enqueue('E', "s"));
    ASSERT_TRUE(WaitUntil([&] { return replies.size() == 1; }));
    // Closes the channel while the terminal and the device still exist, since both are local to
    // this test.
    channel.SetChannel(TDeviceType::Vonta3, TCommType::Serial, false);
}

TEST_F(CommConfigTest, StartWithoutProjectKeepsTheStoredPelvakChoice)
{
    Store(QStringLiteral("TypZarizeni"), 0);
    Store(QStringLiteral("TypKomunikace"), 1);
    Store(QStringLiteral("CB_OpenCommAfterStartup"), 0);
    dlg.LoadSettings();
    dlg.PripojitAtStartup();
    // The one box comes up while loading or connecting at the start; the fallback to Serial holds
    // for the session and is not written back to the INI.
    EXPECT_EQ(boxes, QStringList{kNoProjectPelvak});
    EXPECT_EQ(channel.CommType(), TCommType::Serial) << "this session uses the reset";
    EXPECT_EQ(Stored(QStringLiteral("TypKomunikace")), QStringLiteral("1")) << "the stored choice stays";
}

TEST_F(CommConfigTest, ButtonsAndDoubleClick)
{
    Store(QStringLiteral("Port"), QStringLiteral("COM3"));
    // No explicit load comes before this, so the stored port can be in the box just because
    // showing the dialog reads the settings.
    dlg.show();
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Port->currentText(), QStringLiteral("COM3")) << "showing loads the settings";
    dlg.Storno->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(Stored(QStringLiteral("TypZarizeni")), QStringLiteral("<none>")) << "Storno changes nothing";

    dlg.show();
    dlg.CB_OpenCommAfterStartup->setChecked(true);
    dlg.Ulozit->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Stored(QStringLiteral("CB_OpenCommAfterStartup")), QStringLiteral("1"));
    EXPECT_EQ(Stored(QStringLiteral("Port")), QStringLiteral("COM3"));
    // Saving stores and closes but does not connect, so no status update follows. The double click
    // below is expected to raise the count to 1.
    EXPECT_EQ(statusUpdates, 0);

    dlg.show();
    // A double click on the family box stands for the connect button. The event is built by hand
    // and sendEvent() delivers it before returning, so the results can be checked right away.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(dlg.TypZarizeni, &dbl);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(statusUpdates, 1) << "the double click pressed \"&Připojit\"";
    EXPECT_EQ(channel.CommType(), TCommType::Serial);
    // The connection was chosen, but COM3 leads to the missing file no-COM3, so the settings are
    // applied and the channel stays closed.
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_EQ(serial.DevicePath(), dir.programFile(QStringLiteral("no-COM3")));
    EXPECT_EQ(dlg.Pripojit->text(), QStringLiteral("&Připojit"));
    EXPECT_TRUE(dlg.Pripojit->isDefault());
}

} // namespace
