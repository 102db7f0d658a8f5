#pragma once
// Facts about the computer and the signed-in user.
#include <QString>

// The computer's short host name (without the domain).
QString ComputerNameText();

// Name formats that callers ask for.
enum CzNameFormat : int {
    CzNameSamCompatible = 2, // the login name
    CzNameDisplay = 3,       // the full name from the user database, else the login name
};
// The signed-in user's name in the requested format; every other format gives
// the login name.
QString CurrentUserName(int nameFormat);

// The processor: "model name" of /proc/cpuinfo, " (", the integer "cpu MHz",
// " MHz)", leading blanks removed; empty when the processor cannot be read.
QString ProcessorText();
// The same from the text of a cpuinfo file.
QString ProcessorTextFrom(const QByteArray &cpuinfo);
