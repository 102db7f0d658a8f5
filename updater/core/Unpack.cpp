/*
 * Unpacks a ZIP archive in two passes, so that a refused archive leaves none of its entries on
 * disk. CheckArchive examines the entries' names, types, sizes and targets and collects them in a
 * plan; one bad entry refuses the whole archive. ExtractArchive then opens the archive again and
 * follows the plan, writing each file under a temporary name and renaming it once complete. Both
 * passes use walkFolders, which looks at the path one folder at a time and does not follow
 * symbolic links. Failures come back as a text in *error, which must not be null.
 */
#include "updater/core/Unpack.h"

#include "updater/core/UpdaterPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

// Indexed with the byte value minus 0x80, so the first element belongs to byte 0x80 and the last
// to 0xFF. DecodeZipName relies on this order and on the full length of 128.
constexpr char16_t kCp852High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, 0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179,
    0x00C4, 0x0106, 0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A, 0x015B, 0x00D6, 0x00DC, 0x0164,
    0x0165, 0x0141, 0x00D7, 0x010D, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E, 0x0118, 0x0119,
    0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x0102, 0x0103, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x0111, 0x0110, 0x010E, 0x00CB,
    0x010F, 0x0147, 0x00CD, 0x00CE, 0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580, 0x00D3, 0x00DF,
    0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161, 0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159,
    0x25A0, 0x00A0,
};

constexpr quint8 kOpsysUnix = 3; // ZIP_OPSYS_UNIX

// Discards instead of closing: the archive is opened for reading only, so there is nothing to
// write back.
struct ZipCloser {
    void operator()(zip_t *z) const
    {
        if (z)
            zip_discard(z);
    }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// Gives an empty pointer and fills *error on failure; on success *error is left alone.
// ZIP_CHECKCONS makes libzip run additional consistency checks and refuse an archive that does not
// pass them.
ZipPtr openArchive(const QString &path, QString *error)
{
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(zip_error_strerror(&e)));
        zip_error_fini(&e);
    }
    return ZipPtr(z);
}

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// What is at a path, without following a symbolic link.
enum class Node { Missing, Dir, File, Link, Other };
// Uses lstat because stat would report a link to a folder as a folder, and walkFolders would then
// pass through it. A failing lstat counts as Missing, whatever its cause.
Node nodeAt(const QString &path)
{
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0)
        return Node::Missing;
    if (S_ISLNK(st.st_mode))
        return Node::Link;
    if (S_ISDIR(st.st_mode))
        return Node::Dir;
    if (S_ISREG(st.st_mode))
        return Node::File;
    return Node::Other;
}

// Checks (and with create, makes) the folders from root down to relative's
// parent, refusing symbolic links and non-folders on the way.
bool walkFolders(const QString &root, const QString &relativeFolder, bool create, QString *error)
{
    // The root itself is not examined; both callers pass the canonical destination of the plan. An
    // empty relativeFolder means the root and succeeds at once. Folders already made stay when a
    // later part fails.
    QString path = root;
    for (const QString &part : relativeFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        switch (nodeAt(path)) {
        case Node::Dir:
            break;
        case Node::Missing:
            if (!create)
                return true; // nothing below can exist either
            // mkdir also fails when someone else has made the folder since nodeAt looked. The
            // second look accepts that case, but still refuses a link or a file that has appeared
            // there.
            if (::mkdir(native(path).constData(), 0755) != 0 && nodeAt(path) != Node::Dir) {
                *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
                return false;
            }
            break;
        case Node::Link:
            *error = QStringLiteral("%1 is a symbolic link").arg(path);
            return false;
        default:
            *error = QStringLiteral("%1 is not a folder").arg(path);
            return false;
        }
    }
    return true;
}

// "a/b/c.txt" gives "a/b", and "c.txt" gives an empty text, which stands for the destination
// itself.
QString parentOf(const QString &relative)
{
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relative.left(slash);
}

} // namespace

int TArchivePlan::fileCount() const
{
    int n = 0;
    for (const TArchiveEntry &e : entries)
        n += e.isDir ? 0 : 1;
    return n;
}

