/*
 * Caches the bytes of one file and replaces them on disk as a whole. refresh compares the file's
 * identity with the cached one, rereads when needed and tells whether state or content changed;
 * replace fills a locked temporary in the target's folder, renames it over the target and updates
 * the cache. keepDamagedCopy moves a bad file aside before such a replace. FolderLock spans the
 * cycle: it is taken before a forced refresh and held until replace returns, otherwise another
 * writer's change could be lost in between.
 */
#include "platform/ini/StoredFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

QString errnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

qint64 nanos(const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; }

QString folderOf(const QString &path)
{
    const QString dir = QFileInfo(path).path();
    return dir.isEmpty() ? QStringLiteral(".") : dir;
}

// The umask of the process without changing it (Linux reports it in
// /proc/self/status); 022 where it cannot be read.
mode_t currentUmask()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The field is octal: "0022" masks the group and other write bits, so replace
                // gives a new file 0666 & ~022 = 0644.
                const uint v = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(v);
            }
        }
    }
    return 022;
}

// One write may take only part of the data, so the rest is sent again from where it stopped; a
// signal before any byte went out just repeats the call. *err is set only on failure.
bool writeAll(int fd, const char *data, qsizetype size, int *err)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *err = errno;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}


// A temporary of the file `name`: "." + name + "." + six letters or digits,
// as mkostemp makes them.
bool isTemporaryOf(const char *entry, const QByteArray &name)
{
    const size_t n = size_t(name.size());
    // The length is tested first, which keeps the comparisons below within the entry. For "a.ini"
    // (n = 5) the name ".a.ini.Xy12Zq" has 13 characters, with the second dot at index 6 and the
    // six random ones at 7 to 12.
    if (std::strlen(entry) != n + 8 || entry[0] != '.' || std::memcmp(entry + 1, name.constData(), n) != 0
        || entry[n + 1] != '.')
        return false;
    for (size_t i = n + 2; i < n + 8; ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i])))
            return false;
    return true;
}

// A writer holds an exclusive lock on its temporary from before the
// temporary has a name until the rename: one that can be locked belongs to
// a writer that died between the two, and goes.
void removeStaleTemporaries(const QByteArray &folder, const QByteArray &name)
{
    // Cleaning up is optional: a folder that cannot be listed is left alone, and replace goes on.
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dfd = ::dirfd(dir);
    while (const dirent *e = ::readdir(dir)) {
        if (!isTemporaryOf(e->d_name, name))
            continue;
        // O_NOFOLLOW skips symbolic links, and O_NONBLOCK keeps a FIFO of a matching name from
        // halting the open.
        const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat held {}, named {};
        // LOCK_NB passes over a temporary whose writer is still at work instead of waiting for it.
        // The name is looked up again after locking, because it may have been renamed or reused
        // since the open; only when device and inode still agree does it belong to the file locked
        // here.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dfd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev
            && named.st_ino == held.st_ino)
            ::unlinkat(dfd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Creates a temporary beside the target, locked before it has a name, and
// gives its descriptor; the name goes into *path. -1 and errno on failure.
int createLockedTemporary(const QByteArray &folder, const QByteArray &name, QByteArray *path)
{
    const QByteArray prefix = folder + "/." + name + '.';
    // An unnamed file first: it gets its name only once it is locked.
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // If locking or naming fails, the unnamed file vanishes with its descriptor and the named
        // way below is tried.
        if (::flock(fd, LOCK_EX) == 0) {
            static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
            for (int attempt = 0; attempt < 100; ++attempt) {
                QByteArray candidate = prefix;
                // sizeof counts the closing NUL, so the bound is 62 and the index runs from 0 to
                // 61. The characters must stay within what isTemporaryOf accepts, or leftovers
                // would no longer be recognised.
                for (int i = 0; i < 6; ++i)
                    candidate += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
                // Linking through /proc/self/fd gives the open file a name; AT_SYMLINK_FOLLOW is
                // needed to reach the file behind that entry. linkat never replaces an existing
                // name.
                if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, candidate.constData(), AT_SYMLINK_FOLLOW) == 0) {
                    *path = candidate;
                    return fd;
                }
                // Only a name already taken is worth another try; a different error would come
                // back for the next candidate too.
                if (errno != EEXIST)
                    break;
            }
        }
        ::close(fd);
    }
    // Where the file system has no unnamed files: named, then locked at once.
    QByteArray tmpl = prefix + "XXXXXX";
    // mkostemp writes the chosen name into tmpl and sets errno on failure, which the caller
    // reports.
    const int named = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (named < 0)
        return -1;
    ::flock(named, LOCK_EX);
    *path = tmpl;
    return named;
}

} // namespace

