#pragma once
// The device channel: the choice of family and transport, the framing of
// each request, the first-in first-out list of requests without duplicates,
// the transmission of the head with its repeats and time-out, the matching
// of each accepted reply against the head, and the two events for accepted
// replies and lost connections.
#include "manager/core/link/CommTypes.h"
#include "manager/core/link/DeviceFrames.h"
#include "manager/core/link/Timer.h"
#include "manager/core/link/Transport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class TLog;
class TReplyGatherer;

// The status bar's view of the channel: the LED with its two-line hint, and
// the try display of the main window.
class IChannelIndicator {
public:
    virtual ~IChannelIndicator() = default;
    virtual void SetLed(bool on) = 0;
    virtual void SetLedHint(const QString &firstLine, const QString &secondLine) = 0;
    // A reply time-out expired: reset the try bar (and the total bar when the
    // last try has run out) and mark the time-out label.
    virtual void ReplyTimedOut(bool lastTry) = 0;
};

class TSendData : public QObject {
    Q_OBJECT
public:
    static constexpr quint8 DefaultMaxTries = 4;
    static constexpr quint8 LongOperationMaxTries = 11;
    // Reply time-out before the settings are applied, and its bounds.
    static constexpr int InitialReplyTimeoutMs = 550;
    static constexpr int MinReplyTimeoutMs = 50;
    static constexpr int MaxReplyTimeoutMs = 65535;

    struct TTransports {
        ITransport *serial = nullptr;
        ITransport *pelvak = nullptr;
        ITransport *service = nullptr;
    };

    // Empty list, max tries 4, both sequences 1, closed.
    TSendData(TTransports transports, TLog *log, TReplyGatherer *gatherer, IChannelIndicator *indicator,
              QObject *parent = nullptr);
    ~TSendData() override;

    // The reply time-out of a family on a transport; pelvakTimeoutMs is the
    // project's [Comm] "TimeOut".
    static int ReplyTimeoutFor(TDeviceType device, TCommType comm, int pelvakTimeoutMs);

    // Closes everything, stores the choice and opens the chosen transport
    // when asked.
    void SetChannel(TDeviceType device, TCommType comm, bool open);

    // Frames and queues one request; false when nothing was queued (empty
    // payload, closed channel, busy Mobr3, payload too long, duplicate).
    bool Enqueue(quint8 kind, const QByteArray &payload);
    bool Enqueue(TFrameKind kind, const QByteArray &payload) { return Enqueue(quint8(kind), payload); }

    // The reply time-out step: give the head up after its last try, or send
    // it. While a reception is under way nothing goes out; the reply timer
    // then runs, and the frame being received sends the head once handled.
    void SendNext();
    // Transmits the head and counts the try.
    void SendHead();
    // Writes one frame to the open transport: -1 empty frame, -3 channel
    // closed, -2 short write to the serial port, else the bytes written
    // (0 over Pelvak).
    int Transmit(const QByteArray &frame);
    // One received frame from a transport's receive path. A reply answers
    // only a head that has gone out. Whatever the frame (matched, unasked,
    // dropped or rejected), a request left in the list afterwards is sent
    // when it has not gone out yet and nothing is being received, or else
    // its reply timer runs: no request is ever left waiting.
    void HandleReply(const QByteArray &bytes);

    void Clear();
    bool IsIdle() const { return pending_.isEmpty(); }
    // The ticket of the request that the last successful Enqueue queued (0
    // before any), and whether that request still waits in the list.
    quint64 LastQueued() const { return lastQueued_; }
    bool IsWaiting(quint64 ticket) const;
    // Removes the head without a reply; the next one goes out when the reply
    // being handled has been, or at the reply time-out.
    void DropHead();

