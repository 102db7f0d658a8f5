/*
 * Keeps a named mutex as an open runtime object plus a write lock on one byte of its file: the
 * open object makes the mutex exist, the byte lock makes it owned.
 */
#include "platform/mutex/NamedMutex.h"

#include <fcntl.h>

namespace platform {

namespace {
const QString kKind = QStringLiteral("mutex");
constexpr off_t kOwnerByte = 2;
} // namespace

NamedMutex::NamedMutex(const QString &name, bool initialOwner) : name_(name)
{
    object_.open(kKind, name);
    if (initialOwner)
        tryLock();
}

NamedMutex::~NamedMutex()
{
    // Must come before close, because unlocking needs the descriptor.
    unlock();
    object_.close();
}

bool NamedMutex::isValid() const { return object_.isOpen(); }
QString NamedMutex::errorString() const { return object_.errorString(); }
bool NamedMutex::alreadyExisted() const { return object_.isOpen() && !object_.created(); }

bool NamedMutex::tryLock() { return lock(0); }

bool NamedMutex::lock(int timeoutMs)
{
    if (!object_.isOpen())
        return false;
    // Without this, a repeated call would ask for the lock again.
    if (owned_)
        return true;
    owned_ = RuntimeObject::lockByte(object_.fd(), kOwnerByte, F_WRLCK, timeoutMs);
    return owned_;
}

void NamedMutex::unlock()
{
    if (!owned_)
        return;
    RuntimeObject::lockByte(object_.fd(), kOwnerByte, F_UNLCK, 0);
    owned_ = false;
}

bool NamedMutex::exists(const QString &name) { return RuntimeObject::exists(kKind, name); }

} // namespace platform
