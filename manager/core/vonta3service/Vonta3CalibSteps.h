#pragma once
// The calibration steps of the Vonta3 calibration window and the texts of
// its rows. Analog inputs follow the live value across a threshold; the
// analog outputs and the battery follow the focus of their edit and "OK".
//
// Steps of an input: 0 idle, 1 a source is connected, 2 calibrated while
// the source is still connected, 3 calibrated and the source removed. Steps
// of an output or the battery: 0 idle, 1 editing, 2 "OK" focused, 3 done.
#include "manager/core/calibration/CalibSteps.h"
#include "manager/core/vonta3service/Vonta3CalibRecord.h"

#include <QString>
#include <optional>

inline constexpr quint16 Vonta3SourceThreshold = 35000;

// Above the threshold 0 -> 1 and 3 -> 2; at or below it 2 -> 3 and 1 -> 0.
quint8 StepInput(quint8 step, quint16 raw, quint16 threshold = Vonta3SourceThreshold);

enum class TCalibFocus { EditEnter, EditLeave, OkEnter, OkLeave };
// The step after a focus change of the edit or "OK" of an output or the
// battery.
quint8 StepFocus(quint8 step, TCalibFocus event);

// The list images: 0 calibrated, 1 not calibrated, 2 in progress.
int CalibRowImage(const TVonta3CalibEntry &entry);
// The "Stav" text of input n (0..4; AI4 measures a voltage).
QString InputStateText(int input, const TVonta3CalibEntry &entry);
// The "Stav" text of an output, and the battery's status.
QString OutputStateText(const TVonta3CalibEntry &entry);
QString BatteryStateText(const TVonta3CalibEntry &entry);
// The state shown for every row while the table holds nothing read.
inline const QString CalibNotLoadedText = QStringLiteral("Nenačteno !");

// The AI rows in step 1 or 2: the first (which "Kalibrovat" calibrates)
// and the last (which its caption names); -1 for none.
int FirstInputInProgress(const TVonta3CalibTable &table);
int LastInputInProgress(const TVonta3CalibTable &table);
// "Kalibrovat AIx": the first input in progress takes its live value as its
// constant and goes to step 2. False when none is in progress.
bool CalibrateInput(TVonta3CalibTable &table);

// PgUp and PgDn of the output edit: 33 up or down within 0 .. 65535.
quint16 OutputPageUp(quint16 value);
quint16 OutputPageDown(quint16 value);
// The value the output edit starts from: the constant, or 62914 for 0.
quint16 OutputEditStart(quint16 constant);

// The battery constant of a measured voltage: round(V x 65535 / 10); none
// outside 0 .. 10 V.
std::optional<quint16> BatteryConstant(double volts);
// The voltage of a battery constant in hundredths of a volt.
int BatteryHundredths(quint16 constant);

