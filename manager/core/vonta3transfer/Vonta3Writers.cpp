/*
 * Writes an S-record file to a device area, either as numbered lines or as raw address chunks.
 * Write() loads the file, sends the open command in state 3 and then blocks in runModal(), while
 * HandleReply() drives the run from reply to reply. State 4 sends data, 5 waits for the check of
 * the line transfer, 6 for the area to open again, and 7 for the closing verdict. The base writer
 * owns this frame, and the two derived writers supply the payloads and the steps between. The
 * facade picks one of them for each write.
 */
#include "manager/core/vonta3transfer/Vonta3Writers.h"

#include "manager/core/link/CommTypes.h"
#include "manager/core/vonta3/Vonta3Area.h"
#include "manager/core/vonta3/Vonta3Channel.h"


namespace {

// Missing bytes read as 0; i must not be negative, since only the upper end is tested.
quint8 at(const QByteArray &b, int i)
{
    return i < b.size() ? static_cast<quint8>(b[i]) : 0;
}

int word(const QByteArray &b, int i)
{
    return at(b, i) << 8 | at(b, i + 1);
}

const QString kWaitPrevious = QStringLiteral("Čeká se na dokončení předchozí úlohy...");

} // namespace

TVonta3AreaWriter::TVonta3AreaWriter(IVonta3Channel &channel, TTaskWindowHost &host, TWaitUntilTaskBusy &busyWait,
                                     TLog *log)
    : TVonta3Transfer(channel, host, busyWait, log), jumper_(channel, host)
{
}

bool TVonta3AreaWriter::Write(const QString &fileName, const QString &shownName, bool kernelRunning, int area,
                              const QString &itemText)
{
    const QString what = Vonta3TransferAreaText(area, itemText);
    area_ = area;
    if (!begin(Writing, shownName, QStringLiteral("Probíhá zápis ") + what + QStringLiteral("..."),
               QStringLiteral("Zahájen zápis ") + what + QStringLiteral("ze souboru: ") + shownName))
        return false;
    TMaxTriesScope tries(channel_, 11);
    const QString failureStem = QStringLiteral("Při zápisu ") + what;
    const QString okLine = QStringLiteral("Zápis ") + what + QStringLiteral(" byl úspěšně dokončen za ");

    QString why;
    std::optional<TS19Lines> file = LoadS19Lines(fileName, &why);
    if (!file || !file->hasData) {
        // A missing, unreadable, corrupt or data-less file: nothing is sent.
        if (!file && !why.isEmpty())
            info(why);
        error(QStringLiteral("Zapisovaný soubor: \"") + fileName +
              QStringLiteral("\" je prázdný! V zápisu nelze pokračovat."));
        file_ = {};
        // The reason is already logged, so end() is told to stay silent; it is still needed to
        // release the window and clear busy_.
        end(ITaskWindow::ResultNone, {}, {}, false);
        return false;
    }
    file_ = std::move(*file);
    mode_ = Vonta3WriteModeOffset(file_.lines);
    // Must come before openPayload(), which in the chunk writer builds the first chunk from the
    // values reset here.
    prepare(kernelRunning);

    if (waitUntilIdle(kWaitPrevious)) {
        progress(0, maximum(), unit());
        animate(true);
        window_->SetAreaUseCaptionVisible(true);
        window_->SetAreaUseVisible(true);
        window_->SetAreaUse(IProgressWindow::UnknownPercent);
        // Only the kernel area goes through the jumper check and beforeOpen(). state_ is still -1
        // during both, so handle() gets no records yet.
        if (area == Vonta3AreaKernel && !jumper_.Check()) {
            finish(ITaskWindow::ResultCancel);
        } else if (area == Vonta3AreaKernel && !beforeOpen()) {
            error(QStringLiteral("Při mazání ") + Vonta3AreaName(area, 0) + QStringLiteral(" nastala chyba!"));
            finish(ITaskWindow::ResultCancel);
        } else if (running()) {
            // The run may have ended during the steps above, hence the running() test. The state
            // is set before sending so that the reply finds it in place.
            state_ = 3;
            send(openPayload());
        }
    }
    const int result = runModal();
    end(result, okLine, failureStem);
    file_ = {};
    return result == ITaskWindow::ResultOk;
}

