/*
 * Turns writing and reading on a QTcpSocket into blocking calls that wait in short slices, looking
 * at the abort flag and the deadline between slices. Both readers work on one buffer: more()
 * appends whatever the socket holds, and ReadLine and ReadExactly take their part off its front,
 * so surplus bytes wait there for the next call. A failing call leaves its reason in error, which
 * a later success does not clear.
 */
#include "manager/core/comm/SocketIo.h"

#include "manager/core/comm/PviCodec.h"

#include <algorithm>

namespace pvi {

namespace {
// Longest single wait, and so roughly the delay before a raised abort flag is noticed.
constexpr int SliceMs = 25;
}

bool TBlockingIo::Connect(const QString &host, quint16 port, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    socket.connectToHost(host, port);
    while (socket.state() != QAbstractSocket::ConnectedState) {
        if (aborted()) {
            error = QStringLiteral("přerušeno");
            return false;
        }
        if (deadline.hasExpired()) {
            error = QStringLiteral("spojení se nenavázalo včas");
            return false;
        }
        if (!socket.waitForConnected(int(std::clamp<qint64>(deadline.remainingTime(), 1, SliceMs)))
            && socket.state() == QAbstractSocket::UnconnectedState) {
            error = socket.errorString();
            return false;
        }
    }
    return true;
}

bool TBlockingIo::WriteAll(const QByteArray &bytes, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    if (socket.write(bytes) != bytes.size()) {
        error = socket.errorString();
        return false;
    }
    // write() only queues the bytes; the loop ends once Qt has passed them to the system, which
    // does not mean the peer has received them.
    while (socket.bytesToWrite() > 0) {
        if (aborted() || deadline.hasExpired() || socket.state() != QAbstractSocket::ConnectedState) {
            error = QStringLiteral("data se nepodařilo odeslat");
            return false;
        }
        socket.waitForBytesWritten(int(std::clamp<qint64>(deadline.remainingTime(), 1, SliceMs)));
    }
    return true;
}

bool TBlockingIo::more(const QDeadlineTimer &deadline)
{
    for (;;) {
        // Looked at before the connection state, so bytes that arrived before the peer closed are
        // still handed out.
        if (socket.bytesAvailable() > 0) {
            buffer += socket.readAll();
            return true;
        }
        if (aborted()) {
            error = QStringLiteral("přerušeno");
            return false;
        }
        if (socket.state() != QAbstractSocket::ConnectedState) {
            error = QStringLiteral("server ukončil spojení");
            return false;
        }
        if (deadline.hasExpired()) {
            error = QStringLiteral("server neodpověděl včas");
            return false;
        }
        socket.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, SliceMs)));
    }
}

std::optional<QByteArray> TBlockingIo::ReadLine(const QDeadlineTimer &deadline)
{
    for (;;) {
        if (LineTooLong(buffer)) {
            error = QStringLiteral("příliš dlouhý řádek odpovědi");
            return std::nullopt;
        }
        if (auto line = TakeLine(buffer))
            return line;
        if (!more(deadline))
            return std::nullopt;
    }
}

std::optional<QByteArray> TBlockingIo::ReadExactly(int n, const QDeadlineTimer &deadline)
{
    // With n = 10, 4 bytes buffered and 9 more arriving, 10 are returned and 3 stay. On failure
    // the bytes received so far remain in the buffer.
    while (buffer.size() < n)
        if (!more(deadline)) {
            error += QStringLiteral(" (přijato %1 z %2 bajtů)").arg(buffer.size()).arg(n);
            return std::nullopt;
        }
    QByteArray out = buffer.left(n);
    buffer.remove(0, n);
    return out;
}

} // namespace pvi
