/*
 * Checks an S-record file and feeds it to the device, one acknowledged message at a time.
 * WriteKernel parses the file into records_, queues the erase request and then blocks in two modal
 * windows in turn, first for the erase and then for the data. Meanwhile HandleReply drives the
 * transfer: an 0xE0 moves it on to the next batch, another answer repeats pending_. It ends the
 * windows through erase_ and progress_, and their modal results tell WriteKernel how the write
 * went. Replies must therefore reach HandleReply while those windows run, or the write does not
 * advance.
 */
#include "manager/core/qox01/Qox01Kernel.h"

#include "manager/core/log/Log.h"
#include "manager/core/qox01/Qox01Channel.h"
#include "manager/core/tasks/TaskWindows.h"
#include "manager/core/vonta3/Vonta3Tasks.h"

#include <QFile>
#include <cctype>

namespace {
constexpr quint8 kKindF = 'F';

std::optional<QByteArray> hexBytes(const QByteArray &hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    // QByteArray::fromHex skips characters that are no hex digits, so a damaged line would come
    // out shorter instead of failing. The cast keeps negative char values away from isxdigit,
    // which is undefined for them.
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    return QByteArray::fromHex(hex);
}
} // namespace

std::optional<QList<TQox01KernelRecord>> ParseQox01KernelLines(const QList<QByteArray> &lines, QString *error,
                                                               int *wide)
{
    QList<TQox01KernelRecord> out;
    int wideRecords = 0;
    int firstWide = 0;
    auto fail = [&](int line, const QString &why) -> std::optional<QList<TQox01KernelRecord>> {
        if (error)
            *error = QStringLiteral("Chybný S- kód.") + QStringLiteral(" (řádek %1: %2)").arg(line).arg(why);
        return std::nullopt;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        if (line.size() < 2 || (line[0] != 'S' && line[0] != 's'))
            return fail(i + 1, QStringLiteral("není S-záznam"));
        const char type = line[1];
        // These are only counted; their digits and checksums are not looked at. A file with no S1
        // record beside them gives an empty list, not an error.
        if (type == '2' || type == '3') {
            if (wideRecords++ == 0)
                firstWide = i + 1;
            continue;
        }
        if (type != '1')
            continue; // S0 header, counts and end records
        const auto bytes = hexBytes(line.mid(2));
        if (!bytes || bytes->isEmpty())
            return fail(i + 1, QStringLiteral("chybné hexadecimální znaky"));
        // The count covers two address bytes, the data and the checksum, so 4 means one data byte.
        // BuildQox01KernelBatch relies on that minimum, because it sends the data length less one.
        const int count = quint8(bytes->at(0));
        if (count < 4)
            return fail(i + 1, QStringLiteral("počet bajtů menší než 4"));
        if (bytes->size() != count + 1)
            return fail(i + 1, QStringLiteral("délka neodpovídá počtu bajtů"));
        quint8 sum = 0;
        for (qsizetype k = 0; k < bytes->size() - 1; ++k)
            sum = quint8(sum + quint8(bytes->at(k)));
        // The checksum is the complement of the low byte of the sum. For S1041234565F, 04 + 12 +
        // 34 + 56 gives A0 and its complement 5F matches; the record is address 0x1234 with the
        // byte 0x56.
        if (quint8(~sum) != quint8(bytes->back()))
            return fail(i + 1, QStringLiteral("chybný kontrolní součet"));
        TQox01KernelRecord r;
        r.address = quint16((quint8(bytes->at(1)) << 8) | quint8(bytes->at(2)));
        r.data = bytes->mid(3, count - 3);
        out.append(r);
    }
    if (wide)
        *wide = wideRecords;
    // Decided after the loop, since wide records may stand before or after the S1 ones. The
    // message names the first wide line.
    if (wideRecords > 0 && !out.isEmpty())
        return fail(firstWide, QStringLiteral("záznamy S2 a S3 nelze do QOX01 zapsat"));
    return out;
}

