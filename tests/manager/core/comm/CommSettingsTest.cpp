// The communication settings model: lists, mapping, [Comm] keys, log line,
// reply time-outs and what applying a choice gives the transports.
#include "tests/manager/core/comm/CommFixture.h"

#include "manager/core/comm/CommSettings.h"
#include "platform/ini/IniFile.h"

#include <QTemporaryDir>

using namespace kavor::test;

namespace {

// An index outside a family's list falls back to its first transport: (0, 2) gives Serial and (1,
// -1) gives ServiceCom. Family 2 gives Serial for index 1 as well, and the unknown family 7 is
// served like family 0, so index 1 gives Pelvak there.
TEST(CommSettings, TransportOfFamilyAndIndex)
{
    struct Case {
        int family, index;
        TCommType comm;
    } cases[] = {
        {0, 0, TCommType::Serial},     {0, 1, TCommType::Pelvak},     {0, 2, TCommType::Serial},
        {1, 0, TCommType::ServiceCom}, {1, 1, TCommType::Pelvak},     {1, -1, TCommType::ServiceCom},
        {2, 0, TCommType::Serial},     {2, 1, TCommType::Serial},     {7, 1, TCommType::Pelvak},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CommTransportAt(c.family, c.index), c.comm) << c.family << "/" << c.index;
    EXPECT_EQ(CommTransportNames(1), (QStringList{QStringLiteral("RS232 "), QStringLiteral("Pelvak")}));
    // The trailing space is the only difference between the names of Serial and ServiceCom. Names
    // are matched exactly, case included, so trimming one on its way from a list to this lookup
    // would pick the wrong transport.
    EXPECT_EQ(CommTypeOfName(QStringLiteral("RS232")), TCommType::Serial);
    EXPECT_EQ(CommTypeOfName(QStringLiteral("RS232 ")), TCommType::ServiceCom);
    EXPECT_EQ(CommTypeOfName(QStringLiteral("rs232")), std::nullopt);
    EXPECT_EQ(CommFamilyAt(3), TDeviceType::Vonta3);
    EXPECT_EQ(CommFamilyAt(-1), TDeviceType::Vonta3);
}

TEST(CommSettings, LogLineAndReplyTimeout)
{
    // A fresh choice means Vonta3 over Serial, as the first expected line shows. The later choices
    // are copies that change a few fields, so an edit here also changes those derived from it.
    TCommChoice serial;
    serial.port = QStringLiteral("COM3");
    TCommChoice qox = serial;
    qox.device = TDeviceType::QOX01;
    TCommChoice service;
    service.device = TDeviceType::Mobr3;
    service.comm = TCommType::ServiceCom;
    service.port = QStringLiteral("COM2");
    TCommChoice local;
    local.comm = TCommType::Pelvak;
    local.station.uzelStanice = 7;
    local.station.adresaStanice = 3;
    local.station.timeOut = 7000;
    local.pvi = true; // no effect on a local Pelvak
    TCommChoice remote = local;
    remote.device = TDeviceType::Mobr3;
    remote.station.pelvakLocal = false;
    remote.station.pelvakSrvName = QStringLiteral("pvi.example");
    // Index 1 is logged as RS485, while the untouched default in the local choice is logged as
    // RADIO.
    remote.station.rtsInitString = 1;
    // A station time-out of 0 must not reach the channel as it is; the two remote cases expect it
    // raised to MinReplyTimeoutMs.
    remote.station.timeOut = 0;
    TCommChoice remoteNoPvi = remote;
    remoteNoPvi.pvi = false;

    struct Case {
        TCommChoice choice;
        QString line;
        // Serial and ServiceCom have fixed time-outs: 600 for Vonta3, 1000 for QOX01 and 5000 for
        // the service transport. Pelvak takes the station's own value, here 7000, subject to the
        // lower limit.
        int timeout;
    } cases[] = {
        {serial, QStringLiteral("Nastavena komunikace se zařízením \"Vonta03\" přes \"RS232\" na \"COM3\""), 600},
        {qox, QStringLiteral("Nastavena komunikace se zařízením \"QOX01\" přes \"RS232\" na \"COM3\""), 1000},
        {service, QStringLiteral("Nastavena komunikace se zařízením \"Mobr03\" přes \"RS232\" na \"COM2\""), 5000},
        {local,
         QStringLiteral("Nastavena komunikace se zařízením \"Vonta03\" přes \"Pelvak\" se stanicí \"ND7_ST3\" na "
                        "\"Lokálním PC\", typ spojení: \"RADIO\""),
         7000},
        {remote,
         QStringLiteral("Nastavena komunikace se zařízením \"Mobr03\" přes \"Pelvak\" se stanicí \"ND7_ST3\" na "
                        "\"Vzdáleném PC\" s IP adresou \"pvi.example\" přes internet, typ spojení: \"RS485\""),
         TSendData::MinReplyTimeoutMs},
        {remoteNoPvi,
         QStringLiteral("Nastavena komunikace se zařízením \"Mobr03\" přes \"Pelvak\" se stanicí \"ND7_ST3\" na "
                        "\"Vzdáleném PC\" s IP adresou \"pvi.example\", typ spojení: \"RS485\""),
         TSendData::MinReplyTimeoutMs},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CommLogText(c.choice), c.line);
        EXPECT_EQ(CommReplyTimeout(c.choice), c.timeout) << c.line.toStdString();
    }
}

