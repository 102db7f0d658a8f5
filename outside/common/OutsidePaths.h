#pragma once
// Where the outside libraries find the program's files: the program folder is
// KAVOR_PROGRAM_DIR when set, else the folder of the executable.
#include <QString>

QString OutsideProgramDir();
// A file below the program folder, each component matched without case when
// the exact one is missing (projects and data made on Windows). Empty when it
// does not exist.
QString OutsideProgramFile(const QString &relative);
// A file below the program's "Data" folder, found the same way.
QString OutsideDataFile(const QString &relative);
// The folder for files the libraries write: the program folder when it is
// writable, else the user's data folder for the program (created).
QString OutsideWritableDir();
