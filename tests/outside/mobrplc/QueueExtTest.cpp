// QueueExt against a PVI server on 127.0.0.1 that speaks the text protocol.
#include "outside/mobrplc/MobrPlc.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A PVI access point: answers "ConnectToPelvak", records "SendData" packets and
// hands queued replies to "GetData", one connection per thread.
class PviServer {
public:
    // BadCount answers a poll with "x1", which is no number. Truncated announces five bytes more
    // than it sends and then closes the connection.
    enum class Poll { Normal, BadCount, Truncated };
    std::string connectAnswer = "1";
    bool silent = false;
    Poll poll = Poll::Normal;

    // Port 0 lets the kernel pick a free port, which getsockname reads back, so tests running side
    // by side don't collide. The socket listens before the constructor returns; a client may
    // therefore connect at once and waits in the backlog until acceptLoop takes it.
    PviServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        const int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(listener_, 8) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    // The order matters. Once the acceptor has been joined, workers_ can no longer grow, so the
    // loop over it is sound. The listener is closed last because the acceptor polls it until it
    // ends. The threads notice stop_ within one 20 ms poll.
    ~PviServer()
    {
        stop_ = true;
        acceptor_.join();
        for (auto &t : workers_)
            t.join();
        ::close(listener_);
    }
    quint16 port() const { return port_; }
    void queueReply(const QByteArray &r)
    {
        std::lock_guard<std::mutex> l(m_);
        replies_.push_back(r);
    }
    // Waits (bounded) until n packets have arrived.
    std::vector<QByteArray> packets(size_t n)
    {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait_for(l, std::chrono::seconds(10), [&] { return received_.size() >= n; });
        return received_;
    }
    int connectsSeen() const { return connects_; }

private:
    void acceptLoop()
    {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            // The worker owns fd and closes it as soon as serve returns, whatever ended it.
            if (fd >= 0)
                workers_.emplace_back([this, fd] { serve(fd); ::close(fd); });
        }
    }
    // Reads until the buffer holds a CR LF line (or n bytes); false on end/stop.
    bool fill(int fd, std::string &buf, const std::function<bool()> &enough)
    {
        // The condition is tested before the first read, since one read may bring several lines or
        // a length together with its payload. What is left over stays in buf for the next call.
        while (!enough()) {
            pollfd p{fd, POLLIN, 0};
            if (stop_)
                return false;
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char tmp[4096];
            const ssize_t n = ::read(fd, tmp, sizeof tmp);
            if (n <= 0)
                return false;
            buf.append(tmp, size_t(n));
        }
        return true;
    }
    std::optional<std::string> line(int fd, std::string &buf)
    {
        if (!fill(fd, buf, [&] { return buf.find("\r\n") != std::string::npos; }))
            return std::nullopt;
        const size_t at = buf.find("\r\n");
        std::string l = buf.substr(0, at);
        buf.erase(0, at + 2);
        return l;
    }
    void put(int fd, const std::string &s) { (void)!::write(fd, s.data(), s.size()); }
    void serve(int fd)
    {
        std::string buf;
        while (auto l = line(fd, buf)) {
            // The connect is counted before the answer goes out. A client whose constructor has
            // returned is therefore already included in connectsSeen().
            if (*l == "ConnectToPelvak") {
                ++connects_;
                if (!silent)
                    put(fd, connectAnswer + "\r\n");
            } else if (*l == "SendData") {
                // The length line alone delimits the payload, so the raw bytes may contain CR LF
                // or even the text "SendData" without being taken for a command.
                auto len = line(fd, buf);
                if (!len)
                    return;
                const size_t n = std::stoul(*len);
                if (!fill(fd, buf, [&] { return buf.size() >= n; }))
                    return;
                std::lock_guard<std::mutex> g(m_);
                received_.push_back(QByteArray(buf.data(), qsizetype(n)));
                buf.erase(0, n);
                cv_.notify_all();
            } else if (*l == "GetData") {
                QByteArray r;
                {
                    // The lock covers only the queue, not the write to the socket. A reply is
                    // removed when it is handed out, so the server never gives it twice, and an
                    // empty queue is answered with a count of 0.
                    std::lock_guard<std::mutex> g(m_);
                    if (!replies_.empty()) {
                        r = replies_.front();
                        replies_.pop_front();
                    }
                }
                if (poll == Poll::BadCount) {
                    put(fd, "x1\r\n");
                } else if (poll == Poll::Truncated) {
                    // For "abc" this sends "8", CR LF and three bytes. Returning closes the
                    // socket, so the client sees the end of the stream while still owed five
                    // bytes.
                    put(fd, std::to_string(r.size() + 5) + "\r\n" + r.toStdString());
                    return; // closes early
                } else {
                    put(fd, std::to_string(r.size()) + "\r\n" + r.toStdString());
                }
            }
        }
    }

    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connects_{0};
    std::thread acceptor_;
    std::vector<std::thread> workers_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<QByteArray> received_;
    std::deque<QByteArray> replies_;
};

} // namespace

