/*
 * Carries window messages between threads and processes over one listening Unix socket for each
 * window. A new window reserves a number, publishes its socket file and joins its thread's list;
 * the event loop then accepts connections, which bring at most one request each. Sent messages run
 * the handler at once and are answered on the same connection, while posted ones wait in a queue
 * for the event loop. A waiting sender polls its own thread's windows together with the reply, so
 * two sides can serve each other. Windows are found by listing the runtime folder and trying to
 * connect.
 */
#include "platform/messages/WindowMessages.h"

#include "platform/messages/MessageWire.h"
#include "platform/runtime/RuntimeDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <bitset>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// How long a receiver waits for the rest of a request that has begun to arrive.
constexpr int kRequestReadMs = 1000;
// How long a post may wait for a receiver whose queue of connections is full.
constexpr int kPostTimeoutMs = 1000;

// Lives on the stack of serveConnection or call while a handler runs. The fd is the sender's
// connection and is -1 when there is nobody to answer.
struct ReplyContext {
    int fd;
    bool isSend;
    bool replied;
};

// Holds only windows that listen, so exchange can poll the listenFd of each entry. A window must
// be destroyed on the thread that made it, because the destructor erases it from the current
// thread's list.
thread_local std::vector<MessageWindow::Private *> tlsWindows;
// The context of the innermost running handler on this thread, null outside handlers.
thread_local ReplyContext *tlsReply = nullptr;

// Window numbers within this process: 1..255, the lowest free after the last one given.
std::mutex numbersLock;
// Bit 0 is never given out, so that a number of 0 can mean that none was reserved.
std::bitset<256> numbersUsed;
unsigned lastNumber = 0;

// The lower bound matters: a negative timeout would make poll wait without end.
int remainingMs(const QDeadlineTimer &deadline)
{
    return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, 1 << 30));
}

// A socket address for a path; long paths go through /proc/self/fd of their folder.
class SocketAddress {
public:
    // A path that does not fit sun_path is rewritten through an open descriptor of its folder:
    // with descriptor 7, "<long folder>/wnd-256003.sock" becomes
    // "/proc/self/fd/7/wnd-256003.sock". The object must outlive the bind or connect that uses it,
    // since its destructor closes that descriptor.
    explicit SocketAddress(const QByteArray &path)
    {
        std::memset(&addr_, 0, sizeof addr_);
        addr_.sun_family = AF_UNIX;
        QByteArray use = path;
        if (path.size() >= static_cast<qsizetype>(sizeof addr_.sun_path)) {
            const qsizetype slash = path.lastIndexOf('/');
            dirFd_ = ::open(path.left(slash).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (dirFd_ >= 0)
                use = "/proc/self/fd/" + QByteArray::number(dirFd_) + path.mid(slash);
        }
        // Strictly smaller, so that at least one zero byte from the memset ends the name. If the
        // folder could not be opened, the long path is still in use and fails here.
        valid_ = use.size() < static_cast<qsizetype>(sizeof addr_.sun_path);
        if (valid_)
            std::memcpy(addr_.sun_path, use.constData(), static_cast<size_t>(use.size()));
    }
    ~SocketAddress()
    {
        if (dirFd_ >= 0)
            ::close(dirFd_);
    }
    bool valid() const { return valid_; }
    const sockaddr *addr() const { return reinterpret_cast<const sockaddr *>(&addr_); }
    socklen_t size() const { return sizeof addr_; }

private:
    sockaddr_un addr_;
    int dirFd_ = -1;
    bool valid_ = false;
};

// True also when poll reports only an error or a hangup; the recv or send that follows then finds
// out which it was.
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, timeoutMs);
        if (r >= 0)
            return r > 0;
        if (errno != EINTR)
            return false;
    }
}

// MSG_DONTWAIT makes each recv return at once whatever the mode of the socket, so the same code
// serves the blocking sockets of connectTo and the non-blocking accepted ones. The only waiting is
// in poll, bounded by the deadline.
bool readFull(int fd, void *buffer, size_t size, const QDeadlineTimer &deadline)
{
    auto *p = static_cast<char *>(buffer);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::recv(fd, p + done, size - done, MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n == 0)
            return false; // the peer ended
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        if (deadline.hasExpired() || !waitFor(fd, POLLIN, remainingMs(deadline)))
            return false;
    }
    return true;
}

bool writeFull(int fd, const void *buffer, size_t size)
{
    const auto *p = static_cast<const char *>(buffer);
    size_t done = 0;
    while (done < size) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error here; without it SIGPIPE would
        // by default end the process.
        const ssize_t n = ::send(fd, p + done, size - done, MSG_NOSIGNAL);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, kRequestReadMs))
            continue;
        else
            return false;
    }
    return true;
}

