/*
 * Resolves the program folder anew on each call and finds files below it. OutsideProgramFile
 * builds the path one component at a time, so a difference in case is handled in a folder name
 * just as in the file name.
 */
#include "outside/common/OutsidePaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString OutsideProgramDir()
{
    const QString env = qEnvironmentVariable("KAVOR_PROGRAM_DIR");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() : env;
}

QString OutsideProgramFile(const QString &relative)
{
    QString path = OutsideProgramDir();
    QString normal = relative;
    // Backslashes become slashes before the split, so paths written in either style give the same
    // parts.
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString &part : normal.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString exact = QDir(path).filePath(part);
        if (QFileInfo::exists(exact)) {
            path = exact;
            continue;
        }
        QString found;
        // Reached when the exact name is missing. The first entry that differs only in case is
        // taken, and the next part is looked up below its real name.
        for (const QString &e : QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        if (found.isEmpty())
            return {};
        path = QDir(path).filePath(found);
    }
    return path;
}

QString OutsideDataFile(const QString &relative)
{
    return OutsideProgramFile(QStringLiteral("Data/") + relative);
}

QString OutsideWritableDir()
{
    const QString dir = OutsideProgramDir();
    if (QFileInfo(dir).isWritable())
        return dir;
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(user);
    return user;
}
