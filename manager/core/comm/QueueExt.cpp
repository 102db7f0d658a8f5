/*
 * Carries frames between the device channel and the Pelvak server, either through the QueueExt
 * object or over TCP to PVI. Open picks the way from useTcp_, Write puts the header in front of
 * the frame, and replies come back through one of the two timers to handOn, which emits
 * PacketReceived. The TCP way sends on TCPClient but fetches replies with a TPVIPeriodQuery
 * thread, whose result is parked in polledData_ until the next tick. generation_ changes with each
 * opening and closing, so that late results of an earlier channel can be told apart. Settings such
 * as node and host have to be in place before Open.
 */
#include "manager/core/comm/QueueExt.h"

#include "manager/core/comm/PviCodec.h"
#include "manager/core/comm/SocketIo.h"
#include "manager/core/link/DeviceFrames.h"
#include "manager/core/log/Log.h"
#include "outside/mobrplc/MobrPlcRegistration.h"

namespace {

const QString kLocalHost = QStringLiteral("127.0.0.1");
const QString kForeignReply = QStringLiteral("Přijatá odpověď jiné stanice Pelvak zahozena.");

} // namespace

// ---- TPVIPeriodQuery ---------------------------------------------------------

TPVIPeriodQuery::TPVIPeriodQuery(QString host, quint16 port, int connectTimeoutMs, int readTimeoutMs,
                                 quint64 generation)
    : host_(std::move(host)), port_(port), connectTimeoutMs_(connectTimeoutMs), readTimeoutMs_(readTimeoutMs),
      generation_(generation)
{
}

// Each way out of here emits PollDone once; TMyQueueExt relies on that to clear pollInFlight_, and
// would stop polling without it.
void TPVIPeriodQuery::run()
{
    // Created inside run() so that the socket belongs to the polling thread and not to the thread
    // that built the object.
    QTcpSocket socket;
    pvi::TBlockingIo io{socket, &abort_, {}, {}};
    const auto failed = [&] {
        socket.abort();
        emit PollDone(generation_, false, {}, io.error);
    };
    if (!io.Connect(host_, port_, connectTimeoutMs_) || !io.WriteAll(pvi::PollCommand(), readTimeoutMs_))
        return failed();
    // One deadline covers the count line and the data together: if the line takes 4 s of a 10 s
    // limit, 6 s are left for the bytes.
    const QDeadlineTimer deadline(readTimeoutMs_);
    const auto line = io.ReadLine(deadline);
    if (!line)
        return failed();
    const auto count = pvi::ParseCount(*line);
    if (!count) {
        io.error = QStringLiteral("neplatný počet bajtů odpovědi: \"%1\"").arg(QString::fromLatin1(line->left(32)));
        return failed();
    }
    QByteArray data;
    if (*count > 0) {
        const auto bytes = io.ReadExactly(*count, deadline);
        if (!bytes)
            return failed();
        data = *bytes;
    }
    socket.disconnectFromHost();
    // The socket is destroyed on return, so the closing handshake gets up to 50 ms. The state is
    // checked first because waitForDisconnected must not be called on an unconnected socket.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(50);
    emit PollDone(generation_, true, data, {});
}

// ---- TMyQueueExt -------------------------------------------------------------

TMyQueueExt::TMyQueueExt(TLog *log, QObject *parent)
    : ITransport(parent), QueueExt_CheckTimer(ReplyCheckMs), PeriodQueryToPVISrvr_Tim(PollPeriodMs), log_(log),
      port_(pvi::DefaultPort)
{
    QueueExt_CheckTimer.setParent(this);
    PeriodQueryToPVISrvr_Tim.setParent(this);
    connect(&QueueExt_CheckTimer, &TTimer::Timeout, this, &TMyQueueExt::QueueExt_CheckTimerTimer);
    connect(&PeriodQueryToPVISrvr_Tim, &TTimer::Timeout, this, &TMyQueueExt::PeriodQueryToPVISrvr_TimTimer);
    connect(&TCPClient, &QTcpSocket::disconnected, this, &TMyQueueExt::onTcpDisconnected);
    // The server answers nothing on this connection once it is set up.
    connect(&TCPClient, &QTcpSocket::readyRead, this, [this] {
        // Until tcpOpen_ is set the bytes have to stay in the socket, since connectTcp still reads
        // the connect answer from it.
        if (tcpOpen_)
            TCPClient.readAll();
    });
    factory_ = [](const QString &machine, quint16 port, int timeoutMs) {
        return MobrPlc_CreateQueueExt(machine, port, timeoutMs);
    };
}

