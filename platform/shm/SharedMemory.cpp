/*
 * Maps a named block of POSIX shared memory that lives as long as some process holds it. A
 * RuntimeObject of kind "shm" does the counting: its first opener makes the block anew, later ones
 * join it, and the last to close unlinks it. create must succeed before readText and writeText
 * have anything to work on, and close undoes it by unmapping first and giving up the hold second.
 */
#include "platform/shm/SharedMemory.h"

#include "platform/runtime/RuntimeDir.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

QByteArray SharedMemory::posixName(const QString &name)
{
    // Twelve hex digits of the runtime folder's hash go into the name, so that processes with
    // different runtime folders, and thus different lock files, do not share a block.
    const QByteArray session =
        QCryptographicHash::hash(runtimeDir().toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    QByteArray token = objectToken(name);
    // NAME_MAX is 255; a very long name is replaced by its hash.
    if (token.size() > 160)
        token = "h" + QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex();
    return "/kavor-" + QByteArray::number(::geteuid()) + "-" + session + "-" + token;
}

SharedMemory::~SharedMemory() { close(); }

bool SharedMemory::create(const QString &name, std::size_t size)
{
    close();
    error_.clear();
    name_ = name;
    if (size == 0) {
        error_ = QStringLiteral("a shared block needs a size");
        return false;
    }
    posix_ = posixName(name);
    const QByteArray posix = posix_;
    int fd = -1;
    // A new block: whatever a process that ended left under the name goes first,
    // then the object is made exclusively, so it is certainly ours and empty.
    auto makeNew = [&]() {
        ::shm_unlink(posix.constData());
        fd = ::shm_open(posix.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            error_ = QStringLiteral("cannot create shared block %1: %2").arg(name, errnoText());
            return false;
        }
        // A new object has length 0; growing it fills it with zero bytes, so readText gives an
        // empty text at first.
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            error_ = QStringLiteral("cannot size shared block %1: %2").arg(name, errnoText());
            ::close(fd);
            fd = -1;
            ::shm_unlink(posix.constData());
            return false;
        }
        return true;
    };
    // makeNew runs under the object's guard and only for the first holder, so it cannot unlink a
    // block that another live holder is using.
    if (!object_.open(QStringLiteral("shm"), name, makeNew)) {
        if (error_.isEmpty())
            error_ = object_.errorString();
        return false;
    }
    auto fail = [&](const QString &text) {
        error_ = text;
        if (fd >= 0)
            ::close(fd);
        // The name is unlinked only if nobody else holds the object, so a failed join leaves the
        // others' block in place.
        object_.close([&] { ::shm_unlink(posix.constData()); });
        return false;
    };
    // The first holder already has its descriptor from makeNew.
    if (!object_.created()) {
        fd = ::shm_open(posix.constData(), O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0)
            return fail(QStringLiteral("cannot open shared block %1: %2").arg(name, errnoText()));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(QStringLiteral("cannot inspect shared block %1: %2").arg(name, errnoText()));
    if (st.st_uid != ::geteuid())
        return fail(QStringLiteral("shared block %1 belongs to another user").arg(name));
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)
        return fail(QStringLiteral("cannot protect shared block %1: %2").arg(name, errnoText()));
    // A block may grow here but is never cut. If 4096 bytes exist and 1024 are asked for, all 4096
    // are mapped; if 8192 are asked for, the block grows, while earlier holders keep their
    // 4096-byte mapping.
    std::size_t mapped = static_cast<std::size_t>(st.st_size);
    if (mapped < size) {
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0)
            return fail(QStringLiteral("cannot grow shared block %1: %2").arg(name, errnoText()));
        mapped = size;
    }
    void *p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED)
        return fail(QStringLiteral("cannot map shared block %1: %2").arg(name, errnoText()));
    ::close(fd); // the mapping keeps the object
    data_ = p;
    size_ = mapped;
    return true;
}

void SharedMemory::close()
{
    if (data_) {
        ::munmap(data_, size_);
        data_ = nullptr;
        size_ = 0;
    }
    if (object_.isOpen()) {
        // Uses the stored name, since posixName would give another one if the runtime folder had
        // changed since create.
        object_.close([&] { ::shm_unlink(posix_.constData()); });
    }
}

QByteArray SharedMemory::readText() const
{
    if (!data_)
        return {};
    const char *p = static_cast<const char *>(data_);
    // The search stops at the block's end, so a block without a zero byte is returned whole.
    const void *zero = std::memchr(p, 0, size_);
    const std::size_t n = zero ? static_cast<std::size_t>(static_cast<const char *>(zero) - p) : size_;
    return QByteArray(p, static_cast<qsizetype>(n));
}

std::size_t SharedMemory::writeText(const QByteArray &text)
{
    if (!data_ || size_ == 0)
        return 0;
    // One byte is kept for the closing zero: 20 bytes of text in a 16-byte block are cut to 15,
    // and 15 is returned.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.size()), size_ - 1);
    char *p = static_cast<char *>(data_);
    std::memcpy(p, text.constData(), n);
    p[n] = 0;
    return n;
}

} // namespace platform
