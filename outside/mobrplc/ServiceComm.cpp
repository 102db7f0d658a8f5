/*
 * Talks to a PLC over a serial port, one framed request and one answer at a time. Settings are
 * only stored; the port opens when exchange first needs it, and the commands go through exchange
 * directly or by way of expectAck, which turns silence or a refusal into EMobrPlc. A download
 * needs SetLoadData before LoadFile, which sends a begin frame, the data blocks and a checksum,
 * and reports these failures through LoadDone instead of throwing. AbortLoad and LoadFile work
 * together through the loading_ and abort_ flags.
 */
#include "outside/mobrplc/MobrPlc.h"
#include "outside/mobrplc/MobrPlcFrame.h"

#include <QDeadlineTimer>
#include <QSerialPort>

namespace F = MobrPlcFrame;

namespace {

// Puts the highest byte first, so 300 (0x12C) becomes 00 00 01 2C.
QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 3; i >= 0; --i, v >>= 8)
        b[i] = char(v & 0xFF);
    return b;
}

} // namespace

ServiceComm::ServiceComm() = default;

ServiceComm::~ServiceComm()
{
    CloseComm();
}

// Names match without regard to case. An unknown name or a bad value throws before the port is
// closed, so the old setting and an open port both stay.
void ServiceComm::SetParameter(const QString &name, const QVariant &value)
{
    bool ok = true;
    const QString key = name.toLower();
    if (key == QLatin1String("baudrate")) {
        const int v = value.toInt(&ok);
        ok = ok && v > 0;
        if (ok)
            baudRate_ = v;
    } else if (key == QLatin1String("stnum")) {
        const int v = value.toInt(&ok);
        ok = ok && v >= 0 && v <= 255;
        if (ok)
            station_ = quint8(v);
    } else if (key == QLatin1String("comm")) {
        const QString text = value.toString().trimmed();
        // A plain number picks the port by index, so 3 gives /dev/ttyS3; a text starting with a
        // slash is the device path itself.
        const int n = text.toInt(&ok);
        if (ok && n >= 0)
            portName_ = QStringLiteral("/dev/ttyS%1").arg(n);
        else if (!text.isEmpty() && text.startsWith(QLatin1Char('/')))
            portName_ = text, ok = true;
        else
            ok = false;
    } else if (key == QLatin1String("waitforchar")) {
        const int v = value.toInt(&ok);
        ok = ok && v > 0;
        if (ok)
            waitForChar_ = v;
    } else if (key == QLatin1String("workmem")) {
        const int v = value.toInt(&ok);
        ok = ok && v >= 0 && v <= 255;
        if (ok)
            workMem_ = quint8(v);
    } else {
        throw EMobrPlc(QStringLiteral("Neznámý parametr: %1").arg(name));
    }
    if (!ok)
        throw EMobrPlc(QStringLiteral("Neplatná hodnota parametru %1: %2").arg(name, value.toString()));
    CloseComm(); // the next call opens the port with the new settings
}

void ServiceComm::SelectDevice(const QString &name)
{
    if (name != QLatin1String("Mobr03"))
        throw EMobrPlc(QStringLiteral("Nepodporované zařízení: %1").arg(name));
    device_ = name;
}

void ServiceComm::open()
{
    if (port_ && port_->isOpen())
        return;
    if (portName_.isEmpty())
        throw EMobrPlc(QStringLiteral("Není nastaven sériový port"));
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(portName_);
    if (!port_->open(QIODevice::ReadWrite)) {
        // The text must be copied before the port object is dropped; dropping it lets the next
        // call try afresh.
        const QString error = port_->errorString();
        port_.reset();
        throw EMobrPlc(QStringLiteral("Port %1 nelze otevřít: %2").arg(portName_, error));
    }
    port_->setBaudRate(baudRate_);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
}

