#pragma once
// Version texts and the names of downloaded files.
#include <QString>

// Result of CompareVersions.
enum TVersionOrder : int {
    InstalledOlder = 0,
    VersionsEqual = 1,
    InstalledNewer = 2,
};

// Compares an installed version with the one on the web. Parts are
// separated by ".", "," or blanks and compared as whole numbers of any length.
//  - An installed text that is empty or "Nenalezena" is always older.
//  - A part that is not a whole number compares by its leading digits (none
//    counts below every number); on a tie the part with a suffix is older
//    ("1beta" < "1").
//  - When the common parts decide, that decides: installed newer is never
//    offered as an update, whatever the number of parts.
//  - When all common parts are equal, a different number of parts counts as
//    older (2.1 against 2.1.0), so that such a component is installed again.
TVersionOrder CompareVersions(const QString &installed, const QString &web);

// The text after the last "/" of an address (empty when there is none).
QString ExtractUrlFileName(const QString &address);

// True when a name taken from an address can be a file of its own in a
// folder: not empty, not "." or "..", no "/" or "\" and no control characters.
bool IsSafeLocalFileName(const QString &name);

// True for an absolute http or https address with a host.
bool IsWebAddress(const QString &address);