TMyQueueExt::~TMyQueueExt()
{
    QueueExt_CheckTimer.setParent(nullptr);
    PeriodQueryToPVISrvr_Tim.setParent(nullptr);
    // Destroying a connected socket signals disconnected; with the flag down, onTcpDisconnected
    // ignores it and no error is reported from a half-destroyed object.
    tcpOpen_ = false;
    if (poll_) {
        // Cuts the signals to this object only. The thread's finished signal stays tied to its own
        // deleteLater, so the poll still frees itself if it outlasts the wait.
        disconnect(poll_, nullptr, this, nullptr);
        poll_->Abort();
        poll_->wait(1000);
    }
}

QString TMyQueueExt::PviConnectFailedText()
{
    return QStringLiteral("Nepodařilo se připojit k serveru PVI !");
}

QString TMyQueueExt::PviPelvakFailedText()
{
    return QStringLiteral("Serveru PVI se nepodařilo se připojit k Pelvak !");
}

QString TMyQueueExt::PviPollFailedText()
{
    return QStringLiteral("Nastala chyba při komunikaci se serverem PVI!\r\nJe možné, že server je mimo provoz.\r\n"
                          "Komunikace byla ukončena!");
}

QString TMyQueueExt::Host() const
{
    return remoteHost_.trimmed().isEmpty() ? kLocalHost : remoteHost_.trimmed();
}

void TMyQueueExt::SetTimeouts(int connectMs, int pollMs)
{
    connectTimeoutMs_ = std::max(1, connectMs);
    pollTimeoutMs_ = std::max(1, pollMs);
}

QByteArray TMyQueueExt::Packet(const QByteArray &frame) const
{
    // A 10-byte frame becomes a 22-byte packet, the header being 12 bytes long.
    return PelvakHeader(node_, station_, deviceCode_) + frame;
}

bool TMyQueueExt::Open()
{
    if (open_)
        return true;
    errorText_.clear();
    // A poll started by an earlier opening carries the old number and is recognised as stale in
    // onPollDone.
    ++generation_;
    polledData_.clear();
    polledDataWaiting_ = false;
    open_ = useTcp_ ? connectTcp() : connectCom();
    if (open_)
        emit Opened();
    return open_;
}

// Works in two steps with a text for each: no TCP connection gives PviConnectFailedText, while a
// missing or negative answer to the connect command gives PviPelvakFailedText. It blocks the
// caller until the answer or a time-out.
bool TMyQueueExt::connectTcp()
{
    TCPClient.abort();
    pvi::TBlockingIo io{TCPClient, nullptr, {}, {}};
    if (!io.Connect(Host(), port_, connectTimeoutMs_)) {
        if (log_)
            log_->AddCommText(QStringLiteral("Server PVI %1:%2: %3").arg(Host()).arg(port_).arg(io.error));
        TCPClient.abort();
        errorText_ = PviConnectFailedText();
        return false;
    }
    const QDeadlineTimer deadline(connectTimeoutMs_);
    const auto answer = io.WriteAll(pvi::ConnectCommand(), connectTimeoutMs_) ? io.ReadLine(deadline) : std::nullopt;
    if (!answer || !pvi::ConnectAccepted(*answer)) {
        // An answer other than "1" arrived without a socket error, so there is no detail to log in
        // that case.
        if (log_ && !answer)
            log_->AddCommText(QStringLiteral("Server PVI %1:%2: %3").arg(Host()).arg(port_).arg(io.error));
        TCPClient.abort();
        errorText_ = PviPelvakFailedText();
        return false;
    }
    // Set last, so that a connection lost during the exchange above is reported by the return
    // value and not by onTcpDisconnected as well.
    tcpOpen_ = true;
    PeriodQueryToPVISrvr_Tim.Start();
    return true;
}

