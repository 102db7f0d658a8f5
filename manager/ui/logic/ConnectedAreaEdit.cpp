/*
 * Runs one edit of a device area as read, edit and write through callbacks, reusing an earlier
 * read only if the file is kept and the generation has not changed.
 */
#include "manager/ui/logic/ConnectedAreaEdit.h"

#include <QFileInfo>

namespace zambor {

void TConnectedAreaEdit::SetRead(bool read)
{
    read_ = read;
    if (read && Generation)
        readGeneration_ = Generation();
}

TConnectedAreaEdit::TResult TConnectedAreaEdit::Run()
{
    const QString now = Generation ? Generation() : QString();
    if (!keepFile_ || !read_ || readGeneration_ != now) {
        read_ = false;
        if (!Read || !Read())
            return TResult::NotRead;
        // Takes the value from before the read, so a device change during Read is still noticed
        // before writing.
        readGeneration_ = now;
        read_ = keepFile_;
    }
    // Copied because SetRead may change the member while Edit runs.
    const QString from = readGeneration_;
    if (!Edit || !Edit())
        return TResult::Unchanged;
    if ((Present && !Present()) || (Generation && Generation() != from)) {
        // A file kept meanwhile for the device found since stays its own.
        if (readGeneration_ == from)
            read_ = false;
        return TResult::NotWritten;
    }
    if (!Write || !Write()) {
        // Forces a fresh read on the next run.
        read_ = false;
        return TResult::WriteFailed;
    }
    if (Written)
        Written();
    return TResult::Written;
}

QDateTime TConnectedAreaEdit::FileTime(const QString &file)
{
    QFileInfo info(file);
    info.setCaching(false);
    return info.exists() ? info.lastModified() : QDateTime();
}

} // namespace zambor
