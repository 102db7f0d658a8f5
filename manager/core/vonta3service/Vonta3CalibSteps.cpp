/*
 * Applies the Vonta3 rules for moving calibration rows through their steps and converts battery
 * voltages to constants and back. Most functions pass the entry, or the rows AI0 to AI4, to the
 * shared code of CalibSteps.h. No state is kept here: StepInput and StepFocus return the new step
 * and the caller has to store it, whereas CalibrateInput works on the table itself.
 */
#include "manager/core/vonta3service/Vonta3CalibSteps.h"

#include "manager/core/calibration/CalibSteps.h"
#include "manager/core/vonta3service/Vonta3Commands.h"

quint8 StepInput(quint8 step, quint16 raw, quint16 threshold)
{
    return CalibStepInput(step, raw, threshold);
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
        // Leaving "OK" cancels only a step 2; a finished step 3 survives the focus change.
        return step == 2 ? 0 : step;
    }
    return step;
}

int CalibRowImage(const TVonta3CalibEntry &e)
{
    // The explicit template argument selects the shared template; a plain call would pick this
    // function again and recurse without end.
    return CalibRowImage<TVonta3CalibEntry>(e);
}

QString InputStateText(int input, const TVonta3CalibEntry &e)
{
    return CalibInputStateText(e.step, e.calibrated, input == CalibAI4);
}

QString OutputStateText(const TVonta3CalibEntry &e)
{
    return CalibEditStateText(e.step, e.calibrated);
}

QString BatteryStateText(const TVonta3CalibEntry &e)
{
    return CalibEditStateText(e.step, e.calibrated);
}

int FirstInputInProgress(const TVonta3CalibTable &t)
{
    return CalibFirstInProgress(t.entries, CalibAI0, CalibAI4);
}

int LastInputInProgress(const TVonta3CalibTable &t)
{
    return CalibLastInProgress(t.entries, CalibAI0, CalibAI4);
}

bool CalibrateInput(TVonta3CalibTable &t)
{
    return CalibCalibrateFirst(t.entries, CalibAI0, CalibAI4);
}

quint16 OutputPageUp(quint16 value)
{
    // The sum is made in int: 65520 + 33 stops at 65535 instead of wrapping to 17.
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
    // The negated comparison also turns away NaN, which volts < 0 would let through.
    if (!(volts >= 0) || h > 1000)
        return std::nullopt;
    // 5 V gives 500 x 65535 / 1000 = 32767.5, a tie that goes to the even 32768; BatteryHundredths
    // turns this back into 500.
    return quint16(RoundHalfEven(qint64(h) * 65535, 1000));
}

int BatteryHundredths(quint16 constant)
{
    return int(RoundHalfEven(qint64(constant) * 1000, 65535));
}
