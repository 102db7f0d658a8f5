#pragma once
// The memory areas of a Vonta3 and their names in messages.
#include <QString>

enum TVonta3Area : int {
    Vonta3AreaEeprom = 1,
    Vonta3AreaKernel = 2,
    Vonta3AreaPlc = 4,
    Vonta3AreaSystem = 6,
    Vonta3AreaCalibration = 8,
    Vonta3AreaIdentification = 9,
    Vonta3AreaConfiguration = 10,
    Vonta3AreaParametrisation = 11,
    Vonta3AreaIdkList = 12,
    Vonta3AreaUserData = 13,
    Vonta3AreaInformation = 14,
    Vonta3AreaGsmConfiguration = 15,
    Vonta3AreaValues = 16,
};

// The name of an area: form 0 genitive, form 1 accusative; any other form
// leaves text as it was.
void Vonta3AreaName(int area, int form, QString &text);
// The same as a result (empty for other forms).
QString Vonta3AreaName(int area, int form);
