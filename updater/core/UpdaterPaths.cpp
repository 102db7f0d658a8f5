#include "updater/core/UpdaterPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString QvtProgramDir()
{
    const QString env = qEnvironmentVariable("KAVOR_PROGRAM_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(QDir(env).absolutePath());
    return QCoreApplication::applicationDirPath();
}

QString QvtDataDir()
{
    const QString dir = QvtProgramDir();
    if (QFileInfo(dir).isWritable())
        return dir;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/QVT");
    QDir().mkpath(data);
    return data;
}

QString ResolveStoredPath(const QString &baseDir, const QString &stored)
{
    QString p = stored.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.startsWith(QLatin1Char('/')))
        p = baseDir + QLatin1Char('/') + p;
    return QDir::cleanPath(p);
}

QString WithTrailingSlash(const QString &folder)
{
    QString f = folder;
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
    return p.startsWith(f == QLatin1String("/") ? f : f + QLatin1Char('/'));
}