// A failed write is ignored: the sender may have stopped waiting, and the handler has already run.
void sendReply(int fd, LRESULT result)
{
    const wire::Reply reply{wire::kMagic, 0, static_cast<std::int64_t>(result)};
    writeFull(fd, &reply, sizeof reply);
}

// Connects to a window's socket; -1 when nobody listens there. A socket file
// whose listener has gone (refused) is removed, unless it was replaced meanwhile.
int connectTo(const QByteArray &path, const QDeadlineTimer &deadline)
{
    SocketAddress address(path);
    if (!address.valid())
        return -1;
    // Remembers which file was tried, so that the check after a refusal can tell it from a new
    // socket renamed onto the same path.
    struct stat before {};
    if (::stat(path.constData(), &before) != 0)
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // A listener whose queue is full makes connect wait; bound it by the deadline.
    const int ms = std::max(1, remainingMs(deadline));
    // 1500 ms becomes 1 s and 500000 us. An all-zero timeval would mean no limit at all, which is
    // why at least 1 ms is used. The limit stays on the socket and so bounds later sends too.
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    int r;
    do {
        r = ::connect(fd, address.addr(), address.size());
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        // Saved before close, which may change errno.
        const int err = errno;
        ::close(fd);
        struct stat after {};
        // Only a refusal shows that the listener is gone. Other failures, such as a full queue
        // until the deadline, leave the file in place because its window may still be alive.
        if (err == ECONNREFUSED && ::stat(path.constData(), &after) == 0 && after.st_ino == before.st_ino &&
            after.st_dev == before.st_dev)
            ::unlink(path.constData());
        return -1;
    }
    return fd;
}

} // namespace

// State of one window, used on the thread that created it. Only numbersUsed and lastNumber are
// shared between threads, under numbersLock.
struct MessageWindow::Private {
    MessageWindow *q = nullptr;
    Handler handler;
    WindowHandle handle = 0;
    // Kept even when the constructor fails later and clears the handle, so that the destructor can
    // give the number back.
    unsigned number = 0;
    int listenFd = -1;
    QByteArray path;
    QString error;
    QSocketNotifier *notifier = nullptr;
    std::deque<wire::Request> posted;
    // True while a deliverPosted call waits in the event loop, so a burst of posts schedules just
    // one.
    bool deliveryScheduled = false;

    // The call is bound to q, so Qt drops it if the window is destroyed first and the captured
    // pointer is not used afterwards.
    void queuePosted(const wire::Request &request)
    {
        posted.push_back(request);
        if (!deliveryScheduled) {
            deliveryScheduled = true;
            QMetaObject::invokeMethod(q, [this] { deliverPosted(); }, Qt::QueuedConnection);
        }
    }

    void deliverPosted()
    {
        // Cleared before any handler runs: a message posted while a handler sits in a nested event
        // loop then schedules a new delivery instead of waiting for the outer one.
        deliveryScheduled = false;
        // A handler may delete its window, and this object with it, so the pointer is tested
        // before the queue is touched again.
        QPointer<MessageWindow> alive(q);
        while (alive && !posted.empty()) {
            // Copied and removed before the call, so that a nested delivery cannot run the same
            // message twice.
            const wire::Request r = posted.front();
            posted.pop_front();
            call(r, nullptr);
        }
    }

    // Runs the handler with the reply context of the message.
    LRESULT call(const wire::Request &r, ReplyContext *context)
    {
        // Stands in when there is no sender to answer. It hides the context of an outer sent
        // message, so ReplyMessage inside a posted message's handler cannot answer that outer
        // sender.
        ReplyContext none{-1, false, false};
        // Handlers nest when one of them sends and serves its thread's windows while waiting; the
        // outer context must be back when the inner handler returns.
        ReplyContext *saved = tlsReply;
        tlsReply = context ? context : &none;
        const LRESULT result = handler ? handler(r.msg, static_cast<WPARAM>(r.wParam), static_cast<LPARAM>(r.lParam)) : 0;
        tlsReply = saved;
        return result;
    }

    // Takes every waiting connection; sent messages are handled at once,
    // posted ones queued for the event loop.
    void serveIncoming()
    {
        QPointer<MessageWindow> alive(q);
        while (alive) {
            // The listening socket is non-blocking, so an empty queue ends the loop with EAGAIN
            // instead of blocking the thread.
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // The connection is closed whether or not a reply was written; a sender still waiting
            // for one reads the end of the stream and reports PeerEnded.
            serveConnection(fd);
            ::close(fd);
        }
    }

