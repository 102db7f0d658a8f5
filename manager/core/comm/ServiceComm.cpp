/*
 * Runs the service COM server on a worker thread and presents it to the channel as a transport.
 * TMyServiceComm lives with the channel and turns frames and commands into jobs;
 * TServiceCommThread owns the COM object, works the jobs off in order and sends results back by
 * signals. Jobs and the terminate request are guarded by lock_, with wake_ rousing the idle
 * worker. Each worker's signals carry its generation, and TMyServiceComm drops those that do not
 * match its current one. Open has to succeed before jobs are accepted, and endWorker is the common
 * way out for Close, the destructor and a new Open.
 */
#include "manager/core/comm/ServiceComm.h"

#include "manager/core/log/Log.h"
#include "outside/mobrplc/MobrPlcRegistration.h"

#include <QFile>
#include <QRegularExpression>

namespace {

constexpr int StartTimeoutMs = 5000;

// EMobrPlc brings its own QString text; for other exceptions what() is read in the local 8-bit
// encoding.
QString failure(const std::exception &e)
{
    if (const auto *m = dynamic_cast<const EMobrPlc *>(&e))
        return m->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

// ---- TServiceCommThread ------------------------------------------------------

TServiceCommThread::TServiceCommThread(TPortSettings settings, Factory factory, quint64 generation)
    : settings_(std::move(settings)), factory_(std::move(factory)), generation_(generation)
{
}

TServiceCommThread::~TServiceCommThread()
{
    // A QThread must not be destroyed while it runs, so this waits without a limit. endWorker
    // avoids blocking here by deleting a worker only once it has ended.
    RequestTerminate();
    wait();
}

// Refuses a Send while another job waits or runs, as the running job is still in the list; other
// job types queue up behind it.
bool TServiceCommThread::AppendJob(const ServiceJob &job)
{
    QMutexLocker locker(&lock_);
    if (job.type == ServiceJob::Send && !jobs_.isEmpty())
        return false;
    // The abort job itself cannot run before the load ahead of it has ended, so the flag is what
    // reaches a running load, by way of the LoadProgress callback.
    if (job.type == ServiceJob::AbortLoad)
        for (const ServiceJob &j : jobs_)
            if (j.type == ServiceJob::LoadFile)
                stopLoad_ = true; // the load ends at its next block
    jobs_.append(job);
    wake_.wakeAll();
    return true;
}

bool TServiceCommThread::HasJobs() const
{
    QMutexLocker locker(&lock_);
    return !jobs_.isEmpty();
}

void TServiceCommThread::RequestTerminate()
{
    // Setting the flag under the lock keeps the wake-up from falling between the worker's check of
    // terminating_ and its wait.
    QMutexLocker locker(&lock_);
    terminating_ = true;
    stopLoad_ = true;
    wake_.wakeAll();
}

// False means either that the time ran out or that the start failed; startOk_ is read only after
// the semaphore shows that run() has written it.
bool TServiceCommThread::WaitStarted(int timeoutMs)
{
    if (!started_.tryAcquire(1, timeoutMs))
        return false;
    started_.release(); // later callers see the same result
    return startOk_;
}

QString TServiceCommThread::StartError() const
{
    return startError_;
}

// The COM object is created, used and released entirely on this thread. Creation and parameters
// come first, then the start result is published, then the job loop runs until termination.
void TServiceCommThread::run()
{
    std::unique_ptr<IServiceComm> comm;
    try {
        comm = factory_();
        if (!comm)
            throw EMobrPlc(QStringLiteral("Objekt ServiceComm nebyl vytvořen"));
        comm->SetParameter(QStringLiteral("BaudRate"), QVariant(qint32(settings_.baudRate)));
        comm->SetParameter(QStringLiteral("StNum"), QVariant(uint(settings_.stationNumber)));
        comm->SetParameter(QStringLiteral("Comm"), settings_.comm);
        // Larger values are capped before the narrowing to 16 bits: 70000 becomes 65535 instead of
        // wrapping round to 4464.
        comm->SetParameter(QStringLiteral("WaitForChar"), QVariant(uint(quint16(std::min(settings_.waitForChar, 65535)))));
        comm->SetParameter(QStringLiteral("WorkMem"), QVariant(uint(0)));
        if (settings_.deviceType == TDeviceType::Mobr3)
            comm->SelectDevice(QStringLiteral("Mobr03"));
        startOk_ = true;
    } catch (const std::exception &e) {
        startError_ = failure(e);
        comm.reset();
    }
    // Released after a failure too, so that Open learns of it at once instead of waiting out its
    // time limit.
    started_.release();
    if (!startOk_)
        return;

    IServiceComm *object = comm.get();
    comm->LoadProgress = [this, object](int percent) {
        emit LoadProgress(generation_, percent);
        // Runs on this thread from within LoadFile, which is why a stop request can take effect
        // while the job loop is busy.
        if (stopLoad_)
            object->AbortLoad(); // inside the load: only marks it to stop
    };
    comm->LoadDone = [this](bool done) { emit LoadDone(generation_, done); };

    for (;;) {
        ServiceJob job;
        {
            QMutexLocker locker(&lock_);
            while (jobs_.isEmpty() && !terminating_)
                wake_.wait(&lock_);
            // Termination goes before waiting jobs; those still in the list are not carried out.
            if (terminating_)
                break;
            job = jobs_.first(); // stays in the list while it runs
        }
        // Runs without the lock, so the main thread can add jobs meanwhile. They are appended at
        // the end, and the first entry is still this job when it is removed below.
        runJob(*comm, job);
        QMutexLocker locker(&lock_);
        if (!jobs_.isEmpty())
            jobs_.removeFirst();
        // A stop request applies to the load just ended; left set, it would cut off the next load
        // at its first progress report. During termination it stays set.
        if (job.type == ServiceJob::LoadFile && !terminating_)
            stopLoad_ = false;
    }
    try {
        // The thread is ending either way, so a failure to close changes nothing and is not
        // reported.
        comm->CloseComm();
    } catch (const std::exception &) {
    }
    comm.reset();
}

void TServiceCommThread::runJob(IServiceComm &comm, const ServiceJob &job)
{
    const auto log = [this](const QString &text) { emit LogText(generation_, text); };
    try {
        switch (job.type) {
        case ServiceJob::Send: {
            QByteArray reply;
            comm.SendReceive(job.data, reply);
            // An empty reply, like a failed Send, produces no signal; the sender notices it only
            // by the reply staying away.
            if (!reply.isEmpty())
                emit DeliverReply(generation_, reply);
            break;
        }
        case ServiceJob::PlcStart:
            log(QStringLiteral("Zahájen start PLC ..."));
            comm.PlcCommand(QStringLiteral("Start"));
            log(QStringLiteral("PLC bylo úspěšně spuštěno"));
            break;
        case ServiceJob::PlcStop:
            log(QStringLiteral("Zahájeno zastavení PLC ..."));
            comm.PlcCommand(QStringLiteral("Stop"));
            log(QStringLiteral("PLC bylo zastaveno"));
            break;
        case ServiceJob::LoadFile: {
            QFile file(job.fileName);
            if (!file.open(QIODevice::ReadOnly)) {
                log(QStringLiteral("Soubor \"%1\" nelze přečíst: %2").arg(job.fileName, file.errorString()));
                // No load begins in this case, so the LoadDone callback of the COM object will not
                // come and the end is reported here.
                emit LoadDone(generation_, false);
                break;
            }
            comm.SetLoadData(file.readAll());
            loadRunning_ = true;
            // Resets loadRunning_ when the block is left, also when LoadFile throws; endWorker
            // would otherwise take a failed load for a running one.
            struct Done {
                std::atomic<bool> &flag;
                ~Done() { flag = false; }
            } done{loadRunning_};
            comm.LoadFile(1, QString::fromUtf8(job.data));
            break;
        }
        case ServiceJob::AbortLoad:
            comm.AbortLoad();
            log(QStringLiteral("Nahrávání z / do Mobr03 úspěšně přerušeno !"));
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        // The job counts as done; only its success lines are left out.
        if (job.type != ServiceJob::Send)
            log(QStringLiteral("Služba komunikace s Mobr03 selhala: ") + failure(e));
    }
}

// ---- TMyServiceComm ----------------------------------------------------------

TMyServiceComm::TMyServiceComm(TLog *log, QObject *parent) : ITransport(parent), log_(log)
{
    factory_ = [] { return MobrPlc_CreateServiceComm(); };
}

TMyServiceComm::~TMyServiceComm()
{
    endWorker();
}

QString TMyServiceComm::StartFailedText()
{
    return QStringLiteral("Nastala chyba při komunikaci!");
}

// "COM3" gives 3 and " com12 " gives 12, while "COM300" and "/dev/ttyS0" give -1.
int TMyServiceComm::PortNumber() const
{
    static const QRegularExpression com(QStringLiteral("^COM(\\d{1,3})$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(portName_.trimmed());
    if (!m.hasMatch())
        return -1;
    const int n = m.captured(1).toInt();
    return n <= 255 ? n : -1;
}

// A device named by the port map wins; otherwise the port goes over as a number, or as its trimmed
// text when it is not a COM name.
QVariant TMyServiceComm::CommParameter() const
{
    if (portMap_) {
        const QString mapped = portMap_(portName_);
        if (!mapped.isEmpty())
            return mapped;
    }
    const int n = PortNumber();
    return n >= 0 ? QVariant(uint(n)) : QVariant(portName_.trimmed());
}

QString TMyServiceComm::Name() const
{
    const int n = PortNumber();
    return n >= 0 ? QStringLiteral("COM") + QString::number(n) : portName_;
}

// Ends a previous worker first, then blocks until the new one reports its start or StartTimeoutMs
// has passed.
bool TMyServiceComm::Open(TDeviceType deviceType)
{
    endWorker();
    errorText_.clear();
    deviceType_ = deviceType;
    TServiceCommThread::TPortSettings settings;
    settings.baudRate = baudRate_;
    settings.stationNumber = station_;
    settings.comm = CommParameter();
    settings.deviceType = deviceType;
    settings.waitForChar = waitForChar_;
    auto *worker = new TServiceCommThread(settings, factory_, ++generation_);
    // Connected before start() so that no early signal is lost. They are emitted on the worker
    // thread and therefore arrive through this object's event loop.
    connect(worker, &TServiceCommThread::DeliverReply, this, &TMyServiceComm::onReply);
    connect(worker, &TServiceCommThread::LogText, this, &TMyServiceComm::onLogText);
    connect(worker, &TServiceCommThread::LoadProgress, this, &TMyServiceComm::onLoadProgress);
    connect(worker, &TServiceCommThread::LoadDone, this, &TMyServiceComm::onLoadDone);
    worker->start(QThread::HighestPriority);
    if (!worker->WaitStarted(StartTimeoutMs)) {
        const QString detail = worker->StartError();
        delete worker; // terminates and joins: nothing blocks before the start result
        ++generation_;
        errorText_ = StartFailedText();
        // The channel shows the failure in its one error box.
        if (log_ && !detail.isEmpty())
            log_->AddMessage(StartFailedText() + QStringLiteral(" (") + detail + QStringLiteral(")"), TLog::Info);
        return false;
    }
    // Set only after a successful start; until then Write and AddJob refuse.
    worker_ = worker;
    emit Opened();
    return true;
}

void TMyServiceComm::Close()
{
    const bool was = worker_ != nullptr;
    endWorker();
    if (was)
        emit Closed();
}

void TMyServiceComm::endWorker()
{
    if (!worker_)
        return;
    // Taken out of the member first, so that a slot of LoadDone calling Close or Write finds no
    // worker instead of one being ended.
    TServiceCommThread *worker = std::exchange(worker_, nullptr);
    // Disconnecting does not recall events already queued, so the changed number is what stops
    // those.
    ++generation_; // hand-backs still under way are dropped
    disconnect(worker, nullptr, this, nullptr);
    // Read before the stop request, which makes a running load end and clear its flag.
    const bool loading = worker->LoadRunning();
    worker->RequestTerminate();
    const bool ended = worker->wait(CloseDeadlineMs());
    // The load's own end is no longer handed over: it did not complete.
    if (loading)
        emit LoadDone(false);
    if (ended) {
        delete worker;
        return;
    }
    if (log_)
        log_->AddMessage(QStringLiteral("Služba komunikace s Mobr03 neukončila práci včas; skončí sama."), TLog::Info);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // The thread may have finished before the connection above was made; its signal has then
    // passed and deleteLater would not be called.
    if (worker->isFinished())
        delete worker;
}

// Tells three results apart: -1 without a worker or with an empty frame, 0 when the worker is busy
// and took nothing, and the frame size once the job is queued, which does not yet mean it was
// sent.
qint64 TMyServiceComm::Write(const QByteArray &frame)
{
    if (!worker_ || frame.isEmpty())
        return -1;
    return AddJob(ServiceJob::Send, frame) ? frame.size() : 0;
}

bool TMyServiceComm::AddJob(quint8 type, const QByteArray &data, const QString &fileName)
{
    return worker_ && worker_->AppendJob(ServiceJob{type, data, fileName});
}

bool TMyServiceComm::HasJobs() const
{
    return worker_ && worker_->HasJobs();
}

void TMyServiceComm::onReply(quint64 generation, const QByteArray &reply)
{
    // A reply tagged 4 that arrives after endWorker has moved generation_ on to 5 is dropped.
    if (generation == generation_ && worker_ && !reply.isEmpty())
        emit PacketReceived(reply);
}

void TMyServiceComm::onLogText(quint64 generation, const QString &text)
{
    if (generation == generation_ && log_)
        log_->AddMessage(text, TLog::Info);
}

void TMyServiceComm::onLoadProgress(quint64 generation, int percent)
{
    if (generation == generation_)
        emit LoadProgress(percent);
}

void TMyServiceComm::onLoadDone(quint64 generation, bool done)
{
    // endWorker has already reported LoadDone(false) for a load it broke off, so a late result of
    // that worker must not report a second end.
    if (generation == generation_)
        emit LoadDone(done);
}
