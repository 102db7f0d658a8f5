#pragma once
// The files beside a listing: its symbol table (".MAP"), array table
// (".MEM"), program source (".AWL") and the desktop file "Norvik.dsk" in
// its folder, each found without regard to case.
#include <QString>

namespace norvik {

// The listing path with ".LST.DBG" (any case) replaced by the extension
// (added when the path has none), resolved without case.
QString ListingSibling(const QString &listingPath, const QString &extension);
// ".LST.DBG" replaced, not resolved: the program source's module name.
QString ListingSiblingName(const QString &listingPath, const QString &extension);
QString DesktopFilePath(const QString &listingPath);

} // namespace norvik
