/*
 * Carries bytes between a Device and the master side of a pseudo-terminal. A socket notifier
 * starts onReadable, which drains the master into Receive; Output is written back directly by
 * write. If the pair cannot be opened, only error_ is set and nothing is connected.
 */
#include "tests/sim/PtyPort.h"

#include "tests/sim/Device.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

PtyPort::PtyPort(Device *device, QObject *parent) : QObject(parent), device_(device)
{
    char name[256] = {0};
    struct termios raw;
    std::memset(&raw, 0, sizeof raw);
    // Raw mode turns off echo and the translation of line ends and control characters, so binary
    // frames pass unchanged.
    cfmakeraw(&raw);
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        master_ = slave_ = -1;
        return;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    // onReadable reads until nothing is left, which on a blocking descriptor would hang the event
    // loop.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &PtyPort::onReadable);
    connect(device_, &Device::Output, this, &PtyPort::write);
}

PtyPort::~PtyPort()
{
    // The notifier goes first, as it must not watch a descriptor that is closed.
    notifier_.reset();
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
}

void PtyPort::onReadable()
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            bytesIn_ += n;
            device_->Receive(QByteArray(buf, int(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN, or EIO while no one holds the slave side
    }
}

void PtyPort::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            // A write may take only part of the bytes; the loop goes on with the rest.
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            // The buffer is full: waits up to 100 ms for the host to read, then tries again.
            struct pollfd p{master_, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            break;
        }
    }
}

} // namespace sim
