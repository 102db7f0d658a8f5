#pragma once
// A named per-user object in the runtime folder with create-or-open semantics
// that follow the lifetime of the processes holding it, as named kernel
// objects on Windows do: the object "exists" while at least one live process
// has it open, and the first opener after that is told it created it anew.
//
// One file per object, "<runtime>/<token>.<kind>", carries byte-range locks of
// the open-file-description kind (F_OFD_SETLK, per open file like flock, freed
// by the kernel when the process ends):
//   byte 0  guard: held for a moment while opening or closing, so that the
//           "am I first / am I last" test and its consequence are atomic;
//   byte 1  presence: every open handle holds it shared; an exclusive test
//           under the guard tells whether anyone else holds it;
//   byte 2+ free for the object's own use (the mutex keeps its owner there).
// The files are never deleted (deleting a lock file races with its lockers);
// they are empty and one per name.
#include <QString>
#include <functional>

namespace platform {

class RuntimeObject {
public:
    // Default time for waiting on the guard of another process.
    static constexpr int kGuardTimeoutMs = 5000;

    RuntimeObject() = default;
    ~RuntimeObject();
    RuntimeObject(const RuntimeObject &) = delete;
    RuntimeObject &operator=(const RuntimeObject &) = delete;

    // Opens the object; onCreate runs under the guard when no other live
    // handle exists (the caller resets stale state there), and may fail.
    bool open(const QString &kind, const QString &name, const std::function<bool()> &onCreate = {});
    // Closes the handle; onLast runs under the guard when it was the last one.
    void close(const std::function<void()> &onLast = {});

    bool isOpen() const { return fd_ >= 0; }
    bool created() const { return created_; }
    QString errorString() const { return error_; }
    QString path() const { return path_; }
    int fd() const { return fd_; }

    // Whether a live process holds the named object open (nothing is created
    // except the empty lock file).
    static bool exists(const QString &kind, const QString &name);

    // Byte-range lock helpers on an open file (OFD locks). type is F_RDLCK,
    // F_WRLCK or F_UNLCK; timeoutMs 0 tries once, < 0 waits without end.
    static bool lockByte(int fd, off_t byte, short type, int timeoutMs);

private:
    int fd_ = -1;
    bool created_ = false;
    QString error_;
    QString path_;
};

} // namespace platform