// Tries the encodings from the most certain to the least. ASCII reads the same in all of them, the
// flag settles the next case, and an unflagged name is taken as UTF-8 only if it decodes without
// error. A lone byte 0x9F is not valid UTF-8, for instance, so it is looked up in the table at
// index 0x1F.
QString DecodeZipName(const QByteArray &raw, bool utf8Flag)
{
    bool ascii = true;
    for (char c : raw)
        ascii = ascii && uchar(c) < 0x80;
    if (ascii)
        return QString::fromLatin1(raw);
    if (utf8Flag)
        return QString::fromUtf8(raw);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8(raw);
    // The decoding happens when the result is stored in asUtf8, so the error can be asked for only
    // after that line.
    if (!utf8.hasError())
        return asUtf8;
    QString out;
    out.reserve(raw.size());
    for (char c : raw)
        out += uchar(c) < 0x80 ? QChar(uchar(c)) : QChar(kCp852High[uchar(c) - 0x80]);
    return out;
}

// Turns a stored name into a relative path with single forward slashes, or refuses it.
// "docs\.\readme.txt" gives "docs/readme.txt", "a//b" gives "a/b", and "a/../b" is refused. A name
// of which nothing remains, such as "./", is refused too.
std::optional<QString> SafeEntryPath(const QString &storedName)
{
    QString name = storedName;
    // Must come before the split: otherwise "..\x" would be one ordinary part and pass the test
    // for "..".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QStringList parts;
    const QStringList raw = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QString &p = raw[i];
        for (const QChar ch : p) {
            if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
                return std::nullopt;
        }
        if (i == 0 && p.size() >= 2 && p[1] == QLatin1Char(':') && p[0].isLetter())
            return std::nullopt; // a drive
        if (p == QLatin1String("."))
            continue;
        if (p == QLatin1String(".."))
            return std::nullopt; // any climb is refused, also one that would come back
        parts.append(p);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char('/'));
}

