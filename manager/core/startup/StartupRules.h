#pragma once
// The rules of Zambor's start that need neither a window nor a file: the
// PLC compiler's include list, the QVT entry, the caption and the what's-new
// check.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TIniFile;

// ---- Include folders of the PLC compiler ------------------------------------

struct TIncludeMerge {
    std::optional<QString> newValue; // the value to write back; none: unchanged
    QStringList logLines;            // information lines, in order
};

// The folders of the PLC system includes below the program folder.
QStringList SystemIncludeFolders(const QString &programFolder);

// Merges the compiler's include list (folders separated by ";") with our two
// system include folders and the value of the macro folder. Items are
// compared through UpperCaseCz (and "\" equal to "/"), written back in their
// own spelling; empty items are dropped. Only a missing one of the two
// folders is added. When anything was added the new value is every item
// followed by ";".
TIncludeMerge MergeIncludeDirectory(const QString &value, const QString &programFolder, const QString &macroValue);

// ---- QVT ----------------------------------------------------------------------

// Default address of the maker's web server ([General] "WebServer").
QString DefaultWebServer();
// The path of Zambor's update definition file on that server.
QString QvtDefinitionPath(bool beta);
// The value "Zambor" under UpdatedApplications: program folder, "|", address.
QString QvtEntryValue(const QString &programFolder, const QString &server, bool beta);
// The two halves of such a value, as QVT reads them; false without a "|".
bool ParseQvtEntryValue(const QString &value, QString *folder, QString *address);

// ---- Caption --------------------------------------------------------------------

// "<product> - verze <version>".
QString BaseCaption(const QString &productName, const QString &version);

// ---- What's new -----------------------------------------------------------------

struct TWatchedComponent {
    QString key;  // the name under [Versions] ("Zambor.exe")
    QString file; // the file that carries its version block
};

// The six watched components in the order of the check, each mapped to the
// file that holds it on this system.
QList<TWatchedComponent> WatchedComponents(const QString &programFolder);
// The file on this system of a component named by its Windows name
// ("Norvik.exe"); empty for a name the table does not hold.
QString ComponentFile(const QString &programFolder, const QString &key);

struct TWhatsNewResult {
    QStringList changed; // keys of the components with a new version, in order
    QString last;        // the last of them: its page is the active one
    bool showChanges() const { return !changed.isEmpty(); }
};

// Reads each component's "FileVersion"; a non-empty one that differs from
// [Versions] <key> of the settings is stored there and counted as changed.
// Nothing at all when [General] "ShowChangesDlgAfterUpdate" is false.
TWhatsNewResult WhatsNewCheck(const QList<TWatchedComponent> &components,
                              const std::function<QString(const QString &file)> &fileVersion, TIniFile &settings);

// The seconds of the start as the start-up line shows them: two decimals
// with a decimal comma.
QString StartSecondsText(qint64 elapsedMs);