QByteArray BuildQox01KernelBatch(const QList<TQox01KernelRecord> &records, int from, int count, int *taken)
{
    int n = 0;
    QByteArray batch;
    // With ten records and a count of 7, index 0 takes seven, index 7 takes the last three, and
    // index 10 takes none, which the caller reads as the end.
    for (int i = from; i >= 0 && i < records.size() && n < count; ++i, ++n) {
        const TQox01KernelRecord &r = records[i];
        batch += char(0xA8);
        batch += char(r.address >> 8);
        batch += char(r.address & 0xFF);
        // One data byte goes out as 0. The longest S1 record, count 255 with 252 data bytes, goes
        // out as 251, so the value fits its byte.
        batch += char(r.data.size() - 1);
        batch += r.data;
    }
    if (taken)
        *taken = n;
    if (n == 0)
        return {};
    return char(0x80) + batch + char(0xFF);
}

TWriteKernelQOX01::TWriteKernelQOX01(IQox01Channel &channel, TTaskWindowHost &host, TLog *log)
    : channel_(channel), host_(host), log_(log)
{
}

TWriteKernelQOX01::~TWriteKernelQOX01()
{
    Cancel();
}

void TWriteKernelQOX01::info(const QString &text)
{
    if (log_)
        log_->AddMessage(text, TLog::Info);
}

void TWriteKernelQOX01::error(const QString &text)
{
    if (log_)
        log_->AddMessage(text, TLog::Error);
}

bool TWriteKernelQOX01::WriteKernel(const QString &fileName)
{
    if (!channel_.IsOpen() || busy_)
        return false;
    busy_ = true;
    channel_.Clear();
    info(QStringLiteral("Zahájen zápis Jádra ze souboru: ") + fileName);

    // The whole file is checked before the kernel is erased.
    QList<QByteArray> lines;
    QFile file(fileName);
    // A file that cannot be opened leaves the list empty and is reported below as an empty file.
    // Carriage returns left by the split are trimmed in the parser.
    if (file.open(QIODevice::ReadOnly))
        lines = file.readAll().split('\n');
    QString why;
    const auto records = ParseQox01KernelLines(lines, &why);
    if (!records) {
        error(why);
        busy_ = false;
        return false;
    }
    if (records->isEmpty()) {
        error(QStringLiteral("Zapisovaný soubor: \"") + fileName
              + QStringLiteral("\" je prázdný! V zápisu nelze pokračovat."));
        busy_ = false;
        return false;
    }
    records_ = *records;
    lines_ = int(records_.size());

    const std::unique_ptr<IProgressWindow> progress = host_.CreateProgressWindow();
    // The window belongs to this function; the pointer lends it to HandleReply, showProgress and
    // Cancel, and is cleared before the return.
    progress_ = progress.get();
    progress->Prepare(IProgressWindow::QOX01, false);
    progress->SetDirection(QStringLiteral("Ze souboru:"));
    progress->SetFileName(fileName);
    progress->SetCaption(QStringLiteral("Probíhá zápis JÁDRA ..."));
    progress->SetAreaUseCaptionVisible(false);
    progress->SetAreaUseVisible(false);
    showProgress();

    int result = ITaskWindow::ResultAbort;
    {
        TReplyTimeoutScope timeout(channel_);
        // The usual timeout is noted before the long one for the erase is set, because HandleReply
        // puts it back at the first answer.
        normalTimeout_ = timeout.Previous();
        channel_.SetReplyTimeout(EraseTimeoutMs);
        sent_ = 0;
        inFlight_ = 0;
        errorAnswers_ = 0;
        eraseDone_ = false;
        pending_ = QByteArray("\x80\xB6\xFF", 3);
        state_ = Sending;

        const std::unique_ptr<ITaskWaitWindow> erase = host_.CreateWaitWindow();
        erase->SetText(QStringLiteral("Probíhá mazání Jádra v QOX01 ..."));
        // Set before the request goes out, since HandleReply and Cancel can end the erase window
        // only through this pointer.
        erase_ = erase.get();
        if (host_.OnWindow)
            host_.OnWindow(erase.get());
        if (OnProgressWindow)
            OnProgressWindow(progress.get());
        sendPending();
        const int eraseResult = erase->RunModal();
        erase_ = nullptr;
        // The data phase opens only after an acknowledged erase. Otherwise the result stays at
        // abort, unless the user closed the window.
        if (eraseResult == ITaskWindow::ResultOk && progress_) {
            progress->SetAnimated(true);
            result = progress->RunModal();
        } else if (eraseResult == ITaskWindow::ResultCancel) {
            result = ITaskWindow::ResultCancel; // the user closed the erase window
        }
    }
    if (progress_)
        progress->SetAnimated(false);
    if (result != ITaskWindow::ResultOk)
        channel_.Clear(); // nothing of a broken write stays queued

    switch (result) {
    case ITaskWindow::ResultOk:
        info(QStringLiteral("Zápis Jádra byl úspěšně dokončen za ") + (progress_ ? progress->ElapsedText() : QString()));
        break;
    case ITaskWindow::ResultCancel:
        info(QStringLiteral("Operace zrušena uživatelem"));
        break;
    case ITaskWindow::ResultAbort:
        error(QStringLiteral("Při zápisu Jádra nastala chyba"));
        break;
    default:
        error(QStringLiteral("Při zápisu Jádra nastala neznámá chyba"));
        break;
    }
    state_ = Idle;
    busy_ = false;
    progress_ = nullptr;
    records_.clear();
    pending_.clear();
    return result == ITaskWindow::ResultOk;
}

