/*
 * Reads a memory area by request and reply, driven by state_: 2 waits for the area to open, 3
 * collects data and 4 waits for the answer to the checksum. Read sends the opening request and
 * stays in a modal run, while HandleReply passes each incoming record to the concrete reader,
 * which stores it and sends the next request. Both readers gather the bytes in received_, compute
 * crc_ from them and save the target after the check. The facade chooses a reader for each Read
 * and offers replies to both.
 */
#include "manager/core/vonta3transfer/Vonta3Readers.h"

#include "manager/core/vonta3/Vonta3Channel.h"
#include "outside/common/SRecord.h"
#include "outside/common/ZamborCommon.h"

#include <QSaveFile>

namespace {

// Bytes past the end read as 0, so a truncated record yields small numbers instead of an access
// outside the array.
quint8 at(const QByteArray &b, int i)
{
    return i < b.size() ? static_cast<quint8>(b[i]) : 0;
}

// High byte first: 0x01 0x20 is 288.
int word(const QByteArray &b, int i)
{
    return at(b, i) << 8 | at(b, i + 1);
}

} // namespace

bool TVonta3AreaReader::Read(const QString &fileName, const QString &shownName, QByteArray &data,
                             bool kernelRunning, int area, const QString &itemText)
{
    // Cleared before anything can fail, so every early return leaves the caller with empty data.
    data.clear();
    const QString what = Vonta3TransferAreaText(area, itemText);
    area_ = area;
    target_ = fileName;
    if (!begin(Reading, shownName, QStringLiteral("Probíhá čtení ") + what + QStringLiteral("..."),
               QStringLiteral("Zahájeno vyčtení ") + what + QStringLiteral("do souboru: ") + shownName))
        return false;
    // Lives until Read returns and so covers the whole modal run.
    TMaxTriesScope tries(channel_, 11);
    received_.clear();
    // Must come before openPayload, which in the raw reader sends the pending_ request built here.
    prepare(kernelRunning);
    if (waitUntilIdle(QStringLiteral("Čeká se na dokončení předchozí úlohy..."))) {
        progress(0, 0, unit());
        animate(true);
        window_->SetAreaUseCaptionVisible(false);
        window_->SetAreaUseVisible(false);
        // Set before sending, because HandleReply drops records while state_ is below 2.
        state_ = 2;
        send(openPayload());
    }
    const int result = runModal();
    // Taken out before received_ is emptied; the caller gets this copy only when the result is OK.
    const QByteArray got = received_;
    received_.clear();
    end(result, QStringLiteral("Čtení ") + what + QStringLiteral(" bylo úspěšně dokončeno za "),
        QStringLiteral("Při čtení ") + what);
    if (result != ITaskWindow::ResultOk)
        return false;
    data = got;
    return true;
}

void TVonta3AreaReader::HandleReply(const QByteArray &record)
{
    if (record.isEmpty() || !running() || state_ < 2)
        return;
    alive();
    // An 'n' ends the read in any state, but the message about opening the area fits only state 2.
    if (record[0] == 'n') {
        if (state_ == 2)
            error(QStringLiteral("Chyba komunikace: nepodařilo se otevřít stránku \"") + QString::number(area_) +
                  QStringLiteral("\" pro čtení !"));
        finish(ITaskWindow::ResultAbort);
        return;
    }
    handle(record);
}

void TVonta3AreaReader::checkAnswered(const QByteArray &record)
{
    // A save that fails ends the task as aborted too, so Read reports success only when the file
    // has been written.
    if (at(record, 1) == '0')
        finish(ITaskWindow::ResultAbort); // the data received do not match the device's
    else
        finish(save() ? ITaskWindow::ResultOk : ITaskWindow::ResultAbort);
}

// --- S-record lines ------------------------------------------------------------------

void TReadS19FromVonta::prepare(bool kernelRunning)
{
    batchLines_ = kernelRunning ? BatchLinesKernel : BatchLinesBootloader;
    expected_ = 0;
    // Lines count from 0, and -1 makes last_ + 1 the first one to request.
    last_ = -1;
    ended_ = false;
    lines_.clear();
}

QByteArray TReadS19FromVonta::openPayload()
{
    // Only the opening is sent; line requests have to wait for the reply, which supplies
    // expected_.
    return Vonta3OpenCommand(area_, Vonta3OpenRead);
}

void TReadS19FromVonta::requestNext()
{
    const QByteArray requests =
        ended_ ? QByteArray() : BuildLineRequests(area_, last_ + 1, batchLines_, expected_);
    // No requests left means either that the end record has come or that there are no more lines
    // to ask for. crc_ has to be set before check() is called, since the check command is built
    // from it.
    if (requests.isEmpty()) {
        crc_ = Vonta3DataCrc(received_);
        state_ = 4;
        send(check());
    } else {
        send(requests);
    }
}