void TVonta3AreaWriter::HandleReply(const QByteArray &record)
{
    // The jumper check takes place before state 3, so it must see records ahead of the test below,
    // which would drop them.
    jumper_.HandleReply(record);
    if (record.isEmpty() || !running() || state_ < 3)
        return;
    alive();
    if (record[0] == 'n') {
        if (state_ == 3)
            error(QStringLiteral("Chyba komunikace: nepodařilo se otevřít stránku \"") + QString::number(area_) +
                  QStringLiteral("\" pro zápis !"));
        finish(ITaskWindow::ResultAbort);
        return;
    }
    handle(record);
}

void TVonta3AreaWriter::Cancel()
{
    // A run may still be inside jumper_.Check(), before anything of the transfer has been sent.
    jumper_.Cancel();
    TVonta3Transfer::Cancel();
}

void TVonta3AreaWriter::areaOpened(const QByteArray &record)
{
    // Bytes 1 and 2 of the 'o' reply serve as the area size: 8192 file bytes in an area of 0x8000
    // show 25 percent.
    areaUse(file_.data.size(), word(record, 1));
}

void TVonta3AreaWriter::closingCheckOpened()
{
    info(QStringLiteral("Zahájen výpočet kontrolního CRC ..."));
    // On false the run is already over, so nothing more may be sent. State 7 is entered only after
    // the wait, so a 'y' that comes during it is not taken for the verdict.
    if (!nestedWait(QStringLiteral("Probíhá výpočet kontrolního CRC ...")))
        return;
    state_ = 7;
    send(check());
}

void TVonta3AreaWriter::closingCheckAnswered(const QByteArray &record)
{
    // '0': the device's data do not match the file.
    finish(at(record, 1) == '0' ? ITaskWindow::ResultAbort : ITaskWindow::ResultOk);
}

// --- S-record lines ------------------------------------------------------------

void TWriteS19ToVonta::prepare(bool kernelRunning)
{
    batchLines_ = kernelRunning ? BatchLinesKernel : BatchLinesBootloader;
    last_ = -1;
}

QByteArray TWriteS19ToVonta::openPayload()
{
    return Vonta3OpenCommand(area_, quint8(Vonta3OpenWrite + mode_));
}

void TWriteS19ToVonta::sendBatch()
{
    // Lines sent but not acknowledged go out again: if 0 to 8 were sent and 5 was the last
    // confirmed, this batch starts at 6. An empty batch means the end of the file, since at least
    // one line is taken while one is left.
    const TLineBatch batch = BuildLineBatch(file_.lines, area_, last_ + 1, batchLines_);
    if (batch.lines == 0) {
        crc_ = Vonta3DataCrc(file_.data);
        state_ = 5;
        send(check());
    } else {
        send(batch.payload);
    }
}

void TWriteS19ToVonta::handle(const QByteArray &record)
{
    const char code = record[0];
    switch (state_) {
    case 3:
        if (code == 'o') {
            areaOpened(record);
            last_ = -1;
            state_ = 4;
            sendBatch();
        }
        break;
    case 4:
        if (code == 'k') {
            const int acknowledged = ReadLineAcknowledgements(record, last_);
            // Without a newly acknowledged line the same batch is sent again, which
            // repeatAllowed() bounds; when it returns false it has already finished the run.
            if (acknowledged > last_)
                progressMade();
            else if (!repeatAllowed())
                return;
            last_ = acknowledged;
            // last_ is still -1 while no line has been acknowledged.
            progress(qMax(0, last_), maximum(), unit());
            sendBatch();
        }
        break;
    case 5:
        // This 'y' only moves the run on; the verdict is read from the one in state 7.
        if (code == 'y') {
            state_ = 6;
            send(closeOpen());
        }
        break;
    case 6:
        if (code == 'o')
            closingCheckOpened();
        break;
    case 7:
        if (code == 'y')
            closingCheckAnswered(record);
        break;
    default:
        break;
    }
}

// --- raw chunks -------------------------------------------------------------------

TWriteAreaToVonta::TWriteAreaToVonta(IVonta3Channel &channel, TTaskWindowHost &host, TWaitUntilTaskBusy &busyWait,
                                     TClearArea &clear, TLog *log)
    : TVonta3AreaWriter(channel, host, busyWait, log), clear_(clear)
{
}

