#pragma once
// A pseudo-terminal pair that puts a simulated device behind a real tty: the
// host opens SlavePath() as its serial port, the device reads and writes the
// master side.
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <memory>

namespace sim {

class Device;

class PtyPort : public QObject {
    Q_OBJECT
public:
    explicit PtyPort(Device *device, QObject *parent = nullptr);
    ~PtyPort() override;

    bool IsValid() const { return master_ >= 0; }
    QString SlavePath() const { return slavePath_; }
    QString ErrorText() const { return error_; }
    // Bytes that reached the device through the pty so far.
    qint64 BytesIn() const { return bytesIn_; }

private:
    void onReadable();
    void write(const QByteArray &bytes);

    Device *device_;
    int master_ = -1;
    int slave_ = -1; // kept open so that the master never sees a hang-up
    QString slavePath_;
    QString error_;
    qint64 bytesIn_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace sim
