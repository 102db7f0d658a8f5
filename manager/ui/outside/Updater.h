#pragma once
// The start of the network updater QVT from the path it registered.
#include <QString>

namespace zambor {

// HKEY_LOCAL_MACHINE "\SOFTWARE\Kavor\QVT" value "PathToExe".
QString QvtProgramFile();
// Starts QVT with the argument "Zambor"; false when it is not installed or
// cannot be started.
bool StartQvt(QString *error = nullptr);

} // namespace zambor