// The packet of 18 bytes holds a NUL, CR LF, bytes above 0x7F and the text of a command, so it
// arrives whole only if it is sent by length and not as text.
TEST(QueueExt, SendsPacketsAndTakesRepliesWithTheirHeader)
{
    PviServer pvi;
    QueueExt q("127.0.0.1", pvi.port(), 5000);
    EXPECT_EQ(pvi.connectsSeen(), 1);
    q.InitChannel("RADIO");
    EXPECT_EQ(q.connectionType(), "RADIO");
    EXPECT_EQ(q.ReplyState(), 0);
    EXPECT_TRUE(q.ReplyQueue().isEmpty());

    const QByteArray packet("\x01\x02\x05\x00\r\n\xFF\x80SendData\r\n", 18);
    q.SendPacket(packet);
    q.SendPacket("second");
    const auto got = pvi.packets(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], packet);
    EXPECT_EQ(got[1], "second");

    // 12 leading bytes and 5 more make 17, and ReplyQueue must return all of them, the first 12
    // included.
    const QByteArray reply = QByteArray(12, '\x07') + QByteArray("\x00\r\nOK", 5);
    pvi.queueReply(reply);
    EXPECT_EQ(q.ReplyState(), 1);
    // The server dropped the reply when the first poll took it. The second 1 and the bytes read
    // below must therefore come from what the client holds.
    EXPECT_EQ(q.ReplyState(), 1); // still waiting until it is read
    EXPECT_EQ(q.ReplyQueue(), reply);
    EXPECT_TRUE(q.ReplyQueue().isEmpty());
    EXPECT_EQ(q.ReplyState(), 0);
}

TEST(QueueExt, ConnectFailuresRaise)
{
    {
        PviServer pvi;
        pvi.connectAnswer = "0";
        EXPECT_THROW(QueueExt("127.0.0.1", pvi.port(), 5000), EMobrPlc);
    }
    {
        PviServer pvi;
        // The server accepts and reads but never answers and keeps the connection open, so only a
        // limit on the client's side can end the constructor.
        pvi.silent = true;
        EXPECT_THROW(QueueExt("127.0.0.1", pvi.port(), 300), EMobrPlc);
    }
    // The port comes from a server that has already been destroyed, so it is a valid number with
    // no listener of this test behind it.
    quint16 closedPort = 0;
    {
        PviServer pvi;
        closedPort = pvi.port();
    }
    EXPECT_THROW(QueueExt("127.0.0.1", closedPort, 2000), EMobrPlc);
}

TEST(QueueExt, BadPollAnswersAreFailuresNotData)
{
    PviServer pvi;
    QueueExt q("127.0.0.1", pvi.port(), 2000);
    pvi.poll = PviServer::Poll::BadCount;
    EXPECT_EQ(q.ReplyState(), -1);
    EXPECT_FALSE(q.lastError().isEmpty());
    // "abc" leaves the server's queue with the truncated answer, and the part that did arrive must
    // not show up in ReplyQueue. As the server has closed that connection, "fresh" can only come
    // over a new one.
    pvi.poll = PviServer::Poll::Truncated;
    pvi.queueReply("abc");
    EXPECT_EQ(q.ReplyState(), -1);
    EXPECT_TRUE(q.ReplyQueue().isEmpty());
    pvi.poll = PviServer::Poll::Normal;
    pvi.queueReply("fresh");
    EXPECT_EQ(q.ReplyState(), 1);
    EXPECT_EQ(q.ReplyQueue(), "fresh");
}
