/*
 * Talks to the PVI server over two kinds of connection: a lasting link, opened by the constructor
 * and used for sending packets, and a short one that ReplyState opens for each query. A fetched
 * reply is held in the object until ReplyQueue takes it, and no new query is made meanwhile.
 * Constructing and sending report failure by exception, while ReplyState returns -1 and sets the
 * last error.
 */
#include "outside/mobrplc/MobrPlc.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

EMobrPlc::EMobrPlc(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}

namespace {

// Longest answer line of the PVI server and largest reply accepted.
constexpr qsizetype MaxLine = 64;
constexpr qsizetype MaxReply = 1 << 20;

bool connectTo(QTcpSocket &s, const QString &host, quint16 port, int timeoutMs)
{
    s.connectToHost(host, port);
    return s.waitForConnected(timeoutMs);
}

// One CR LF line, without its end; nothing when it does not come in time.
std::optional<QByteArray> readLine(QTcpSocket &s, const QDeadlineTimer &deadline)
{
    for (;;) {
        if (s.canReadLine()) {
            // Leaves room for 64 characters plus CR LF; a piece without its line feed means the
            // line was too long and is refused.
            QByteArray line = s.readLine(MaxLine + 2);
            if (!line.endsWith('\n'))
                return std::nullopt;
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            return line;
        }
        if (s.bytesAvailable() > MaxLine || deadline.hasExpired() || !s.waitForReadyRead(int(deadline.remainingTime())))
            return std::nullopt;
    }
}

std::optional<QByteArray> readExactly(QTcpSocket &s, qsizetype n, const QDeadlineTimer &deadline)
{
    QByteArray out;
    while (out.size() < n) {
        if (s.bytesAvailable() == 0
            && (deadline.hasExpired() || !s.waitForReadyRead(int(deadline.remainingTime()))))
            return std::nullopt;
        // Asks only for what is still missing, so bytes past n stay in the socket. Data that has
        // already arrived is taken even after the deadline.
        out += s.read(n - out.size());
    }
    return out;
}

bool writeAll(QTcpSocket &s, const QByteArray &bytes, int timeoutMs)
{
    if (s.write(bytes) != bytes.size())
        return false;
    // write only queues the bytes; the waiting sends them. The time-out applies to each wait, not
    // to the whole message.
    while (s.bytesToWrite() > 0)
        if (!s.waitForBytesWritten(timeoutMs))
            return false;
    return true;
}

} // namespace

QueueExt::QueueExt(const QString &machineName, quint16 port, int timeoutMs)
    : host_(machineName), port_(port), timeoutMs_(timeoutMs), link_(std::make_unique<QTcpSocket>())
{
    if (!connectTo(*link_, host_, port_, timeoutMs_))
        throw EMobrPlc(QStringLiteral("Server PVI %1:%2 není dosažitelný: %3").arg(host_).arg(port_).arg(link_->errorString()));
    // Started after connecting, so the answer gets a full time-out of its own, shared with sending
    // the request.
    const QDeadlineTimer deadline(timeoutMs_);
    const auto answer = writeAll(*link_, "ConnectToPelvak\r\n", timeoutMs_) ? readLine(*link_, deadline) : std::nullopt;
    if (!answer)
        throw EMobrPlc(QStringLiteral("Server PVI %1 neodpověděl").arg(host_));
    if (*answer != "1")
        throw EMobrPlc(QStringLiteral("Serveru PVI %1 se nepodařilo připojit k Pelvak").arg(host_));
}

// Defined here because deleting the socket needs the complete QTcpSocket type, which the header
// only declares.
QueueExt::~QueueExt() = default;

void QueueExt::InitChannel(const QString &connectionType)
{
    connectionType_ = connectionType;
}

int QueueExt::ReplyState()
{
    if (!reply_.isEmpty())
        return 1;
    QTcpSocket poll;
    // Started before connecting, so the time spent on connecting and sending shortens the wait for
    // the reply.
    const QDeadlineTimer deadline(timeoutMs_);
    if (!connectTo(poll, host_, port_, timeoutMs_) || !writeAll(poll, "GetData\r\n", timeoutMs_)) {
        lastError_ = QStringLiteral("Dotaz na server PVI selhal: %1").arg(poll.errorString());
        return -1;
    }
    const auto count = readLine(poll, deadline);
    bool ok = false;
    const qlonglong n = count ? count->toLongLong(&ok) : -1;
    // A missing line leaves ok false and is refused like text that is not a number. The upper
    // bound is 1048576 bytes.
    if (!ok || n < 0 || n > MaxReply) {
        lastError_ = QStringLiteral("Server PVI poslal neplatný počet bajtů");
        return -1;
    }
    if (n > 0) {
        const auto data = readExactly(poll, qsizetype(n), deadline);
        if (!data) {
            lastError_ = QStringLiteral("Server PVI neposlal celou odpověď");
            return -1;
        }
        // Stored only once all n bytes are in, so a partial reply is never handed out.
        reply_ = *data;
    }
    poll.disconnectFromHost();
    lastError_.clear();
    return reply_.isEmpty() ? 0 : 1;
}

QByteArray QueueExt::ReplyQueue()
{
    // Leaves the buffer empty, so the next ReplyState asks the server again; with nothing waiting
    // the result is empty.
    return std::exchange(reply_, QByteArray());
}

void QueueExt::SendPacket(const QByteArray &packet)
{
    // The packet "abc" goes out as SendData, 3 and abc, with CR LF after the first two. No answer
    // is read, so success means only that the bytes were sent.
    const QByteArray message = "SendData\r\n" + QByteArray::number(packet.size()) + "\r\n" + packet;
    if (link_->state() != QAbstractSocket::ConnectedState || !writeAll(*link_, message, timeoutMs_))
        throw EMobrPlc(QStringLiteral("Paket se nepodařilo odeslat na server PVI %1: %2").arg(host_, link_->errorString()));
}
