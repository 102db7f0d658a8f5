/*
 * Holds the rules of the calibration windows that need no window: how a live value moves an input
 * between steps, which text belongs to a step, and how typed constants and serial numbers are
 * read. The functions keep no state; the caller stores the returned step and passes it in again
 * with the next live value.
 */
#include "manager/core/calibration/CalibSteps.h"

quint8 CalibStepInput(quint8 step, quint16 raw, quint16 threshold)
{
    // A value equal to the threshold counts as source removed: with threshold 100, raw 100 takes
    // step 1 back to 0, while 101 takes step 0 to 1.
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
    // The remaining pairs keep their step. Step 1 above the threshold stays there, since the value
    // alone never leads from 1 to 2; CalibCalibrateFirst makes that move.
    return step;
}

namespace {

QString idle(bool calibrated)
{
    return calibrated ? QStringLiteral("Kalibrováno.") : QStringLiteral("Nekalibrováno !");
}

} // namespace

QString CalibInputStateText(quint8 step, bool calibrated, bool voltage)
{
    switch (step) {
    case 1:
        return voltage ? QStringLiteral("Detekováno napětí, postupujte dle instrukcí ...")
                       : QStringLiteral("Detekován proud, postupujte dle instrukcí ...");
    case 2:
        return voltage ? QStringLiteral("Kalibrace provedena, odpojte napěťový zdroj ...")
                       : QStringLiteral("Kalibrace provedena, odpojte proudový zdroj ...");
    case 3:
        return QStringLiteral("Kalibrace byla provedena.");
    default:
        return idle(calibrated);
    }
}

QString CalibEditStateText(quint8 step, bool calibrated)
{
    switch (step) {
    case 1:
        return QStringLiteral("Zahájení kalibrace, postupujte dle instrukcí ...");
    case 2:
        return QStringLiteral("Čeká se na stisk tlačítka OK ...");
    case 3:
        return QStringLiteral("Kalibrace byla provedena.");
    default:
        return idle(calibrated);
    }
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
    // "0" and " 000 " read as zero and ask for a number. "12A" does not convert, so it stands as a
    // serial number.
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
