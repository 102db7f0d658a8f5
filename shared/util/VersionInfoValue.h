#pragma once
#include <QString>

// The value "\StringFileInfo\<lang>\<name>" of a file's version block, lang
// being the language and code page as 8 hex digits ("040504E2": Czech, code
// page 1250). Empty when the file has no version block or no such value; the
// file is only read, never run.
QString VersionInfoValue(const QString &file, const QString &lang, const QString &name);