void TWriteAreaToVonta::prepare(bool kernelRunning)
{
    // The link type is tested first: on Pelvak the kernel flag makes no difference.
    limit_ = channel_.CommType() == TCommType::Pelvak ? ChunkPelvak : kernelRunning ? ChunkKernel : ChunkBootloader;
    next_ = 0;
    sent_ = 0;
    position_ = {};
    pending_ = {};
}

bool TWriteAreaToVonta::beforeOpen()
{
    // Write() asks for this only when the target is the kernel area, and cancels the run on false.
    return clear_.Clear(Vonta3AreaKernel);
}

bool TWriteAreaToVonta::buildPending()
{
    // Builds from next_ and position_ without moving them, so pending_ stays the same for repeats
    // until its echo arrives. When no data is left, the old pending_ is kept as it is.
    std::optional<TAreaChunk> chunk = BuildAreaChunk(file_.lines, area_, next_, position_, limit_);
    if (!chunk)
        return false;
    pending_ = *chunk;
    return true;
}

QByteArray TWriteAreaToVonta::openPayload()
{
    buildPending(); // the file has data, so there is a first chunk
    return Vonta3OpenCommand(area_, quint8(Vonta3OpenWrite + mode_)) + pending_.command;
}

void TWriteAreaToVonta::handle(const QByteArray &record)
{
    const char code = record[0];
    // Nothing is sent here, because the first chunk went out together with the open command.
    if (state_ == 3 && code == 'o') {
        areaOpened(record);
        state_ = 4;
        return;
    }
    // State 3 counts as well, so the echo of that first chunk is accepted even when no 'o' has
    // been handled yet.
    if ((state_ == 3 || state_ == 4) && code == '{') {
        if (word(record, 2) != next_) {
            // Not the pending chunk's echo: the same chunk again.
            if (repeatAllowed())
                send(pending_.command);
            return;
        }
        progressMade();
        ++next_;
        // Length and next position must be taken before buildPending() replaces pending_.
        sent_ += pending_.length;
        position_ = pending_.next;
        progress(sent_, maximum(), unit());
        if (buildPending()) {
            // Tested only when another chunk exists, so a file of exactly 65536 chunks (0 to
            // 65535) still completes; number 65536 would go out as 0.
            if (next_ >= Vonta3MaxLines) {
                finish(ITaskWindow::ResultAbort); // chunk numbers have run out
                return;
            }
            state_ = 4;
            send(pending_.command);
        } else {
            crc_ = Vonta3DataCrc(file_.data);
            state_ = 6;
            // Check and reopening travel in one payload, so state 5 is not used: a 'y' in state 6
            // is passed over and the 'o' leads on.
            send(check() + closeOpen());
        }
        return;
    }
    if (state_ == 6 && code == 'o')
        closingCheckOpened();
    else if (state_ == 7 && code == 'y')
        closingCheckAnswered(record);
}

// --- facade -------------------------------------------------------------------------

TWriteDataToVonta::TWriteDataToVonta(IVonta3Channel &channel, TTaskWindowHost &host, TWaitUntilTaskBusy &busyWait,
                                     TClearArea &clear, TLog *log)
    : s19_(channel, host, busyWait, log), area_(channel, host, busyWait, clear, log)
{
}

bool TWriteDataToVonta::Write(const QString &fileName, const QString &shownName, bool areaTransfer,
                              bool kernelRunning, int area, const QString &itemText)
{
    if (areaTransfer)
        return area_.Write(fileName, shownName, kernelRunning, area, itemText);
    return s19_.Write(fileName, shownName, kernelRunning, area, itemText);
}

void TWriteDataToVonta::HandleReply(const QByteArray &record)
{
    // Both writers get the record; the one without a run offers it to its jumper check and then
    // drops it in its running() test.
    s19_.HandleReply(record);
    area_.HandleReply(record);
}

void TWriteDataToVonta::Cancel()
{
    s19_.Cancel();
    area_.Cancel();
}

void TWriteDataToVonta::SetOnWindow(const std::function<void(IProgressWindow *)> &hook)
{
    s19_.OnWindow = hook;
    area_.OnWindow = hook;
}
