#include "manager/core/startup/ProgramFolders.h"

#include "platform/text/UpperCaseCz.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString WithTrailingSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString ResolveStoredPath(const QString &base, const QString &stored)
{
    QString path = WithTrailingSlash(base);
    QString relative = stored;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool onDisk = true;
    for (int i = 0; i < parts.size(); ++i) {
        QString part = parts[i];
        if (onDisk && !QFileInfo::exists(path + part)) {
            const QStringList entries =
                QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            QString found;
            for (const QString &e : entries) {
                if (platform::EqualsCz(e, part)) {
                    found = e;
                    break;
                }
            }
            if (found.isEmpty())
                onDisk = false;
            else
                part = found;
        }
        path += part;
        if (i + 1 < parts.size() || relative.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
    }
    return path;
}

TProgramFolders TProgramFolders::Below(const QString &programFolder, const QString &writableFolder)
{
    TProgramFolders f;
    f.program = WithTrailingSlash(QDir(programFolder).absolutePath());
    f.writable = writableFolder.isEmpty() ? f.program : WithTrailingSlash(writableFolder);
    f.data = ResolveStoredPath(f.program, QStringLiteral("Data\\"));
    f.help = ResolveStoredPath(f.program, QStringLiteral("Help\\"));
    f.helpFile = ResolveStoredPath(f.help, QStringLiteral("Zambor.chm"));
    f.temp = ResolveStoredPath(f.writable, QStringLiteral("Temp\\"));
    f.settingsFile = ResolveStoredPath(f.writable, QStringLiteral("Zambor.INI"));
    return f;
}

TProgramFolders TProgramFolders::Detect(const QString &executablePath)
{
    QString program = qEnvironmentVariable("KAVOR_PROGRAM_DIR");
    if (program.isEmpty())
        program = QFileInfo(executablePath).absolutePath();
    program = WithTrailingSlash(QDir(program).absolutePath());
    QString writable = program;
    if (!QFileInfo(program).isWritable()) {
        writable = WithTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            + QStringLiteral("Zambor/");
        QDir().mkpath(writable);
    }
    return Below(program, writable);
}

bool TProgramFolders::CreateTemp() const
{
    return QDir().mkpath(temp);
}