void TWriteKernelQOX01::showProgress()
{
    if (!progress_)
        return;
    // The scale runs from 0 to the record count less one. With 15 records the maximum is 14, so 7
    // sent shows 50 percent; a single record has maximum 0 and jumps from 0 to 100 percent once
    // sent.
    const int maximum = qMax(0, lines_ - 1);
    const int position = qBound(0, sent_, maximum);
    progress_->SetProgress(position, maximum);
    const int percent = maximum > 0 ? qMin(100, int(qRound(100.0 * position / maximum))) : (sent_ > 0 ? 100 : 0);
    progress_->SetPercent(percent);
    progress_->SetCount(position, maximum, QStringLiteral(" řádků"));
}

void TWriteKernelQOX01::sendPending()
{
    if (!channel_.Enqueue(kKindF, pending_) && !channel_.IsOpen())
        Cancel();
}

void TWriteKernelQOX01::HandleReply(const QByteArray &fromCode)
{
    if (!busy_ || state_ != Sending || fromCode.isEmpty())
        return;
    channel_.SetReplyTimeout(normalTimeout_);
    if (quint8(fromCode[0]) == 0xE0) {
        errorAnswers_ = 0;
        // The first 0xE0 answers the erase, so sent_ stays at 0 and the first batch is built from
        // the start of the list.
        if (!eraseDone_) {
            eraseDone_ = true;
            if (erase_)
                erase_->Finish(ITaskWindow::ResultOk);
        } else {
            sent_ += inFlight_; // the batch in flight has been accepted
        }
        pending_ = BuildQox01KernelBatch(records_, sent_, BatchSize, &inFlight_);
        showProgress();
        if (pending_.isEmpty()) {
            state_ = Done;
            if (progress_)
                progress_->Finish(ITaskWindow::ResultOk);
            // Nothing more may be queued here: pending_ is empty and WriteKernel takes over when
            // its window returns.
            return;
        }
    } else if (++errorAnswers_ > MaxErrorAnswers) {
        // The device keeps refusing: no endless repeats.
        state_ = Done;
        Cancel();
        return;
    }
    // After an error answer sent_ and pending_ are unchanged, so the same message goes out again.
    // The eleventh error in a row ends the write; an 0xE0 between them restarts the count.
    sendPending();
}

void TWriteKernelQOX01::Cancel()
{
    if (erase_)
        erase_->Finish(ITaskWindow::ResultAbort);
    if (progress_)
        progress_->Finish(ITaskWindow::ResultAbort);
    // With the flag down HandleReply drops late answers. The records are cleared by WriteKernel
    // once its modal window has returned.
    busy_ = false;
}
