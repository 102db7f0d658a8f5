#pragma once
#include <QString>

// The value "\StringFileInfo\<lang>\<name>" of a file's version block, lang
// being the language and code page as 8 hex digits ("040504E2": Czech, code
// page 1250). Empty when the file has no version block or no such value; the
// file is only read, never run.
QString VersionInfoValue(const QString &file, const QString &lang, const QString &name);

// A "FileVersion" as the about boxes show it: the text before the second
// dot ("Verze programu:"), the text between the second and the third dot
// ("Zveřejnění:"), the rest after the third ("Sestavení:"); missing parts are
// empty. "2.3.0.15" -> "2.3", "0", "15"; "2.3" -> "2.3", "", "".
struct TFileVersionParts {
    QString version;
    QString release;
    QString build;
    bool operator==(const TFileVersionParts &) const = default;
};
TFileVersionParts SplitFileVersion(const QString &fileVersion);
