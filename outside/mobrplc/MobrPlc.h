#pragma once
// MobrPlc: the communication server's two objects.
//  - QueueExt (IQueueExt) reaches the Pelvak server through its PVI access
//    point over TCP, with the PVI text protocol.
//  - ServiceComm (IServiceComm) talks to a Mobr3 over a serial port with the
//    framing described in outside/FORMATS.md.
// Calls block until the peer has answered or the time-out has passed, as the
// original objects' calls did; use them from one thread each.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

class QTcpSocket;
class QSerialPort;

class EMobrPlc : public std::runtime_error {
public:
    explicit EMobrPlc(const QString &message);
    QString message() const { return message_; }

private:
    QString message_;
};

class IQueueExt {
public:
    virtual ~IQueueExt() = default;
    virtual void InitChannel(const QString &connectionType) = 0;
    // 1 when a reply is waiting, 0 when none, -1 when asking the server failed.
    virtual int ReplyState() = 0;
    // The waiting reply (its Pelvak header included), taken out of the queue.
    virtual QByteArray ReplyQueue() = 0;
    virtual void SendPacket(const QByteArray &packet) = 0;
};

class QueueExt final : public IQueueExt {
public:
    static constexpr quint16 PviPort = 5655;

    // Connects to the PVI access point on machineName and asks it to reach
    // Pelvak. Raises EMobrPlc when the host cannot be reached, does not answer
    // within timeoutMs, or answers anything but "1".
    explicit QueueExt(const QString &machineName, quint16 port = PviPort, int timeoutMs = 5000);
    ~QueueExt() override;

    void InitChannel(const QString &connectionType) override;
    int ReplyState() override;
    QByteArray ReplyQueue() override;
    // Raises EMobrPlc when the packet cannot be sent.
    void SendPacket(const QByteArray &packet) override;

    QString connectionType() const { return connectionType_; }
    QString lastError() const { return lastError_; }

private:
    QString host_;
    quint16 port_;
    int timeoutMs_;
    std::unique_ptr<QTcpSocket> link_;
    QByteArray reply_;
    QString connectionType_;
    QString lastError_;
};

class IServiceComm {
public:
    virtual ~IServiceComm() = default;
    virtual void SetParameter(const QString &name, const QVariant &value) = 0;
    virtual void SelectDevice(const QString &name) = 0;
    virtual void SendReceive(const QByteArray &request, QByteArray &reply) = 0;
    virtual void PlcCommand(const QString &command) = 0;
    virtual void SetLoadData(const QByteArray &data) = 0;
    virtual void LoadFile(int area, const QString &partName) = 0;
    virtual void AbortLoad() = 0;
    virtual void CloseComm() = 0;

    // Events of a load, raised on the thread that called LoadFile.
    std::function<void(int percent)> LoadProgress;
    std::function<void(bool done)> LoadDone;
};

class ServiceComm final : public IServiceComm {
public:
    ServiceComm();
    ~ServiceComm() override;

    // "BaudRate", "StNum" (station number), "Comm" (a port number n for
    // /dev/ttySn, or a device path), "WaitForChar" (reply time-out in ms),
    // "WorkMem". Raises EMobrPlc for other names and unusable values.
    void SetParameter(const QString &name, const QVariant &value) override;
    // Only "Mobr03" is served.
    void SelectDevice(const QString &name) override;
    // The device's reply, or empty when it does not answer in time. Raises
    // when the port cannot be opened.
    void SendReceive(const QByteArray &request, QByteArray &reply) override;
    // "Start" or "Stop"; raises when the device refuses or does not answer.
    void PlcCommand(const QString &command) override;
    void SetLoadData(const QByteArray &data) override;
    // Sends the load data into the area in blocks, raising LoadProgress as it
    // goes and LoadDone at the end (true only when the device confirmed the
    // whole image and its CRC).
    void LoadFile(int area, const QString &partName) override;
    // Stops a running load (from any thread); with no load running, tells the
    // device to drop a load it may still hold.
    void AbortLoad() override;
    void CloseComm() override;

    QString portName() const { return portName_; }

private:
    void open();
    // One exchange; the reply frame's command and payload, or nothing.
    bool exchange(quint8 command, const QByteArray &payload, quint8 &replyCommand, QByteArray &replyPayload);
    void expectAck(quint8 command, const QByteArray &payload, const char *what);

    std::unique_ptr<QSerialPort> port_;
    QString portName_;
    qint32 baudRate_ = 9600;
    quint8 station_ = 1;
    int waitForChar_ = 5000;
    quint8 workMem_ = 0;
    QString device_;
    QByteArray loadData_;
    std::atomic<bool> loading_{false};
    std::atomic<bool> abort_{false};
};
