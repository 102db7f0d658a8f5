#include "manager/core/link/ReplyGatherer.h"

#include "manager/core/link/DeviceFrames.h"
#include "manager/core/log/Log.h"

#include <QMetaObject>

TReplyGatherer::TReplyGatherer(TLog *log, QObject *parent)
    : QObject(parent), log_(log), timer_(FirstIntervalMs, this)
{
    connect(&timer_, &TTimer::Timeout, this, &TReplyGatherer::Expire);
    readyTimer_.setSingleShot(true);
    readyTimer_.setInterval(0);
    connect(&readyTimer_, &QTimer::timeout, this, &TReplyGatherer::deliverReady);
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
    ready_.append(overflow_);
    overflow_.clear();
    deliverReady();
}

void TReplyGatherer::deliverReady()
{
    while (!ready_.isEmpty()) {
        const QByteArray frame = ready_.takeFirst();
        // Should the handling of this frame wait in a nested event loop, the
        // frames behind it are delivered from there, in their order.
        if (!ready_.isEmpty())
            readyTimer_.start();
        deliver(frame);
    }
    readyTimer_.stop();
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
            break;
        }
        waited_ = false;
        if (split == TFrameSplit::Split) {
            const int length = CompleteFrameLength(buffer_);
            ready_.append(buffer_.left(length));
            buffer_.remove(0, length);
        } else {
            ready_.append(buffer_);
            buffer_.clear();
        }
    }
    deliverReady();
}
