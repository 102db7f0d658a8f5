#pragma once
// Blocking exchanges on a QTcpSocket with deadlines, for the thread that owns
// the socket. An optional abort flag is looked at every few tens of ms.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QTcpSocket>
#include <atomic>
#include <optional>

namespace pvi {

struct TBlockingIo {
    QTcpSocket &socket;
    const std::atomic<bool> *abort = nullptr;
    QByteArray buffer; // bytes read but not yet taken
    QString error;     // why the last call failed

    bool Connect(const QString &host, quint16 port, int timeoutMs);
    bool WriteAll(const QByteArray &bytes, int timeoutMs);
    std::optional<QByteArray> ReadLine(const QDeadlineTimer &deadline);
    std::optional<QByteArray> ReadExactly(int n, const QDeadlineTimer &deadline);

private:
    // Waits for more bytes; false (with error set) on time-out, close or abort.
    bool more(const QDeadlineTimer &deadline);
    bool aborted() const { return abort && abort->load(); }
};

} // namespace pvi
