#pragma once
// A simulated PVI server with Pelvak behind it, listening on 127.0.0.1 at an
// ephemeral port. It answers "ConnectToPelvak", takes "SendData" packets,
// takes the 12-byte Pelvak header (node, station, device code, each a 32-bit
// little-endian word) off each, hands the frame to the device registered for
// the device code, and serves what the device answers through "GetData",
// each reply with the header of the packet it answers in front (unless
// told otherwise).
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

namespace sim {

class Device;

class PviServer : public QObject {
    Q_OBJECT
public:
    struct Packet {
        quint32 node = 0;
        quint32 station = 0;
        quint32 deviceCode = 0;
        QByteArray frame;
    };

    struct Faults {
        QByteArray connectAnswer = "1"; // the answer to "ConnectToPelvak"
        bool silentConnect = false;     // "ConnectToPelvak" is never answered
        bool dropOnGetData = false;     // a poll connection is closed when "GetData" arrives
        bool silentPolls = false;       // polls are never answered
        QByteArray countLine;           // sent instead of the true count
        int shortBy = 0;                // the next answer lacks this many bytes, then the connection closes
        int answerDelayMs = 0;          // every poll answer goes out this late
        bool dropSendConnection = false; // the connection of the next "SendData" is closed
    };

    explicit PviServer(QObject *parent = nullptr);
    ~PviServer() override;

    // Listens on 127.0.0.1 at a free port.
    bool Listen();
    quint16 Port() const { return port_; }
    // Stops listening and closes every connection: connects are refused.
    void Stop();

    // Frames with this device code go to the device; its output becomes the
    // reply queue.
    void SetDevice(quint32 deviceCode, Device *device);
    // Frames with this device code are answered at once by the handler
    // (an empty answer is no reply).
    void SetHandler(quint32 deviceCode, std::function<QByteArray(const QByteArray &)> handler);
    // Puts a reply into the queue, as if a device had sent it.
    void QueueReply(const QByteArray &frame, quint32 node = 1, quint32 station = 1, quint32 deviceCode = 5);

    Faults &faults() { return faults_; }
    // Replies carry the Pelvak header in front (true by default).
    bool withHeader = true;

    const QList<Packet> &Packets() const { return packets_; }
    int ConnectRequests() const { return connects_; }
    int PollRequests() const { return polls_; }
    int AnsweredPolls() const { return answered_; }
    // Most polls that were waiting for their answer at one time.
    int MaxPendingPolls() const { return maxPending_; }
    int QueuedReplies() const { return int(replies_.size()); }
    int OpenConnections() const { return int(conns_.size()); }

signals:
    void PacketArrived(int index);
    void PollArrived();

private:
    struct Conn {
        QByteArray buffer;
        int awaitingData = -1;  // bytes of a packet still expected; -1 while reading lines
        bool lengthNext = false; // the next line is a packet length
        bool pollPending = false;
    };
    void onNewConnection();
    void onReadable(QTcpSocket *s);
    void onGone(QTcpSocket *s);
    void handleLine(QTcpSocket *s, Conn &c, const QByteArray &line);
    void handlePacket(const QByteArray &packet);
    void answerPoll(QTcpSocket *s);
    void donePoll(Conn &c);
    static QByteArray header(quint32 node, quint32 station, quint32 code);

    QTcpServer server_;
    quint16 port_ = 0;
    QMap<QTcpSocket *, Conn> conns_;
    QMap<quint32, Device *> devices_;
    QMap<quint32, std::function<QByteArray(const QByteArray &)>> handlers_;
    QMap<quint32, Packet> lastPacket_; // per device code, for the headers of replies
    QList<QByteArray> replies_;
    QList<Packet> packets_;
    Faults faults_;
    int connects_ = 0;
    int polls_ = 0;
    int answered_ = 0;
    int pending_ = 0;
    int maxPending_ = 0;
};

} // namespace sim