// Apart from creating the destination folder, this changes nothing on disk. The plan is returned
// only when the last entry has passed.
std::optional<TArchivePlan> CheckArchive(const QString &archive, const QString &destination,
                                         const TUnpackLimits &limits, QString *error)
{
    QString why;
    if (!QDir().mkpath(destination)) {
        *error = QStringLiteral("%1 cannot be created").arg(destination);
        return std::nullopt;
    }
    ZipPtr z = openArchive(archive, error);
    if (!z)
        return std::nullopt;
    TArchivePlan plan;
    plan.archive = archive;
    // Resolves links in the destination's own path, so a destination reached through a link is
    // accepted and the link checks concern only what lies below it. The result is empty when the
    // path does not exist.
    plan.destination = QFileInfo(destination).canonicalFilePath();
    if (plan.destination.isEmpty()) {
        *error = QStringLiteral("%1 is not a folder").arg(destination);
        return std::nullopt;
    }
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    if (count < 0 || count > limits.maxEntries) {
        *error = QStringLiteral("%1 has too many entries").arg(archive);
        return std::nullopt;
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            *error = QStringLiteral("entry %1 of %2 cannot be read").arg(i).arg(archive);
            return std::nullopt;
        }
        const char *rawName = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        const char *strictName = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_STRICT);
        const QByteArray raw(rawName ? rawName : "");
        // The strict form leaves a name flagged as UTF-8 unchanged and converts an unflagged one
        // from code page 437, so equal bytes reveal the flag. A pure ASCII name is equal as well,
        // which does no harm because DecodeZipName settles ASCII before it looks at the flag.
        const bool flagged = strictName && raw == QByteArray(strictName);
        TArchiveEntry e;
        e.index = zip_uint64_t(i);
        e.storedName = DecodeZipName(raw, flagged);
        const auto rel = SafeEntryPath(e.storedName);
        if (!rel) {
            *error = QStringLiteral("entry \"%1\" would leave the destination").arg(e.storedName);
            return std::nullopt;
        }
        e.relative = *rel;
        QString slashed = e.storedName;
        slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Taken from the stored name, since SafeEntryPath has already dropped the closing slash.
        e.isDir = slashed.endsWith(QLatin1Char('/'));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            *error = QStringLiteral("entry \"%1\" is encrypted").arg(e.storedName);
            return std::nullopt;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(z.get(), zip_uint64_t(i), 0, &opsys, &attributes) == 0
            && opsys == kOpsysUnix) {
            // For entries made on Unix the upper 16 bits hold the file mode: 0x81ED0000 gives
            // 0100755, a regular file with permissions 0755.
            const unsigned mode = attributes >> 16;
            if (S_ISLNK(mode)) {
                *error = QStringLiteral("entry \"%1\" is a symbolic link").arg(e.storedName);
                return std::nullopt;
            }
            if (S_ISDIR(mode))
                e.isDir = true;
            else if (mode != 0 && !S_ISREG(mode)) {
                *error = QStringLiteral("entry \"%1\" is not a plain file").arg(e.storedName);
                return std::nullopt;
            }
            // Keeps the owner able to read and write, and drops write access for others and the
            // set-id bits: 0777 becomes 0755 and 0444 becomes 0644. Without permission bits the
            // entry keeps its initial mode.
            if (mode & 0777)
                e.mode = (mode & 0755) | 0600;
        }
        if (e.isDir)
            e.mode = 0755;
        // Sizes beyond the signed range are cut to INT64_MAX so that the comparisons below work.
        // An unknown size counts as 0, and ExtractArchive then stops as soon as such an entry
        // yields data.
        e.size = (st.valid & ZIP_STAT_SIZE) ? qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(INT64_MAX))) : 0;
        if (e.isDir && e.size != 0) {
            *error = QStringLiteral("folder entry \"%1\" holds data").arg(e.storedName);
            return std::nullopt;
        }
        // Subtracting from the limit avoids an overflow in the sum. With 900 bytes planned and a
        // limit of 1000, an entry of 100 passes and one of 200 is refused, as 900 > 800.
        if (e.size > limits.maxEntryBytes || plan.totalBytes > limits.maxTotalBytes - e.size) {
            *error = QStringLiteral("%1 is larger than allowed").arg(archive);
            return std::nullopt;
        }
        plan.totalBytes += e.size;
        // Nothing on the way may be a link or a file, nor the target a folder or a link.
        const QString folder = e.isDir ? e.relative : parentOf(e.relative);
        // Looks without creating. ExtractArchive walks the same folders again, because the disk
        // can change between the passes.
        if (!walkFolders(plan.destination, folder, false, &why)) {
            *error = why;
            return std::nullopt;
        }
        const Node target = nodeAt(plan.destination + QLatin1Char('/') + e.relative);
        // A file may replace a file, and a folder entry may meet an existing folder.
        if (target == Node::Link || target == Node::Other || (!e.isDir && target == Node::Dir)
            || (e.isDir && target == Node::File)) {
            *error = QStringLiteral("%1 cannot be replaced").arg(e.relative);
            return std::nullopt;
        }
        plan.entries.append(e);
    }
    return plan;
}

