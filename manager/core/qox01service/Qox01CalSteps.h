#pragma once
// The calibration steps of the QOX01 calibration window and the texts of its
// rows. An analog input follows its live value across the threshold: 0
// idle, 1 a source is connected, 2 calibrated while the source is still
// connected, 3 calibrated and the source removed. The battery is in step 3
// while its voltage is asked for.
#include "manager/core/calibration/CalibSteps.h"
#include "manager/core/qox01service/Qox01CalRecord.h"

#include <QString>
#include <optional>

inline constexpr quint16 Qox01SourceThreshold = 500;

// Above the threshold 0 -> 1 and 3 -> 2; at or below it 2 -> 3 and 1 -> 0.
quint8 Qox01StepInput(quint8 step, quint16 raw);
// SetChannelRaw: channels 0..4 store the live value and step, the battery
// (5) stores its live value only; other channels change nothing.
void Qox01SetChannelRaw(TQox01CalTable &table, int channel, quint16 raw);

// The list images: 0 calibrated, 1 not calibrated, 2 in progress.
int Qox01CalRowImage(const TQox01CalEntry &entry);
QString Qox01InputStateText(const TQox01CalEntry &entry);
QString Qox01BatteryStateText(const TQox01CalEntry &entry);
// Every row's state while the table holds nothing read from the device or
// a file.
inline const QString Qox01CalNotLoadedText = QStringLiteral("Nenačteno !");

// The inputs in step 1 or 2: the first (which "Kalibrovat" calibrates) and
// the last (which its caption names); -1 for none.
int Qox01FirstInputInProgress(const TQox01CalTable &table);
int Qox01LastInputInProgress(const TQox01CalTable &table);
// "Kalibrovat AI" + the last input in progress; empty for none.
QString Qox01CalibrateButtonText(const TQox01CalTable &table);
// The first input in progress takes its live value as its constant and
// goes to step 2; false when none is in progress.
bool Qox01CalibrateInput(TQox01CalTable &table);

// The battery constant for the voltage x measured at VBAT and the live
// value: round(5 / x × live), half to even. A text that is no number, a
// voltage of 0 or below and a constant outside 1..65535 (no live value yet,
// or a voltage so small that it overflows) give the error text instead.
struct TQox01BatteryResult {
    std::optional<quint16> constant;
    QString error;
};
TQox01BatteryResult Qox01BatteryConstant(const QString &volts, quint16 live);
// The voltage that a battery constant stands for: constant × 5 / 1023,
// with two decimals.
QString Qox01BatteryVoltsText(quint16 constant);

// A constant typed by hand: an integer 0..65535; else the error text.
struct TQox01ManualResult {
    std::optional<quint16> constant;
    QString error;
};
TQox01ManualResult Qox01ManualConstant(const QString &text);
