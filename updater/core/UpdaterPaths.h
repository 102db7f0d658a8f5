#pragma once
// Folders of QVT and the conversion of stored-form paths ("..\Data\") into
// Linux paths. The program never changes its working directory: relative
// stored paths are always resolved against a folder given explicitly.
#include <QString>

// The program folder: KAVOR_PROGRAM_DIR when set, else the executable's folder.
QString QvtProgramDir();
// Where QVT writes the files that live beside it (QVT.INI, Connection.DEF,
// QVT.VER, DownloadedNetUpdates/): the program folder when it is writable,
// else the user's data folder for QVT.
QString QvtDataDir();

// A stored path (with "\" or "/") as a Linux path: absolute ones stay, others
// are taken relative to baseDir; "." and ".." steps are folded and existing
// names are found without case. Empty for a Windows drive or UNC path, which
// has no place here.
QString ResolveStoredPath(const QString &baseDir, const QString &stored);
// The same with exactly one trailing "/" (a folder).
QString ResolveStoredFolder(const QString &baseDir, const QString &stored);
// A Linux folder path with exactly one trailing "/" (empty stays empty).
QString WithTrailingSlash(const QString &folder);

// True when path (absolute, cleaned) is folder itself or lies below it.
bool IsInsideFolder(const QString &path, const QString &folder);
