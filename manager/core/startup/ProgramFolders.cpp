#include "manager/core/startup/ProgramFolders.h"

#include "platform/paths/Paths.h"

#include <QDir>
#include <QFileInfo>

QString WithTrailingSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString ResolveStoredPath(const QString &base, const QString &stored)
{
    const QString path = platform::ResolveStoredPath(base, stored);
    return stored.endsWith(QLatin1Char('\\')) || stored.endsWith(QLatin1Char('/')) ? WithTrailingSlash(path) : path;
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
    if (!platform::FolderWritable(program)) {
        writable = WithTrailingSlash(platform::UserDataDir(u"Zambor"));
        QDir().mkpath(writable);
    }
    return Below(program, writable);
}

bool TProgramFolders::CreateTemp() const
{
    return QDir().mkpath(temp);
}