    void serveConnection(int fd)
    {
        ucred cred{};
        socklen_t len = sizeof cred;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::geteuid())
            return; // another user: dropped unread
        wire::Request r{};
        // The thread waits here for at most kRequestReadMs. A connection closed without a frame,
        // as IsWindow makes, ends at once.
        if (!readFull(fd, &r, sizeof r, QDeadlineTimer(kRequestReadMs)))
            return;
        if (r.magic != wire::kMagic || r.target != handle)
            return;
        if (r.kind == wire::Post) {
            queuePosted(r);
        } else if (r.kind == wire::Send) {
            // ReplyMessage marks this context through tlsReply, which suppresses the second reply
            // below. After the call only locals are used, since the handler may have deleted the
            // window.
            ReplyContext context{fd, true, false};
            const LRESULT result = call(r, &context);
            if (!context.replied)
                sendReply(fd, result);
        }
    }
};

// Finds windows of the calling thread only; one on another thread of this process is reached
// through its socket, so that its handler runs on its own thread.
static MessageWindow::Private *ownWindow(WindowHandle handle)
{
    for (auto *w : tlsWindows)
        if (w && w->handle == handle)
            return w;
    return nullptr;
}

// Each early return leaves listenFd at -1, which is what isValid() tests. The window joins the
// thread's list last, once it can really be reached.
MessageWindow::MessageWindow(Handler handler, QObject *parent) : QObject(parent), d_(std::make_unique<Private>())
{
    d_->q = this;
    d_->handler = std::move(handler);
    {
        std::lock_guard<std::mutex> lock(numbersLock);
        // With pid 1000 the base is 256000, and number 3 gives the handle 256003.
        const WindowHandle base = static_cast<WindowHandle>(::getpid()) << 8;
        for (unsigned i = 1; i <= 255 && !d_->number; ++i) {
            // Starts after the last number given and wraps past 0: after 254 come 255 and then 1.
            // A freed number is thus not reused at once, while old handles to it may still be
            // around.
            const unsigned n = (lastNumber + i - 1) % 255 + 1;
            // Pid 255 with number 255 would give 0xFFFF, the broadcast handle, so that pair is
            // skipped.
            if (!numbersUsed[n] && (base | n) != HWND_BROADCAST) {
                d_->number = n;
                numbersUsed[n] = true;
                lastNumber = n;
            }
        }
        if (!d_->number) {
            d_->error = QStringLiteral("this process has no free window handle");
            return;
        }
        d_->handle = base | d_->number;
    }
    d_->path = wire::socketPath(d_->handle);
    if (d_->path.isEmpty()) {
        d_->error = QStringLiteral("no runtime folder for window sockets");
        return;
    }
    // Bound under a temporary name and renamed when listening, so that a
    // socket file under a window's name always had a listener.
    const QByteArray temp = d_->path + ".new";
    ::unlink(temp.constData());
    SocketAddress address(temp);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The order counts: permissions are narrowed before listening, and the rename comes last. A
    // socket visible under its final name before listen would refuse connections, and connectTo
    // would then delete its file.
    if (fd < 0 || !address.valid() || ::bind(fd, address.addr(), address.size()) != 0 ||
        ::chmod(temp.constData(), 0600) != 0 || ::listen(fd, 64) != 0 ||
        ::rename(temp.constData(), d_->path.constData()) != 0) {
        // The text is made before close and unlink, which may change errno.
        d_->error = QStringLiteral("cannot listen on %1: %2")
                        .arg(QString::fromLocal8Bit(d_->path), QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.constData());
        d_->handle = 0;
        return;
    }
    d_->listenFd = fd;
    d_->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    Private *d = d_.get();
    connect(d_->notifier, &QSocketNotifier::activated, this, [d] { d->serveIncoming(); });
    tlsWindows.push_back(d);
}

MessageWindow::~MessageWindow()
{
    tlsWindows.erase(std::remove(tlsWindows.begin(), tlsWindows.end(), d_.get()), tlsWindows.end());
    // The notifier goes before the descriptor is closed, so that it never watches a closed or
    // reused one.
    delete d_->notifier;
    d_->notifier = nullptr;
    if (d_->listenFd >= 0) {
        ::unlink(d_->path.constData());
        ::close(d_->listenFd);
    }
    // Freed only after the socket file is gone. Otherwise another thread could take the number and
    // publish its own socket under the same path, which the unlink above would then remove.
    if (d_->number) {
        std::lock_guard<std::mutex> lock(numbersLock);
        numbersUsed[d_->number] = false;
    }
}

