// ServiceComm against a Mobr3 peer behind a real pseudo-terminal. The peer
// decodes the frames with its own code, written from the documented layout.
#include "outside/mobrplc/MobrPlc.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// CRC-16 with start value 0xFFFF and polynomial 0x1021, highest bit first, with no final
// inversion. Empty input gives 0xFFFF, and the text "123456789" gives 0x29B1.
quint16 crc16(const QByteArray &b)
{
    quint16 crc = 0xFFFF;
    for (char c : b) {
        crc ^= quint16(quint8(c) << 8);
        for (int i = 0; i < 8; ++i)
            crc = quint16((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

// Layout: 0x02, station, command, two length bytes, payload, two CRC bytes, with the high byte
// first in both pairs. The CRC covers everything after the 0x02. An empty payload makes a frame of
// 7 bytes, one of 5 bytes makes 12.
QByteArray frame(quint8 station, quint8 cmd, const QByteArray &payload)
{
    QByteArray body;
    body += char(station);
    body += char(cmd);
    body += char(payload.size() >> 8);
    body += char(payload.size());
    body += payload;
    const quint16 c = crc16(body);
    return "\x02" + body + char(c >> 8) + char(c);
}

quint32 be32(const QByteArray &b, int at)
{
    // Without the quint8 casts a byte above 0x7F could be negative and would set all the higher
    // bits of the result.
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8
           | quint8(b[at + 3]);
}

// Plays the device on the master end of the pseudo-terminal, on its own thread: run() cuts frames
// out of the byte stream and handle() records and answers them. The test thread reads the records
// through copies taken under m_, and sets the atomic switches while the peer runs.
class Mobr3Peer {
public:
    std::atomic<bool> silent{false};
    std::atomic<bool> refusePlc{false};
    std::atomic<bool> wrongCrc{false};
    std::atomic<bool> strayFirst{false}; // a frame for another station before each answer

    Mobr3Peer()
    {
        char name[256];
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty");
        // Raw mode keeps the terminal layer from echoing or translating bytes. Otherwise binary
        // values such as 0x03 or CR would be treated as control characters and frames would be
        // damaged.
        termios t{};
        ::tcgetattr(slave_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave_, TCSANOW, &t);
        path_ = QString::fromLocal8Bit(name);
        thread_ = std::thread([this] { run(); });
    }
    ~Mobr3Peer()
    {
        stop_ = true;
        thread_.join();
        ::close(master_);
        ::close(slave_);
    }
    QString path() const { return path_; }
    std::vector<std::pair<quint8, quint8>> seen()
    {
        std::lock_guard<std::mutex> l(m_);
        return seen_;
    }
    QByteArray loaded()
    {
        std::lock_guard<std::mutex> l(m_);
        return image_;
    }
    int area() const { return area_; }
    QByteArray part()
    {
        std::lock_guard<std::mutex> l(m_);
        return part_;
    }

private:
    void send(const QByteArray &f) { (void)!::write(master_, f.constData(), size_t(f.size())); }
    void answer(quint8 st, quint8 cmd, const QByteArray &payload)
    {
        // The stray frame has the same command and a valid CRC, so only the station number tells
        // the client to skip it.
        if (strayFirst)
            send(frame(quint8(st + 1), cmd, "stray"));
        send(frame(st, cmd, payload));
    }
    void handle(quint8 st, quint8 cmd, const QByteArray &p)
    {
        {
            // The lock must end here: some cases below take m_ again, directly or through
            // loaded(), and a std::mutex can't be locked twice by one thread. The request is
            // recorded even when the peer stays silent.
            std::lock_guard<std::mutex> l(m_);
            seen_.push_back({st, cmd});
        }
        if (silent)
            return;
        switch (cmd) {
        case 'Q': {
            // The payload comes back reversed, so a real answer can be told from a mere echo.
            QByteArray r = p;
            std::reverse(r.begin(), r.end());
            answer(st, 'q', r);
            break;
        }
        case 'S':
        case 'T':
            if (refusePlc)
                answer(st, 0x15, QByteArray(1, '\x07'));
            else
                answer(st, quint8(cmd + 0x20), {});
            // A confirmation is the command in lower case: 'S' (0x53) plus 0x20 is 's' (0x73). A
            // refusal is 0x15 with one byte of payload.
            break;
        case 'L': {
            std::lock_guard<std::mutex> l(m_);
            // Payload: area, name length, name, image size in four bytes. For area 1, "PLC" and
            // 1000 bytes that is 01 03, the three letters and 00 00 03 E8, so the size starts at 2
            // + 3 = 5.
            area_ = quint8(p[0]);
            part_ = p.mid(2, quint8(p[1]));
            total_ = be32(p, 2 + quint8(p[1]));
            image_ = QByteArray(qsizetype(total_), '\0');
            answer(st, 'l', {});
            break;
        }
        case 'D': {
            std::lock_guard<std::mutex> l(m_);
            // A block is a four-byte offset followed by its data. It overwrites as many bytes as
            // it brings, so a block within the image leaves its size unchanged.
            const quint32 off = be32(p, 0);
            image_.replace(off, p.size() - 4, p.mid(4));
            answer(st, 'd', {});
            break;
        }
        case 'E': {
            // The request carries the CRC of the whole image, compared here with what the blocks
            // have built up.
            const quint16 c = quint16(quint8(p[0]) << 8 | quint8(p[1]));
            const bool ok = !wrongCrc && c == crc16(loaded());
            answer(st, ok ? 'e' : 0x15, ok ? QByteArray() : QByteArray(1, '\x02'));
            break;
        }
        case 'X':
            answer(st, 'x', {});
            break;
        }
    }
    void run()
    {
        QByteArray buf;
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char tmp[4096];
            const ssize_t n = ::read(master_, tmp, sizeof tmp);
            if (n <= 0)
                continue;
            buf.append(tmp, n);
            for (;;) {
                // Bytes before a start mark are dropped, which brings the reader back into step
                // after noise. An incomplete frame stays in buf until more bytes arrive.
                const qsizetype at = buf.indexOf('\x02');
                if (at < 0) {
                    buf.clear();
                    break;
                }
                buf.remove(0, at);
                if (buf.size() < 7)
                    break;
                // With a payload of 5 the frame needs 12 bytes and its CRC stands at 10 and 11.
                const int len = quint8(buf[3]) << 8 | quint8(buf[4]);
                if (buf.size() < 7 + len)
                    break;
                const QByteArray body = buf.mid(1, 4 + len);
                const quint16 c = quint16(quint8(buf[5 + len]) << 8 | quint8(buf[6 + len]));
                // The frame is removed whether or not its CRC fits; a damaged one is neither
                // recorded nor answered.
                buf.remove(0, 7 + len);
                if (c == crc16(body))
                    handle(quint8(body[0]), quint8(body[1]), body.mid(4));
            }
        }
    }

    int master_ = -1, slave_ = -1;
    QString path_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::vector<std::pair<quint8, quint8>> seen_;
    QByteArray image_, part_;
    std::atomic<int> area_{-1};
    quint32 total_ = 0;
};

class ServiceCommLink : public testing::Test {
protected:
    void SetUp() override
    {
        comm.SetParameter("BaudRate", 9600);
        comm.SetParameter("StNum", 7);
        comm.SetParameter("Comm", peer.path());
        comm.SetParameter("WaitForChar", 3000);
        comm.SetParameter("WorkMem", 0);
        comm.SelectDevice("Mobr03");
    }
    // peer is declared before comm, so it is destroyed after it and the terminal outlives its
    // user.
    Mobr3Peer peer;
    ServiceComm comm;
};

} // namespace

TEST_F(ServiceCommLink, SendReceiveExchangesOneRequestForItsStation)
{
    peer.strayFirst = true;
    // The old content must be replaced by the answer; the next test expects it to be cleared when
    // none comes.
    QByteArray reply = "stale";
    comm.SendReceive(QByteArray("\x01\x02\x03\x00\xFF", 5), reply);
    EXPECT_EQ(reply, QByteArray("\xFF\x00\x03\x02\x01", 5));
    const auto seen = peer.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 7);
    EXPECT_EQ(seen[0].second, 'Q');
}

TEST_F(ServiceCommLink, ASilentDeviceGivesNoReply)
{
    peer.silent = true;
    comm.SetParameter("WaitForChar", 200);
    QByteArray reply = "stale";
    comm.SendReceive("abc", reply);
    EXPECT_TRUE(reply.isEmpty());
    EXPECT_THROW(comm.PlcCommand("Start"), EMobrPlc);
}

TEST_F(ServiceCommLink, PlcStartAndStopAreConfirmedOrRaise)
{
    EXPECT_NO_THROW(comm.PlcCommand("Start"));
    EXPECT_NO_THROW(comm.PlcCommand("Stop"));
    EXPECT_THROW(comm.PlcCommand("Restart"), EMobrPlc);
    peer.refusePlc = true;
    EXPECT_THROW(comm.PlcCommand("Stop"), EMobrPlc);
    const auto seen = peer.seen();
    // Start, Stop and the refused Stop make three requests. "Restart" must be rejected before
    // anything is sent.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].second, 'S');
    EXPECT_EQ(seen[1].second, 'T');
}

TEST_F(ServiceCommLink, LoadSendsTheWholeImageWithProgressAndDone)
{
    QByteArray image(1000, '\0');
    // The pattern runs through all 256 byte values, so the blocks also contain 0x02, the start
    // mark of a frame.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);
    std::vector<int> progress;
    std::vector<bool> done;
    comm.LoadProgress = [&](int p) { progress.push_back(p); };
    comm.LoadDone = [&](bool d) { done.push_back(d); };
    comm.SetLoadData(image);
    comm.LoadFile(1, "PLC");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0]);
    EXPECT_EQ(peer.loaded(), image);
    EXPECT_EQ(peer.area(), 1);
    EXPECT_EQ(peer.part(), "PLC");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // With the checksum refused, LoadDone must report false and the load must end with an 'X'.
    peer.wrongCrc = true;
    comm.LoadFile(1, "PLC");
    ASSERT_EQ(done.size(), 2u);
    EXPECT_FALSE(done[1]);
    EXPECT_EQ(peer.seen().back().second, 'X');
}