    // Builders with the address and type of the open transport.
    QByteArray FrameE(const QByteArray &payload) const;
    QByteArray FrameAB(quint8 sequence, const QByteArray &payload) const;
    QByteArray FrameF(quint8 sequence, const QByteArray &payload) const;
    std::optional<QByteArray> CheckReplyE(const QByteArray &frame) const;
    std::optional<QByteArray> CheckReplyCD(const QByteArray &frame) const;
    std::optional<QByteArray> CheckReplyF(const QByteArray &frame) const;

    quint8 MaxTries() const { return maxTries_; }
    void SetMaxTries(quint8 tries) { maxTries_ = tries == 0 ? 1 : tries; }
    quint8 Tries() const { return tries_; }
    bool IsHeld() const { return held_; }
    // While held nothing is sent and time-outs are ignored; the release sends
    // a head that never went out (or lets its reply timer run).
    void SetHeld(bool held);
    bool IsOpen() const { return open_; }
    TDeviceType DeviceType() const { return device_; }
    TCommType CommType() const { return comm_; }
    quint8 PlcSequence() const { return plcSequence_; }
    quint8 Qox01Sequence() const { return qoxSequence_; }
    QList<QByteArray> Pending() const;

    // The station address of Pelvak datagrams and their replies.
    void SetStationAddress(quint8 address) { stationAddress_ = address; }
    quint8 StationAddress() const { return stationAddress_; }
    // The reply time-out (interval of SndTimeOutTim), kept within its bounds.
    void SetReplyTimeout(int ms);
    int ReplyTimeout() const { return SndTimeOutTim.Interval(); }
    // Tells whether the Mobr3 model is busy; its requests are dropped meanwhile.
    void SetMobr3Busy(std::function<bool()> busy) { mobr3Busy_ = std::move(busy); }

    // Times since the first and since the current try of the head.
    const QElapsedTimer &FirstTryClock() const { return firstTry_; }
    const QElapsedTimer &CurrentTryClock() const { return currentTry_; }
    // Transmissions so far (for tests and the progress display).
    quint64 TransmitCount() const { return transmitCount_; }

    ITransport *CurrentTransport() const;
    // The status bar's view of the channel (none: nothing is shown).
    void SetIndicator(IChannelIndicator *indicator) { indicator_ = indicator; }

    // The reply timer; repeating, its expiry runs the reply time-out step.
    TTimer SndTimeOutTim;

signals:
    // An accepted reply: kind 'E' a service reply, 0xCD a datagram reply,
    // 0xFF a Mobr3 reply, 'F' a QOX01 reply.
    void OnReply(quint8 kind, const QByteArray &payload);
    // The head was given up, or the transport closed or failed to open.
    void OnConnectionLost();

private:
    struct Request {
        QByteArray frame;
        quint64 id;
    };

    void onReplyTimeout();
    // A request in the list is sent now when it has not gone out and nothing
    // is being received; otherwise its reply timer runs.
    void keepSending();
    void onTransportBytes(ITransport *from, const QByteArray &bytes);
    void onTransportPacket(ITransport *from, const QByteArray &packet);
    void onTransportError(ITransport *from, const QString &text);
    void trace(const QString &text);
    void info(const QString &text);
    void hint(const QString &first, const QString &second);
    void led(bool on);
    quint8 datagramAddress() const;
    void connectTransport(ITransport *t);

    TTransports transports_;
    TLog *log_;
    QPointer<TReplyGatherer> gatherer_;
    IChannelIndicator *indicator_;

    QList<Request> pending_;
    quint64 nextId_ = 1;
    quint64 lastQueued_ = 0;
    quint64 transmitCount_ = 0;
    quint8 maxTries_ = DefaultMaxTries;
    quint8 tries_ = 0;
    quint8 plcSequence_ = 1;
    quint8 qoxSequence_ = 1;
    quint8 stationAddress_ = 1;
    bool held_ = false;
    bool open_ = false;
    TDeviceType device_ = TDeviceType::Vonta3;
    TCommType comm_ = TCommType::Serial;
    std::function<bool()> mobr3Busy_;
    QElapsedTimer firstTry_;
    QElapsedTimer currentTry_;
};