// Turns an exception of the server object into false and a text in detail, so that none escapes
// into a timer slot or the channel. detail is left alone on success.
bool TMyQueueExt::comCall(const std::function<void()> &call, QString *detail)
{
    try {
        call();
        return true;
    } catch (const EMobrPlc &e) {
        *detail = e.message();
    } catch (const std::exception &e) {
        *detail = QString::fromLocal8Bit(e.what());
    }
    return false;
}

bool TMyQueueExt::connectCom()
{
    QString detail;
    const bool ok = comCall(
        [this] {
            queueExt_ = factory_(Host(), port_, connectTimeoutMs_);
            if (!queueExt_)
                throw EMobrPlc(QStringLiteral("Objekt QueueExt nebyl vytvořen"));
            queueExt_->InitChannel(connectionType_);
            // A reply still waiting from before is dropped.
            if (queueExt_->ReplyState() == 1)
                queueExt_->ReplyQueue();
        },
        &detail);
    if (!ok) {
        queueExt_.reset();
        errorText_ = QStringLiteral("Nepodařilo se připojit ke komunikačnímu serveru: ") + detail;
    }
    return ok;
}

// Can be called in any state; Closed is emitted only when the transport was open.
void TMyQueueExt::Close()
{
    ++generation_;
    const bool was = open_;
    // Both flags fall before TCPClient.abort(), because its disconnected signal would otherwise
    // run into fail() and report a deliberate close as an error.
    open_ = false;
    tcpOpen_ = false;
    QueueExt_CheckTimer.Stop();
    PeriodQueryToPVISrvr_Tim.Stop();
    TCPClient.abort();
    queueExt_.reset();
    stopPoll();
    polledData_.clear();
    polledDataWaiting_ = false;
    if (was)
        emit Closed();
}

void TMyQueueExt::stopPoll()
{
    // The flag stays set until the poll has really ended, so that a new
    // channel never runs two polls at once.
    if (poll_)
        poll_->Abort();
}

// Returns the size of the frame without its header, or -1 when nothing was sent. A failure is also
// reported as a connection error, but later through the event loop.
qint64 TMyQueueExt::Write(const QByteArray &frame)
{
    if (!open_ || frame.isEmpty())
        return -1;
    const QByteArray packet = Packet(frame);
    const quint64 generation = generation_;
    const auto failLater = [this, generation](const QString &detail) {
        // Not inside the caller's transmission: the channel closes after it.
        QMetaObject::invokeMethod(
            this,
            [this, generation, detail] {
                // The channel may have been closed or reopened before this queued call runs; the
                // failure then belongs to a connection that is gone.
                if (generation == generation_)
                    fail(PviPollFailedText(), detail);
            },
            Qt::QueuedConnection);
    };
    if (useTcp_) {
        if (!tcpOpen_ || TCPClient.state() != QAbstractSocket::ConnectedState
            || TCPClient.write(pvi::SendDataCommand(packet)) < 0) {
            failLater(QStringLiteral("Spojení se serverem PVI bylo přerušeno"));
            return -1;
        }
        PeriodQueryToPVISrvr_Tim.Start();
        return frame.size();
    }
    QString detail;
    const bool ok = comCall(
        [this, &packet] {
            if (queueExt_->ReplyState() == 1)
                queueExt_->ReplyQueue(); // stale
            queueExt_->SendPacket(packet);
        },
        &detail);
    if (!ok) {
        failLater(detail);
        return -1;
    }
    // Replies are looked for only after a send; the timer stops again once one is found.
    QueueExt_CheckTimer.Start();
    return frame.size();
}

