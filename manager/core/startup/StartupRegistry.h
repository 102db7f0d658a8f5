#pragma once
// What Zambor writes into the registry at its start: its file types (with
// their freedesktop MIME types and handlers), its entry for QVT, and the
// include folders of the PLC compiler. Each step stands alone: a refused
// write in one does not skip the others.
#include <QString>
#include <QStringList>

struct TRegistryStep {
    bool ok = true;
    QString error;       // why not, when not ok
    QStringList logLines; // information lines of the step
};

// Registers a file type: under HKEY_CLASSES_ROOT ".<ext>" = type name, the
// type name = description, "<type>\DefaultIcon" = icon (when given) and
// "<type>\shell\open\command" = the quoted program, a blank and "%1" in
// quotes; then the desktop's MIME type and handler. Dots are removed from the
// extension and one put in front; an empty type name becomes
// "<ext>_auto_file"; nothing is written for an empty extension or program.
TRegistryStep RegisterFileType(const QString &extension, const QString &typeName, const QString &description,
                               const QString &program, const QString &icon);

// The open command of a registered file type.
QString FileTypeOpenCommand(const QString &program);

// HKEY_LOCAL_MACHINE "SOFTWARE\KAVOR\QVT\UpdatedApplications" value "Zambor".
TRegistryStep WriteQvtEntry(const QString &programFolder, const QString &server, bool beta);

// HKEY_LOCAL_MACHINE "SOFTWARE\Trelon\CompilerPLC\IncludeDirectory": merges
// its default value with our include folders and the macro folder
// ("PLC_Makra_Kavor") and writes it back when something was added.
TRegistryStep MaintainIncludeDirectory(const QString &programFolder);

inline constexpr char kQvtApplicationsKey[] = "SOFTWARE\\KAVOR\\QVT\\UpdatedApplications";
inline constexpr char kIncludeDirectoryKey[] = "SOFTWARE\\Trelon\\CompilerPLC\\IncludeDirectory";