// Locks the folder itself, since the file is replaced by a new inode on each write and a lock on
// it would not hold off the next writer. The call waits until the lock is free. A second
// FolderLock on the same folder, taken by a thread that already holds one, would wait forever,
// because flock treats separately opened descriptors as rivals.
FolderLock::FolderLock(const QString &filePath)
{
    fd_ = ::open(native(folderOf(filePath)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    while (::flock(fd_, LOCK_EX) < 0) {
        if (errno != EINTR) {
            ::close(fd_);
            // Marks that nothing is held, so the destructor does not close the descriptor a second
            // time.
            fd_ = -1;
            return;
        }
    }
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_); // closing releases the lock
}

StoredFile::StoredFile(QString path) : path_(std::move(path)) {}

// Returns true when state or bytes differ from the last call, which is the sign for the owner to
// parse again; a first call returns true as well.
bool StoredFile::refresh(bool force)
{
    const State oldState = state_;
    const QByteArray n = native(path_);
    struct stat st {};
    if (::stat(n.constData(), &st) < 0) {
        const int err = errno;
        const bool wasLoaded = loaded_;
        loaded_ = true;
        identity_ = {};
        // Both codes mean there is no such file, which a write may create. Other errors, such as a
        // refused permission, make it Unreadable, which StoredDocument will not write over.
        if (err == ENOENT || err == ENOTDIR) {
            state_ = State::Missing;
            error_.clear();
        } else {
            state_ = State::Unreadable;
            error_ = errnoText(err);
        }
        const bool changed = !wasLoaded || oldState != state_ || !bytes_.isEmpty();
        bytes_.clear();
        return changed;
    }
    // The inode shows a file renamed over the old one even at equal size and time; ctime shows a
    // change after which mtime was set back.
    Identity id{st.st_dev, st.st_ino, st.st_size, nanos(st.st_mtim), nanos(st.st_ctim)};
    // A change within the clock's granularity can leave the identity as it
    // was; only a file that has been quiet for a while is trusted unread.
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // A file changed 1.5 seconds ago is read again, one changed 3 seconds ago is not. If the clock
    // was set back, the difference is negative and the file is read.
    const bool quiet = nanos(now) - std::max(id.mtimeNs, id.ctimeNs) > 2'000'000'000LL;
    // The shortcut holds for Ok alone, so a missing or unreadable file is tried anew at each call.
    // force skips it, because a change about to be written must start from the bytes on disk.
    if (!force && loaded_ && state_ == State::Ok && id == identity_ && quiet)
        return false;

    QByteArray bytes;
    QString error;
    State state = State::Ok;
    if (S_ISDIR(st.st_mode)) {
        state = State::Unreadable;
        error = QStringLiteral("it is a folder, not a file");
    } else if (st.st_size > kMaxSize) {
        state = State::Unreadable;
        error = QStringLiteral("it is too large for a settings file (%1 bytes)").arg(qint64(st.st_size));
    } else {
        const int fd = ::open(n.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // The file can vanish between stat and open, which is then Missing and no error.
            state = errno == ENOENT ? State::Missing : State::Unreadable;
            error = state == State::Missing ? QString() : errnoText(errno);
        } else {
            struct stat fst {};
            // Another file may have been renamed into place since the stat above; the identity
            // must describe the one whose bytes are read. It is taken before reading, so a later
            // write shows as a difference.
            if (::fstat(fd, &fst) == 0)
                id = Identity{fst.st_dev, fst.st_ino, fst.st_size, nanos(fst.st_mtim), nanos(fst.st_ctim)};
            char buf[65536];
            for (;;) {
                const ssize_t r = ::read(fd, buf, sizeof buf);
                if (r < 0 && errno == EINTR)
                    continue;
                if (r < 0) {
                    state = State::Unreadable;
                    error = errnoText(errno);
                    break;
                }
                if (r == 0)
                    break;
                bytes.append(buf, r);
                // The limit is tested again because the file may grow while it is read.
                if (bytes.size() > kMaxSize) {
                    state = State::Unreadable;
                    error = QStringLiteral("it is too large for a settings file");
                    break;
                }
            }
            ::close(fd);
        }
    }
    // Bytes read before a failure are dropped, so a partial file cannot pass for its content.
    if (state != State::Ok)
        bytes.clear();
    // Content decides, not times: a file touched or rewritten with equal bytes returns false and
    // spares the owner a new parse.
    const bool changed = !loaded_ || state != state_ || bytes != bytes_;
    loaded_ = true;
    state_ = state;
    bytes_ = bytes;
    error_ = error;
    identity_ = state == State::Ok ? id : Identity{};
    return changed;
}

// Renaming over a symbolic link would replace the link with a plain file, so writes and damaged
// copies go to what it points to.
QString StoredFile::targetPath() const
{
    const QFileInfo fi(path_);
    if (fi.isSymLink()) {
        const QString target = fi.symLinkTarget();
        if (!target.isEmpty())
            return target;
    }
    return path_;
}

bool StoredFile::replace(QByteArrayView bytes, QString *error)
{
    const QString target = targetPath();
    const QByteArray targetN = native(target);
    mode_t mode = 0666 & ~currentUmask();
    struct stat st {};
    // An existing file passes its permission bits on to its successor, which would otherwise keep
    // the 0600 of the temporary.
    if (::stat(targetN.constData(), &st) == 0)
        mode = st.st_mode & 07777;

    const QByteArray folderN = native(folderOf(target));
    const QByteArray nameN = native(QFileInfo(target).fileName());
    removeStaleTemporaries(folderN, nameN);
    QByteArray tmpl;
    const int fd = createLockedTemporary(folderN, nameN, &tmpl);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("cannot create a temporary file beside %1: %2").arg(target, errnoText(errno));
        return false;
    }
    int err = 0;
    bool ok = writeAll(fd, bytes.data(), bytes.size(), &err);
    // The mode is set before the rename, so the target name never shows the narrower one.
    if (ok && ::fchmod(fd, mode) < 0) {
        err = errno;
        ok = false;
    }
    // The data must reach the disk before the name points to it; otherwise a crash after the
    // rename could leave an empty or cut file.
    if (ok && ::fdatasync(fd) < 0) {
        err = errno;
        ok = false;
    }
    // The lock lives as long as any descriptor of the temporary: a copy keeps
    // it over the close (whose error still counts) until the rename is done.
    const int lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    // close runs even after an earlier failure, but its error is kept only when it is the first.
    if (::close(fd) < 0 && ok) {
        err = errno;
        ok = false;
    }
    // The rename swaps the file in one step: a reader opens either the old content or the new,
    // never a mix.
    if (ok && ::rename(tmpl.constData(), targetN.constData()) < 0) {
        err = errno;
        ok = false;
    }
    if (!ok)
        ::unlink(tmpl.constData());
    if (lockFd >= 0)
        ::close(lockFd);
    if (!ok) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(target, errnoText(err));
        return false;
    }
    // Syncing the folder makes the rename itself last through a crash. Its result is not used,
    // since the new file is already in place.
    const int dfd = ::open(native(folderOf(target)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // The cache now holds what was written; the next refresh confirms it.
    loaded_ = true;
    state_ = State::Ok;
    bytes_ = bytes.toByteArray();
    error_.clear();
    // Should the stat below fail, the empty identity matches no real file and the next refresh
    // reads again.
    identity_ = {};
    if (::stat(native(path_).constData(), &st) == 0)
        identity_ = Identity{st.st_dev, st.st_ino, st.st_size, nanos(st.st_mtim), nanos(st.st_ctim)};
    return true;
}

// Returns the new path, or an empty text when the file could not be moved; the caller must then
// not call replace, which would destroy the only copy.
QString StoredFile::keepDamagedCopy(QString *error)
{
    const QString target = targetPath();
    for (int n = 1; n < 1000; ++n) {
        // The names run ".damaged", ".damaged-2", up to ".damaged-999".
        const QString aside = target + (n == 1 ? QStringLiteral(".damaged") : QStringLiteral(".damaged-%1").arg(n));
        const QByteArray asideN = native(aside);
        struct stat st {};
        // lstat does not follow links, so a dangling link also counts as a name in use.
        if (::lstat(asideN.constData(), &st) == 0)
            continue;
        // link + unlink never overwrites an existing copy.
        if (::link(native(target).constData(), asideN.constData()) == 0) {
            ::unlink(native(target).constData());
            // The cache no longer matches the disk. Clearing loaded_ makes the next refresh report
            // a change even if the replace meant to follow fails.
            loaded_ = false;
            return aside;
        }
        if (errno == EEXIST)
            continue;
        // Reached when the file cannot be hard-linked, for example on a file system without such
        // links.
        if (::rename(native(target).constData(), asideN.constData()) == 0) {
            loaded_ = false;
            return aside;
        }
        if (error)
            *error = QStringLiteral("cannot keep the damaged file %1 aside: %2").arg(target, errnoText(errno));
        return {};
    }
    if (error)
        *error = QStringLiteral("too many damaged copies of %1").arg(target);
    return {};
}

} // namespace platform
