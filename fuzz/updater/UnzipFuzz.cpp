// ZIP packages over arbitrary bytes: the check and the extraction never
// crash, and nothing is ever written outside the destination folder.
#include "updater/core/Unpack.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The folder is static, so one serves the whole process and what an input leaves behind is
    // still there when the next one starts.
    static QTemporaryDir root;
    if (!root.isValid())
        std::abort();
    const QString archive = root.filePath(QStringLiteral("package.zip"));
    const QString dest = root.filePath(QStringLiteral("a/b/dest"));
    // Clears the previous input's files before this one is unpacked. Removing "a" rather than only
    // "a/b/dest" also takes away the two parent folders, so that each run begins with an empty
    // tree.
    QDir(root.filePath(QStringLiteral("a"))).removeRecursively();
    QFile f(archive);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char *>(data), qint64(size));
    f.close();

    TUnpackLimits limits;
    limits.maxTotalBytes = 4 << 20;
    limits.maxEntryBytes = 1 << 20;
    limits.maxEntries = 1000;
    QString error;
    if (const auto plan = CheckArchive(archive, dest, limits, &error)) {
        if (plan->totalBytes > limits.maxTotalBytes)
            std::abort();
        ExtractArchive(*plan, [](const TUnpackProgress &p) {
            if (ArchivePercent(p.done, p.total) > 100 || p.fileDone > p.fileSize)
                std::abort();
        }, nullptr, &error);
    }
    // canonicalPath() is empty when dest does not exist, for example after a refused archive; the
    // walk below then accepts nothing but the archive and the two parent folders.
    const QString canonicalDest = QDir(dest).canonicalPath();
    QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (p == archive || p == root.filePath(QStringLiteral("a")) || p == root.filePath(QStringLiteral("a/b")))
            continue;
        // The slash appended to the prefix matters: without it a sibling such as "a/b/dest2" would
        // pass as lying inside "a/b/dest".
        if (!canonicalDest.isEmpty() && (p == canonicalDest || p.startsWith(canonicalDest + QLatin1Char('/'))))
            continue;
        std::abort(); // written outside the destination
    }
    return 0;
}
