#pragma once
// A simulated device: it takes the bytes the host writes, gathers request
// frames, answers them through its family's engine and writes the replies
// back, with the faults a test asks for applied on the way out.
#include "tests/sim/SimCodec.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

namespace sim {

// Faults applied to what the device sends; counters count down per request
// or per reply.
struct Faults {
    bool lost = false;          // the device answers nothing any more
    int silentRequests = 0;     // the next n requests get no answer
    int corruptReplies = 0;     // the next n replies carry a wrong check byte
    int wrongAddressReplies = 0; // the next n datagram replies name another address
    int duplicateReplies = 0;   // the next n replies are sent twice, in one write
    int truncateNextReply = 0;  // the next reply stops after this many bytes (silence mid-frame)
    int replyDelayMs = 0;       // every reply goes out this late
    int nextReplyDelayMs = 0;   // the next reply goes out this late (once)
    // The next reply's length field says this many payload bytes; its check
    // byte is left as it is (a length damaged on the line). -1: no damage.
    int nextReplyLength = -1;
    QList<int> chunkSizes;      // replies written in chunks of these sizes (the last repeats)
    int chunkGapMs = 0;         // pause between two chunks
    bool holdForNext = false;   // keep the next reply and send it with the one after it
    QList<QByteArray> unaskedBeforeReply; // frames written before the next reply
    QList<QByteArray> appendToNextReply;  // frames sent behind the next reply, in the same write
};

// A pause in the incoming bytes this long drops a partial request, as a
// device's own receive time-out does.
inline constexpr int ResyncGapMs = 30;

class Device : public QObject {
    Q_OBJECT
public:
    explicit Device(QObject *parent = nullptr);
    ~Device() override;

    // Bytes from the host.
    void Receive(const QByteArray &bytes);

    Faults &faults() { return faults_; }
    // Every request frame received so far, in order.
    const QList<Request> &Received() const { return received_; }
    int RequestCount() const { return int(received_.size()); }
    void ClearLog() { received_.clear(); }

    // Writes bytes to the host as they are (after earlier queued writes).
    void WriteRaw(const QByteArray &bytes, int delayMs = 0);
    // True while writes are still queued.
    bool Busy() const { return !queue_.isEmpty(); }

signals:
    // Bytes on their way to the host.
    void Output(const QByteArray &bytes);
    void RequestReceived(int index);

protected:
    // The family's answer: zero or more reply frames.
    virtual QList<QByteArray> Answer(const Request &request) = 0;

private:
    struct Write {
        int delayMs;
        QByteArray bytes;
    };
    void sendReply(QByteArray frame);
    void schedule(const QByteArray &bytes, int delayMs);
    void pump();

    RequestSplitter splitter_;
    Faults faults_;
    QList<Request> received_;
    QList<Write> queue_;
    QTimer writeTimer_;
    QByteArray held_;
    QElapsedTimer lastInput_;
};

} // namespace sim
