#pragma once
// An in-process transport of the device channel that leads straight to a
// simulated device: what the channel writes reaches the device, what the
// device sends comes back as a byte stream (like a serial port) or as whole
// packets (like the communication servers).
#include "manager/core/link/Transport.h"

#include <QList>

namespace sim {

class Device;

class Carrier : public ITransport {
    Q_OBJECT
public:
    enum class Mode { Stream, Packets };

    explicit Carrier(Device *device, QString name = QStringLiteral("SIM"), Mode mode = Mode::Stream,
                     QObject *parent = nullptr);

    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    qint64 Write(const QByteArray &bytes) override;
    QString Name() const override { return name_; }
    QString ErrorText() const override { return failOpen ? QStringLiteral("simulated failure") : QString(); }
    void SetRts(bool on) override { rts = on; }

    // Test switches.
    bool failOpen = false;
    int shortWrites = 0; // the next n writes take one byte less
    bool rts = false;
    QList<QByteArray> writes;
    int openCount = 0;
    int closeCount = 0;

    // Leads the carrier to another device.
    void SetDevice(Device *device);

    // Reports a broken connection as a real transport would.
    void Break(const QString &text) { emit ConnectionError(text); }

private:
    void onOutput(const QByteArray &bytes);

    Device *device_ = nullptr;
    QString name_;
    Mode mode_;
    bool open_ = false;
};

} // namespace sim
