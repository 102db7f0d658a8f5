#pragma once
// A named mutex of the user's session, like CreateMutex/OpenMutex: a lock file
// "<name>.mutex" in the runtime folder (see RuntimeObject). The mutex exists
// while a live process has it open; alreadyExisted() after construction is
// what GetLastError() == ERROR_ALREADY_EXISTS tells after CreateMutex.
// Ownership is a separate exclusive lock of the same file: atomic between
// processes and threads, given up by unlock(), the destructor, or the end of
// the process (also a killed one). Ownership is not recursive: each
// NamedMutex object is one owner, and a second lock() on the same object
// while it owns the mutex just answers true.
#include "platform/runtime/RuntimeObject.h"

#include <QString>

namespace platform {

class NamedMutex {
public:
    static constexpr int kDefaultTimeoutMs = 10000;

    // Opens the mutex, creating it when no live process has it open.
    // With initialOwner the constructor also tries (without waiting) to own it.
    explicit NamedMutex(const QString &name, bool initialOwner = false);
    ~NamedMutex();
    NamedMutex(const NamedMutex &) = delete;
    NamedMutex &operator=(const NamedMutex &) = delete;

    bool isValid() const;          // false: the runtime folder or lock file failed
    QString errorString() const;
    bool alreadyExisted() const;   // another live handle had it open before us
    QString name() const { return name_; }

    bool tryLock();                                     // own it now or answer false
    bool lock(int timeoutMs = kDefaultTimeoutMs);       // < 0 waits without end
    void unlock();
    bool isLocked() const { return owned_; }            // owned through this object

    // OpenMutex: whether a live process has the named mutex open.
    static bool exists(const QString &name);

private:
    QString name_;
    RuntimeObject object_;
    bool owned_ = false;
};

} // namespace platform
