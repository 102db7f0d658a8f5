#pragma once
// A named shared-memory block of the user's session, like a page-file mapping
// made with CreateFileMapping: create() opens the block of that name or makes
// it, and alreadyExisted() tells which (ERROR_ALREADY_EXISTS). A new block is
// zero-filled. The block lives while a live process holds it: a block left by
// a process that ended (also a killed one) counts as new and is cleared.
//
// The POSIX object is "/kavor-<uid>-<session>-<token>" with mode 0600, where
// <session> is a hash of the runtime folder (so that test runs with their own
// XDG_RUNTIME_DIR never meet) and <token> the name made file-safe; a stale or
// foreign object of that name is never trusted (it must belong to us). The
// presence of live holders is a RuntimeObject "<token>.shm" in the runtime
// folder. The block is not locked for reading or writing: callers agree on
// who writes when, as with the platform's mappings.
#include "platform/runtime/RuntimeObject.h"

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace platform {

class SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(const SharedMemory &) = delete;
    SharedMemory &operator=(const SharedMemory &) = delete;

    // Opens or creates the block with at least `size` bytes, mapped read/write.
    // An existing smaller block is grown (its content kept).
    bool create(const QString &name, std::size_t size);
    void close();                       // unmaps; the last holder removes the block

    bool isOpen() const { return data_ != nullptr; }
    bool alreadyExisted() const { return isOpen() && !object_.created(); }
    QString errorString() const { return error_; }
    QString name() const { return name_; }
    void *data() const { return data_; }
    std::size_t size() const { return size_; }

    // The bytes up to the first zero (at most the whole block); empty when closed.
    QByteArray readText() const;
    // Writes the bytes and a terminating zero, cut to size() - 1 bytes;
    // answers the number of bytes written (without the zero).
    std::size_t writeText(const QByteArray &text);

    // The POSIX name the block of that name has in this session.
    static QByteArray posixName(const QString &name);

private:
    QString name_;
    QByteArray posix_;
    QString error_;
    RuntimeObject object_;
    void *data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace platform
