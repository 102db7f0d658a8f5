/*
 * Moves an area's bytes in numbered pages, with one request outstanding per step. ReadArea,
 * WriteArea and ClearArea prepare the first request and pass it to run, which blocks in the modal
 * window. Meanwhile HandleReply takes each answer, checks its area and page against area_ and
 * page_, and either sends the next request or calls finish, which releases the window. data_ is
 * shared: a read collects into it, while a write must fill it before run because later pages are
 * cut from it. Each send restarts the watchdog, so a silent device ends the transfer.
 */
#include "manager/core/qox01/Qox01Area.h"

#include "manager/core/link/DeviceFrames.h"
#include "manager/core/log/Log.h"
#include "manager/core/qox01/Qox01Channel.h"
#include "manager/core/qox01/Qox01InfoBlock.h"
#include "manager/core/vonta3/Vonta3Tasks.h"

namespace {
constexpr quint8 kKindF = 'F';

quint8 at(const QByteArray &b, int i)
{
    // An index outside the answer reads as 0, so the fields of a cut-short answer can be decoded
    // without a length check at each use.
    return i >= 0 && i < b.size() ? quint8(b[i]) : 0;
}
} // namespace

quint8 Qox01CheckByte(const QByteArray &data)
{
    // The cast keeps the low byte: data 0x01 0x02 gives 0x58, 0xFF gives 0x54, and empty data
    // gives 0x55.
    return quint8(ByteSum(data) + 0x55);
}

QByteArray BuildQox01ReadRequest(int area, int page)
{
    QByteArray r;
    r += char(0x80);
    r += 'p';
    r += char(area);
    r += char(page);
    r += char(0xFF);
    return r;
}

QByteArray BuildQox01WriteChunk(int area, int page, int pageSize, const QByteArray &data)
{
    if (page < 1 || pageSize < 1)
        return {};
    // Pages count from 1. With 301 bytes and a page size of 150, page 3 starts at 300 and carries
    // one byte; page 4 would start at 450 and yields the empty result that tells HandleReply the
    // write is complete.
    const qsizetype from = qsizetype(page - 1) * pageSize;
    if (from >= data.size())
        return {};
    const QByteArray chunk = data.mid(from, pageSize);
    QByteArray r;
    r += char(0x80);
    r += 'q';
    r += char(area);
    r += char(page);
    // The total covers the whole data, not this chunk, and goes high byte first: 301 is sent as
    // 0x01 0x2D.
    r += char((data.size() >> 8) & 0xFF);
    r += char(data.size() & 0xFF);
    r += char(pageSize);
    r += char(chunk.size());
    r += chunk;
    r += char(0xFF);
    return r;
}

int Qox01AreaAnswerLength(quint8 code, const QByteArray &rest)
{
    switch (code) {
    case 'p':
        return int(qMin<qsizetype>(3, rest.size()));
    case 's':
        return int(qMin<qsizetype>(2, rest.size()));
    case 'q':
        // Area, page, total (2), page size and L come before the data, hence the 6; L = 150 takes
        // 156 bytes.
        return int(qMin<qsizetype>(at(rest, 5) + 6, rest.size()));
    default:
        return int(rest.size());
    }
}

TQox01Area::TQox01Area(IQox01Channel &channel, TTaskWindowHost &host, TLog *log)
    : channel_(channel), host_(host), log_(log)
{
    // Single shot: each start in alive() replaces the pending deadline, and a held channel re-arms
    // it instead of failing the transfer.
    watchdog_.setSingleShot(true);
    watchdog_.callOnTimeout([this] {
        if (channel_.IsHeld())
            alive(); // the hybrid heads' hold keeps its own deadline
        else if (busy_)
            finish(ITaskWindow::ResultCancel);
    });
}

void TQox01Area::alive()
{
    watchdog_.start(channel_.GiveUpMs());
}

TQox01Area::~TQox01Area()
{
    Cancel();
}

void TQox01Area::info(const QString &text)
{
    if (log_)
        log_->AddMessage(text, TLog::Info);
}

void TQox01Area::error(const QString &text)
{
    if (log_)
        log_->AddMessage(text, TLog::Error);
}

