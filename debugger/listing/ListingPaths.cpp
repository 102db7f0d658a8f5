/*
 * Builds the path of a file beside a listing as plain text, then lets ResolveStoredPath look its
 * name up in that folder, so differences in case do not matter.
 */
#include "debugger/listing/ListingPaths.h"

#include "platform/paths/Paths.h"

#include <QFileInfo>

namespace norvik {

namespace {

const QString ListingExtension = QStringLiteral(".LST.DBG");

QString resolved(const QString &path)
{
    const QFileInfo info(path);
    const QString found = platform::ResolveStoredPath(info.absolutePath(), info.fileName());
    // A failed lookup gives back the path as built, not an empty text.
    return found.isEmpty() ? path : found;
}

} // namespace

QString ListingSiblingName(const QString &listingPath, const QString &extension)
{
    // The search runs backwards, so only the last occurrence is replaced; text behind it is kept.
    const qsizetype at = listingPath.lastIndexOf(ListingExtension, -1, Qt::CaseInsensitive);
    if (at < 0)
        return listingPath + extension;
    return listingPath.left(at) + extension + listingPath.mid(at + ListingExtension.size());
}

QString ListingSibling(const QString &listingPath, const QString &extension)
{
    return resolved(ListingSiblingName(listingPath, extension));
}

QString DesktopFilePath(const QString &listingPath)
{
    return resolved(QFileInfo(listingPath).absolutePath() + QStringLiteral("/Norvik.dsk"));
}

} // namespace norvik