class ApplyTest : public CommFixture {};

TEST_F(ApplyTest, EachTransportGetsItsSettings)
{
    const TCommTargets targets{&channel, &serial, &pelvak, &service, &log, {}};
    // One choice is changed step by step and applied again, so each stage also shows that settings
    // left over from the stage before do not leak into the transport now chosen.
    TCommChoice c;
    c.port = QStringLiteral("/dev/ttyUSB1");
    c.baudRate = 19200;
    ApplyCommChoice(c, targets);
    EXPECT_EQ(serial.PortName(), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(serial.BaudRate(), 19200);
    EXPECT_EQ(channel.ReplyTimeout(), 600);
    // Applying a choice also logs it, and that line has to be the last one written to the message
    // pane.
    EXPECT_EQ(Messages().last(), CommLogText(c));

    c.device = TDeviceType::Mobr3;
    c.comm = TCommType::ServiceCom;
    c.port = QStringLiteral("COM4");
    c.baudRate = 9600;
    c.serviceStationNumber = 9;
    ApplyCommChoice(c, targets);
    EXPECT_EQ(service.Name(), QStringLiteral("COM4"));
    EXPECT_EQ(service.StationNumber(), 9);
    EXPECT_EQ(service.BaudRate(), 9600);
    EXPECT_EQ(channel.ReplyTimeout(), 5000);

    c.comm = TCommType::Pelvak;
    c.pvi = true;
    c.station.uzelStanice = 12;
    c.station.adresaStanice = 34;
    c.station.pelvakLocal = true;
    c.station.pelvakSrvName = QStringLiteral("pvi.example");
    c.station.timeOut = 9000;
    ApplyCommChoice(c, targets);
    EXPECT_FALSE(pelvak.UseTcp()) << "the internet switch needs a remote Pelvak";
    // The stored server name is ignored while the station is local, so the host is the loopback
    // address and not pvi.example.
    EXPECT_EQ(pelvak.Host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(pelvak.DeviceCode(), 1u);
    EXPECT_EQ(pelvak.Node(), 12u);
    EXPECT_EQ(pelvak.StationAddress(), 34u);
    // The station address goes to two places: the transport puts it in its header and the channel
    // in its own frames. If they differed, the station would be addressed inconsistently.
    EXPECT_EQ(channel.StationAddress(), 34);
    EXPECT_EQ(pelvak.ConnectionType(), QStringLiteral("RADIO"));
    EXPECT_EQ(channel.ReplyTimeout(), 9000);

    c.device = TDeviceType::Vonta3;
    // The internet switch is still on from the stage above, so making the station remote is what
    // turns TCP on and brings the stored server name into use. The device code follows the family:
    // 1 for Mobr3, 5 for Vonta3.
    c.station.pelvakLocal = false;
    c.station.rtsInitString = 1;
    ApplyCommChoice(c, targets);
    EXPECT_TRUE(pelvak.UseTcp());
    EXPECT_EQ(pelvak.Host(), QStringLiteral("pvi.example"));
    EXPECT_EQ(pelvak.DeviceCode(), 5u);
    EXPECT_EQ(pelvak.ConnectionType(), QStringLiteral("RS485"));
}

TEST(CommSettings, StationKeysClampToTheirRanges)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("A.PR3"));
    TIniFile ini(file);
    // The keys are written raw, not through WriteStationCommSettings, so that the reader has to
    // deal with the bad values itself.
    ini.WriteInteger(QStringLiteral("Comm"), QStringLiteral("UzelStanice"), 70000);
    ini.WriteInteger(QStringLiteral("Comm"), QStringLiteral("AdresaStanice"), -5);
    ini.WriteInteger(QStringLiteral("Comm"), QStringLiteral("TimeOut"), 70000);
    ini.WriteString(QStringLiteral("Comm"), QStringLiteral("PeriodQuery"), QStringLiteral("abc"));
    ini.WriteInteger(QStringLiteral("Comm"), QStringLiteral("CBX_RtsInitString"), 7);
    TStationCommSettings defaults;
    defaults.periodQuery = 1234;
    const TStationCommSettings s = ReadStationCommSettings(file, defaults);
    // Numbers are clamped to the nearest end of 0 to 65535: 70000 becomes 65535 and -5 becomes 0.
    // Text that is no number gives the caller's default, 1234. The index 7 is not clamped to the
    // highest choice but comes back as 0.
    EXPECT_EQ(s.uzelStanice, 65535);
    EXPECT_EQ(s.adresaStanice, 0);
    EXPECT_EQ(s.timeOut, 65535);
    EXPECT_EQ(s.periodQuery, 1234);
    EXPECT_EQ(s.rtsInitString, 0);
    EXPECT_TRUE(s.pelvakLocal);

    // The round trip goes over the same file, so the good values must replace the out-of-range
    // ones written above.
    TStationCommSettings w;
    w.uzelStanice = 7;
    w.pelvakLocal = false;
    w.pelvakSrvName = QStringLiteral("host");
    ASSERT_TRUE(WriteStationCommSettings(file, w));
    const TStationCommSettings r = ReadStationCommSettings(file, {});
    EXPECT_EQ(r.uzelStanice, 7);
    EXPECT_FALSE(r.pelvakLocal);
    EXPECT_EQ(r.pelvakSrvName, QStringLiteral("host"));
    EXPECT_EQ(TIniFile(file).ReadString(QStringLiteral("Comm"), QStringLiteral("Pelvak_Local")), QStringLiteral("0"));

    const QString main = dir.filePath(QStringLiteral("Zambor.INI"));
    // The main file does not exist yet, so this is the built-in period. Once the key holds 0, the
    // reader lifts it to MinPeriodQueryMs, which keeps the poll timer from running with no pause.
    EXPECT_EQ(ReadMainPeriodQuery(main), 500);
    TIniFile(main).WriteInteger(QStringLiteral("Comm"), QStringLiteral("PeriodQuery"), 0);
    EXPECT_EQ(ReadMainPeriodQuery(main), MinPeriodQueryMs);
    TIniFile(main).WriteString(QStringLiteral("PortMap"), QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0"));
    const auto map = CommPortMap(main);
    EXPECT_EQ(map(QStringLiteral("COM3")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(map(QStringLiteral("COM4")), QString());

    // A port is listed when a device stands behind it.
    const QString device = dir.filePath(QStringLiteral("ttyFAKE"));
    // Opening for writing creates the file, and a plain file is enough to count as a device. COM6
    // is mapped to a path that is never created. Whether COM3's device exists depends on the
    // machine, so the list is probed by name and not compared whole.
    QFile f(device);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    TIniFile(main).WriteString(QStringLiteral("PortMap"), QStringLiteral("COM5"), device);
    TIniFile(main).WriteString(QStringLiteral("PortMap"), QStringLiteral("COM6"), dir.filePath(QStringLiteral("gone")));
    const QStringList ports = ListCommPorts(CommPortMap(main));
    EXPECT_TRUE(ports.contains(QStringLiteral("COM5")));
    EXPECT_FALSE(ports.contains(QStringLiteral("COM6")));
    EXPECT_FALSE(ports.contains(QStringLiteral("COM25")));
}

} // namespace
