#pragma once
// Unpacking of downloaded ZIP packages into a component's folder.
//
// The whole archive is checked before anything is written: every entry must
// stay inside the destination ("\" counts as a separator; absolute names,
// drive letters and ".." steps are refused), symbolic links, encrypted
// entries and archives over the size limits are refused, and no existing
// folder on the way may be a symbolic link. Each file is then written to a
// temporary file beside its target and renamed over it, with the permission
// bits of the archive masked to 0755 (never setuid) and the sizes and CRCs
// checked. Names without the UTF-8 flag are read as code page 852 (the
// Czech Windows archivers) unless they are valid UTF-8.
#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

struct TUnpackLimits {
    qint64 maxTotalBytes = qint64(4) << 30;   // sum of the uncompressed sizes
    qint64 maxEntryBytes = qint64(2) << 30;   // one entry
    int maxEntries = 100000;
};

struct TArchiveEntry {
    quint64 index = 0;
    QString storedName;  // as stored (decoded), for display
    QString relative;    // cleaned path below the destination, "/" separated
    bool isDir = false;
    qint64 size = 0;
    unsigned mode = 0644;
};

struct TArchivePlan {
    QString archive;
    QString destination; // canonical destination folder (no trailing "/")
    QList<TArchiveEntry> entries;
    qint64 totalBytes = 0;
    int fileCount() const;
};

struct TUnpackProgress {
    int entry = 0;          // index into the plan's entries
    QString displayName;    // destination folder + stored name with "\" separators
    qint64 fileDone = 0;
    qint64 fileSize = 0;
    qint64 done = 0;        // bytes of the whole archive
    qint64 total = 0;
};
using TUnpackProgressFn = std::function<void(const TUnpackProgress &)>;

// The cleaned relative path of a stored name, or nothing when it would leave
// the destination or is empty.
std::optional<QString> SafeEntryPath(const QString &storedName);
// A stored name from its raw bytes: UTF-8 when flagged or valid, else code page 852.
QString DecodeZipName(const QByteArray &raw, bool utf8Flag);

// Checks the archive against the destination (which is created when missing).
std::optional<TArchivePlan> CheckArchive(const QString &archive, const QString &destination,
                                         const TUnpackLimits &limits, QString *error);

// Writes the checked plan. Fails (and stops) on the first entry that cannot be
// written completely, or when cancel becomes true; what was written before
// stays. Success needs every entry written and at least one file.
bool ExtractArchive(const TArchivePlan &plan, const TUnpackProgressFn &progress, const std::atomic<bool> *cancel,
                    QString *error);

// The archive bar's value: done * 100 / total, clamped to 0 .. 100; an
// archive of empty files is at 100 when done.
int ArchivePercent(qint64 done, qint64 total, bool finished = false);
