#include "manager/core/vonta3service/Vonta3CalibSteps.h"

#include "manager/core/vonta3service/Vonta3Commands.h"

quint8 StepInput(quint8 step, quint16 raw, quint16 threshold)
{
    if (raw > threshold) {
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

quint8 StepFocus(quint8 step, TCalibFocus event)
{
    switch (event) {
    case TCalibFocus::EditEnter:
        return 1;
    case TCalibFocus::EditLeave:
        return 0;
    case TCalibFocus::OkEnter:
        return 2;
    case TCalibFocus::OkLeave:
        return step == 2 ? 0 : step;
    }
    return step;
}

int CalibRowImage(const TVonta3CalibEntry &e)
{
    if (e.step == 1 || e.step == 2)
        return 2;
    return e.calibrated ? 0 : 1;
}

namespace {

QString idle(const TVonta3CalibEntry &e)
{
    return e.calibrated ? QStringLiteral("Kalibrováno.") : QStringLiteral("Nekalibrováno !");
}

QString started(const TVonta3CalibEntry &e)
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

} // namespace

QString InputStateText(int input, const TVonta3CalibEntry &e)
{
    const bool voltage = input == CalibAI4;
    switch (e.step) {
    case 1:
        return voltage ? QStringLiteral("Detekováno napětí, postupujte dle instrukcí ...")
                       : QStringLiteral("Detekován proud, postupujte dle instrukcí ...");
    case 2:
        return voltage ? QStringLiteral("Kalibrace provedena, odpojte napěťový zdroj ...")
                       : QStringLiteral("Kalibrace provedena, odpojte proudový zdroj ...");
    case 3:
        return QStringLiteral("Kalibrace byla provedena.");
    default:
        return idle(e);
    }
}

QString OutputStateText(const TVonta3CalibEntry &e)
{
    return started(e);
}

QString BatteryStateText(const TVonta3CalibEntry &e)
{
    return started(e);
}

int FirstInputInProgress(const TVonta3CalibTable &t)
{
    for (int i = CalibAI0; i <= CalibAI4; ++i)
        if (CalibRowImage(t.entries[i]) == 2)
            return i;
    return -1;
}

int LastInputInProgress(const TVonta3CalibTable &t)
{
    for (int i = CalibAI4; i >= CalibAI0; --i)
        if (CalibRowImage(t.entries[i]) == 2)
            return i;
    return -1;
}

bool CalibrateInput(TVonta3CalibTable &t)
{
    const int i = FirstInputInProgress(t);
    if (i < 0)
        return false;
    TVonta3CalibEntry &e = t.entries[i];
    e.calibrated = true;
    e.constant = e.live;
    e.step = 2;
    return true;
}

quint16 OutputPageUp(quint16 value)
{
    return quint16(qMin(65535, int(value) + 33));
}

quint16 OutputPageDown(quint16 value)
{
    return quint16(qMax(0, int(value) - 33));
}

quint16 OutputEditStart(quint16 constant)
{
    return constant == 0 ? 62914 : constant;
}

std::optional<quint16> BatteryConstant(double volts)
{
    const int h = MilliampHundredths(volts); // hundredths of a volt
    if (!(volts >= 0) || h > 1000)
        return std::nullopt;
    return quint16(RoundHalfEven(qint64(h) * 65535, 1000));
}

int BatteryHundredths(quint16 constant)
{
    return int(RoundHalfEven(qint64(constant) * 1000, 65535));
}

std::optional<quint16> ParseManualConstant(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > 65535)
        return std::nullopt;
    return quint16(value);
}

QString SerialShownAtOpening(const QString &identificationText)
{
    return identificationText.size() < 2 ? QString() : identificationText;
}

bool NeedsSerialQuestion(const QString &serial)
{
    if (serial.isEmpty())
        return true;
    bool ok = false;
    const qlonglong value = serial.trimmed().toLongLong(&ok);
    return ok && value == 0;
}

QString SerialForFileName(const QString &serial)
{
    QString s = serial;
    s.remove(QLatin1Char('/'));
    s.remove(QLatin1Char('\\'));
    return s;
}
