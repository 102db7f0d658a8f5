#pragma once
// One transport of the device channel: the serial port, the communication
// server, the service COM server or an in-process carrier of the tests. The
// channel opens and closes it and writes frames; what comes back arrives by
// the two signals.
#include <QByteArray>
#include <QObject>
#include <QString>

class ITransport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ITransport() override = default;

    // True when the transport is open afterwards; on failure ErrorText()
    // tells why.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Hands the bytes to the transport: the number it took (fewer than given
    // is a short write), -1 on failure. Never blocks.
    virtual qint64 Write(const QByteArray &bytes) = 0;
    // The name shown in the log ("COM1", a device path, ...).
    virtual QString Name() const = 0;
    virtual QString ErrorText() const { return {}; }
    // Line control where the transport has one (RTS of a serial port);
    // failures are ignored.
    virtual void SetRts(bool) {}

signals:
    // A chunk of a byte stream; frames are gathered from chunks.
    void BytesReceived(const QByteArray &bytes);
    // One whole reply as the transport delimits it.
    void PacketReceived(const QByteArray &packet);
    // The transport failed or was closed from the other side.
    void ConnectionError(const QString &text);
    void Opened();
    void Closed();
};
