#pragma once
// A small settings file on disk, as INI files and the registry store keep
// them: read again whenever another process may have replaced it, written
// only as a whole through a temporary file and a rename, so that a reader
// sees either the old or the new content and never a part.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <sys/types.h>

namespace platform {

// Holds an exclusive flock on the folder of a file for the life of the
// object, so that read-modify-write cycles of several processes on files of
// that folder follow one another instead of losing each other's changes.
// Works without the lock (best effort) where the folder cannot be opened.
class FolderLock {
public:
    explicit FolderLock(const QString &filePath);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int fd_ = -1;
};

class StoredFile {
public:
    enum class State { Missing, Ok, Unreadable };

    // Files above this size are not settings files; they count as unreadable.
    static constexpr qint64 kMaxSize = 32 * 1024 * 1024;

    explicit StoredFile(QString path);

    const QString &path() const { return path_; }

    // Brings the cached content up to date. A file whose identity (inode,
    // size, times) is unchanged and whose last change is more than a moment
    // old is not read again; otherwise it is read and compared. With force
    // it is always read. Returns true when the content or state changed since
    // the previous call.
    bool refresh(bool force = false);

    State state() const { return state_; }
    const QByteArray &bytes() const { return bytes_; }
    // Why the file is unreadable (empty otherwise).
    const QString &error() const { return error_; }

    // Replaces the whole file atomically (temporary file in the same folder,
    // flushed to disk, renamed over the old one). An existing file keeps its
    // permission bits; a new one gets 0666 less the umask. A symbolic link is
    // followed, so that its target is replaced. On failure the old file is
    // untouched, no temporary file is left, and *error says why. The writer
    // holds its temporary locked until the rename, and removes temporaries
    // of the same file that no live writer holds (left by one that died
    // between the two).
    bool replace(QByteArrayView bytes, QString *error);

    // Renames a damaged file aside to "<name>.damaged" (or ".damaged-2", ...)
    // so that a fresh file can be written without losing the old bytes.
    // Returns the new name, or an empty text and *error.
    QString keepDamagedCopy(QString *error);

private:
    struct Identity {
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = -1;
        qint64 mtimeNs = 0;
        qint64 ctimeNs = 0;
        bool operator==(const Identity &) const = default;
    };
    QString targetPath() const;

    QString path_;
    State state_ = State::Missing;
    QByteArray bytes_;
    QString error_;
    Identity identity_;
    bool loaded_ = false;
};

} // namespace platform
