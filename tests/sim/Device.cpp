/*
 * Turns the host's bytes into requests and sends the replies through a timed queue. Receive logs
 * each request and asks the subclass's Answer for frames; sendReply changes them as the Faults
 * demand, and schedule cuts them into queue_. pump emits one entry per timer shot and then starts
 * the timer for the next, so a delay counts from the write before it and writes never overtake
 * each other.
 */
#include "tests/sim/Device.h"

#include <utility>

namespace sim {

namespace {

// The length field of a reply: byte 3 of an "E" frame, the word at bytes 3-4
// of an "F" frame, the word at bytes 6-7 of a CD datagram.
void setLengthField(QByteArray &frame, int length)
{
    // Cast to unsigned first: where char is signed, 0xCD would be negative and miss its case.
    switch (static_cast<quint8>(frame[0])) {
    case 'E':
        if (frame.size() > 2)
            frame[2] = static_cast<char>(length & 0xFF);
        break;
    case 'F':
        if (frame.size() > 3) {
            frame[2] = static_cast<char>((length >> 8) & 0xFF);
            frame[3] = static_cast<char>(length & 0xFF);
        }
        break;
    case 0xCD:
        if (frame.size() > 6) {
            frame[5] = static_cast<char>((length >> 8) & 0xFF);
            frame[6] = static_cast<char>(length & 0xFF);
        }
        break;
    default:
        break;
    }
}

} // namespace

Device::Device(QObject *parent) : QObject(parent)
{
    writeTimer_.setSingleShot(true);
    // Qt's default coarse timer may be some percent off, which would blur short gaps between
    // chunks.
    writeTimer_.setTimerType(Qt::PreciseTimer);
    connect(&writeTimer_, &QTimer::timeout, this, &Device::pump);
}

Device::~Device() = default;

void Device::Receive(const QByteArray &bytes)
{
    // The clock is not valid before the first input. Half a request followed by 30 ms of silence
    // is dropped, and the next bytes start a new frame.
    if (lastInput_.isValid() && lastInput_.elapsed() >= ResyncGapMs)
        splitter_.Reset();
    lastInput_.start();
    splitter_.Feed(bytes);
    while (auto request = splitter_.Next()) {
        // Logged before the faults and the check are looked at, so a test also sees requests that
        // get no answer.
        received_.append(*request);
        emit RequestReceived(int(received_.size()) - 1);
        if (faults_.lost)
            continue;
        if (faults_.silentRequests > 0) {
            --faults_.silentRequests;
            continue;
        }
        if (!request->checkOk)
            continue; // a device ignores a frame that fails its check
        // Reached only for a request that is answered, so these frames wait through silent or
        // damaged ones.
        for (const QByteArray &unasked : faults_.unaskedBeforeReply)
            schedule(unasked, 0);
        faults_.unaskedBeforeReply.clear();
        for (const QByteArray &frame : Answer(*request))
            sendReply(frame);
    }
}

void Device::sendReply(QByteArray frame)
{
    if (faults_.corruptReplies > 0) {
        --faults_.corruptReplies;
        frame = Corrupt(frame);
    }
    if (faults_.wrongAddressReplies > 0 && !frame.isEmpty() && static_cast<quint8>(frame[0]) == 0xCD) {
        --faults_.wrongAddressReplies;
        // The check byte is made anew, so that the address is the only thing wrong in the frame.
        QByteArray body = frame.left(frame.size() - 1);
        body[2] = static_cast<char>(static_cast<quint8>(body[2]) + 1); // another station's address
        frame = body + static_cast<char>(Sum(body));
    }
    if (faults_.nextReplyLength >= 0 && !frame.isEmpty()) {
        setLengthField(frame, faults_.nextReplyLength);
        faults_.nextReplyLength = -1;
    }
    if (faults_.truncateNextReply > 0) {
        frame.truncate(faults_.truncateNextReply);
        faults_.truncateNextReply = 0;
    }
    // Added after the cut, so extra frames arrive whole behind a truncated reply, and a duplicate
    // repeats them too.
    for (const QByteArray &extra : faults_.appendToNextReply)
        frame += extra;
    faults_.appendToNextReply.clear();
    if (faults_.duplicateReplies > 0) {
        --faults_.duplicateReplies;
        frame = frame + frame;
    }
    // Returns before the delay is taken, so nextReplyDelayMs stays for the joint write of both
    // replies.
    if (faults_.holdForNext) {
        faults_.holdForNext = false;
        held_ = frame;
        return;
    }
    if (!held_.isEmpty()) {
        frame = held_ + frame;
        held_.clear();
    }
    schedule(frame, faults_.replyDelayMs + std::exchange(faults_.nextReplyDelayMs, 0));
}

void Device::schedule(const QByteArray &bytes, int delayMs)
{
    if (faults_.chunkSizes.isEmpty()) {
        queue_.append({delayMs, bytes});
    } else {
        qsizetype pos = 0;
        int index = 0;
        bool firstChunk = true;
        while (pos < bytes.size()) {
            // With sizes {1, 4} a reply of 10 bytes goes out as 1, 4, 4 and 1. The lower bound of
            // 1 keeps a size of 0 from looping forever.
            const int size = qMax(1, faults_.chunkSizes[qMin(index, int(faults_.chunkSizes.size()) - 1)]);
            queue_.append({firstChunk ? delayMs : faults_.chunkGapMs, bytes.mid(pos, size)});
            pos += size;
            ++index;
            firstChunk = false;
        }
    }
    // A running timer belongs to the head of the queue; starting it again would put that write
    // off.
    if (!writeTimer_.isActive())
        writeTimer_.start(queue_.first().delayMs);
}

void Device::WriteRaw(const QByteArray &bytes, int delayMs)
{
    queue_.append({delayMs, bytes});
    if (!writeTimer_.isActive())
        writeTimer_.start(queue_.first().delayMs);
}

void Device::pump()
{
    if (queue_.isEmpty())
        return;
    // Taken off before the signal, so Busy() is already false when a slot receives the last write.
    const Write w = queue_.takeFirst();
    emit Output(w.bytes);
    if (!queue_.isEmpty())
        writeTimer_.start(queue_.first().delayMs);
}

} // namespace sim
