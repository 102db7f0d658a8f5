#pragma once
// The freedesktop side of what the system registers in the registry: a MIME
// type with a .desktop handler for a file type, a .desktop entry for a folder
// command, and an autostart entry. Files go under $XDG_DATA_HOME (mime/
// packages/, applications/) and $XDG_CONFIG_HOME/autostart/, are rewritten
// only when their content changes, and update-mime-database /
// update-desktop-database run only then (and only when installed).
//
// Exec lines follow the Desktop Entry rules: the program path is always
// quoted, other arguments when they need it, '%' is doubled, and the value is
// escaped as a string. A field code (%f) cannot be glued to an argument, so
// the file or folder always arrives as an argument of its own.
#include <QString>
#include <QStringList>

namespace platform::desktop {

struct Result {
    bool ok = true;       // every file is in place
    bool changed = false; // something was written
    QString error;        // why not ok
};

// The Exec value for the program and its literal arguments, followed by the
// field code when one is given ("%f", "%F", "%u", "%U").
QString ExecLine(const QString &program, const QStringList &arguments, const QString &fieldCode = {});

// The MIME type used for a registered type name: "application/x-" and the
// name in lower case with characters outside [a-z0-9._+-] as '-'.
QString MimeTypeFor(const QString &typeName);

// A file type: "*.<extension>" (dots removed, matched without case) as the
// MIME type of typeName with the description, opened by the program with the
// file as its last argument.
Result RegisterFileType(const QString &extension, const QString &typeName, const QString &description,
                        const QString &program, const QStringList &arguments = {});

// A command offered for folders ("Open with" of inode/directory): the
// program with the arguments, then the folder.
Result RegisterFolderCommand(const QString &id, const QString &name, const QString &program,
                             const QStringList &arguments = {});

// Starts the program with the arguments when the user logs in.
Result RegisterAutostart(const QString &id, const QString &name, const QString &program,
                         const QStringList &arguments = {});
Result RemoveAutostart(const QString &id);

// Where the files of an id go.
QString DesktopFilePath(const QString &id);   // $XDG_DATA_HOME/applications/kavor-<id>.desktop
QString MimePackagePath(const QString &typeName); // $XDG_DATA_HOME/mime/packages/kavor-<id>.xml
QString AutostartFilePath(const QString &id); // $XDG_CONFIG_HOME/autostart/kavor-<id>.desktop

} // namespace platform::desktop
