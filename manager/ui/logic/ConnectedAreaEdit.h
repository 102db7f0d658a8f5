#pragma once
// The edit of one area of the connected device through a file and an
// outside editor: read the area into the file (or keep the file read
// before), edit it, and write it back when the editor changed it. The steps
// are the caller's; this class keeps the order and the guards:
//   - a failed or empty read opens no editor;
//   - a file kept from an earlier read is used only while nothing else has
//     written or erased that area since (Invalidate) and while the device is
//     the one it was read from;
//   - nothing is written to a device other than the one the data came from
//     (the device generation changed meanwhile), nor to an absent device;
//   - a failed write forgets the kept file, so the next edit reads again.
#include <QDateTime>
#include <QString>
#include <functional>

namespace zambor {

class TConnectedAreaEdit {
public:
    // keepFile: a successful read is kept for later edits (the configuration
    // and GSM views); otherwise every edit reads the area again.
    explicit TConnectedAreaEdit(bool keepFile = false) : keepFile_(keepFile) {}

    // The area into the file; false when nothing usable was read.
    std::function<bool()> Read;
    // Runs the editor; true when it changed the file.
    std::function<bool()> Edit;
    // The file into the area; true on success.
    std::function<bool()> Write;
    // After a successful write.
    std::function<void()> Written;
    // The identity of the connected device: changes with every device change
    // and with another device's identification.
    std::function<QString()> Generation;
    std::function<bool()> Present;

    enum class TResult { NotRead, Unchanged, NotWritten, WriteFailed, Written };
    TResult Run();

    // The kept file is stale (a device change, another write of the area).
    void Invalidate() { read_ = false; }
    void SetRead(bool read);
    bool IsRead() const { return read_; }

    // A file's modification time read afresh at full precision (a save
    // within the same second counts as a change); invalid for no file.
    static QDateTime FileTime(const QString &file);

private:
    bool keepFile_;
    bool read_ = false;
    QString readGeneration_;
};

} // namespace zambor
