/*
 * Replaces a set of files as a unit in two phases. Stage makes a hidden copy beside each target
 * and records the pair; the caller edits the copies; Commit backs up the existing targets, renames
 * the copies over them and renames the backups back if one step fails. Commit empties the
 * transaction whether it succeeds or fails, so a retry has to stage again.
 */
#include "manager/core/project/FileTransaction.h"

#include "manager/core/project/ProjectFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString hiddenBeside(const QString &target, const QString &suffix)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + suffix;
}

// The POSIX rename replaces an existing target in one step, whereas QFile::rename refuses when the
// target exists.
bool renameOver(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

TFileTransaction::~TFileTransaction() { Discard(); }

QString TFileTransaction::Stage(const QString &target, const QString &source, QString *error)
{
    // Entries are matched by full path, so Staged finds a target under another spelling that
    // resolves to the same path.
    const QString full = prjfiles::FullPath(target);
    if (QFileInfo(full).isDir()) {
        if (error)
            *error = QStringLiteral("Soubor \"%1\" je adresář.").arg(full);
        return {};
    }
    // The copy lies in the target's own folder, so that Commit can put it in place by a rename.
    const QString staged = hiddenBeside(full, QStringLiteral(".$upd$"));
    if (!prjfiles::CopyFileAtomic(source, staged, error))
        return {};
    for (Entry &e : entries_)
        if (e.target == full) {
            e.staged = staged;
            return staged;
        }
    entries_.append({full, staged});
    return staged;
}

QString TFileTransaction::Staged(const QString &target) const
{
    const QString full = prjfiles::FullPath(target);
    for (const Entry &e : entries_)
        if (e.target == full)
            return e.staged;
    return {};
}

bool TFileTransaction::Commit(QString *error)
{
    // The old contents first, each as a copy beside its target.
    struct Backup {
        QString target;
        QString copy; // empty: the target did not exist
    };
    // Filled in the order of entries_, so index j means the same target in both lists.
    QList<Backup> backups;
    auto dropBackups = [&backups] {
        for (const Backup &b : backups)
            if (!b.copy.isEmpty())
                QFile::remove(b.copy);
    };
    // Every backup is made before the first rename, so a failure in this loop has changed no
    // target yet.
    for (const Entry &e : entries_) {
        Backup b{e.target, {}};
        if (QFileInfo(e.target).isFile()) {
            b.copy = hiddenBeside(e.target, QStringLiteral(".$old$"));
            if (!prjfiles::CopyFileAtomic(e.target, b.copy, error)) {
                dropBackups();
                Discard();
                return false;
            }
        }
        backups.append(b);
    }
    for (int i = 0; i < entries_.size(); ++i) {
        if (renameOver(entries_[i].staged, entries_[i].target))
            continue;
        if (error)
            *error = QStringLiteral("Soubor \"%1\" nelze zapsat: %2")
                         .arg(entries_[i].target, QString::fromLocal8Bit(std::strerror(errno)));
        // Back to the old contents of those put before.
        for (int j = i - 1; j >= 0; --j) {
            // If the third of three renames fails, the second and then the first target are put
            // back; a target that did not exist before is removed.
            const Backup &b = backups[j];
            if (b.copy.isEmpty())
                QFile::remove(b.target);
            else
                renameOver(b.copy, b.target);
        }
        dropBackups();
        Discard();
        return false;
    }
    dropBackups();
    entries_.clear();
    return true;
}

void TFileTransaction::Discard()
{
    for (const Entry &e : entries_)
        QFile::remove(e.staged);
    entries_.clear();
}
