/*
 * Chooses the updater's folder and normalizes path texts; the platform layer reads the stored
 * forms, and this code settles the trailing slash.
 */
#include "updater/core/UpdaterPaths.h"

#include "platform/paths/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString QvtProgramDir() { return platform::ProgramDir(); }

QString QvtDataDir()
{
    const QString dir = QvtProgramDir();
    // Tested on each call, so the answer can change if the folder's permissions change.
    if (platform::FolderWritable(dir))
        return dir;
    const QString data = platform::UserDataDir(u"QVT");
    QDir().mkpath(data);
    return data;
}

QString ResolveStoredPath(const QString &baseDir, const QString &stored)
{
    return platform::ResolveStoredPath(baseDir, stored.trimmed());
}

QString WithTrailingSlash(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    QString f = folder;
    // The size test keeps the root "/" from being chopped to nothing; "/a//" shrinks to "/a" and
    // returns as "/a/".
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
}

QString ResolveStoredFolder(const QString &baseDir, const QString &stored)
{
    return WithTrailingSlash(ResolveStoredPath(baseDir, stored));
}

bool IsInsideFolder(const QString &path, const QString &folder)
{
    const QString p = QDir::cleanPath(path);
    const QString f = QDir::cleanPath(folder);
    if (p == f)
        return true;
    // The added slash stops "/data2/x" from counting as inside "/data"; the root already ends in
    // one.
    return p.startsWith(f == QLatin1String("/") ? f : f + QLatin1Char('/'));
}
