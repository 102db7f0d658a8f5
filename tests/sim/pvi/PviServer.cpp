/*
 * Plays the server side of a line-based TCP protocol, driven by Qt socket signals. onReadable cuts
 * a connection's bytes into command lines and counted packets; handlePacket passes a packet's
 * frame to a handler or a device, and their answers join one reply queue that all connections
 * share. A poll takes the oldest reply, whichever connection sent the request. Faults are read
 * when they apply, so they can change while clients are connected.
 */
#include "tests/sim/pvi/PviServer.h"

#include "tests/sim/Device.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace sim {

namespace {

// The caller must ensure that at + 3 lies inside b. The quint8 casts matter where char is signed:
// 0xF0 would otherwise widen to 0xFFFFFFF0 and spoil the upper bytes.
quint32 le32(const QByteArray &b, int at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
        | quint32(quint8(b[at + 3])) << 24;
}

constexpr int HeaderSize = 12;

} // namespace

PviServer::PviServer(QObject *parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &PviServer::onNewConnection);
}

PviServer::~PviServer()
{
    Stop();
}

QByteArray PviServer::header(quint32 node, quint32 station, quint32 code)
{
    QByteArray h;
    for (quint32 v : {node, station, code})
        for (int i = 0; i < 4; ++i)
            h += char((v >> (8 * i)) & 0xFF);
    return h;
}

bool PviServer::Listen()
{
    // port_ is 0 on the first call, so the system picks a port; a call after Stop asks for the
    // same number again, so clients can come back to it.
    if (!server_.listen(QHostAddress::LocalHost, port_))
        return false;
    port_ = server_.serverPort();
    return true;
}

void PviServer::Stop()
{
    server_.close();
    // The table is emptied and the signals are cut before abort, which emits disconnected at once:
    // onGone would otherwise change conns_ in the middle of this work.
    const auto sockets = conns_.keys();
    conns_.clear();
    pending_ = 0;
    for (QTcpSocket *s : sockets) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

void PviServer::SetDevice(quint32 deviceCode, Device *device)
{
    devices_[deviceCode] = device;
    connect(device, &Device::Output, this, [this, deviceCode](const QByteArray &bytes) {
        // Output carries no address, so the reply gets the node and station of the last packet for
        // this device code, or 1 and 1 before the first.
        const Packet p = lastPacket_.value(deviceCode, Packet{1, 1, deviceCode, {}});
        QueueReply(bytes, p.node, p.station, deviceCode);
    });
}

void PviServer::SetHandler(quint32 deviceCode, std::function<QByteArray(const QByteArray &)> handler)
{
    handlers_[deviceCode] = std::move(handler);
}

void PviServer::QueueReply(const QByteArray &frame, quint32 node, quint32 station, quint32 deviceCode)
{
    replies_.append((withHeader ? header(node, station, deviceCode) : QByteArray()) + frame);
}

void PviServer::onNewConnection()
{
    while (QTcpSocket *s = server_.nextPendingConnection()) {
        conns_.insert(s, Conn{});
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadable(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] { onGone(s); });
        // Bytes may have arrived before readyRead was connected; without this call they would wait
        // for the next signal.
        onReadable(s);
    }
}

void PviServer::onGone(QTcpSocket *s)
{
    auto it = conns_.find(s);
    if (it != conns_.end()) {
        donePoll(*it);
        conns_.erase(it);
    }
    s->deleteLater();
}

void PviServer::donePoll(Conn &c)
{
    if (c.pollPending) {
        c.pollPending = false;
        --pending_;
    }
}

