#pragma once
// The serial transport of the device channel: 8 data bits, no parity, one
// stop bit, no flow control, DTR on while open, the speed by family. The port
// setting is a stored name "COMn" (mapped to a Linux device) or a device path
// such as a pseudo-terminal.
#include "manager/core/link/Transport.h"

#include <QSerialPort>
#include <functional>

class TSerialLink : public ITransport {
    Q_OBJECT
public:
    static constexpr int Vonta3BaudRate = 19200;
    static constexpr int OtherBaudRate = 9600;
    static constexpr int BufferSize = 2048;

    // Maps a stored name "COMn" to its device; the default gives /dev/ttySn.
    using PortMap = std::function<QString(const QString &name)>;

    explicit TSerialLink(QObject *parent = nullptr);
    ~TSerialLink() override;

    void SetPortName(const QString &name) { portName_ = name; }
    QString PortName() const { return portName_; }
    void SetBaudRate(int baud) { baudRate_ = baud; }
    int BaudRate() const { return baudRate_; }
    void SetPortMap(PortMap map) { portMap_ = std::move(map); }
    // The device that stands behind the port setting.
    QString DevicePath() const;
    static QString DefaultDevicePath(const QString &name);

    bool Open() override;
    void Close() override;
    bool IsOpen() const override;
    qint64 Write(const QByteArray &bytes) override;
    QString Name() const override { return portName_; }
    QString ErrorText() const override { return errorText_; }
    void SetRts(bool on) override;
    // The requested RTS state (a pseudo-terminal has no modem lines to read back).
    bool RtsRequested() const { return rts_; }

    QSerialPort &Port() { return port_; }

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);

    QSerialPort port_;
    QString portName_ = QStringLiteral("COM1");
    int baudRate_ = Vonta3BaudRate;
    PortMap portMap_;
    QString errorText_;
    bool rts_ = false;
};
