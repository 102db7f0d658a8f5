#pragma once
// What the QOX01 reply decoder shows, as small interfaces that the QOX01
// device windows implement (status, hardware test, actual data,
// calibration) and that tests implement with recording sinks. Lamps, labels
// and lists are named as the windows name their controls; a display changes
// a control only when its state differs.
#include <QByteArray>
#include <QList>
#include <QString>

// One row of a list: caption, value and, for minimum, maximum and alarm
// rows, a time.
struct TQox01Row {
    QString caption;
    QString value;
    QString time;
    bool operator==(const TQox01Row &) const = default;
};

// The GSM page of the status window, decoded from the sub-record 'U'.
struct TQox01GsmStatus {
    bool noSignal = false;
    int signal = 0;           // bar position (0..31)
    QString signalText;       // LAB_GSM_Signal: "Žádný sig." or "-83 dBm"
    bool powerOn = false;     // StatLED_GSM_PowerON
    bool connected = false;   // StatLED_GSM_CON
    bool pinOk = false;       // StatLED_GSM_PINOK
    bool registered = false;  // StatLED_GSM_REGISTERED
    bool csaSet = false;      // StatLED_GSM_CSA_SET
    bool ring = false;        // StatLED_GSM_RING
    QString sentReason;       // LAB_GSM_SentReason
    QString registration;     // LAB_GSM_Stat
    QString sendDelay;        // LAB_GSM_SEND_DLY
    QString switchOffDelay;   // LAB_GSM_REC_DLY
    QString nextCommunication; // LAB_NextCommunication
    QString receivedSms;      // LAB_CntOfRcvSMS
    QString sentSms;          // LAB_CntOfSentSMS
    QString lastInTime;       // LAB_GSM_LastIn_Time
    QString lastOutTime;      // LAB_GSM_LastOut_Time
    QString operatorName;     // LAB_GSM_Operator
    bool operator==(const TQox01GsmStatus &) const = default;
};

class IQox01StatusDisplay {
public:
    virtual ~IQox01StatusDisplay() = default;
    // TFrm_QOX01_Status.SetLed: StatLED_St1_1 ... StatLED_St2_128.
    virtual void SetLed(const QString &name, bool on) = 0;
    virtual void ShowGsmStatus(const TQox01GsmStatus &status) = 0;
};

class IQox01TestDisplay {
public:
    virtual ~IQox01TestDisplay() = default;
    // TFrm_QOX01_TST.SetLed: LED_BI0..LED_BI7, LED_BO0..LED_BO3.
    virtual void SetLed(const QString &name, bool on) = 0;
    // BIPwrStat, AIPwrStat, HHPwrStat (changed only when they differ).
    virtual void SetPowerStat(const QString &name, bool on) = 0;
    // The last reported output byte, kept for the output commands.
    virtual void SetLastOutputByte(quint8 value) = 0;
    // LAB_AI0..LAB_AI3, LAB_EXT, LAB_Batt.
    virtual void SetLabel(const QString &name, const QString &text) = 0;
    // Seven packed BCD bytes: second, minute, hour, day of week, day, month, year - 2000.
    virtual void ShowDeviceClock(const QByteArray &sevenBytes) = 0;
    // List_CI02 and List_CI35, each cleared and filled.
    virtual void SetCounterLists(const QList<TQox01Row> &ci02, const QList<TQox01Row> &ci35) = 0;
};

class IQox01ActDataDisplay {
public:
    virtual ~IQox01ActDataDisplay() = default;
    // List_AI, List_BI, List_CI, List_HH: the list cleared and filled between
    // a begin and an end of update.
    virtual void SetList(const QString &name, const QList<TQox01Row> &rows) = 0;
    // LAB_NextMeasTim, LAB_PrevMeasTim, LAB_MeasPeriod.
    virtual void SetLabel(const QString &name, const QString &text) = 0;
};

class IQox01CalibDisplay {
public:
    virtual ~IQox01CalibDisplay() = default;
    // TFrm_QOX01_Calib.SetChannelRaw (0..5).
    virtual void SetChannelRaw(int channel, quint16 raw) = 0;
    // True while Tim_CalibStat has a non-zero Tag.
    virtual bool CalibStatHeld() const = 0;
    // CB_CalibStat checked or unchecked (with the Tag at 1 meanwhile).
    virtual void SetCalibStat(bool on) = 0;
};
