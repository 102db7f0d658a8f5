#pragma once
#include <QString>

// The file's modification date and time as the Czech short date and long time
// ("dd.mm.yyyy hh:nn:ss"); empty when the file is missing.
QString FileDateText(const QString &path);
