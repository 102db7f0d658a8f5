/*
 * Turns the user's communication choice into stored settings and into the state of the links.
 * Index helpers map list positions to a device family and a transport, the readers and writers
 * keep the main settings in one INI file and the station's in the project file, and
 * ApplyCommChoice hands a finished choice to the link objects. Both files use the section
 * kCommSection, and the list positions are what gets stored, so the order of the name lists must
 * stay as it is.
 */
#include "manager/core/comm/CommSettings.h"

#include "manager/core/comm/QueueExt.h"
#include "manager/core/comm/ServiceComm.h"
#include "manager/core/link/DeviceFrames.h"
#include "manager/core/link/SendData.h"
#include "manager/core/log/Log.h"
#include "platform/ini/IniFile.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>

namespace {

const QString kSerialName = QStringLiteral("RS232");
const QString kPelvakName = QStringLiteral("Pelvak");
// The trailing space is significant: CommTypeOfName compares whole names, and this space alone
// separates the service transport from plain "RS232". Trimming the text before the lookup would
// select Serial instead.
const QString kServiceName = QStringLiteral("RS232 ");
const QString kPortMapSection = QStringLiteral("PortMap");

int clampTo(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

} // namespace

QStringList CommFamilyNames()
{
    return {QStringLiteral("Vonta03"), QStringLiteral("Mobr03"), QStringLiteral("QOX01")};
}

QStringList CommTransportNames(int family)
{
    // The numbers are positions in CommFamilyNames, and the order inside each list is the
    // transport index that CommTransportAt resolves. An unknown family gets the same list as
    // family 0.
    switch (family) {
    case 1:
        return {kServiceName, kPelvakName};
    case 2:
        return {kSerialName};
    default:
        return {kSerialName, kPelvakName};
    }
}

std::optional<TCommType> CommTypeOfName(const QString &name)
{
    if (name == kSerialName)
        return TCommType::Serial;
    if (name == kPelvakName)
        return TCommType::Pelvak;
    if (name == kServiceName)
        return TCommType::ServiceCom;
    return std::nullopt;
}

TDeviceType CommFamilyAt(int index)
{
    // The bounds are tested before the cast, so that a position such as -1 for no selection
    // becomes Vonta3 and not an invalid enumerator.
    return index >= 0 && index < 3 ? TDeviceType(index) : TDeviceType::Vonta3;
}

TCommType CommTransportAt(int family, int index)
{
    const QStringList names = CommTransportNames(int(CommFamilyAt(family)));
    // An index outside the family's list falls back to its first transport. Family 2 has one
    // entry, so index 1 gives Serial there; for family 1, index 0 gives ServiceCom.
    const QString name = index >= 0 && index < names.size() ? names[index] : names.first();
    return CommTypeOfName(name).value_or(TCommType::Serial);
}

QStringList CommSpeedNames()
{
    return {QStringLiteral("Custom"), QStringLiteral("110"),   QStringLiteral("300"),    QStringLiteral("600"),
            QStringLiteral("1200"),   QStringLiteral("2400"),  QStringLiteral("4800"),   QStringLiteral("9600"),
            QStringLiteral("14400"),  QStringLiteral("19200"), QStringLiteral("38400"),  QStringLiteral("56000"),
            QStringLiteral("57600"),  QStringLiteral("115200"), QStringLiteral("128000"), QStringLiteral("256000")};
}

int CommSpeedFor(TDeviceType family)
{
    return family == TDeviceType::Vonta3 ? TSerialLink::Vonta3BaudRate : TSerialLink::OtherBaudRate;
}

QStringList CommConnectionTypes()
{
    return {QStringLiteral("RADIO"), QStringLiteral("RS485")};
}

TMainCommSettings ReadMainCommSettings(const QString &iniFile, const TMainCommSettings &defaults)
{
    const TIniFile ini(iniFile);
    // A key that is not in the file takes the caller's default. The numbers are returned as read,
    // without a range check; CommFamilyAt and CommTransportAt are what cope with positions out of
    // range.
    TMainCommSettings s;
    s.typZarizeni = ini.ReadInteger(kCommSection, QStringLiteral("TypZarizeni"), defaults.typZarizeni);
    s.typKomunikace = ini.ReadInteger(kCommSection, QStringLiteral("TypKomunikace"), defaults.typKomunikace);
    s.pvi = ini.ReadBool(kCommSection, QStringLiteral("CB_PVI"), defaults.pvi);
    s.port = ini.ReadString(kCommSection, QStringLiteral("Port"), defaults.port);
    s.openAfterStartup = ini.ReadBool(kCommSection, QStringLiteral("CB_OpenCommAfterStartup"), defaults.openAfterStartup);
    return s;
}

bool WriteMainCommSettings(const QString &iniFile, const TMainCommSettings &s, bool writeTransport)
{
    TIniFile ini(iniFile);
    bool ok = ini.WriteInteger(kCommSection, QStringLiteral("TypZarizeni"), s.typZarizeni);
    // Without writeTransport the stored TypKomunikace is left untouched, not reset.
    if (writeTransport)
        ok = ini.WriteInteger(kCommSection, QStringLiteral("TypKomunikace"), s.typKomunikace) && ok;
    ok = ini.WriteBool(kCommSection, QStringLiteral("CB_PVI"), s.pvi) && ok;
    ok = ini.WriteString(kCommSection, QStringLiteral("Port"), s.port) && ok;
    ok = ini.WriteBool(kCommSection, QStringLiteral("CB_OpenCommAfterStartup"), s.openAfterStartup) && ok;
    return ok;
}

int ReadMainPeriodQuery(const QString &iniFile)
{
    const int ms = TIniFile(iniFile).ReadInteger(kCommSection, QStringLiteral("PeriodQuery"), 500);
    // The lower limit also holds for a zero or negative period in the file.
    return std::max(ms, MinPeriodQueryMs);
}

TSerialLink::PortMap CommPortMap(const QString &iniFile)
{
    // The path is captured by value, so the map may outlive the caller's string. The file is
    // opened anew on each call, which lets a changed entry count at the next lookup. A name
    // without an entry, or with a blank one, gives an empty text, which ListCommPorts takes as not
    // mapped.
    return [iniFile](const QString &name) {
        return TIniFile(iniFile).ReadString(kPortMapSection, name.trimmed()).trimmed();
    };
}

QStringList ListCommPorts(const TSerialLink::PortMap &map)
{
    QStringList devices;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        devices.append(info.systemLocation());
    // The two lists grow differently: ports holds what is shown, behind holds the devices already
    // represented by a COM name.
    QStringList ports;
    QStringList behind;
    for (int n = 0; n <= 24; ++n) {
        const QString name = QStringLiteral("COM") + QString::number(n);
        const QString mapped = map ? map(name) : QString();
        const QString device = mapped.isEmpty() ? TSerialLink::DefaultDevicePath(name) : mapped;
        // A mapped name also counts when its path merely exists, since the system's port list need
        // not contain it, as with a link to a device. An unmapped name has to be in that list
        // under its default path.
        if (devices.contains(device) || (!mapped.isEmpty() && QFileInfo::exists(mapped))) {
            ports.append(name);
            behind.append(device);
        }
    }
    // Adds the devices no COM name stands for, under their own path. If COM3 is mapped to a listed
    // /dev/ttyUSB0, that device appears once, as COM3.
    for (const QString &device : devices)
        if (!behind.contains(device))
            ports.append(device);
    return ports;
}

TStationCommSettings ReadStationCommSettings(const QString &projectFile, const TStationCommSettings &d)
{
    const TIniFile ini(projectFile);
    TStationCommSettings s;
    // Numbers are limited after the default is applied, so a default out of range is limited as
    // well; a negative timeout in the file becomes 0.
    s.timeOut = clampTo(ini.ReadInteger(kCommSection, QStringLiteral("TimeOut"), d.timeOut), 0, MaxMilliseconds);
    s.adresaStanice =
        clampTo(ini.ReadInteger(kCommSection, QStringLiteral("AdresaStanice"), d.adresaStanice), 0, MaxStationAddress);
    s.uzelStanice = clampTo(ini.ReadInteger(kCommSection, QStringLiteral("UzelStanice"), d.uzelStanice), 0, MaxNode);
    s.periodQuery =
        clampTo(ini.ReadInteger(kCommSection, QStringLiteral("PeriodQuery"), d.periodQuery), 0, MaxMilliseconds);
    // Unlike the numbers, this does not consult d: a project without the key counts as local.
    s.pelvakLocal = ini.ReadBool(kCommSection, QStringLiteral("Pelvak_Local"), true);
    s.pelvakSrvName = ini.ReadString(kCommSection, QStringLiteral("Pelvak_SrvName"));
    s.rtsInitString = ini.ReadInteger(kCommSection, QStringLiteral("CBX_RtsInitString"), d.rtsInitString);
    // An unknown position goes back to the first connection type and is not moved to the nearest
    // one: 2 becomes 0, where clamping would give 1.
    if (s.rtsInitString < 0 || s.rtsInitString >= CommConnectionTypes().size())
        s.rtsInitString = 0;
    return s;
}

bool WriteStationCommSettings(const QString &projectFile, const TStationCommSettings &s)
{
    TIniFile ini(projectFile);
    bool ok = ini.WriteInteger(kCommSection, QStringLiteral("UzelStanice"), s.uzelStanice);
    ok = ini.WriteInteger(kCommSection, QStringLiteral("AdresaStanice"), s.adresaStanice) && ok;
    ok = ini.WriteInteger(kCommSection, QStringLiteral("TimeOut"), s.timeOut) && ok;
    ok = ini.WriteInteger(kCommSection, QStringLiteral("PeriodQuery"), s.periodQuery) && ok;
    ok = ini.WriteBool(kCommSection, QStringLiteral("Pelvak_Local"), s.pelvakLocal) && ok;
    ok = ini.WriteString(kCommSection, QStringLiteral("Pelvak_SrvName"), s.pelvakSrvName) && ok;
    ok = ini.WriteInteger(kCommSection, QStringLiteral("CBX_RtsInitString"), s.rtsInitString) && ok;
    return ok;
}

int ReadStationAddress(const QString &projectFile, int defaultValue)
{
    // Applies the same limits as ReadStationCommSettings, so both give the same address for the
    // same file and default.
    return clampTo(TIniFile(projectFile).ReadInteger(kCommSection, QStringLiteral("AdresaStanice"), defaultValue), 0,
                   MaxStationAddress);
}

bool WriteStationAddress(const QString &projectFile, int address)
{
    return TIniFile(projectFile).WriteInteger(kCommSection, QStringLiteral("AdresaStanice"), address);
}

QString CommLogText(const TCommChoice &c)
{
    // The device value indexes the list directly, so it must be one of the three families;
    // CommFamilyAt yields only such values.
    QString text = QStringLiteral("Nastavena komunikace se zařízením \"") + CommFamilyNames()[int(c.device)]
        + QStringLiteral("\" přes \"");
    // Serial and ServiceCom share this wording, so the log does not tell them apart. The station
    // part below is for Pelvak only.
    if (c.comm != TCommType::Pelvak)
        return text + QStringLiteral("RS232\" na \"") + c.port + QStringLiteral("\"");
    const TStationCommSettings &s = c.station;
    text += QStringLiteral("Pelvak\" se stanicí \"ND") + QString::number(s.uzelStanice) + QStringLiteral("_ST")
        + QString::number(s.adresaStanice) + QStringLiteral("\" na \"");
    if (s.pelvakLocal) {
        text += QStringLiteral("Lokálním PC\"");
    } else {
        text += QStringLiteral("Vzdáleném PC\" s IP adresou \"") + s.pelvakSrvName + QStringLiteral("\"");
        if (c.pvi)
            text += QStringLiteral(" přes internet");
    }
    // value() gives an empty text for a position outside the list, where indexing would not be
    // allowed.
    return text + QStringLiteral(", typ spojení: \"") + CommConnectionTypes().value(s.rtsInitString)
        + QStringLiteral("\"");
}

int CommReplyTimeout(const TCommChoice &c)
{
    return TSendData::ReplyTimeoutFor(c.device, c.comm, c.station.timeOut);
}

// Configures only the objects of the chosen transport, then the shared channel and the log. Each
// target may be null and is then skipped. Nothing here asks the channel to open or close;
// ToggleCommChannel does that separately.
void ApplyCommChoice(const TCommChoice &c, const TCommTargets &t)
{
    switch (c.comm) {
    case TCommType::Serial:
        if (t.serial) {
            t.serial->SetPortName(c.port);
            t.serial->SetBaudRate(c.baudRate);
            // An empty map is not passed on, so the link keeps the one it has.
            if (t.portMap)
                t.serial->SetPortMap(t.portMap);
        }
        break;
    case TCommType::ServiceCom:
        if (t.service) {
            t.service->SetBaudRate(c.baudRate);
            t.service->SetPortName(c.port);
            // The limit is applied before the narrowing cast, which alone would turn 256 into 0.
            t.service->SetStationNumber(quint8(clampTo(c.serviceStationNumber, 0, MaxStationAddress)));
            if (t.portMap)
                t.service->SetPortMap(t.portMap);
        }
        break;
    case TCommType::Pelvak:
        if (t.pelvak) {
            const TStationCommSettings &s = c.station;
            t.pelvak->SetNode(quint32(s.uzelStanice));
            t.pelvak->SetStationAddress(quint32(s.adresaStanice));
            // TCP needs both a remote station and the pvi flag; with a local one the flag has no
            // effect, even if it is still set from earlier.
            t.pelvak->SetUseTcp(!s.pelvakLocal && c.pvi);
            t.pelvak->SetConnectionType(CommConnectionTypes().value(s.rtsInitString, CommConnectionTypes().first()));
            // Every family other than Mobr3 gets the Vonta3 code, QOX01 included.
            t.pelvak->SetDeviceCode(c.device == TDeviceType::Mobr3 ? PelvakDeviceMobr3 : PelvakDeviceVonta3);
            // The host is cleared for a local station, so that a server name still kept in the
            // settings is not used.
            t.pelvak->SetRemoteHost(s.pelvakLocal ? QString() : s.pelvakSrvName.trimmed());
        }
        // The channel gets the station address for Pelvak only; with the other transports its
        // previous address is left alone.
        if (t.channel)
            t.channel->SetStationAddress(quint8(clampTo(c.station.adresaStanice, 0, MaxStationAddress)));
        break;
    }
    // Comes after the switch because the timeout is set for every transport, computed from the
    // family, the transport and the station's timeOut.
    if (t.channel)
        t.channel->SetReplyTimeout(CommReplyTimeout(c));
    if (t.log)
        t.log->AddMessage(CommLogText(c), TLog::Info);
}

void ToggleCommChannel(TSendData &channel)
{
    // Passes the current family and transport back unchanged and reverses only the open state: an
    // open channel is asked to close, a closed one to open.
    channel.SetChannel(channel.DeviceType(), channel.CommType(), !channel.IsOpen());
}
