#pragma once
// What the Vonta3 reply decoder shows, as small interfaces that the device
// windows implement (hardware test, calibration, module calibration, status)
// and that tests implement with recording sinks. Lamps and check boxes are
// named as the windows name their controls. A display changes a control only
// when its state differs; check boxes set by a reply carry Tag 1 meanwhile.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class IVonta3TestDisplay {
public:
    virtual ~IVonta3TestDisplay() = default;
    virtual void ShowBinaryInputs(const QByteArray &twoBytes) = 0;
    virtual void ShowAnalogInput(int index, quint16 value) = 0;
    // The supply lamps LED_PI1_1V, LED_PI1_2V, LED_PI0_1V, LED_PI0_2V.
    virtual void SetLamp(const QString &name, bool on) = 0;
    // A non-zero IDK code: restart IDK_Code_ClearTim and show the text in IDK_CODE.
    virtual void ShowIdkCode(const QString &text) = 0;
    virtual void ShowDeviceTime(const QString &text) = 0;
    virtual void ShowDeviceDate(const QString &text) = 0;
    // BI_Power, AI_Power, IDK_Power, IDK_Led.
    virtual void SetCheckBox(const QString &name, bool on) = 0;
    // colour 0 green, 1 yellow.
    virtual void SetLed(const QString &name, int colour, bool on) = 0;
    virtual void ShowAnalogOutput(int index, quint16 value) = 0;
    virtual void ShowBinaryOutputs(quint8 mask) = 0;
    // J1, J2, J3, SW0, SW1 shown or hidden; a switch also sets its text "ON"/"OFF".
    virtual void SetIndicatorVisible(const QString &name, bool visible) = 0;
    virtual void ShowModuleList(const QByteArray &fifteenBytes) = 0;
    virtual void ShowModuleData(const QByteArray &thirtyFourBytes) = 0;
};

class IVonta3CalibDisplay {
public:
    virtual ~IVonta3CalibDisplay() = default;
    virtual void SetInputRaw(int index, quint16 value) = 0;
    virtual void SetOutputRaw(int index, quint16 value) = 0;
    // True while Tim_CalibStat has a non-zero Tag: CB_CalibStat is held.
    virtual bool CalibStatHeld() const = 0;
    virtual void SetCalibStat(bool on) = 0;
    virtual void SetAoJ3Visible(bool visible) = 0;
};

class IVonta3ModuleCalibDisplay {
public:
    virtual ~IVonta3ModuleCalibDisplay() = default;
    virtual void ShowModuleList(const QByteArray &fifteenBytes) = 0;
    virtual void ShowModuleChannels(const QByteArray &thirtyFourBytes) = 0;
    virtual void SetJ3Answer(quint8 byte) = 0;
};

// The GSM page of the status window, decoded.
struct TVonta3GsmStatus {
    bool noSignal = false;    // 'c'
    int signal = 0;           // 0..31 (bar position); the bar's minimum when noSignal
    QString signalText;       // "Žádný sig." or "-83 dBm"
    bool registered = false;  // StatLED_GSM_REGISTERED
    bool pinOk = false;       // StatLED_GSM_PINOK
    bool connected = false;   // StatLED_GSM_CON
    bool ring = false;        // StatLED_GSM_RING
    bool restarting = false;  // StatLED_GSM_Restarting
    QString registration;     // LAB_GSM_Stat
    QString sendDelay;        // LAB_GSM_SEND_DLY
    QString lastInTime;       // LAB_GSM_LastIn_Time
    QString lastOutTime;      // LAB_GSM_LastOut_Time
    QString operatorName;     // LAB_GSM_Operator
    QString lastInNumber;     // LAB_GSM_LastIn_Number
    QString lastOutNumber;    // LAB_GSM_LastOut_Number
    bool operator==(const TVonta3GsmStatus &) const = default;
};

class IVonta3StatusDisplay {
public:
    virtual ~IVonta3StatusDisplay() = default;
    // StatLED_St1_4 ... StatLED_St4_1.
    virtual void SetLed(const QString &name, bool on) = 0;
    virtual void ShowGsmStatus(const TVonta3GsmStatus &status) = 0;
    virtual void SetGsmPageVisible(bool visible) = 0;
};

// The main window's side: the status display and the identification flag.
class IDeviceStatus {
public:
    virtual ~IDeviceStatus() = default;
    virtual void UpdateDeviceStatus() = 0;
    virtual void SetIdentificationReceived(bool on) = 0;
};

// The device manager's side of the debugger link.
class IDebuggerNotify {
public:
    virtual ~IDebuggerNotify() = default;
    virtual void NotifyDebuggerData(const QByteArray &payload) = 0;
    virtual void NotifyDebuggerEnabled(bool enabled) = 0;
};
