#pragma once
// The folders of the running Zambor. Paths are Linux paths ending in "/".
//
//  - program: the executable's folder, or KAVOR_PROGRAM_DIR when set;
//  - writable: where the program writes its own files ("Temp/", Zambor.INI,
//    the hand-over file): the program folder when it can be written, else
//    the user's data folder for Zambor;
//  - data and help: read-only content beside the program.
// Stored relative names ("Data\Vonta3\KrnlVersions.INI") are resolved
// component by component without letter case; a missing component keeps the
// spelling it was given.
#include <QString>

struct TProgramFolders {
    QString program;
    QString writable;
    QString data;
    QString help;
    QString temp;
    QString helpFile;
    QString settingsFile; // Zambor.INI

    // The folders of this process (executable path as given).
    static TProgramFolders Detect(const QString &executablePath);
    // The folders below a given program folder; writable as given (empty:
    // the program folder).
    static TProgramFolders Below(const QString &programFolder, const QString &writableFolder = {});

    // Creates the temporary folder with missing parents; false when it cannot.
    bool CreateTemp() const;
};

// The folder with a trailing "/".
QString WithTrailingSlash(const QString &folder);

// platform::ResolveStoredPath, keeping a trailing "/" for a stored folder
QString ResolveStoredPath(const QString &base, const QString &stored);

// The file of this system behind a Windows file name that settings, texts and
// the maker's deliveries use ("Norvik.exe", "MobrPlc.dll"): in the folder, the
// program ("Norvik") or shared library ("libMobrPlc.so") when it is there,
// else a file of the name as it stands; names are found without case. When
// neither is there, the program's or library's path.
QString LocalFile(const QString &folder, const QString &windowsName);
