#pragma once
// What the QOX01 calibration window does without a screen: the calibration
// table with its steps, the opening read of area 1 (also "Načíst ze
// zařízení"), the battery and manual constants, the calibration state that
// the user sets (held for a second against the device's reports), loading a
// record from a file, and "Uložit ...", which saves the record into a file
// and writes it into the device.
//
// A table that was not read from the device or a file (the read failed, or
// nothing has been read) is marked as not loaded: it is never saved or
// written, so that a failed read can never put an empty calibration over
// the device's.
#include "manager/core/qox01service/Qox01CalRecord.h"
#include "shared/dialogs/FileDialogs.h"

#include <QDate>
#include <QObject>
#include <QTimer>

class TDevices;

class TQox01Calibration : public QObject {
    Q_OBJECT
public:
    // The data area of the calibration record.
    static constexpr int Area = 1;
    // How long a state set by the user is kept against the device's reports.
    static constexpr int CalibStatHoldMs = 1000;

    explicit TQox01Calibration(TDevices &devices, QObject *parent = nullptr);

    const TQox01CalTable &Table() const { return table_; }
    bool Loaded() const { return loaded_; }

    // Opening: reads area 1, switches the analog sensor supply on ('S' '!'),
    // asks for a serial number when the record has none. False when the read
    // failed (the table is then empty and not loaded) or the device is gone.
    bool Open();
    // "Načíst ze souboru": false when no file was chosen or the file holds no
    // record (an error box says so; the table stays as it was).
    bool LoadFromFile();
    // "Uložit ...": the date becomes today's and the serial number the given
    // text; the record goes into the file the user chooses and, after the
    // question, into area 1 (then 'S'). True when it was written into the
    // device. Only while the QOX01 is present and the table is loaded.
    bool Save(const QString &serialNumber, const QDate &today = QDate::currentDate());

    // The decoder's live values (channels 0..5).
    void SetChannelRaw(int channel, quint16 raw);
    // "Kalibrovat AIx".
    bool CalibrateInput();
    // "zde.": asks for the voltage at VBAT and sets the battery's constant.
    bool CalibrateBattery();
    // A double click on an AI row (0..4), a click on the battery's constant (5).
    bool AskManualConstant(int row);

    // CB_CalibStat changed by the user: 'Q' or 'R', and the device's
    // reports are ignored for a second.
    void UserSetCalibStat(bool calibrated);
    bool CalibStatHeld() const { return held_; }
    // The window was hidden: the analog sensor supply off.
    void Hidden();

    // The prompts and titles of the flows.
    static const QString SerialCaption, SerialPrompt, BatteryCaption, BatteryPrompt, ManualCaption, ManualPrompt;
    static const QString SaveTitle, OpenTitle, FileFilter, WriteQuestion, NotLoadedText;

signals:
    // The table or its loaded state changed.
    void Changed();

private:
    CzFileDialogOptions fileOptions(const QString &title) const;
    bool send(const QByteArray &payload);
    bool present() const;
    void error(const QString &text);

    TDevices &devices_;
    TQox01CalTable table_;
    bool loaded_ = false;
    bool held_ = false;
    QTimer hold_;
};