TEST_F(ServiceCommLink, AbortStopsARunningLoad)
{
    std::vector<bool> done;
    // AbortLoad is called from inside LoadFile, on the same thread. Just one 'D' block may go out
    // before the abort takes effect.
    comm.LoadProgress = [&](int) { comm.AbortLoad(); };
    comm.LoadDone = [&](bool d) { done.push_back(d); };
    comm.SetLoadData(QByteArray(4000, 'x'));
    comm.LoadFile(1, "PLC");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0]);
    const auto seen = peer.seen();
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](auto s) { return s.second == 'D'; }), 1);
    EXPECT_EQ(seen.back().second, 'X');
    // Without a load running, the abort goes to the device at once.
    comm.AbortLoad();
    EXPECT_EQ(peer.seen().back().second, 'X');
    // Nothing to load: done, not confirmed.
    comm.SetLoadData({});
    comm.LoadFile(1, "PLC");
    ASSERT_EQ(done.size(), 2u);
    EXPECT_FALSE(done[1]);
}

TEST(ServiceCommParameters, BadNamesValuesDevicesAndPorts)
{
    ServiceComm comm;
    EXPECT_THROW(comm.SetParameter("Parity", 1), EMobrPlc);
    // The station takes one byte in the frame, so 255 is the highest value that fits.
    EXPECT_THROW(comm.SetParameter("StNum", 256), EMobrPlc);
    EXPECT_THROW(comm.SetParameter("BaudRate", "fast"), EMobrPlc);
    EXPECT_THROW(comm.SetParameter("Comm", "COM3"), EMobrPlc);
    EXPECT_THROW(comm.SelectDevice("Vonta03"), EMobrPlc);
    comm.SetParameter("Comm", 3);
    EXPECT_EQ(comm.portName(), "/dev/ttyS3");
    // A path is accepted without being opened; the failure shows only when something is to be
    // sent.
    comm.SetParameter("Comm", "/nonexistent/tty");
    QByteArray reply;
    EXPECT_THROW(comm.SendReceive("x", reply), EMobrPlc);
}
