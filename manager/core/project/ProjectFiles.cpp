/*
 * Gives the project classes their path, folder listing, file copy and date helpers. Path functions
 * first make their folder absolute with FullPath and then leave the matching to the platform
 * helpers, while both listings pass through one case-blind Czech sort. The copy builds a complete
 * temporary file and puts it in place as its last step that can fail. The copy fault hook is the
 * one piece of state kept between calls.
 */
#include "manager/core/project/ProjectFiles.h"

#include "platform/locale/CzechFormats.h"
#include "platform/paths/Paths.h"
#include "platform/text/UpperCaseCz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace prjfiles {

namespace {

CopyFaultHook &copyFaultHook()
{
    // A local static is built on first use, so a hook can be set whatever the initialization
    // order. It starts as an empty function, which the copy takes as no hook.
    static CopyFaultHook hook;
    return hook;
}

void sortCz(QStringList &names)
{
    // Linux can hold names that differ only in case, such as "a.s19" and "A.S19". They compare
    // equal here, and the stable sort leaves them in the order QDir gave.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return platform::UpperCaseCzText(a) < platform::UpperCaseCzText(b);
    });
}

QString setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return text;
}

} // namespace

bool IsWindowsAbsolutePath(QStringView stored) { return platform::IsWindowsAbsolutePath(stored); }

// A relative path is completed from the working directory, so stored paths go through
// ResolveStoredPath instead. The cleaning works on the text alone: "/a/b/../c/" becomes "/a/c".
QString FullPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString ResolveStoredPath(const QString &baseFolder, QStringView stored)
{
    if (stored.isEmpty())
        return {};
    return platform::ResolveStoredPath(FullPath(baseFolder), stored);
}

QString ExtractRelativePath(const QString &baseFolder, const QString &target)
{
    return platform::ExtractRelativePath(FullPath(baseFolder), FullPath(target));
}

QStringList SubFolders(const QString &folder)
{
    QStringList out;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &e : entries)
        if (!e.fileName().startsWith(u'.') && !e.isSymLink())
            out.append(e.fileName());
    sortCz(out);
    return out;
}

QStringList FilesIn(const QString &folder)
{
    QStringList out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // QDir::System also lists broken links, sockets and pipes. isFile follows links and drops
    // these. Unlike in SubFolders, names beginning with "." stay.
    for (const QFileInfo &e : entries)
        if (e.isFile())
            out.append(e.fileName());
    sortCz(out);
    return out;
}

CopyFaultHook SetCopyFaultHook(CopyFaultHook hook)
{
    CopyFaultHook previous = std::move(copyFaultHook());
    copyFaultHook() = std::move(hook);
    return previous;
}

bool CopyFileAtomic(const QString &source, const QString &target, QString *error)
{
    const QFileInfo src(source);
    if (!src.isFile()) {
        setError(error, QStringLiteral("Soubor \"%1\" neexistuje.").arg(source));
        return false;
    }
    const QFileInfo dst(target);
    // Canonical paths see through symbolic links. Without this test, a target that links to the
    // source would be replaced by a copy.
    if (dst.exists() && src.canonicalFilePath() == dst.canonicalFilePath())
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Soubor \"%1\" nelze číst: %2").arg(source, in.errorString()));
        return false;
    }
    // The temporary file sits in the target's folder because rename cannot cross file systems.
    // Auto-removal clears it on every failing return below.
    QTemporaryFile out(dst.absolutePath() + QStringLiteral("/.") + dst.fileName() + QStringLiteral(".XXXXXX.tmp"));
    out.setAutoRemove(true);
    if (!out.open()) {
        setError(error, QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(target, out.errorString()));
        return false;
    }
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            setError(error, QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(target, out.errorString()));
            return false;
        }
    }
    // An empty chunk means either the end of the file or a read error. Only this test keeps a
    // half-read source from replacing the target.
    if (in.error() != QFileDevice::NoError) {
        setError(error, QStringLiteral("Soubor \"%1\" nelze číst: %2").arg(source, in.errorString()));
        return false;
    }
    // flush hands Qt's buffer to the system and fsync sends it to the disk, so the rename never
    // puts unwritten data in place. It also precedes setting the time, which a later write would
    // change.
    if (!out.flush() || ::fsync(out.handle()) != 0) {
        setError(error, QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(target, out.errorString()));
        return false;
    }
    out.setPermissions(src.permissions());
    // As the platform's copy does, the copy keeps the source's time.
    out.setFileTime(src.lastModified(), QFileDevice::FileModificationTime);
    if (copyFaultHook() && !copyFaultHook()(target)) {
        setError(error, QStringLiteral("Soubor \"%1\" nelze zapsat: přerušeno").arg(target));
        return false;
    }
    const QByteArray from = QFile::encodeName(out.fileName());
    const QByteArray to = QFile::encodeName(dst.absoluteFilePath());
    if (::rename(from.constData(), to.constData()) != 0) {
        setError(error, QStringLiteral("Soubor \"%1\" nelze zapsat: %2")
                            .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    out.setAutoRemove(false);
    return true;
}

QString VersionDateText(const QDateTime &value) { return platform::FormatDateTime(u"dd.mm.yy - hh:nn:ss", value); }

QString DefaultDateTimeText(const QDateTime &value) { return platform::DateTimeToStr(value); }

std::optional<QDateTime> ParseVersionDateText(QStringView text)
{
    QString plain = text.toString();
    // "05.03.24 - 14:07:09" becomes "05.03.24 14:07:09"; the next step strips the dash left when
    // no time follows, as in "05.03.24 -".
    plain.replace(QStringLiteral(" - "), QStringLiteral(" "));
    plain.remove(QStringLiteral(" -"));
    return platform::ParseDateTime(plain);
}

} // namespace prjfiles