WindowHandle MessageWindow::handle() const { return d_->handle; }
bool MessageWindow::isValid() const { return d_->listenFd >= 0; }
QString MessageWindow::errorString() const { return d_->error; }

namespace wire {

// windowHandles parses this form of name back into a handle, so the two must change together. An
// empty path makes connectTo fail at its stat.
QByteArray socketPath(std::uint32_t handle)
{
    const QString dir = runtimeDir();
    if (dir.isEmpty())
        return {};
    return QFile::encodeName(dir) + "/wnd-" + QByteArray::number(handle) + ".sock";
}

ExchangeStatus exchange(const QByteArray &socketPath, const Request &request, int timeoutMs, std::int64_t *result)
{
    // One deadline covers connecting, waiting and the handlers served meanwhile; zero or less
    // counts as 1 ms.
    const QDeadlineTimer deadline(std::max(1, timeoutMs));
    const int fd = connectTo(socketPath, deadline);
    if (fd < 0)
        return deadline.hasExpired() ? ExchangeStatus::TimedOut : ExchangeStatus::NoListener;
    // A post ends here: Answered then means only that the whole frame was written, not that a
    // handler ran.
    ExchangeStatus status = writeFull(fd, &request, sizeof request) ? ExchangeStatus::Answered : ExchangeStatus::PeerEnded;
    if (status == ExchangeStatus::Answered && request.kind == Send) {
        // The value for leaving the loop without an answer; the other ways out overwrite it.
        status = ExchangeStatus::TimedOut;
        for (;;) {
            // Wait for the reply, serving this thread's own windows meanwhile.
            std::vector<pollfd> fds{{fd, POLLIN, 0}};
            // Entry i of fds belongs to handles[i - 1]. Handles are kept instead of pointers
            // because a handler served below may delete other windows; ownWindow then finds
            // nothing for them. Both lists are rebuilt on each turn for the same reason.
            std::vector<WindowHandle> handles;
            for (auto *w : tlsWindows) {
                fds.push_back({w->listenFd, POLLIN, 0});
                handles.push_back(w->handle);
            }
            const int r = ::poll(fds.data(), fds.size(), remainingMs(deadline));
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0) {
                status = ExchangeStatus::PeerEnded;
                break;
            }
            if (r == 0)
                break; // deadline
            if (fds[0].revents) {
                Reply reply{};
                if (readFull(fd, &reply, sizeof reply, deadline) && reply.magic == kMagic) {
                    status = ExchangeStatus::Answered;
                    if (result)
                        *result = reply.result;
                } else {
                    // The receiver closed the connection without answering:
                    // it ended (or refused the sender), it did not run late.
                    status = deadline.hasExpired() ? ExchangeStatus::TimedOut : ExchangeStatus::PeerEnded;
                }
                break;
            }
            for (size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents)
                    if (auto *w = ownWindow(handles[i - 1]))
                        w->serveIncoming();
            if (deadline.hasExpired())
                break;
        }
    }
    ::close(fd);
    return status;
}

} // namespace wire

SendStatus SendMessageStatus(WindowHandle window, std::uint32_t msg, WPARAM wParam, LPARAM lParam, int timeoutMs,
                             LRESULT *result)
{
    if (result)
        *result = 0;
    if (timeoutMs <= 0)
        timeoutMs = kSendTimeoutMs;
    if (window == 0)
        return SendStatus::NoWindow;
    // Each window gets the full timeout, so three busy windows at 5000 ms can hold the caller for
    // about 15 s. Single failures are not reported.
    if (window == HWND_BROADCAST) {
        for (WindowHandle h : windowHandles())
            SendMessageStatus(h, msg, wParam, lParam, timeoutMs, nullptr);
        return SendStatus::Answered;
    }
    // No deadline applies to this direct call, and with a null context InSendMessage() is false in
    // the handler.
    if (auto *own = ownWindow(window)) {
        // A window of this thread: its handler is called directly.
        const LRESULT r = own->call(wire::Request{wire::kMagic, wire::Send, msg, window, wParam,
                                                  static_cast<std::int64_t>(lParam)},
                                    nullptr);
        if (result)
            *result = r;
        return SendStatus::Answered;
    }
    std::int64_t r = 0;
    const wire::Request request{wire::kMagic, wire::Send, msg, window, static_cast<std::uint64_t>(wParam),
                                static_cast<std::int64_t>(lParam)};
    switch (wire::exchange(wire::socketPath(window), request, timeoutMs, &r)) {
    case wire::ExchangeStatus::Answered:
        if (result)
            *result = static_cast<LRESULT>(r);
        return SendStatus::Answered;
    case wire::ExchangeStatus::NoListener:
        return SendStatus::NoWindow;
    case wire::ExchangeStatus::PeerEnded:
        return SendStatus::Gone;
    case wire::ExchangeStatus::TimedOut:
        break;
    }
    return SendStatus::TimedOut;
}

