#pragma once
// A document (an INI text, a registry root) kept in one StoredFile: read
// again when the file changed, changed only by a locked read-modify-write
// cycle, so that several processes never lose each other's changes.
//
// A file that cannot be read is never written over. A file that can be read
// but not parsed is "damaged": it reads as an empty document, and the first
// write that changes something keeps it as "<name>.damaged" and starts anew.
#include "platform/ini/StoredFile.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

template <class Doc>
class StoredDocument {
public:
    // parse: bytes -> document, or nothing and a reason; write: document -> bytes.
    using Parse = std::function<std::optional<Doc>(const QByteArray &, QString *)>;
    using Write = std::function<QByteArray(const Doc &)>;

    StoredDocument(QString path, QString what, Parse parse, Write write)
        : file_(std::move(path)), what_(std::move(what)), parse_(std::move(parse)), write_(std::move(write))
    {
    }

    const QString &path() const { return file_.path(); }

    // The document as the file holds it now; error() tells why it is empty
    // when the file is unreadable or damaged.
    const Doc &current(bool force = false)
    {
        error_.clear();
        if (file_.refresh(force)) {
            damage_.clear();
            doc_ = Doc();
            if (file_.state() == StoredFile::State::Ok) {
                QString why;
                if (auto d = parse_(file_.bytes(), &why))
                    doc_ = std::move(*d);
                else
                    damage_ = why.isEmpty() ? QStringLiteral("it cannot be parsed") : why;
            }
        }
        if (file_.state() == StoredFile::State::Unreadable)
            error_ = QStringLiteral("The %1 %2 cannot be read (%3); defaults are used.")
                         .arg(what_, file_.path(), file_.error());
        else if (!damage_.isEmpty())
            error_ = QStringLiteral("The %1 %2 is damaged (%3); defaults are used.").arg(what_, file_.path(), damage_);
        return doc_;
    }

    // Applies the change to the current document under the folder lock and
    // writes the result when it changed anything. Returns false (and sets
    // error()) when the file could not be read or written.
    bool modify(const std::function<bool(Doc &)> &change)
    {
        FolderLock lock(file_.path());
        current(true);
        if (file_.state() == StoredFile::State::Unreadable) {
            error_ = QStringLiteral("The %1 %2 cannot be read (%3); it is not written over.")
                         .arg(what_, file_.path(), file_.error());
            return false;
        }
        Doc doc = damage_.isEmpty() ? doc_ : Doc();
        if (!change(doc))
            return true; // nothing to write; a damaged file stays as it is
        QString note;
        if (!damage_.isEmpty()) {
            QString why;
            const QString aside = file_.keepDamagedCopy(&why);
            if (aside.isEmpty()) {
                error_ = why;
                return false;
            }
            note = QStringLiteral("The damaged %1 %2 was kept as %3 and a new one started.")
                       .arg(what_, file_.path(), aside);
        }
        QString why;
        if (!file_.replace(write_(doc), &why)) {
            error_ = why;
            return false;
        }
        doc_ = std::move(doc);
        damage_.clear();
        error_ = note;
        return true;
    }

    // What the last call met; empty when it went well.
    const QString &error() const { return error_; }
    void setError(QString error) { error_ = std::move(error); }

private:
    StoredFile file_;
    QString what_;
    Parse parse_;
    Write write_;
    Doc doc_;
    QString damage_;
    QString error_;
};

} // namespace platform
