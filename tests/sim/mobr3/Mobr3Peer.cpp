/*
 * Plays the device end of a serial link over a pseudo-terminal whose slave path the host opens.
 * Incoming bytes gather in a buffer, from which onReadable cuts checked frames and passes them to
 * handle; answers go back through reply, which applies silence and delay, and write. An image load
 * is a sequence kept in shared state: 'L' starts it, 'D' blocks append in order, 'E' checks the
 * result and 'X' drops it.
 */
#include "tests/sim/mobr3/Mobr3Peer.h"

#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

constexpr quint8 Stx = 0x02;
constexpr quint8 Nak = 0x15;
constexpr int MaxPayload = 1024;

// Big-endian: 00 00 01 02 gives 258. The caller must make sure that four bytes exist from the
// given position.
quint32 be32(const QByteArray &b, int at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

} // namespace

// Works bit by bit, highest bit first. Empty input gives the start value 0xFFFF, which is also
// what 'E' must carry for an image of no bytes.
quint16 Mobr3Peer::Crc16(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= quint16(quint8(c)) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QByteArray Mobr3Peer::Frame(quint8 station, quint8 command, const QByteArray &payload)
{
    QByteArray body;
    body += char(station);
    body += char(command);
    body += char((payload.size() >> 8) & 0xFF);
    body += char(payload.size() & 0xFF);
    body += payload;
    const quint16 crc = Crc16(body);
    return char(Stx) + body + char(crc >> 8) + char(crc & 0xFF);
}

Mobr3Peer::Mobr3Peer(quint8 station, QObject *parent) : QObject(parent), station_(station)
{
    answer_ = [](const QByteArray &request) {
        if (request.startsWith("\xA0\x03"))
            return QByteArray("\xA0\x03\x00", 3);
        return request;
    };
    char name[256] = {0};
    // Raw mode keeps the terminal layer from echoing or translating bytes, which would corrupt
    // binary frames.
    struct termios raw;
    std::memset(&raw, 0, sizeof raw);
    cfmakeraw(&raw);
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    // onReadable reads until nothing is left, so a blocking master would hang the event loop
    // there.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &Mobr3Peer::onReadable);
}

Mobr3Peer::~Mobr3Peer()
{
    // The notifier must go before its descriptor is closed, or it would watch a dead or reused
    // number.
    notifier_.reset();
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
}

void Mobr3Peer::onReadable()
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            buffer_ += QByteArray(buf, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    for (;;) {
        const qsizetype start = buffer_.indexOf(char(Stx));
        if (start < 0) {
            buffer_.clear();
            return;
        }
        buffer_.remove(0, start);
        // Five bytes reach through the length field; until then the partial frame stays buffered
        // for the next call.
        if (buffer_.size() < 5)
            return;
        const int length = (quint8(buffer_[3]) << 8) | quint8(buffer_[4]);
        // Such a length means the 0x02 was not a real frame start; waiting for that many bytes
        // would block later frames.
        if (length > MaxPayload) {
            buffer_.remove(0, 1);
            continue;
        }
        // Seven bytes surround the payload: start, station, command, two of length and two of CRC.
        // Length bytes 01 02 mean 258, so 265 bytes are needed.
        if (buffer_.size() < 7 + length)
            return;
        const QByteArray body = buffer_.mid(1, 4 + length);
        const quint16 crc = quint16((quint8(buffer_[5 + length]) << 8) | quint8(buffer_[6 + length]));
        // Only the start byte is dropped, because a genuine frame may begin inside the rejected
        // bytes.
        if (crc != Crc16(body) || quint8(body[0]) != station_) {
            buffer_.remove(0, 1);
            continue;
        }
        buffer_.remove(0, 7 + length);
        handle(quint8(body[1]), body.mid(4));
    }
}

void Mobr3Peer::handle(quint8 command, const QByteArray &payload)
{
    emit CommandReceived(command);
    const int delay = faults_.replyDelayMs;
    switch (command) {
    case 'Q':
        queries.append(payload);
        // Each reply becomes a frame of its own, all with the same delay.
        if (answers_) {
            for (const QByteArray &r : answers_(payload))
                reply('q', r, delay);
            break;
        }
        reply('q', answer_(payload), delay);
        break;
    case 'S':
    case 'T':
        (command == 'S' ? plcStarts : plcStops) += 1;
        // An accepted command is answered by its lower-case letter: 'S' 0x53 plus 0x20 is 's'
        // 0x73. Both delays add up.
        if (faults_.refusePlc)
            reply(Nak, QByteArray(1, '\x01'), delay + faults_.plcDelayMs);
        else
            reply(quint8(command + 0x20), {}, delay + faults_.plcDelayMs);
        break;
    case 'L':
        // The second byte gives the name length, followed by the name and a four-byte image size.
        // A three-letter name therefore needs at least 9 bytes.
        if (payload.size() < 6 || payload.size() < 2 + quint8(payload[1]) + 4) {
            reply(Nak, QByteArray(1, '\x02'), delay);
            break;
        }
        loadedPart = QString::fromLatin1(payload.mid(2, quint8(payload[1])));
        total_ = be32(payload, 2 + quint8(payload[1]));
        image_.clear();
        loadRunning = true;
        loadBlocks = 0;
        reply('l', {}, delay);
        break;
    case 'D': {
        if (!loadRunning || payload.size() < 4) {
            reply(Nak, QByteArray(1, '\x03'), delay);
            break;
        }
        // Blocks count from 0 since 'L': with 2 here, two blocks are handled and the third gets no
        // answer.
        if (faults_.stallAtBlock >= 0 && loadBlocks >= faults_.stallAtBlock)
            break; // stalled until an abort
        if (faults_.failAtBlock >= 0 && loadBlocks >= faults_.failAtBlock) {
            reply(Nak, QByteArray(1, '\x07'), delay);
            break;
        }
        ++loadBlocks;
        const quint32 offset = be32(payload, 0);
        // A block must start exactly where the image ends: after 240 bytes only offset 240 fits. A
        // repeated or skipped block is refused and leaves the image unchanged.
        if (offset != quint32(image_.size())) {
            reply(Nak, QByteArray(1, '\x04'), delay);
            break;
        }
        image_ += payload.mid(4);
        reply('d', {}, delay);
        break;
    }
    case 'E': {
        const quint16 crc = Crc16(image_);
        const bool good = loadRunning && payload.size() == 2 && quint32(image_.size()) == total_
            && quint8(payload[0]) == (crc >> 8) && quint8(payload[1]) == (crc & 0xFF);
        // The load ends whether or not the check passed, so another attempt must begin with 'L'. A
        // failed one keeps the previously loaded image.
        loadRunning = false;
        if (good)
            loadedImage = image_;
        reply(good ? quint8('e') : Nak, good ? QByteArray() : QByteArray(1, '\x05'), delay);
        break;
    }
    case 'X':
        ++aborts;
        loadRunning = false;
        image_.clear();
        reply('x', {}, delay);
        break;
    default:
        reply(Nak, QByteArray(1, '\x06'), delay);
        break;
    }
}

void Mobr3Peer::reply(quint8 command, const QByteArray &payload, int delayMs)
{
    if (faults_.silent)
        return;
    const QByteArray frame = Frame(station_, command, payload);
    // With this object as context, a pending reply is cancelled when the peer is destroyed.
    if (delayMs > 0)
        QTimer::singleShot(delayMs, this, [this, frame] { write(frame); });
    else
        write(frame);
}

void Mobr3Peer::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            // The terminal's buffer is full: wait up to 100 ms for room, then continue from the
            // first unsent byte.
            struct pollfd p{master_, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            break;
        }
    }
}

} // namespace sim
