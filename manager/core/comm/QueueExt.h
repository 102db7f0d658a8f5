#pragma once
// The communication-server transport of the device channel. A packet is the
// Pelvak header (node, station address, device code) followed by the frame.
// Two ways to the Pelvak server:
//  - the QueueExt object of the MobrPlc server: each send goes out through
//    it and a timer asks it every 100 ms whether a reply waits;
//  - TCP to the server's internet access point PVI: connect and send on one
//    connection owned by the main thread, and a poll ("GetData") every
//    3000 ms, each on a short-lived thread with a connection of its own. The
//    data of a poll is handed on at the next tick.
// Every exchange has a deadline; a failed connect leaves the transport
// closed, a failed poll or a dropped connection reports a connection error.
#include "manager/core/link/Timer.h"
#include "manager/core/link/Transport.h"

#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

class IQueueExt;
class TLog;

// One poll of the PVI server on a thread of its own; frees itself when it
// has ended. The result comes back by PollDone, queued to the main thread.
class TPVIPeriodQuery : public QThread {
    Q_OBJECT
public:
    TPVIPeriodQuery(QString host, quint16 port, int connectTimeoutMs, int readTimeoutMs, quint64 generation);

    // Ends a running poll at its next check (within a few tens of ms).
    void Abort() { abort_ = true; }

signals:
    void PollDone(quint64 generation, bool ok, const QByteArray &data, const QString &detail);

protected:
    void run() override;

private:
    QString host_;
    quint16 port_;
    int connectTimeoutMs_;
    int readTimeoutMs_;
    quint64 generation_;
    std::atomic<bool> abort_{false};
};

class TMyQueueExt : public ITransport {
    Q_OBJECT
public:
    static constexpr int ReplyCheckMs = 100;
    static constexpr int PollPeriodMs = 3000;
    static constexpr int ConnectTimeoutMs = 5000;
    static constexpr int PollTimeoutMs = 10000;

    // Creates the QueueExt object on a machine (the COM server's remote
    // machine name; "127.0.0.1" for this PC); raises EMobrPlc on failure.
    using Factory = std::function<std::unique_ptr<IQueueExt>(const QString &machine, quint16 port, int timeoutMs)>;

    explicit TMyQueueExt(TLog *log, QObject *parent = nullptr);
    ~TMyQueueExt() override;

    // Settings, given by the communication settings.
    void SetConnectionType(const QString &type) { connectionType_ = type; }
    QString ConnectionType() const { return connectionType_; }
    void SetNode(quint32 node) { node_ = node; }
    quint32 Node() const { return node_; }
    void SetStationAddress(quint32 address) { station_ = address; }
    quint32 StationAddress() const { return station_; }
    void SetDeviceCode(quint32 code) { deviceCode_ = code; }
    quint32 DeviceCode() const { return deviceCode_; }
    void SetUseTcp(bool on) { useTcp_ = on; }
    bool UseTcp() const { return useTcp_; }
    // The host of the TCP clients and the COM server's remote machine; empty
    // for a Pelvak on this PC.
    void SetRemoteHost(const QString &host) { remoteHost_ = host; }
    QString RemoteHost() const { return remoteHost_; }
    QString Host() const;
    void SetPort(quint16 port) { port_ = port; }
    quint16 Port() const { return port_; }
    void SetTimeouts(int connectMs, int pollMs);
    void SetFactory(Factory factory) { factory_ = std::move(factory); }

    // Connect, Disconnect and Send of the channel.
    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    qint64 Write(const QByteArray &frame) override;
    QString Name() const override { return QStringLiteral("Pelvak"); }
    QString ErrorText() const override { return errorText_; }

    // The packet of a frame: Pelvak header + frame.
    QByteArray Packet(const QByteArray &frame) const;

    // Reply check of the COM server (every 100 ms while on).
    void QueueExt_CheckTimerTimer();
    // Hands the previous poll's data on and starts the next poll.
    void PeriodQueryToPVISrvr_TimTimer();

    TTimer QueueExt_CheckTimer;
    TTimer PeriodQueryToPVISrvr_Tim;

    bool PollInFlight() const { return pollInFlight_; }
    int PollsStarted() const { return pollsStarted_; }

    // The texts of the failures.
    static QString PviConnectFailedText();
    static QString PviPelvakFailedText();
    static QString PviPollFailedText();

private:
    bool connectTcp();
    bool connectCom();
    void onPollDone(quint64 generation, bool ok, const QByteArray &data, const QString &detail);
    void onTcpDisconnected();
    void fail(const QString &text, const QString &detail);
    // A reply of the server to the channel, its Pelvak header taken off;
    // replies for another station are dropped.
    void handOn(const QByteArray &data, bool headerAlways);
    void stopPoll();
    bool comCall(const std::function<void()> &call, QString *detail);

    TLog *log_;
    Factory factory_;
    QString connectionType_ = QStringLiteral("RADIO");
    quint32 node_ = 1;
    quint32 station_ = 1;
    quint32 deviceCode_ = 5;
    bool useTcp_ = false;
    QString remoteHost_;
    quint16 port_;
    int connectTimeoutMs_ = ConnectTimeoutMs;
    int pollTimeoutMs_ = PollTimeoutMs;

    bool open_ = false;
    bool tcpOpen_ = false;
    QString errorText_;
    QTcpSocket TCPClient;
    std::unique_ptr<IQueueExt> queueExt_;

    quint64 generation_ = 0;
    bool pollInFlight_ = false;
    int pollsStarted_ = 0;
    QPointer<TPVIPeriodQuery> poll_;
    QByteArray polledData_;
    bool polledDataWaiting_ = false;
};
