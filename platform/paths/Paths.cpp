/*
 * Turns stored paths, which may use backslashes and differ in letter case from the disk, into real
 * paths, and real paths back into the stored form. Resolving splits the text into parts and walks
 * them from a base folder, matching each part against the entries on disk. The other functions
 * choose that base: the program folder, or a folder of the user when the program folder is not
 * writable.
 */
#include "platform/paths/Paths.h"

#include "platform/text/Cp1250.h"
#include "platform/text/UpperCaseCz.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <unistd.h>

namespace platform {

namespace {

QString clean(const QString &path)
{
    QString p = QDir::cleanPath(path);
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p;
}

// Both separators split and empty parts vanish, so "a\b//c" gives a, b, c.
QStringList components(QStringView stored)
{
    QStringList out;
    for (QStringView part : stored.split(QChar(u'/'), Qt::SkipEmptyParts))
        for (QStringView sub : part.split(QChar(u'\\'), Qt::SkipEmptyParts))
            out.append(sub.toString());
    return out;
}

// The entry of folder named like name without case; the exact name wins.
QString findEntry(const QString &folder, const QString &name)
{
    if (QFileInfo::exists(folder + u'/' + name))
        return name;
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    const QString folded = UpperCaseCzText(name);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name);
    // When several entries differ only in case, the first in name order wins.
    for (const QString &e : entries)
        if (UpperCaseCzText(e) == folded)
            return e;
    return {};
}

QString resolve(const QString &start, const QStringList &parts)
{
    QString path = start;
    // Once a part is missing, the rest is taken as written without looking at the disk. With only
    // "Sub" present, "sub\new\X" gives "Sub/new/X".
    bool onDisk = true;
    for (const QString &part : parts) {
        if (part == u".")
            continue;
        if (part == u"..") {
            path = clean(path + QStringLiteral("/.."));
            continue;
        }
        QString name = part;
        if (onDisk) {
            const QString found = findEntry(path, part);
            if (found.isEmpty())
                onDisk = false;
            else
                name = found;
        }
        path = path == u"/" ? u'/' + name : path + u'/' + name;
    }
    return path;
}

} // namespace

QString ProgramDir()
{
    const QString env = qEnvironmentVariable("KAVOR_PROGRAM_DIR");
    if (!env.isEmpty())
        return clean(QDir(env).absolutePath());
    // Following this link gives the real place of the executable, whatever the current folder is.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return clean(QFileInfo(exe).path());
}

QString ProgramPath(QStringView storedRelative) { return ResolveStoredPath(ProgramDir(), storedRelative); }

QString UserDataDir(QStringView program)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kavor/") +
           program.toString();
}

QString UserStateDir()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value is ignored, as it would depend on the current folder.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return clean(base) + QStringLiteral("/kavor");
}

bool FolderWritable(const QString &folder)
{
    // Creating a file in a folder needs search permission as well as write permission.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString WritablePathIn(const QString &programDir, const QString &userDir, bool programDirWritable,
                       QStringView storedRelative)
{
    if (programDirWritable)
        return ResolveStoredPath(programDir, storedRelative);
    // Creates only the user folder itself, not subfolders named in storedRelative.
    QDir().mkpath(userDir);
    return ResolveStoredPath(userDir, storedRelative);
}

QString writableProgramPath(QStringView program, QStringView storedRelative)
{
    const QString dir = ProgramDir();
    return WritablePathIn(dir, UserDataDir(program), FolderWritable(dir), storedRelative);
}

QString WindowsLocationDefault(QStringView windowsPath)
{
    QStringView p = windowsPath;
    if (p.size() >= 2 && p[1] == u':')
        p = p.mid(2);
    QStringList parts = components(p);
    parts.removeAll(QStringLiteral("."));
    // Parts of ".." are dropped, not applied, so the result stays below the state folder:
    // "C:\Data\..\Logs" ends in "Data/Logs".
    parts.removeAll(QStringLiteral(".."));
    return parts.isEmpty() ? UserStateDir() : UserStateDir() + u'/' + parts.join(u'/');
}

QString FromStoredPath(QStringView stored)
{
    QString s = stored.toString();
    s.replace(u'\\', u'/');
    return s;
}

QString ToStoredPath(QStringView path, bool *ok)
{
    QString s = path.toString();
    s.replace(u'/', u'\\');
    // The converted text is returned in either case; only ok tells whether CP1250 can hold it.
    if (ok)
        *ok = cp1250::representable(s);
    return s;
}

bool IsWindowsAbsolutePath(QStringView stored)
{
    // "C:name" without a separator counts as absolute too.
    if (stored.size() >= 2 && stored[1] == u':' && stored[0].isLetter())
        return true;
    return stored.startsWith(u"\\\\") || stored.startsWith(u"//");
}

QString ExtractRelativePath(const QString &baseFolder, const QString &target)
{
    const QStringList base = components(clean(baseFolder));
    const QStringList dest = components(clean(target));
    if (!QDir::isAbsolutePath(baseFolder) || !QDir::isAbsolutePath(target))
        return ToStoredPath(target);
    // From /a/b/c to /a/d/e one part is common, so two steps up and the rest give "..\..\d\e". The
    // comparison heeds letter case, and equal folders give an empty result.
    qsizetype common = 0;
    while (common < base.size() && common < dest.size() && base[common] == dest[common])
        ++common;
    QStringList out;
    for (qsizetype i = common; i < base.size(); ++i)
        out.append(QStringLiteral(".."));
    out.append(dest.mid(common));
    return out.join(u'\\');
}

QString ResolveStoredPath(const QString &baseFolder, QStringView stored)
{
    if (IsWindowsAbsolutePath(stored))
        return {};
    // A single leading separator means the root of this system; double ones were already turned
    // away above as Windows paths.
    const bool absolute = stored.startsWith(u'/') || stored.startsWith(u'\\');
    const QString start = absolute ? QStringLiteral("/") : clean(QDir(baseFolder).absolutePath());
    return resolve(start, components(stored));
}

QString CreateStoredFolder(const QString &baseFolder, QStringView stored)
{
    // Resolving first reuses existing folders whose names differ only in case, instead of making a
    // second one beside them.
    const QString path = ResolveStoredPath(baseFolder, stored);
    if (path.isEmpty() || !QDir().mkpath(path))
        return {};
    return path;
}

} // namespace platform
