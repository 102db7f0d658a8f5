/*
 * Starts a helper program, writes lines to it and hands its output back line by line. Output is
 * collected in buffer_, and what follows a line end stays there for the next call. Reading must
 * therefore go through readLine() or expect(); bytes taken straight from process() would be
 * missing from the lines.
 */
#include "tests/platform/runtime/PeerProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace kavor::test {

PeerProcess::~PeerProcess()
{
    if (process_.state() != QProcess::NotRunning)
        kill();
}

bool PeerProcess::start(const QString &program, const QStringList &args)
{
    // The peer's error output goes to that of the test, so only its standard output is read as
    // lines.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program, args);
    return process_.waitForStarted(kTimeoutMs);
}

QByteArray PeerProcess::readLine(bool *ok, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const qsizetype nl = buffer_.indexOf('\n');
        if (nl >= 0) {
            QByteArray line = buffer_.left(nl);
            buffer_.remove(0, nl + 1);
            if (ok)
                *ok = true;
            return line;
        }
        buffer_ += process_.readAllStandardOutput();
        if (buffer_.contains('\n'))
            continue;
        // The peer may have written its last line just before ending, so the output is read once
        // more before giving up. With "ab" and no line end the call fails, but "ab" stays in
        // buffer_ and begins the next line.
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning || !waitForOutput(deadline)) {
            buffer_ += process_.readAllStandardOutput();
            if (buffer_.contains('\n'))
                continue;
            if (ok)
                *ok = false;
            return {};
        }
    }
}

bool PeerProcess::waitForOutput(const QDeadlineTimer &deadline)
{
    // The lower bound of 1 keeps the wait finite, as -1 would mean no limit to waitForReadyRead().
    const int ms = static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
    if (!QCoreApplication::instance())
        return process_.waitForReadyRead(ms);
    // With an application the test's own windows keep being served meanwhile.
    QEventLoop loop;
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(&process_, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return process_.bytesAvailable() > 0;
}

QByteArray PeerProcess::expect(const QByteArray &prefix, int timeoutMs)
{
    // One deadline covers all lines: each read gets only the time left, so a peer sending other
    // lines cannot prolong the wait.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        bool ok = false;
        const QByteArray line = readLine(&ok, static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        if (!ok)
            return QByteArrayLiteral("<timeout>");
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
}

void PeerProcess::send(const QByteArray &line)
{
    process_.write(line + '\n');
    process_.waitForBytesWritten(kTimeoutMs);
}

void PeerProcess::closeInput() { process_.closeWriteChannel(); }

void PeerProcess::kill()
{
    process_.kill();
    process_.waitForFinished(kTimeoutMs);
}

int PeerProcess::finish(int timeoutMs)
{
    // waitForFinished() also returns false for a process that has already ended, hence the look at
    // the state first.
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(timeoutMs))
        return -1;
    if (process_.exitStatus() != QProcess::NormalExit)
        return -1;
    return process_.exitCode();
}

} // namespace kavor::test
