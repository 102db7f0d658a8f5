#include "manager/core/qox01service/Qox01CalSteps.h"

#include "platform/locale/CzechFormats.h"

#include <cfenv>
#include <cmath>

quint8 Qox01StepInput(quint8 step, quint16 raw)
{
    if (raw > Qox01SourceThreshold) {
        if (step == 0)
            return 1;
        if (step == 3)
            return 2;
    } else {
        if (step == 2)
            return 3;
        if (step == 1)
            return 0;
    }
    return step;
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
    if (e.step == 1 || e.step == 2)
        return 2;
    return e.calibrated ? 0 : 1;
}

namespace {

QString idle(const TQox01CalEntry &e)
{
    return e.calibrated ? QStringLiteral("Kalibrováno.") : QStringLiteral("Nekalibrováno !");
}

} // namespace

QString Qox01InputStateText(const TQox01CalEntry &e)
{
    switch (e.step) {
    case 1:
        return QStringLiteral("Detekováno napětí, postupujte dle instrukcí ...");
    case 2:
        return QStringLiteral("Kalibrace provedena, odpojte napěťový zdroj ...");
    case 3:
        return QStringLiteral("Kalibrace byla provedena.");
    default:
        return idle(e);
    }
}

QString Qox01BatteryStateText(const TQox01CalEntry &e)
{
    switch (e.step) {
    case 1:
        return QStringLiteral("Zahájení kalibrace, postupujte dle instrukcí ...");
    case 2:
        return QStringLiteral("Čeká se na stisk tlačítka OK ...");
    case 3:
        return QStringLiteral("Kalibrace byla provedena.");
    default:
        return idle(e);
    }
}

int Qox01FirstInputInProgress(const TQox01CalTable &t)
{
    for (int i = 0; i < Qox01CalBattery; ++i)
        if (Qox01CalRowImage(t.entries[i]) == 2)
            return i;
    return -1;
}

int Qox01LastInputInProgress(const TQox01CalTable &t)
{
    for (int i = Qox01CalBattery - 1; i >= 0; --i)
        if (Qox01CalRowImage(t.entries[i]) == 2)
            return i;
    return -1;
}

QString Qox01CalibrateButtonText(const TQox01CalTable &t)
{
    const int last = Qox01LastInputInProgress(t);
    return last < 0 ? QString() : QStringLiteral("Kalibrovat AI") + QString::number(last);
}

bool Qox01CalibrateInput(TQox01CalTable &t)
{
    const int i = Qox01FirstInputInProgress(t);
    if (i < 0)
        return false;
    TQox01CalEntry &e = t.entries[i];
    e.calibrated = true;
    e.constant = e.live;
    e.step = 2;
    return true;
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
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return {std::nullopt, text + QStringLiteral(" není číslo !")};
    if (value < 0 || value > 65535)
        return {std::nullopt, text + QStringLiteral(" není v rozsahu 0 až 65535 !")};
    return {quint16(value), {}};
}

QString Qox01SerialAtOpening(const QString &recordSerial)
{
    return recordSerial.size() < 2 ? QString() : recordSerial;
}

bool Qox01NeedsSerialQuestion(const QString &serial)
{
    if (serial.isEmpty())
        return true;
    bool ok = false;
    const qlonglong value = serial.trimmed().toLongLong(&ok);
    return ok && value == 0;
}
