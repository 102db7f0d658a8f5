#pragma once
// The service COM server transport of the device channel: the ServiceComm
// object of the MobrPlc server talks to a Mobr3 over a serial port itself,
// and its calls block until the device has answered, so they run on a worker
// thread that works through a list of jobs. The object is created, used and
// released on the worker. Results come back to the main thread by queued
// signals tagged with the worker's generation; those of a worker that has
// been closed are dropped.
#include "manager/core/link/CommTypes.h"
#include "manager/core/link/Transport.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QVariant>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <functional>
#include <memory>

class IServiceComm;
class TLog;

struct ServiceJob {
    enum Type : quint8 { Send = 1, PlcStart = 2, PlcStop = 3, LoadFile = 4, AbortLoad = 5 };
    quint8 type = Send;
    QByteArray data;  // the request bytes (1) or the name of the part loaded (4)
    QString fileName; // the file loaded (4)
};

class TServiceCommThread : public QThread {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<IServiceComm>()>;

    struct TPortSettings {
        qint32 baudRate = 9600;
        quint8 stationNumber = 1;
        // "Comm": a COM port number, or the device path when the port is one.
        QVariant comm;
        TDeviceType deviceType = TDeviceType::Mobr3;
        int waitForChar = 5000;
    };

    TServiceCommThread(TPortSettings settings, Factory factory, quint64 generation);
    ~TServiceCommThread() override;

    // Appends a job and wakes the worker; a send job while the list is not
    // empty is dropped (false): the reply time-out repeats the request.
    bool AppendJob(const ServiceJob &job);
    bool HasJobs() const;
    // Sets terminating, stops a running load at its next block and wakes
    // the worker.
    void RequestTerminate();
    // Waits until the service object has been created and set up (or that
    // failed); false on failure or when it did not end in time.
    bool WaitStarted(int timeoutMs);
    QString StartError() const;
    quint64 Generation() const { return generation_; }
    // A load job is running.
    bool LoadRunning() const { return loadRunning_; }

signals:
    void DeliverReply(quint64 generation, const QByteArray &reply);
    void LogText(quint64 generation, const QString &text);
    void LoadProgress(quint64 generation, int percent);
    void LoadDone(quint64 generation, bool done);

protected:
    void run() override;

private:
    void runJob(IServiceComm &comm, const ServiceJob &job);

    TPortSettings settings_;
    Factory factory_;
    quint64 generation_;

    mutable QMutex lock_;
    QWaitCondition wake_;
    QList<ServiceJob> jobs_;
    bool terminating_ = false;
    std::atomic<bool> stopLoad_{false};
    std::atomic<bool> loadRunning_{false};

    QSemaphore started_;
    bool startOk_ = false;
    QString startError_;
};

class TMyServiceComm : public ITransport {
    Q_OBJECT
public:
    using Factory = TServiceCommThread::Factory;
    // Maps a stored port name "COMn" to its device (empty: the default).
    using PortMap = std::function<QString(const QString &name)>;

    explicit TMyServiceComm(TLog *log, QObject *parent = nullptr);
    ~TMyServiceComm() override;

    // Port settings, given by the communication settings.
    void SetBaudRate(qint32 baud) { baudRate_ = baud; }
    qint32 BaudRate() const { return baudRate_; }
    void SetStationNumber(quint8 number) { station_ = number; }
    quint8 StationNumber() const { return station_; }
    // "COMn" or a device path.
    void SetPortName(const QString &name) { portName_ = name; }
    QString PortName() const { return portName_; }
    // The number of a "COMn" port, -1 for a device path.
    int PortNumber() const;
    void SetPortMap(PortMap map) { portMap_ = std::move(map); }
    // The reply time-out of the service object ("WaitForChar", ms).
    void SetWaitForChar(int ms) { waitForChar_ = std::max(1, ms); }
    int WaitForChar() const { return waitForChar_; }
    void SetFactory(Factory factory) { factory_ = std::move(factory); }
    // The "Comm" parameter for the port setting.
    QVariant CommParameter() const;

    // Stores the device type and starts a new worker.
    bool Open(TDeviceType deviceType);
    bool Open() override { return Open(deviceType_); }
    // Ends the worker, waiting at most CloseDeadlineMs for a running job.
    void Close() override;
    bool IsOpen() const override { return worker_ != nullptr; }
    // A send job (type 1) with the frame; 0 when it was dropped.
    qint64 Write(const QByteArray &frame) override;
    QString Name() const override;
    QString ErrorText() const override { return errorText_; }

    bool AddJob(quint8 type, const QByteArray &data = {}, const QString &fileName = {});
    bool HasJobs() const;
    int CloseDeadlineMs() const { return 2 * waitForChar_ + 1000; }

    static QString StartFailedText();

signals:
    // The events of a load, on the main thread.
    void LoadProgress(int percent);
    void LoadDone(bool done);

private:
    void onReply(quint64 generation, const QByteArray &reply);
    void onLogText(quint64 generation, const QString &text);
    void onLoadProgress(quint64 generation, int percent);
    void onLoadDone(quint64 generation, bool done);
    void endWorker();

    TLog *log_;
    Factory factory_;
    PortMap portMap_;
    TDeviceType deviceType_ = TDeviceType::Mobr3;
    qint32 baudRate_ = 9600;
    quint8 station_ = 1;
    QString portName_ = QStringLiteral("COM1");
    int waitForChar_ = 5000;
    QString errorText_;
    TServiceCommThread *worker_ = nullptr;
    quint64 generation_ = 0;
};
