#pragma once
// The communication settings of the device channel: the families and the
// transports offered for each, the [Comm] keys of the main settings file and
// of a station's project file, and how a choice is applied to the channel
// and its transports (port settings, Pelvak station, reply time-out, log
// line).
#include "manager/core/link/CommTypes.h"
#include "manager/core/link/SerialLink.h"

#include <QString>
#include <QStringList>
#include <optional>

class TLog;
class TMyQueueExt;
class TMyServiceComm;
class TSendData;

// ---- Lists -------------------------------------------------------------------

// "Vonta03", "Mobr03", "QOX01"; the index is the TDeviceType.
QStringList CommFamilyNames();
// The transports offered for a family, in order: Vonta3 "RS232", "Pelvak";
// Mobr3 "RS232 " (the service COM server, trailing blank included),
// "Pelvak"; QOX01 "RS232". An index out of range gives the Vonta3 list.
QStringList CommTransportNames(int family);
// The transport a list text stands for, compared exactly.
std::optional<TCommType> CommTypeOfName(const QString &name);
// Out-of-range indices select the first entry.
TDeviceType CommFamilyAt(int index);
TCommType CommTransportAt(int family, int index);
// The entries of the speed box, and the speed of a family.
QStringList CommSpeedNames();
int CommSpeedFor(TDeviceType family);
// The connection types of the Pelvak server: 0 "RADIO", 1 "RS485".
QStringList CommConnectionTypes();

// ---- [Comm] of the main settings file ---------------------------------------

struct TMainCommSettings {
    int typZarizeni = 0;
    int typKomunikace = 0;
    bool pvi = false;
    QString port = QStringLiteral("COM1");
    bool openAfterStartup = false;
};

inline const QString kCommSection = QStringLiteral("Comm");

// Missing keys keep the given defaults.
TMainCommSettings ReadMainCommSettings(const QString &iniFile, const TMainCommSettings &defaults = {});
bool WriteMainCommSettings(const QString &iniFile, const TMainCommSettings &settings, bool writeTransport = true);
// [Comm] "PeriodQuery" of the main settings: the status query period over
// Pelvak (500 ms when missing), never below MinPeriodQueryMs when applied.
inline constexpr int MinPeriodQueryMs = 100;
int ReadMainPeriodQuery(const QString &iniFile);
// [PortMap] of the main settings: "COMn=<device>" names the device behind a
// stored port name; ports without an entry are /dev/ttySn.
TSerialLink::PortMap CommPortMap(const QString &iniFile);
// "COMn" (n = 0..24) for every port with a device behind it, then the other
// serial devices of the system by their paths.
QStringList ListCommPorts(const TSerialLink::PortMap &map);

// ---- [Comm] of a station's project file -------------------------------------

struct TStationCommSettings {
    int uzelStanice = 1;    // Pelvak node, 0..65535 (its low byte goes into the header)
    int adresaStanice = 1;  // station address, 0..255
    int timeOut = 20000;    // reply time-out over Pelvak, ms 0..65535
    int periodQuery = 5000; // status query period over Pelvak, ms 0..65535
    bool pelvakLocal = true;
    QString pelvakSrvName;
    int rtsInitString = 0;  // index into CommConnectionTypes()
};
inline constexpr int MaxNode = 65535;
inline constexpr int MaxStationAddress = 255;
inline constexpr int MaxMilliseconds = 65535;

// Values outside their ranges are clamped; missing keys keep the defaults.
TStationCommSettings ReadStationCommSettings(const QString &projectFile, const TStationCommSettings &defaults);
bool WriteStationCommSettings(const QString &projectFile, const TStationCommSettings &settings);
int ReadStationAddress(const QString &projectFile, int defaultValue);
bool WriteStationAddress(const QString &projectFile, int address);

// ---- Applying ----------------------------------------------------------------

struct TCommChoice {
    TDeviceType device = TDeviceType::Vonta3;
    TCommType comm = TCommType::Serial;
    QString port = QStringLiteral("COM1");
    int baudRate = 19200;
    bool pvi = false;                // "Přes internet" ticked
    TStationCommSettings station;    // Pelvak
    int serviceStationNumber = 1;    // service COM server
};

struct TCommTargets {
    TSendData *channel = nullptr;
    TSerialLink *serial = nullptr;
    TMyQueueExt *pelvak = nullptr;
    TMyServiceComm *service = nullptr;
    TLog *log = nullptr;
    TSerialLink::PortMap portMap;
};

// The information line of an applied choice.
QString CommLogText(const TCommChoice &choice);
// The reply time-out of a choice (the Pelvak "TimeOut" floored as the
// channel requires).
int CommReplyTimeout(const TCommChoice &choice);
// Gives the transports and the channel their settings and logs the line.
void ApplyCommChoice(const TCommChoice &choice, const TCommTargets &targets);
// The command "Připojit / odpojit komunikační port": the current family and
// transport, opened when closed and closed when open.
void ToggleCommChannel(TSendData &channel);