// Returns false when no matching answer came in time, and throws when the port cannot be opened or
// written. A refusal (Nak) also returns true, so callers must look at replyCommand.
bool ServiceComm::exchange(quint8 command, const QByteArray &payload, quint8 &replyCommand, QByteArray &replyPayload)
{
    open();
    port_->readAll(); // a late answer to an earlier request is no answer to this one
    const QByteArray frame = F::Encode(station_, command, payload);
    if (port_->write(frame) != frame.size())
        throw EMobrPlc(QStringLiteral("Zápis do portu %1 selhal: %2").arg(portName_, port_->errorString()));
    // One limit in milliseconds spans both the sending and the wait for the answer; it does not
    // restart with each character.
    const QDeadlineTimer deadline(waitForChar_);
    while (port_->bytesToWrite() > 0 && !deadline.hasExpired())
        port_->waitForBytesWritten(int(deadline.remainingTime()));
    F::Reader reader;
    for (;;) {
        // Frames from other stations, or answering other commands, are dropped and the search goes
        // on.
        while (auto f = reader.next()) {
            if (f->station != station_)
                continue;
            if (f->command == F::replyTo(command) || f->command == F::Nak) {
                replyCommand = f->command;
                replyPayload = f->payload;
                return true;
            }
        }
        // Bytes that have arrived by the end of the wait are still read; only an empty buffer
        // makes the request count as unanswered.
        if (deadline.hasExpired() || !port_->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            if (port_->bytesAvailable() == 0)
                return false;
        reader.add(port_->readAll());
    }
}

void ServiceComm::expectAck(quint8 command, const QByteArray &payload, const char *what)
{
    quint8 rc = 0;
    QByteArray rp;
    if (!exchange(command, payload, rc, rp))
        throw EMobrPlc(QStringLiteral("Zařízení neodpovědělo (%1)").arg(QLatin1String(what)));
    // The first payload byte is the error code, shown as 0 to 255, or -1 when the payload is
    // empty.
    if (rc == F::Nak)
        throw EMobrPlc(QStringLiteral("Zařízení odmítlo %1 (chyba %2)")
                           .arg(QLatin1String(what))
                           .arg(rp.isEmpty() ? -1 : int(quint8(rp[0]))));
}

// An empty reply can mean silence, a refusal or an answer without data; an oversized request or a
// port error throws.
void ServiceComm::SendReceive(const QByteArray &request, QByteArray &reply)
{
    reply.clear();
    if (request.size() > F::MaxPayload)
        throw EMobrPlc(QStringLiteral("Požadavek je delší než %1 bajtů").arg(F::MaxPayload));
    quint8 rc = 0;
    QByteArray rp;
    if (exchange(F::Query, request, rc, rp) && rc == F::replyTo(F::Query))
        reply = rp;
}

void ServiceComm::PlcCommand(const QString &command)
{
    if (command == QLatin1String("Start"))
        expectAck(F::PlcStart, {}, "start PLC");
    else if (command == QLatin1String("Stop"))
        expectAck(F::PlcStop, {}, "zastavení PLC");
    else
        throw EMobrPlc(QStringLiteral("Neznámý příkaz PLC: %1").arg(command));
}

void ServiceComm::SetLoadData(const QByteArray &data)
{
    loadData_ = data;
}

void ServiceComm::LoadFile(int area, const QString &partName)
{
    const auto done = [this](bool ok) {
        // Cleared before the callback, so that an AbortLoad made there reaches the device instead
        // of only setting the flag.
        loading_ = false;
        if (LoadDone)
            LoadDone(ok);
    };
    // The name's length travels in a single byte, hence the cut at 255.
    const QByteArray name = partName.toLatin1().left(255);
    if (loadData_.isEmpty() || area < 0 || area > 255) {
        done(false);
        return;
    }
    abort_ = false;
    loading_ = true;
    int lastPercent = -1;
    try {
        // The payload is area, name length, name and total size: area 1, name AB and 300 bytes
        // give 01 02 41 42 00 00 01 2C.
        expectAck(F::LoadBegin, QByteArray(1, char(area)) + char(name.size()) + name + be32(quint32(loadData_.size())),
                  "začátek nahrávání");
        for (qsizetype off = 0; off < loadData_.size(); off += F::LoadBlock) {
            if (abort_)
                throw EMobrPlc(QStringLiteral("Nahrávání přerušeno"));
            expectAck(F::LoadData, be32(quint32(off)) + loadData_.mid(off, F::LoadBlock), "data");
            // The last block may be short, so its end is capped at the data size and the final
            // value is exactly 100.
            const int percent = int((std::min<qsizetype>(off + F::LoadBlock, loadData_.size()) * 100) / loadData_.size());
            if (percent != lastPercent && LoadProgress)
                LoadProgress(percent);
            lastPercent = percent;
        }
        if (abort_)
            throw EMobrPlc(QStringLiteral("Nahrávání přerušeno"));
        const quint16 crc = F::Crc16(loadData_);
        expectAck(F::LoadEnd, QByteArray(1, char(crc >> 8)) + char(crc & 0xFF), "kontrola CRC");
    } catch (const EMobrPlc &) {
        // The device is told to give up the load. Its answer is ignored, and a port error here
        // must not keep done(false) from running.
        try {
            quint8 rc = 0;
            QByteArray rp;
            exchange(F::LoadAbort, {}, rc, rp);
        } catch (const EMobrPlc &) {
        }
        done(false);
        return;
    }
    done(true);
}

void ServiceComm::AbortLoad()
{
    if (loading_) {
        abort_ = true;
        return;
    }
    expectAck(F::LoadAbort, {}, "přerušení nahrávání");
}

void ServiceComm::CloseComm()
{
    if (port_) {
        port_->close();
        port_.reset();
    }
}
