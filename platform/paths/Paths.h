#pragma once
// Folders of a program and the paths stored in its files.
//
// Stored paths keep their documented form: relative, with "\" between the
// components. They are converted here, at the boundary, and resolved against
// the disk component by component: an existing entry whose name equals the
// stored one after UpperCaseCz is used, so that "DATA\Vonta3\krnlversions.ini"
// finds "Data/VONTA3/KrnlVersions.INI". Linux paths returned here use "/" and
// have no trailing "/".
#include <QString>
#include <QStringView>

namespace platform {

// --- folders -------------------------------------------------------------

// The folder of the running executable, or KAVOR_PROGRAM_DIR when set.
QString ProgramDir();
// A stored path beside the program (read-only content such as "Data\",
// "Help\"), resolved without case.
QString ProgramPath(QStringView storedRelative);

// Where the files a program writes beside itself go when the program folder
// cannot be written: $XDG_DATA_HOME/kavor/<program> (~/.local/share/...).
QString UserDataDir(QStringView program);
// Per-user state of the system (logs, traces): $XDG_STATE_HOME/kavor.
QString UserStateDir();

bool FolderWritable(const QString &folder);
// A file the program writes beside itself (settings INI files, "Temp\",
// "Exceptions\", databases, hand-over files): beside the program when its
// folder is writable, else the same name under UserDataDir(program), which is
// created. Resolved without case either way.
QString writableProgramPath(QStringView program, QStringView storedRelative);
// The same choice with every input given (for callers that already know).
QString WritablePathIn(const QString &programDir, const QString &userDir, bool programDirWritable,
                       QStringView storedRelative);

// The Linux default for a fixed Windows location ("c:\comm.log"): the same
// path below UserStateDir() without the drive ("~/.local/state/kavor/comm.log").
QString WindowsLocationDefault(QStringView windowsPath);

// --- stored paths --------------------------------------------------------

// "Data\Vonta3\x.INI" -> "Data/Vonta3/x.INI"; "/" is accepted as well.
QString FromStoredPath(QStringView stored);
// "a/b" -> "a\b". *ok (when given) is false when a name cannot be written in
// code page 1250; such names are refused by the system's files.
QString ToStoredPath(QStringView path, bool *ok = nullptr);
// True for "C:\..." and "\\server\..." forms, which have no meaning here.
bool IsWindowsAbsolutePath(QStringView stored);

// The stored relative form of target seen from the folder base (both Linux
// paths), with ".." where needed: ("/p/Projekty", "/p/Projekty/A/x.PR3")
// -> "A\x.PR3", ("/p/Projekty/A", "/p/Jiné/y.PR3") -> "..\..\Jiné\y.PR3".
// A relative target comes back as it stands, with "\".
QString ExtractRelativePath(const QString &baseFolder, const QString &target);

// The Linux path of a stored path seen from the folder base: relative paths
// are joined to base, "." and ".." are applied, and each existing component
// is found without case; missing components keep their stored spelling.
// An absolute Linux path is resolved from "/"; a Windows drive or UNC path
// gives an empty text.
QString ResolveStoredPath(const QString &baseFolder, QStringView stored);

// Like ResolveStoredPath, then creates the missing folders in their stored
// spelling. Returns the folder, or an empty text when it cannot be created.
QString CreateStoredFolder(const QString &baseFolder, QStringView stored);

} // namespace platform
