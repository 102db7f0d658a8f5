#pragma once
// Files that change together or not at all. Each target gets a staged copy
// beside it (a hidden file in the target's folder), made from a source and
// then changed by the caller; until Commit no target changes. Commit puts
// every staged copy in its target's place; when one cannot be put, the
// targets put before get their old content back, so a failed commit leaves
// every target as it was. Staged copies not committed are removed with the
// transaction. Copies keep their source's modification time.
#include <QList>
#include <QString>

class TFileTransaction {
public:
    TFileTransaction() = default;
    ~TFileTransaction();
    TFileTransaction(const TFileTransaction &) = delete;
    TFileTransaction &operator=(const TFileTransaction &) = delete;

    // Stages a copy of source for target (a target staged before is staged
    // anew); the staged file's path, empty on failure with *error set.
    QString Stage(const QString &target, const QString &source, QString *error = nullptr);
    // The staged file of a target; empty when it has none.
    QString Staged(const QString &target) const;
    bool IsEmpty() const { return entries_.isEmpty(); }
    // Puts every staged copy in place, all or none; false with *error set.
    bool Commit(QString *error = nullptr);
    // Removes the staged copies; no target changes.
    void Discard();

private:
    struct Entry {
        QString target;
        QString staged;
    };
    QList<Entry> entries_;
};
