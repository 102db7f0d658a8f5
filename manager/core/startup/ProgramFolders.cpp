/*
 * Works out where the program reads and writes its files and turns stored Windows-style names into
 * local paths. Detect chooses the program folder and the writable folder, then Below derives the
 * other paths from these two. Folder members end in "/", so that file names can be appended
 * directly. Temp is only named here; CreateTemp has to be called to make it.
 */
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
    // The slash is decided by the stored text: "Data\" yields a folder path ending in "/", while
    // "Zambor.INI" is left as resolved.
    return stored.endsWith(QLatin1Char('\\')) || stored.endsWith(QLatin1Char('/')) ? WithTrailingSlash(path) : path;
}

QString LocalFile(const QString &folder, const QString &windowsName)
{
    QStringList candidates;
    // Drops the four characters of ".dll" or ".exe"; the stem is used only in those two branches,
    // so "MobrPlc.dll" gives "libMobrPlc.so".
    const QString stem = windowsName.left(windowsName.size() - 4);
    if (windowsName.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        candidates << QStringLiteral("lib") + stem + QStringLiteral(".so");
    else if (windowsName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        candidates << stem;
    candidates << windowsName;
    for (const QString &name : candidates) {
        const QString path = platform::ResolveStoredPath(folder, name);
        // A directory of the same name does not count as a match.
        if (QFileInfo(path).isFile())
            return path;
    }
    return platform::ResolveStoredPath(folder, candidates.first());
}

TProgramFolders TProgramFolders::Below(const QString &programFolder, const QString &writableFolder)
{
    TProgramFolders f;
    // The order matters: writable may fall back to program, and the later paths build on these two
    // and on help.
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
