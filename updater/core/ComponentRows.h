#pragma once
// The rows of the component list, built from a definition file (an
// application) or from QVT's version file (QVT itself), and the images and
// texts that follow from them. No widgets: the window fills its list from
// these rows.
#include "updater/core/DefinitionFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// QVT's own title and its texts.
inline constexpr char kQvtTitle[] = "Felmora";

// Images of the application rows and the component rows.
enum TRowImage : int {
    ImageCurrent = 0,     // up to date
    ImageUpdate = 1,      // an update is available / the component is older
    ImageUnknown = 3,     // not yet examined, the check failed, or unusable data
    ImageChecking = 4,    // check running
    ImageNewer = 5,       // the installed component is newer
};

// State texts of a component row.
QString StateOlder();      // "Starší"
QString StateOk();         // "OK"
QString StateNewer();      // "Novější"
QString StateUnknown();    // "Neznámé"
QString StateDownloading();// "Stahování"
QString StateDownloaded(); // "Staženo"
QString StateUnpacking();  // "Dekomprimace"
QString StateUpdated();    // "Aktualizováno"
QString NotFoundVersion(); // "Nenalezena"

struct TComponentRow {
    QString caption;
    QString installed;
    QString web;
    QString state;
    int image = ImageUnknown;
    QString downloadAddress;
    QString destination; // Linux folder with one trailing "/"
    int number = 0;      // component number of the definition file (0: QVT's own row)
    QByteArray sha256;   // expected digest of the package or installer
};

// The installed version of a file: "FileVersion" of its version block.
// Tests and the window pass their own reader.
using TInstalledVersionReader = std::function<QString(const QString &file, const QString &lang)>;
TInstalledVersionReader DefaultVersionReader();

// The installed version of a component: under "040504E2", else under
// "000004b0", else "Nenalezena".
QString InstalledComponentVersion(const QString &file, const TInstalledVersionReader &reader);

// State text and image of a comparison.
void SetRowState(TComponentRow &row);

// Rows of an application, in component order (the list sorts them); stored
// paths are resolved against the application's folder.
QList<TComponentRow> BuildComponentRows(const DefinitionFile &def, const QString &appFolder,
                                        const TInstalledVersionReader &reader);

// The one row of QVT itself from its version file (nothing read: empty lines).
TComponentRow BuildQvtRow(const VersionFile &file, const QString &qvtProgramFile, const QString &downloadFolder,
                          const TInstalledVersionReader &reader);

// True when some row is older than on the web (the update action is enabled).
bool AnyUpdateAvailable(const QList<TComponentRow> &rows);
// Image of the application row after its check.
int ApplicationImage(const QList<TComponentRow> &rows, bool usable);

// The tray hint from the images of the application rows.
QString TrayHint(const QList<int> &applicationImages);
QString TrayHintInitial(); // "Felmora"
