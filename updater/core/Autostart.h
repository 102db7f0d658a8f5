#pragma once
// Start of QVT at log-on: the "Run" value "QVT" of HKEY_CURRENT_USER (the
// program's quoted path + " -minimize") and its freedesktop equivalent, an
// autostart entry that starts the program with "-minimize".
#include <QString>

inline constexpr char kRunKey[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kRunValue[] = "QVT";

// The Run value's text for a program.
QString AutostartCommand(const QString &programFile);
// Writes (on) or removes (off) both. Answers whether both are as asked.
bool SetAutostart(bool on, const QString &programFile);
// Where the autostart entry lies.
QString AutostartEntryFile();