bool TQox01Area::send(const QByteArray &payload)
{
    // The deadline is set before queuing. If an open channel refuses the request, the transfer
    // stays busy and this deadline ends it.
    alive();
    if (channel_.Enqueue(kKindF, payload))
        return true;
    // A closed channel never answers: the transfer has failed.
    if (!channel_.IsOpen())
        finish(ITaskWindow::ResultCancel);
    return false;
}

void TQox01Area::finish(int result)
{
    // The first result wins; a later time-out or Cancel() cannot overwrite it. Without a window
    // the result is kept in earlyResult_ for run to return.
    if (finished_)
        return;
    finished_ = true;
    if (window_)
        window_->Finish(result);
    else
        earlyResult_ = result;
}

int TQox01Area::run(Mode mode, int area, const QString &text, const QByteArray &first)
{
    // The whole state is reset before the first send, because an answer or a failure may arrive
    // from then on and HandleReply judges it by these fields.
    busy_ = true;
    mode_ = mode;
    area_ = area;
    page_ = 1;
    stray_ = 0;
    finished_ = false;
    earlyResult_ = ITaskWindow::ResultCancel;
    if (present_ && !present_()) {
        // Nothing answers on an absent device.
        mode_ = Mode::Idle;
        busy_ = false;
        return ITaskWindow::ResultCancel;
    }
    const std::unique_ptr<ITaskWaitWindow> w = host_.CreateWaitWindow();
    w->SetText(text);
    window_ = w.get();
    if (host_.OnWindow)
        host_.OnWindow(w.get());
    if (!first.isEmpty())
        send(first);
    int result = earlyResult_;
    if (window_) {
        if (finished_ && !w->IsFinished())
            w->Finish(earlyResult_);
        result = w->RunModal();
    }
    // Stopped here so that an old deadline cannot cancel the next transfer.
    watchdog_.stop();
    window_ = nullptr;
    mode_ = Mode::Idle;
    busy_ = false;
    return result;
}

std::optional<QByteArray> TQox01Area::ReadArea(int area)
{
    const QString name = Qox01AreaName(area, 0);
    info(QStringLiteral("Zahájeno vyčtení: ") + name);
    data_.clear();
    const int result = run(Mode::Read, area, QStringLiteral("Probíha vyčtení:\r\n") + name,
                           BuildQox01ReadRequest(area, 1));
    std::optional<QByteArray> out;
    // A one-byte area holding 0x01 arrives as 0x01 0x56; the last byte is compared and only 0x01
    // is returned. A mismatch leaves the result empty and is logged as a read error.
    if (result == ITaskWindow::ResultOk && !data_.isEmpty()) {
        // The check byte follows the data; an empty area is the check byte alone.
        const QByteArray body = data_.left(data_.size() - 1);
        if (quint8(data_.back()) == Qox01CheckByte(body))
            out = body;
    }
    data_.clear();
    if (!out)
        error(QStringLiteral("Nastala chyba při čtení: ") + name);
    else
        info(QStringLiteral("Ukončeno vyčtení: ") + name);
    return out;
}

bool TQox01Area::WriteArea(int area, const QByteArray &data)
{
    const QString name = Qox01AreaName(area, 0);
    info(QStringLiteral("Zahájen zápis: ") + name);
    // The page size is the one the device last reported in a read answer, or the default before
    // that.
    const int pageSize = pageSize_ > 0 ? pageSize_ : DefaultPageSize;
    // The check byte counts too, and the page count is rounded up. At page size 150, 38249 data
    // bytes make 255 pages and pass; 38250 make 256 and are refused.
    const qsizetype total = data.size() + 1;
    if (total > MaxTotal || (total + pageSize - 1) / pageSize > MaxPages) {
        // The page number and the total would not fit their bytes.
        error(QStringLiteral("Nastala chyba při zápisu: ") + name);
        return false;
    }
    data_ = data + char(Qox01CheckByte(data));
    const int result = run(Mode::Write, area, QStringLiteral("Probíha zápis:\r\n") + name,
                           BuildQox01WriteChunk(area, 1, pageSize, data_));
    data_.clear();
    if (result != ITaskWindow::ResultOk) {
        error(QStringLiteral("Nastala chyba při zápisu: ") + name);
        return false;
    }
    info(QStringLiteral("Ukončen zápis: ") + name);
    return true;
}

