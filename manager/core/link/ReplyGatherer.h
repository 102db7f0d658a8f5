#pragma once
// The one receive buffer of the device channel and its receive time-out.
// Chunks from the serial port are appended and tested for completion; the
// time-out hands the gathered bytes on: frames one by one when their length
// fields delimit them, each with a fitting check byte and nothing but whole
// frames of its kind behind it (merged replies), else the whole buffer as
// one string. While the last of merged frames is still arriving, the
// time-out waits once more. Merged frames are handed on one after the other
// also when the handling of one waits in a nested event loop.
#include "manager/core/link/Timer.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

class TLog;

class TReplyGatherer : public QObject {
    Q_OBJECT
public:
    // The receive time-out before its first expiry, its default afterwards,
    // and the time-out once a frame is complete.
    static constexpr int FirstIntervalMs = 80;
    static constexpr int DefaultIntervalMs = 70;
    static constexpr int CompleteIntervalMs = 1;
    // A buffer this long is handed on at once, so that noise without pauses
    // cannot keep the channel from sending for ever.
    static constexpr int MaxBufferSize = 65535 + 8;

    // Reads the configured receive time-out ([General] "COM_RcvTimeout"),
    // anew at every expiry; values below 1 ms count as 1 ms.
    using IntervalSource = std::function<int()>;

    explicit TReplyGatherer(TLog *log, QObject *parent = nullptr);

    void SetIntervalSource(IntervalSource source) { intervalSource_ = std::move(source); }
    int ConfiguredInterval() const;

    // Receive event of the serial port: append, test completion, restart
    // the time-out.
    void Append(const QByteArray &chunk);
    // Bytes handed back whole by a transport (the service COM server):
    // delivered 1 ms later as if they had come from the serial port.
    void HandBack(const QByteArray &bytes);

    // Nothing is being received nor waits to be handed on.
    bool IsEmpty() const { return buffer_.isEmpty() && ready_.isEmpty(); }
    const QByteArray &Buffer() const { return buffer_; }
    TTimer &RcvTimeOut() { return timer_; }

    // Expiry of the receive time-out.
    void Expire();
    // Hands on the full buffers that a stream without pauses filled.
    void FlushOverflow();

signals:
    // One gathered frame, already written to the trace as received.
    void FrameReceived(const QByteArray &frame);

private:
    TLog *log_;
    void deliver(const QByteArray &frame);
    void deliverReady();

    QByteArray buffer_;
    QList<QByteArray> overflow_;
    // Frames taken from the buffer and not yet handed on.
    QList<QByteArray> ready_;
    QTimer readyTimer_;
    bool waited_ = false; // the last expiry waited for the rest of merged frames
    TTimer timer_;
    IntervalSource intervalSource_;
};
