#include "manager/core/link/ReplyGatherer.h"

#include "manager/core/link/DeviceFrames.h"
#include "manager/core/log/Log.h"

#include <QMetaObject>

TReplyGatherer::TReplyGatherer(TLog *log, QObject *parent)
    : QObject(parent), log_(log), timer_(FirstIntervalMs, this)
{
    connect(&timer_, &TTimer::Timeout, this, &TReplyGatherer::Expire);
}

int TReplyGatherer::ConfiguredInterval() const
{
    const int ms = intervalSource_ ? intervalSource_() : DefaultIntervalMs;
    return ms < 1 ? 1 : ms;
}

void TReplyGatherer::Append(const QByteArray &chunk)
{
    if (chunk.isEmpty())
        return;
    buffer_.append(chunk);
    waited_ = false;
    if (buffer_.size() >= MaxBufferSize) {
        // Handed on from the event loop, not from inside the receive event;
        // the buffer itself is free again at once.
        timer_.Stop();
        if (overflow_.isEmpty())
            QMetaObject::invokeMethod(this, &TReplyGatherer::FlushOverflow, Qt::QueuedConnection);
        overflow_.append(buffer_);
        buffer_.clear();
        return;
    }
    if (CompleteFrameLength(buffer_) > 0)
        timer_.SetInterval(CompleteIntervalMs);
    timer_.Restart();
}

void TReplyGatherer::FlushOverflow()
{
    while (!overflow_.isEmpty())
        deliver(overflow_.takeFirst());
}

void TReplyGatherer::deliver(const QByteArray &frame)
{
    if (log_)
        log_->AddComm(frame, TLog::Received);
    emit FrameReceived(frame);
}

void TReplyGatherer::HandBack(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    buffer_.append(bytes);
    waited_ = false;
    timer_.SetInterval(CompleteIntervalMs);
    timer_.Restart();
}

void TReplyGatherer::Expire()
{
    timer_.Stop();
    timer_.SetInterval(ConfiguredInterval());
    while (!buffer_.isEmpty()) {
        const TFrameSplit split = SplitDelimitedFrame(buffer_);
        if (split == TFrameSplit::Wait && !waited_) {
            // The frames behind the first may still be arriving: one more wait.
            waited_ = true;
            timer_.Restart();
            return;
        }
        waited_ = false;
        QByteArray frame;
        if (split == TFrameSplit::Split) {
            const int length = CompleteFrameLength(buffer_);
            frame = buffer_.left(length);
            buffer_.remove(0, length);
        } else {
            frame.swap(buffer_);
        }
        deliver(frame);
    }
}