bool TQox01Area::ClearArea(int area)
{
    const QString name = Qox01AreaName(area, 0);
    info(QStringLiteral("Zahájeno mazání: ") + name);
    QByteArray request;
    request += char(0x80);
    request += 'r';
    request += char(area);
    request += char(0xFF);
    const int result = run(Mode::Clear, area, QStringLiteral("Probíha vymazání:\r\n") + name, request);
    if (result != ITaskWindow::ResultOk) {
        error(QStringLiteral("Nastala chyba při mazání: ") + name);
        return false;
    }
    info(QStringLiteral("Ukončeno mazání: ") + name);
    return true;
}

bool TQox01Area::ClearAll()
{
    for (int area : {2, 3, 4, 5})
        if (!ClearArea(area))
            return false;
    return true;
}

void TQox01Area::Cancel()
{
    if (busy_)
        finish(ITaskWindow::ResultCancel);
    // Cleared at once, so answers that come before run has unwound are measured but not acted on.
    busy_ = false;
}

int TQox01Area::HandleReply(quint8 code, const QByteArray &rest)
{
    // The length is worked out first and returned on every path, so the caller can step over an
    // answer even when no transfer wants it.
    const int taken = Qox01AreaAnswerLength(code, rest);
    if (!busy_ || finished_)
        return taken;
    switch (code) {
    case 'p': {
        if (mode_ != Mode::Write)
            break;
        if (at(rest, 0) != area_) {
            error(QStringLiteral("Chyba při zápisu dat: Přijato odpověd na jiné číslo oblasti."));
            finish(ITaskWindow::ResultCancel);
            break;
        }
        // The acknowledgement of the current page moves on to the next; one for another page
        // leaves page_ alone, so the same chunk is sent again. Strays add up over the whole
        // transfer: eight are tolerated, the ninth cancels it.
        if (at(rest, 1) == page_)
            ++page_;
        else if (++stray_ > MaxStrayPages) {
            finish(ITaskWindow::ResultCancel);
            break;
        }
        const QByteArray next = BuildQox01WriteChunk(area_, page_, pageSize_, data_);
        if (next.isEmpty())
            finish(ITaskWindow::ResultOk);
        else
            send(next);
        break;
    }
    case 'q': {
        if (mode_ != Mode::Read)
            break;
        if (at(rest, 0) != area_) {
            error(QStringLiteral("Chyba při čtení dat: Přijato jiné číslo oblasti."));
            finish(ITaskWindow::ResultCancel);
            break;
        }
        const int total = (at(rest, 2) << 8) | at(rest, 3);
        if (at(rest, 4) > 0)
            pageSize_ = at(rest, 4); // a page size of 0 would make writes send nothing
        // Only the awaited page is appended, so a repeated answer cannot duplicate data; a stray
        // leads to the same page being requested again.
        if (at(rest, 1) == page_) {
            const int length = at(rest, 5);
            data_ += rest.mid(6, length);
            ++page_;
        } else if (++stray_ > MaxStrayPages) {
            finish(ITaskWindow::ResultCancel);
            break;
        }
        if (total == 0) {
            finish(ITaskWindow::ResultCancel); // nothing to read: not even the check byte
        } else if (data_.size() >= total) {
            // Bytes beyond the announced total are dropped, since the check byte must be the last
            // one left for ReadArea.
            data_.truncate(total);
            finish(ITaskWindow::ResultOk);
        } else if (page_ > MaxPages) {
            finish(ITaskWindow::ResultCancel);
        } else {
            send(BuildQox01ReadRequest(area_, page_));
        }
        break;
    }
    case 's':
        if (mode_ != Mode::Clear)
            break;
        if (at(rest, 0) != area_) {
            error(QStringLiteral("Chyba při mazání dat: Přijato jiné číslo oblasti."));
            finish(ITaskWindow::ResultCancel);
            break;
        }
        finish(at(rest, 1) == 1 ? ITaskWindow::ResultOk : ITaskWindow::ResultCancel);
        break;
    default:
        break;
    }
    return taken;
}
