#pragma once
// The registry list of the maker's installed applications, written by the
// applications themselves (Zambor at every start): HKEY_LOCAL_MACHINE
// "SOFTWARE\KAVOR\QVT\UpdatedApplications", one text value per application,
// data = install folder + "|" + address of its definition file.
#include <QString>
#include <QStringList>
#include <optional>

inline constexpr char kUpdatedApplicationsKey[] = "SOFTWARE\\KAVOR\\QVT\\UpdatedApplications";
// Where QVT's own program is registered (written by QVT at its start).
inline constexpr char kQvtKey[] = "\\SOFTWARE\\Kavor\\QVT";
inline constexpr char kPathToExeValue[] = "PathToExe";

struct TInstalledApp {
    QString folder;  // Linux folder with one trailing "/"
    QString address; // address of the definition file
};

// Value names of the list in the order the registry keeps them; empty when
// the key is missing. Opened read-only.
QStringList ReadUpdatedApplications();
// The raw data of one value (empty when missing).
QString ReadUpdatedApplication(const QString &name);
// Splits "folder|address" at the first "|"; nothing when there is no "|".
// The folder may be stored with "\" or "/" separators and with or without a
// trailing separator.
std::optional<TInstalledApp> ParseUpdatedApplication(const QString &data);

// Writes QVT's own "PathToExe" (what an installer would have written), so
// that the applications can start QVT. Answers whether it is in place.
bool RegisterQvtPath(const QString &programFile);