void TMyQueueExt::QueueExt_CheckTimerTimer()
{
    if (!open_ || !queueExt_) {
        QueueExt_CheckTimer.Stop();
        return;
    }
    int state = 0;
    QString detail;
    // A failed query is treated like "no reply yet": the timer keeps running and asks again at its
    // next tick.
    if (!comCall([this, &state] { state = queueExt_->ReplyState(); }, &detail) || state != 1)
        return;
    QueueExt_CheckTimer.Stop();
    QByteArray data;
    if (!comCall([this, &data] { data = queueExt_->ReplyQueue(); }, &detail))
        return;
    handOn(data, true);
}

void TMyQueueExt::handOn(const QByteArray &data, bool headerAlways)
{
    // A reply's header carries what ours did: the low bytes of node and station.
    const pvi::Reply reply = pvi::SplitReply(data, node_ & 0xFF, station_ & 0xFF, deviceCode_, headerAlways);
    // Only the low bytes are compared, so node 300 is matched as 44.
    if (reply.foreign) {
        if (log_)
            log_->AddCommText(kForeignReply);
        return;
    }
    if (!reply.frame.isEmpty())
        emit PacketReceived(reply.frame);
}

// Stops its own timer, which onPollDone starts again, so the period counts from the end of a poll.
// A reply fetched 200 ms after a tick is thus handed on about 3000 ms later, in the tick that also
// starts the next poll, unless a send restarts the timer in between.
void TMyQueueExt::PeriodQueryToPVISrvr_TimTimer()
{
    PeriodQueryToPVISrvr_Tim.Stop();
    if (!open_ || !useTcp_ || !tcpOpen_)
        return;
    const QByteArray data = polledDataWaiting_ ? std::exchange(polledData_, QByteArray()) : QByteArray();
    polledDataWaiting_ = false;
    // A poll of a closed channel may still be ending. No second one is started then; its PollDone
    // sets the timer going for the current channel.
    if (!pollInFlight_) {
        auto *query = new TPVIPeriodQuery(Host(), port_, connectTimeoutMs_, pollTimeoutMs_, generation_);
        connect(query, &TPVIPeriodQuery::PollDone, this, &TMyQueueExt::onPollDone);
        connect(query, &QThread::finished, query, &QObject::deleteLater);
        poll_ = query;
        pollInFlight_ = true;
        ++pollsStarted_;
        query->start();
    }
    // Comes last because slots of PacketReceived may write or close the transport, and nothing
    // here depends on its state afterwards.
    if (!data.isEmpty())
        handOn(data, false);
}

void TMyQueueExt::onPollDone(quint64 generation, bool ok, const QByteArray &data, const QString &detail)
{
    // Cleared before any check, since a stale or failed poll has ended too and must not block the
    // next one.
    pollInFlight_ = false;
    if (!open_ || !tcpOpen_)
        return;
    if (generation != generation_) {
        // A poll of a channel closed since: the current one polls on.
        PeriodQueryToPVISrvr_Tim.Start();
        return;
    }
    if (!ok) {
        fail(PviPollFailedText(), detail);
        return;
    }
    polledData_ = data;
    // A count of 0 is a successful poll without a reply, so nothing is marked as waiting.
    polledDataWaiting_ = !data.isEmpty();
    PeriodQueryToPVISrvr_Tim.Start();
}

void TMyQueueExt::onTcpDisconnected()
{
    if (open_ && tcpOpen_)
        fail(PviPollFailedText(), QStringLiteral("Server PVI ukončil spojení"));
}

void TMyQueueExt::fail(const QString &text, const QString &detail)
{
    // The first failure closes the transport, so a second one for the same breakdown, such as a
    // failed poll after a lost connection, stays silent.
    if (!open_)
        return;
    // Closing comes before the signal so that a slot of ConnectionError finds the transport closed
    // and may open it again.
    Close();
    emit ConnectionError(detail.isEmpty() ? text : detail);
    if (log_)
        log_->AddMessage(text, TLog::Error);
}
