#pragma once
// A helper program run by a multi-process test, spoken to in lines over its
// standard input and output. Every wait has a deadline; nothing sleeps. With a
// Qt application the waits run its event loop, so that the test's own
// windows are served while it waits for the peer.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kavor::test {

class PeerProcess {
public:
    static constexpr int kTimeoutMs = 10000;

    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;

    bool start(const QString &program, const QStringList &args);
    // The next line of output (without its line end); empty with *ok false on
    // deadline or end of the program.
    QByteArray readLine(bool *ok = nullptr, int timeoutMs = kTimeoutMs);
    // Reads lines until one starts with prefix; answers the rest of that line.
    // Gives "<timeout>" when none comes in time.
    QByteArray expect(const QByteArray &prefix, int timeoutMs = kTimeoutMs);
    void send(const QByteArray &line);
    void closeInput();
    // SIGKILL and reap.
    void kill();
    // Waits for the end; answers the exit code, -1 on deadline or crash.
    int finish(int timeoutMs = kTimeoutMs);
    qint64 pid() const { return process_.processId(); }
    QProcess &process() { return process_; }

private:
    bool waitForOutput(const QDeadlineTimer &deadline);
    QProcess process_;
    QByteArray buffer_;
};

} // namespace kavor::test