bool SendMessageTimeout(WindowHandle window, std::uint32_t msg, WPARAM wParam, LPARAM lParam, int timeoutMs,
                        LRESULT *result)
{
    return SendMessageStatus(window, msg, wParam, lParam, timeoutMs, result) == SendStatus::Answered;
}

LRESULT SendMessage(WindowHandle window, std::uint32_t msg, WPARAM wParam, LPARAM lParam, int timeoutMs)
{
    LRESULT result = 0;
    SendMessageTimeout(window, msg, wParam, lParam, timeoutMs, &result);
    return result;
}

bool PostMessage(WindowHandle window, std::uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    if (window == 0)
        return false;
    // The count is never negative, so a broadcast answers true even when it reaches no window.
    if (window == HWND_BROADCAST)
        return BroadcastMessage(msg, wParam, lParam, false) >= 0;
    const wire::Request request{wire::kMagic, wire::Post, msg, window, static_cast<std::uint64_t>(wParam),
                                static_cast<std::int64_t>(lParam)};
    // The handler runs later from the event loop, not inside this call.
    if (auto *own = ownWindow(window)) {
        own->queuePosted(request);
        return true;
    }
    return wire::exchange(wire::socketPath(window), request, kPostTimeoutMs, nullptr) == wire::ExchangeStatus::Answered;
}

int BroadcastMessage(std::uint32_t msg, WPARAM wParam, LPARAM lParam, bool skipOwnProcess)
{
    const WindowHandle ownPid = static_cast<WindowHandle>(::getpid());
    int reached = 0;
    for (WindowHandle h : windowHandles()) {
        // The shift drops the window number: 256003 >> 8 is pid 1000. Windows of this process's
        // other threads are skipped too.
        if (skipOwnProcess && (h >> 8) == ownPid)
            continue;
        if (PostMessage(h, msg, wParam, lParam))
            ++reached;
    }
    return reached;
}

void ReplyMessage(LRESULT result)
{
    if (!tlsReply || !tlsReply->isSend || tlsReply->replied)
        return;
    // Set before the write, so that neither a second call nor the end of the handler sends another
    // reply, even if this write fails.
    tlsReply->replied = true;
    sendReply(tlsReply->fd, result);
}

// Stays true after ReplyMessage, since replied is not looked at.
bool InSendMessage() { return tlsReply && tlsReply->isSend; }

std::uint32_t RegisterWindowMessage(const QString &name)
{
    std::uint32_t h = 2166136261u;
    for (char c : name.toCaseFolded().toUtf8()) {
        // Without the cast, bytes from 0x80 up could be sign-extended where char is signed, and
        // the number would differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // Keeps the result in 0xC000..0xFFFF: a hash of 0x811C9DC5 leaves 0x1DC5 and gives 0xDDC5.
    return 0xC000u + h % 0x4000u;
}

QList<WindowHandle> windowHandles()
{
    QList<WindowHandle> out;
    const QString dir = runtimeDir();
    if (dir.isEmpty())
        return out;
    static const QRegularExpression pattern(QStringLiteral("^wnd-([0-9]{1,10})\\.sock$"));
    // QDir::System is needed because sockets are not regular files and QDir::Files alone would
    // leave them out.
    const QStringList names = QDir(dir).entryList({QStringLiteral("wnd-*.sock")}, QDir::System | QDir::Files);
    for (const QString &name : names) {
        const auto m = pattern.match(name);
        bool ok = false;
        const qulonglong h = m.hasMatch() ? m.captured(1).toULongLong(&ok) : 0;
        // Ten digits can exceed 32 bits, hence the range check before the cast. IsWindow connects
        // to each remaining candidate, which also removes files of dead listeners.
        if (ok && h > 0 && h <= 0xFFFFFFFFull && IsWindow(static_cast<WindowHandle>(h)))
            out.append(static_cast<WindowHandle>(h));
    }
    // The folder listing is in text order, where 1000 comes before 999.
    std::sort(out.begin(), out.end());
    return out;
}

bool IsWindow(WindowHandle window)
{
    if (window == 0 || window == HWND_BROADCAST)
        return false;
    if (ownWindow(window))
        return true;
    // Connecting is the whole test: the kernel queues the connection, so a window whose thread is
    // busy still counts as live.
    const int fd = connectTo(wire::socketPath(window), QDeadlineTimer(kPostTimeoutMs));
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace platform