bool ExtractArchive(const TArchivePlan &plan, const TUnpackProgressFn &progress, const std::atomic<bool> *cancel,
                    QString *error)
{
    // The entries are found by the indexes in the plan, so the archive must be the same file that
    // CheckArchive examined.
    ZipPtr z = openArchive(plan.archive, error);
    if (!z)
        return false;
    TUnpackProgress p;
    p.total = plan.totalBytes;
    int files = 0;
    QByteArray buffer(32768, '\0');
    for (int k = 0; k < plan.entries.size(); ++k) {
        const TArchiveEntry &e = plan.entries[k];
        if (cancel && cancel->load()) {
            *error = QStringLiteral("cancelled");
            return false;
        }
        // Backslashes are for display only; the path on disk is built from e.relative.
        QString shown = e.storedName;
        shown.replace(QLatin1Char('/'), QLatin1Char('\\'));
        p.entry = k;
        p.displayName = WithTrailingSlash(plan.destination) + shown;
        p.fileDone = 0;
        p.fileSize = e.size;
        if (progress)
            progress(p);
        QString why;
        if (e.isDir) {
            if (!walkFolders(plan.destination, e.relative, true, &why)) {
                *error = why;
                return false;
            }
            // Folder entries do not count as files, so an archive of folders alone fails at the
            // end, after its folders have been made.
            continue;
        }
        const QString parent = parentOf(e.relative);
        if (!walkFolders(plan.destination, parent, true, &why)) {
            *error = why;
            return false;
        }
        const QString target = plan.destination + QLatin1Char('/') + e.relative;
        const QString folder = parent.isEmpty() ? plan.destination : plan.destination + QLatin1Char('/') + parent;
        // The temporary file lies in the target's own folder, because rename cannot cross file
        // systems. mkstemp writes the final name into tmpl, which the later unlink and rename use.
        QByteArray tmpl = native(folder + QStringLiteral("/.qvt-unpack-XXXXXX"));
        const int fd = ::mkstemp(tmpl.data());
        if (fd < 0) {
            *error = QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        // Usable only while fd is open. After the explicit close below, the error paths clean up
        // by hand, since a second close could hit a descriptor that has been reused. The message
        // is built before the call, so its errno is still that of the failed step.
        auto fail = [&](const QString &message) {
            ::close(fd);
            ::unlink(tmpl.constData());
            *error = message;
            return false;
        };
        zip_file_t *zf = zip_fopen_index(z.get(), e.index, 0);
        if (!zf)
            return fail(QStringLiteral("%1: %2").arg(e.storedName, QString::fromLocal8Bit(zip_strerror(z.get()))));
        qint64 written = 0;
        bool ok = true;
        QString message;
        for (;;) {
            if (cancel && cancel->load()) {
                ok = false;
                message = QStringLiteral("cancelled");
                break;
            }
            const zip_int64_t n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                ok = false;
                message = QStringLiteral("%1: %2").arg(e.storedName, QString::fromLocal8Bit(zip_file_strerror(zf)));
                break;
            }
            if (n == 0)
                break;
            // Tested before writing, so no more than the announced size reaches the disk. For a
            // size of 40000, 32768 bytes followed by 7232 pass, while 7233 would end the entry
            // with an error.
            if (written + n > e.size) {
                ok = false;
                message = QStringLiteral("%1 is longer than its stored size").arg(e.storedName);
                break;
            }
            const char *d = buffer.constData();
            zip_int64_t left = n;
            // write may take only part of the block or be interrupted by a signal, so the rest is
            // offered again until nothing is left.
            while (left > 0) {
                const ssize_t w = ::write(fd, d, size_t(left));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    ok = false;
                    message = QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
                    break;
                }
                d += w;
                left -= w;
            }
            if (!ok)
                break;
            written += n;
            p.fileDone = written;
            p.done += n;
            if (progress)
                progress(p);
        }
        // zip_fclose stands first in the condition so that it also runs after a failure; ok then
        // keeps the earlier message from being overwritten.
        if (zip_fclose(zf) != 0 && ok) {
            ok = false;
            message = QStringLiteral("%1: damaged data").arg(e.storedName);
        }
        // An entry of size 0 passes with no data written and becomes an empty file.
        if (ok && written != e.size) {
            ok = false;
            message = QStringLiteral("%1 is shorter than its stored size").arg(e.storedName);
        }
        if (!ok)
            return fail(message);
        // mkstemp creates the file for the owner only, so the planned mode is set here. Mode and
        // data are settled before the rename, so the final name does not appear on a half-written
        // file.
        if (::fchmod(fd, mode_t(e.mode)) != 0 || ::fsync(fd) != 0)
            return fail(QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
        if (::close(fd) != 0) {
            ::unlink(tmpl.constData());
            *error = QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        // Replaces an existing file in one step. If a link has appeared at the target, the link
        // itself is replaced and not followed. Files renamed earlier stay in place when a later
        // entry fails.
        if (::rename(tmpl.constData(), native(target).constData()) != 0) {
            ::unlink(tmpl.constData());
            *error = QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        ++files;
    }
    if (files == 0) {
        *error = QStringLiteral("%1 holds no file").arg(plan.archive);
        return false;
    }
    return true;
}

// Rounds down, so 999 of 1000 gives 99 and 100 means that done has reached the total. With a total
// of 0, finished alone decides between 0 and 100.
int ArchivePercent(qint64 done, qint64 total, bool finished)
{
    if (total <= 0)
        return finished ? 100 : 0;
    const qint64 pct = done >= total ? 100 : (done * 100) / total;
    return int(std::clamp<qint64>(pct, 0, 100));
}