void PviServer::onReadable(QTcpSocket *s)
{
    auto it = conns_.find(s);
    if (it == conns_.end())
        return;
    it->buffer += s->readAll();
    for (;;) {
        it = conns_.find(s); // a handler may have closed the connection
        if (it == conns_.end())
            return;
        Conn &c = *it;
        // Zero is a valid length and gives an empty packet at once, so -1 marks line mode. A
        // length line that is negative or no number leaves it at -1.
        if (c.awaitingData >= 0) {
            if (c.buffer.size() < c.awaitingData)
                return;
            const QByteArray packet = c.buffer.left(c.awaitingData);
            c.buffer.remove(0, c.awaitingData);
            c.awaitingData = -1;
            handlePacket(packet);
            continue;
        }
        const qsizetype end = c.buffer.indexOf("\r\n");
        if (end < 0)
            return;
        const QByteArray line = c.buffer.left(end);
        c.buffer.remove(0, end + 2);
        handleLine(s, c, line);
    }
}

void PviServer::handleLine(QTcpSocket *s, Conn &c, const QByteArray &line)
{
    if (c.lengthNext) {
        c.lengthNext = false;
        bool ok = false;
        const int n = line.toInt(&ok);
        if (ok && n >= 0)
            c.awaitingData = n;
        return;
    }
    if (line == "ConnectToPelvak") {
        ++connects_;
        if (!faults_.silentConnect)
            s->write(faults_.connectAnswer + "\r\n");
    } else if (line == "SendData") {
        if (faults_.dropSendConnection) {
            faults_.dropSendConnection = false;
            s->abort(); // disconnected -> onGone
            return;
        }
        c.lengthNext = true;
    } else if (line == "GetData") {
        ++polls_;
        emit PollArrived();
        if (faults_.dropOnGetData) {
            // abort runs onGone before it returns, which erases the entry c refers to, so c must
            // not be used afterwards.
            s->abort();
            return;
        }
        c.pollPending = true;
        maxPending_ = std::max(maxPending_, ++pending_);
        if (faults_.silentPolls)
            return;
        // The socket may be deleted before the timer fires. The reply is taken from the queue only
        // then, so a frame queued during the delay can still be served.
        QPointer<QTcpSocket> guarded(s);
        if (faults_.answerDelayMs > 0)
            QTimer::singleShot(faults_.answerDelayMs, this, [this, guarded] {
                if (guarded)
                    answerPoll(guarded);
            });
        else
            answerPoll(s);
    }
}

void PviServer::handlePacket(const QByteArray &packet)
{
    Packet p;
    if (packet.size() >= HeaderSize) {
        p.node = le32(packet, 0);
        p.station = le32(packet, 4);
        p.deviceCode = le32(packet, 8);
        p.frame = packet.mid(HeaderSize);
    } else {
        p.frame = packet;
    }
    packets_.append(p);
    // Stored before the dispatch below, because a device that emits Output inside Receive gets its
    // reply header from this entry.
    lastPacket_[p.deviceCode] = p;
    emit PacketArrived(int(packets_.size()) - 1);
    if (packet.size() < HeaderSize)
        return;
    if (auto h = handlers_.find(p.deviceCode); h != handlers_.end()) {
        const QByteArray answer = (*h)(p.frame);
        if (!answer.isEmpty())
            QueueReply(answer, p.node, p.station, p.deviceCode);
    } else if (Device *d = devices_.value(p.deviceCode)) {
        d->Receive(p.frame);
    }
}

void PviServer::answerPoll(QTcpSocket *s)
{
    auto it = conns_.find(s);
    if (it == conns_.end() || !it->pollPending)
        return;
    donePoll(*it);
    ++answered_;
    const QByteArray data = replies_.isEmpty() ? QByteArray() : replies_.takeFirst();
    const QByteArray count = faults_.countLine.isEmpty() ? QByteArray::number(data.size()) : faults_.countLine;
    if (faults_.shortBy > 0) {
        // With shortBy at 3, a 40-byte reply goes out as the count 40 and 37 bytes; a reply
        // shorter than shortBy is cut to nothing.
        const int cut = std::max<int>(0, int(data.size()) - faults_.shortBy);
        faults_.shortBy = 0;
        s->write(count + "\r\n" + data.left(cut));
        s->flush();
        s->disconnectFromHost();
        return;
    }
    s->write(count + "\r\n" + data);
}

} // namespace sim
