/*
 * Tells processes whether they are the first or the last to hold a named object, using two locked
 * bytes of a small file. open and close take the guard byte first, then try an exclusive lock on
 * the presence byte; success means nobody else holds the object, and the caller's callback runs
 * before the guard is released. In between, a handle keeps only a shared presence lock. exists
 * makes the same test on a descriptor of its own.
 */
#include "platform/runtime/RuntimeObject.h"

#include "platform/runtime/RuntimeDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr off_t kGuardByte = 0;
constexpr off_t kPresenceByte = 1;

bool trySetLock(int fd, off_t byte, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    fl.l_pid = 0;
    // F_OFD_SETLK does not wait for a conflicting lock; only an interrupted call is repeated. On
    // failure errno is left for lockByte to read.
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

int openLockFile(const QString &kind, const QString &name, QString *path, QString *error)
{
    const QString dir = runtimeDir(error);
    if (dir.isEmpty())
        return -1;
    *path = dir + QLatin1Char('/') + QString::fromLatin1(objectToken(name)) + QLatin1Char('.') + kind;
    // Opened for both reading and writing because a shared lock needs a readable descriptor and an
    // exclusive one a writable descriptor.
    const int fd = ::open(QFile::encodeName(*path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && error)
        *error = QStringLiteral("cannot open %1: %2").arg(*path, QString::fromLocal8Bit(std::strerror(errno)));
    return fd;
}

} // namespace

bool RuntimeObject::lockByte(int fd, off_t byte, short type, int timeoutMs)
{
    if (trySetLock(fd, byte, type))
        return true;
    // Only EAGAIN and EACCES mean that another holder is in the way; waiting cannot cure other
    // errors.
    if (type == F_UNLCK || timeoutMs == 0 || (errno != EAGAIN && errno != EACCES))
        return false;
    // The kernel offers no timed wait for a file lock: poll with a short,
    // growing pause (1 ms up to 10 ms) until the deadline.
    QElapsedTimer clock;
    clock.start();
    long pauseUs = 1000;
    for (;;) {
        // The deadline is tested before each pause, so the wait can overrun by about one pause:
        // with 25 ms, the pauses 1 to 6 add up to 21, a seventh of 7 follows, and the lock is
        // tried once more at about 28.
        if (timeoutMs > 0 && clock.elapsed() >= timeoutMs)
            return false;
        struct timespec ts {0, pauseUs * 1000};
        ::nanosleep(&ts, nullptr);
        if (pauseUs < 10000)
            pauseUs += 1000;
        if (trySetLock(fd, byte, type))
            return true;
        if (errno != EAGAIN && errno != EACCES)
            return false;
    }
}

RuntimeObject::~RuntimeObject() { close(); }

bool RuntimeObject::open(const QString &kind, const QString &name, const std::function<bool()> &onCreate)
{
    close();
    error_.clear();
    created_ = false;
    const int fd = openLockFile(kind, name, &path_, &error_);
    if (fd < 0)
        return false;
    if (!lockByte(fd, kGuardByte, F_WRLCK, kGuardTimeoutMs)) {
        error_ = QStringLiteral("%1 is held by a process that does not let go").arg(path_);
        ::close(fd);
        return false;
    }
    bool ok = true;
    if (trySetLock(fd, kPresenceByte, F_WRLCK)) {
        created_ = true;
        // The presence byte is still locked exclusively while onCreate resets the state; it
        // becomes shared only after success.
        if (onCreate && !onCreate())
            ok = false;
    }
    if (ok)
        ok = trySetLock(fd, kPresenceByte, F_RDLCK); // converts or joins the other holders
    trySetLock(fd, kGuardByte, F_UNLCK);
    if (!ok) {
        // A text that is already set is kept; the general one only fills a gap.
        if (error_.isEmpty())
            error_ = QStringLiteral("cannot open %1").arg(path_);
        ::close(fd); // drops every lock of this descriptor
        created_ = false;
        return false;
    }
    fd_ = fd;
    return true;
}

void RuntimeObject::close(const std::function<void()> &onLast)
{
    if (fd_ < 0)
        return;
    // If the guard cannot be had in time, onLast is skipped but the handle is closed all the same,
    // so onLast must not be the only cleanup a caller relies on.
    if (lockByte(fd_, kGuardByte, F_WRLCK, kGuardTimeoutMs)) {
        // Upgrading our shared presence lock succeeds only when nobody else holds it.
        if (trySetLock(fd_, kPresenceByte, F_WRLCK) && onLast)
            onLast();
    }
    ::close(fd_);
    fd_ = -1;
}

bool RuntimeObject::exists(const QString &kind, const QString &name)
{
    QString path, error;
    const int fd = openLockFile(kind, name, &path, &error);
    if (fd < 0)
        return false;
    // Under the guard, so that a momentary test never disturbs an opener.
    bool someoneHolds = false;
    // These locks belong to the open file, so a handle held by this very process counts as a
    // holder too. A guard that stays busy gives the answer false.
    if (lockByte(fd, kGuardByte, F_WRLCK, kGuardTimeoutMs))
        someoneHolds = !trySetLock(fd, kPresenceByte, F_WRLCK);
    ::close(fd);
    return someoneHolds;
}

} // namespace platform