void TReadS19FromVonta::handle(const QByteArray &record)
{
    const char code = record[0];
    if (state_ == 2 && code == 'o') {
        // The reply carries the area size in bytes. The division drops a remainder: 1000 bytes
        // give 62 + 2 = 64 lines.
        expected_ = word(record, 1) / 16 + 2;
        progress(0, expected_, unit());
        state_ = 3;
        requestNext();
    } else if (state_ == 3 && code == 'j') {
        bool any = false;
        for (const TLineEntry &e : ParseLineEntries(record)) {
            // Only the line after the last one taken: a late duplicate reply
            // brings nothing twice, and nothing counts after the end record.
            if (ended_ || e.line != last_ + 1)
                continue;
            lines_.append(QString::fromLatin1(e.text));
            received_ += e.data;
            last_ = e.line;
            any = true;
            // S7, S8 and S9 are the terminating records of the S-record format.
            ended_ = e.type >= '7' && e.type <= '9';
        }
        // A reply without a new line leads to the same request again, but only as long as
        // repeatAllowed agrees.
        if (any)
            progressMade();
        else if (!repeatAllowed())
            return;
        // last_ is still -1 if no line has been taken yet.
        progress(qMax(0, last_), expected_, unit());
        requestNext();
    } else if (state_ == 4 && code == 'y') {
        checkAnswered(record);
    }
}

bool TReadS19FromVonta::save()
{
    QByteArray text;
    for (const QString &line : std::as_const(lines_))
        text += line.toLatin1() + "\r\n";
    try {
        // Called for its exception alone. The device's check covers the data bytes in received_,
        // not the line texts written here, so the text needs a test of its own.
        ParseS19(text); // what the device sent must be a whole S-record file
    } catch (const EZamborCommon &e) {
        error(e.message());
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target on commit; returning earlier
    // discards it and keeps the old file.
    QSaveFile f(target_);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit()) {
        error(QStringLiteral("Nepodařilo se uložit soubor: ") + target_);
        return false;
    }
    return true;
}

// --- raw blocks --------------------------------------------------------------------------

void TReadAreaFromVonta::prepare(bool)
{
    size_ = 0;
    lastBlock_ = -1;
    // pending_ always holds the request to send again when a block is unusable.
    pending_ = Vonta3BlockReadCommand(area_, 0);
}

QByteArray TReadAreaFromVonta::openPayload()
{
    // The first block is requested together with the opening, so the 'o' reply only has to record
    // the size and sends nothing.
    return Vonta3OpenCommand(area_, Vonta3OpenRead) + pending_;
}

void TReadAreaFromVonta::handle(const QByteArray &record)
{
    const char code = record[0];
    if (state_ == 2 && code == 'o') {
        size_ = word(record, 1);
        progress(0, size_, unit());
        state_ = 3;
        return;
    }
    if ((state_ == 2 || state_ == 3) && code == 'z') {
        // Block number at bytes 2 and 3, length at 7 and 8, data from 9 on. mid() returns less
        // than length if the record is cut short, which the comparison below detects.
        const int block = word(record, 2);
        const int length = word(record, 7);
        const QByteArray data = record.mid(9, length);
        // Counts this block before it is accepted: with 768 of 1000 bytes received, a block of 232
        // is the last.
        const bool done = received_.size() + data.size() >= size_;
        // An empty block is accepted only when nothing is missing, as for an area of size 0;
        // otherwise it would advance the block number without bringing data.
        if (block != lastBlock_ + 1 || data.size() != length || (length == 0 && !done)) {
            // A late or short block, or none at all: the pending request again.
            if (repeatAllowed())
                send(pending_);
            return;
        }
        progressMade();
        received_ += data;
        lastBlock_ = block;
        progress(received_.size(), size_, unit());
        if (done) {
            crc_ = Vonta3DataCrc(received_);
            state_ = 4;
            // check() reads crc_, so the checksum must already be stored.
            pending_ = check();
        } else {
            pending_ = Vonta3BlockReadCommand(area_, lastBlock_ + 1);
        }
        send(pending_);
        return;
    }
    if (state_ == 4 && code == 'y')
        checkAnswered(record);
}

bool TReadAreaFromVonta::save()
{
    try {
        // Here the S-record text is generated from the bytes, and failure is signalled by an
        // exception.
        MakeS19FileOfDataNew(target_, received_);
    } catch (const EZamborCommon &e) {
        error(e.message());
        return false;
    }
    return true;
}

// --- facade -------------------------------------------------------------------------------

TReadDataFromVonta::TReadDataFromVonta(IVonta3Channel &channel, TTaskWindowHost &host, TWaitUntilTaskBusy &busyWait,
                                       TLog *log)
    : s19_(channel, host, busyWait, log), area_(channel, host, busyWait, log)
{
}

bool TReadDataFromVonta::Read(const QString &fileName, const QString &shownName, QByteArray &data,
                              bool areaTransfer, bool kernelRunning, int area, const QString &itemText)
{
    if (areaTransfer)
        return area_.Read(fileName, shownName, data, kernelRunning, area, itemText);
    return s19_.Read(fileName, shownName, data, kernelRunning, area, itemText);
}

void TReadDataFromVonta::HandleReply(const QByteArray &record)
{
    // No record is handled twice: the reader that is not running ignores it, so the facade need
    // not remember which one it started.
    s19_.HandleReply(record);
    area_.HandleReply(record);
}

void TReadDataFromVonta::Cancel()
{
    s19_.Cancel();
    area_.Cancel();
}

void TReadDataFromVonta::SetOnWindow(const std::function<void(IProgressWindow *)> &hook)
{
    // Both readers get the hook because the choice between them is made only at each Read.
    s19_.OnWindow = hook;
    area_.OnWindow = hook;
}
