#include "manager/core/qox01service/Qox01CalSteps.h"

#include "manager/core/calibration/CalibSteps.h"
#include "platform/locale/CzechFormats.h"

#include <cfenv>
#include <cmath>

quint8 Qox01StepInput(quint8 step, quint16 raw)
{
    return CalibStepInput(step, raw, Qox01SourceThreshold);
}

void Qox01SetChannelRaw(TQox01CalTable &table, int channel, quint16 raw)
{
    if (channel < 0 || channel >= Qox01CalEntries)
        return;
    TQox01CalEntry &e = table.entries[channel];
    e.live = raw;
    if (channel != Qox01CalBattery)
        e.step = Qox01StepInput(e.step, raw);
}

int Qox01CalRowImage(const TQox01CalEntry &e)
{
    return CalibRowImage(e);
}

QString Qox01InputStateText(const TQox01CalEntry &e)
{
    return CalibInputStateText(e.step, e.calibrated, true); // every input measures a voltage
}

QString Qox01BatteryStateText(const TQox01CalEntry &e)
{
    return CalibEditStateText(e.step, e.calibrated);
}

int Qox01FirstInputInProgress(const TQox01CalTable &t)
{
    return CalibFirstInProgress(t.entries, 0, Qox01CalBattery - 1);
}

int Qox01LastInputInProgress(const TQox01CalTable &t)
{
    return CalibLastInProgress(t.entries, 0, Qox01CalBattery - 1);
}

QString Qox01CalibrateButtonText(const TQox01CalTable &t)
{
    const int last = Qox01LastInputInProgress(t);
    return last < 0 ? QString() : QStringLiteral("Kalibrovat AI") + QString::number(last);
}

bool Qox01CalibrateInput(TQox01CalTable &t)
{
    return CalibCalibrateFirst(t.entries, 0, Qox01CalBattery - 1);
}

TQox01BatteryResult Qox01BatteryConstant(const QString &volts, quint16 live)
{
    const std::optional<double> x = platform::ParseFloat(volts);
    if (!x || !std::isfinite(*x))
        return {std::nullopt, volts + QStringLiteral(" není číslo !")};
    if (*x <= 0)
        return {std::nullopt, volts + QStringLiteral(" není kladné číslo !")};
    const double exact = 5.0 / *x * live;
    // Round as the calibration always has: half to even.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(exact);
    std::fesetround(mode);
    if (!(rounded >= 1 && rounded <= 65535))
        return {std::nullopt, QStringLiteral("Kalibrační hodnota vychází mimo rozsah 1 až 65535 (naměřeno ") +
                                  QString::number(live) + QStringLiteral(") !")};
    return {quint16(rounded), {}};
}

QString Qox01BatteryVoltsText(quint16 constant)
{
    return platform::FormatFixed(constant * 5.0 / 1023.0, 2);
}

TQox01ManualResult Qox01ManualConstant(const QString &text)
{
    if (const std::optional<quint16> constant = ParseManualConstant(text))
        return {constant, {}};
    bool ok = false;
    text.trimmed().toInt(&ok);
    return {std::nullopt, text + (ok ? QStringLiteral(" není v rozsahu 0 až 65535 !") : QStringLiteral(" není číslo !"))};
}
