/*
 * Drives a QSerialPort as a plain byte stream: Open resolves the device and sets the line,
 * received data leaves as unframed chunks, and a lost device is reported by signal. The port name,
 * map and speed are read only in Open, so they must be set before it.
 */
#include "manager/core/link/SerialLink.h"

#include <QRegularExpression>

TSerialLink::TSerialLink(QObject *parent) : ITransport(parent)
{
    connect(&port_, &QSerialPort::readyRead, this, &TSerialLink::onReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &TSerialLink::onError);
}

TSerialLink::~TSerialLink()
{
    if (port_.isOpen())
        port_.close();
}

// "com3 " gives /dev/ttyS3, with the number kept as it is; a name of another form comes back
// unchanged, untrimmed.
QString TSerialLink::DefaultDevicePath(const QString &name)
{
    static const QRegularExpression com(QStringLiteral("^COM(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(name.trimmed());
    if (m.hasMatch())
        return QStringLiteral("/dev/ttyS") + QString::number(m.captured(1).toInt());
    return name;
}

QString TSerialLink::DevicePath() const
{
    if (portMap_) {
        const QString mapped = portMap_(portName_);
        // An empty answer from the map falls back to the default.
        if (!mapped.isEmpty())
            return mapped;
    }
    return DefaultDevicePath(portName_);
}

bool TSerialLink::Open()
{
    // An open port keeps its settings; a new name or speed needs Close first.
    if (port_.isOpen())
        return true;
    errorText_.clear();
    port_.setPortName(DevicePath());
    if (!port_.open(QIODevice::ReadWrite)) {
        // Read before clearError() resets it.
        errorText_ = port_.errorString();
        port_.clearError();
        return false;
    }
    // Linux raises DTR and RTS on open; set every line at once.
    port_.setBaudRate(baudRate_);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.setReadBufferSize(0); // the receive event reads everything at once
    port_.setDataTerminalReady(true);
    SetRts(true);
    port_.clearError();
    emit Opened();
    return true;
}

void TSerialLink::Close()
{
    if (!port_.isOpen())
        return;
    SetRts(false);
    port_.close();
    port_.clearError();
    emit Closed();
}

bool TSerialLink::IsOpen() const
{
    return port_.isOpen();
}

qint64 TSerialLink::Write(const QByteArray &bytes)
{
    if (!port_.isOpen())
        return -1;
    return port_.write(bytes);
}

void TSerialLink::SetRts(bool on)
{
    // Remembered even while closed, but Open switches RTS on regardless.
    rts_ = on;
    if (port_.isOpen())
        port_.setRequestToSend(on); // a pseudo-terminal has no modem lines: failure ignored
}

void TSerialLink::onReadyRead()
{
    const QByteArray bytes = port_.readAll();
    if (!bytes.isEmpty())
        emit BytesReceived(bytes);
}

void TSerialLink::onError(QSerialPort::SerialPortError error)
{
    // Other errors do not end the connection. The port stays open here; the receiver of the signal
    // closes it.
    if (error == QSerialPort::ResourceError && port_.isOpen()) {
        const QString text = port_.errorString();
        port_.clearError();
        emit ConnectionError(text);
    }
}
