/*
 * Queues framed requests and sends them one at a time, repeating the head until a reply matches it
 * or its tries run out. A request runs from Enqueue through SendNext and SendHead to Transmit;
 * received stream chunks go through the gatherer to HandleReply, while Pelvak packets go there
 * directly. The paths share pending_, tries_ and the reply timer, and tries_ == 0 means that the
 * head has not gone out yet. SetChannel must have opened a transport before Enqueue accepts
 * anything. Signal handlers may call back into the object, so the state is checked again after an
 * emit.
 */
#include "manager/core/link/SendData.h"

#include "manager/core/link/ReplyGatherer.h"
#include "manager/core/log/Log.h"

#include <algorithm>

namespace {

// The cast matters where char is signed: byte 0xCD would read as -51 and never equal the quint8
// value 205.
quint8 at(const QByteArray &bytes, int index)
{
    return static_cast<quint8>(bytes.at(index));
}

const QString kDropped = QStringLiteral("Přijatý datagram zahozen (odpověď není na dotaz v odesílacím bufferu).");
const QString kRejected = QStringLiteral("Přijatý datagram zahozen (chybný formát nebo kontrolní součet).");
const QString kTooLong = QStringLiteral("Zpráva nebyla odeslána, je příliš dlouhá (počet bajtů: %1).");
const QString kClickCloses = QStringLiteral("Po kliknutí se zavře.");
const QString kClickOpens = QStringLiteral("Po kliknutí se otevře.");

} // namespace

TSendData::TSendData(TTransports transports, TLog *log, TReplyGatherer *gatherer, IChannelIndicator *indicator,
                     QObject *parent)
    : QObject(parent), SndTimeOutTim(InitialReplyTimeoutMs), transports_(transports), log_(log), gatherer_(gatherer),
      indicator_(indicator)
{
    SndTimeOutTim.setParent(this);
    connect(&SndTimeOutTim, &TTimer::Timeout, this, &TSendData::onReplyTimeout);
    connectTransport(transports_.serial);
    connectTransport(transports_.pelvak);
    connectTransport(transports_.service);
    // Direct, so HandleReply runs inside the gatherer's emit and has finished before the gatherer
    // goes on.
    if (gatherer_)
        connect(gatherer_, &TReplyGatherer::FrameReceived, this, &TSendData::HandleReply, Qt::DirectConnection);
}

TSendData::~TSendData()
{
    // The timer is a member, not a heap object, so it leaves its parent before the QObject base
    // deletes its children.
    SndTimeOutTim.setParent(nullptr);
}

void TSendData::connectTransport(ITransport *t)
{
    if (!t)
        return;
    // Each connection carries its transport along, so that the handlers can ignore signals from
    // one that is not the current choice.
    connect(t, &ITransport::BytesReceived, this, [this, t](const QByteArray &b) { onTransportBytes(t, b); });
    connect(t, &ITransport::PacketReceived, this, [this, t](const QByteArray &p) { onTransportPacket(t, p); });
    connect(t, &ITransport::ConnectionError, this, [this, t](const QString &e) { onTransportError(t, e); });
}

// The transport decides before the family does: QOX01 gets 1000 ms on the serial port but 5000 ms
// over ServiceCom. The clamp matters for the configured value, where 0 becomes 50 and 100000
// becomes 65535.
int TSendData::ReplyTimeoutFor(TDeviceType device, TCommType comm, int pelvakTimeoutMs)
{
    int ms = InitialReplyTimeoutMs;
    if (comm == TCommType::Pelvak)
        ms = pelvakTimeoutMs;
    else if (comm == TCommType::ServiceCom)
        ms = 5000;
    else if (device == TDeviceType::QOX01)
        ms = 1000;
    else
        ms = 600;
    return std::clamp(ms, MinReplyTimeoutMs, MaxReplyTimeoutMs);
}

// A changed value starts a running timer's full interval again; an equal one leaves it
// undisturbed.
void TSendData::SetReplyTimeout(int ms)
{
    SndTimeOutTim.SetInterval(std::clamp(ms, MinReplyTimeoutMs, MaxReplyTimeoutMs));
}

// Tells the choice, not the state: the transport may be closed, and the result is null when none
// was supplied for this type.
ITransport *TSendData::CurrentTransport() const
{
    switch (comm_) {
    case TCommType::Serial:
        return transports_.serial;
    case TCommType::Pelvak:
        return transports_.pelvak;
    case TCommType::ServiceCom:
        return transports_.service;
    }
    return nullptr;
}

QList<QByteArray> TSendData::Pending() const
{
    QList<QByteArray> frames;
    for (const Request &r : pending_)
        frames.append(r.frame);
    return frames;
}

void TSendData::trace(const QString &text)
{
    if (log_)
        log_->AddCommText(text);
}

void TSendData::info(const QString &text)
{
    if (log_)
        log_->AddMessage(text, TLog::Info);
}

void TSendData::hint(const QString &first, const QString &second)
{
    if (indicator_)
        indicator_->SetLedHint(first, second);
}

void TSendData::led(bool on)
{
    if (indicator_)
        indicator_->SetLed(on);
}

// Used both for building datagrams and for checking replies, so the two sides agree on the
// address.
quint8 TSendData::datagramAddress() const
{
    return comm_ == TCommType::Pelvak ? stationAddress_ : SerialDatagramAddress;
}

// The leading :: reaches the free function of the same name; without it this member would call
// itself. The same holds for the builders and checks below.
QByteArray TSendData::FrameE(const QByteArray &payload) const
{
    return ::FrameE(payload);
}

QByteArray TSendData::FrameAB(quint8 sequence, const QByteArray &payload) const
{
    const quint8 type = comm_ == TCommType::Pelvak ? PelvakDatagramType : SerialDatagramType;
    return ::FrameAB(datagramAddress(), type, sequence, payload);
}

QByteArray TSendData::FrameF(quint8 sequence, const QByteArray &payload) const
{
    return ::FrameF(sequence, payload);
}

std::optional<QByteArray> TSendData::CheckReplyE(const QByteArray &frame) const
{
    return ::CheckReplyE(frame);
}

std::optional<QByteArray> TSendData::CheckReplyCD(const QByteArray &frame) const
{
    return ::CheckReplyCD(frame, datagramAddress());
}

std::optional<QByteArray> TSendData::CheckReplyF(const QByteArray &frame) const
{
    return ::CheckReplyF(frame);
}

// Also serves as the close and the reopen: whatever was waiting is discarded in each case, without
// a signal per request. The sequence numbers and the held state carry over.
void TSendData::SetChannel(TDeviceType device, TCommType comm, bool open)
{
    device_ = device;
    comm_ = comm;
    // Cleared before the transports close, so that an error signalled during the closing is
    // ignored by onTransportError.
    open_ = false;
    if (transports_.pelvak)
        transports_.pelvak->Close();
    if (transports_.serial) {
        transports_.serial->SetRts(false);
        transports_.serial->Close();
    }
    if (transports_.service)
        transports_.service->Close();
    Clear();

    ITransport *t = CurrentTransport();
    const QString name = t ? t->Name() : QString();
    switch (comm) {
    case TCommType::Serial:
    case TCommType::ServiceCom: {
        const QString port = QStringLiteral("Port ") + name;
        if (open && t && t->Open()) {
            // TSerialLink::Open leaves RTS on, so this line in effect switches it off for the
            // families other than QOX01.
            if (comm == TCommType::Serial)
                t->SetRts(device == TDeviceType::QOX01);
            open_ = true;
            info(port + QStringLiteral(" byl otevřen"));
            hint(port + QStringLiteral(" je otevřen"), kClickCloses);
            led(true);
        } else if (open) {
            hint(port + QStringLiteral(" je zavřen"), kClickOpens);
            led(false);
            emit OnConnectionLost();
            // Last: the error box waits for the user. The service transport
            // tells its own failure; it is the one box shown.
            const QString text = comm == TCommType::ServiceCom && t && !t->ErrorText().isEmpty()
                                     ? t->ErrorText()
                                     : port + QStringLiteral(" nelze otevřít, asi je otevřen jiným programem / službou.");
            if (log_)
                log_->AddMessage(text, TLog::Error);
        } else {
            info(port + QStringLiteral(" byl zavřen"));
            hint(port + QStringLiteral(" je zavřen"), kClickOpens);
            led(false);
            emit OnConnectionLost();
        }
        break;
    }
    case TCommType::Pelvak:
        if (open && t && t->Open()) {
            open_ = true;
            led(true);
            info(QStringLiteral("Zahájena komunikace s \"Pelvak\""));
            hint(QStringLiteral("Komunikace s \"Pelvak\" je aktivní"), QStringLiteral("Po kliknutí se ukončí."));
        } else {
            led(false);
            emit OnConnectionLost();
            if (!open)
                info(QStringLiteral("Ukončena komunikace s \"Pelvak\""));
            hint(QStringLiteral("Komunikace s \"Pelvak\" není aktivní"), QStringLiteral("Po kliknutí se zahájí."));
            // When the transport gives no error text, a failed opening shows only in the LED and
            // the hint.
            if (open && t && !t->ErrorText().isEmpty() && log_)
                log_->AddMessage(t->ErrorText(), TLog::Error);
        }
        break;
    }
}

// Builds the frame for the current family and appends it. The length is checked before the
// sequence number advances, so a payload that is too long uses up no number.
bool TSendData::Enqueue(quint8 kind, const QByteArray &payload)
{
    if (payload.isEmpty() || !open_)
        return false;
    QByteArray frame;
    bool framed = true;
    switch (device_) {
    case TDeviceType::Vonta3:
        if (kind == quint8(TFrameKind::ServiceFrame) && comm_ == TCommType::Serial) {
            framed = payload.size() <= MaxServicePayload;
            if (framed)
                frame = FrameE(payload);
        } else if (kind == quint8(TFrameKind::ServiceFrame) && comm_ == TCommType::Pelvak) {
            // The prefix byte travels inside the datagram payload, so the longest service payload
            // here is MaxDatagramPayload - 1. The request becomes a datagram and is matched as one
            // in HandleReply.
            framed = payload.size() + 1 <= MaxDatagramPayload;
            if (framed) {
                plcSequence_ = NextPlcSequence(plcSequence_);
                frame = FrameAB(plcSequence_, char(PelvakServicePrefix) + payload);
            }
        } else if (kind == quint8(TFrameKind::PlcDatagram)) {
            framed = payload.size() <= MaxDatagramPayload;
            if (framed) {
                plcSequence_ = NextPlcSequence(plcSequence_);
                frame = FrameAB(plcSequence_, payload);
            }
        } else {
            // Other kinds, and service frames over ServiceCom, go out exactly as given.
            frame = payload;
        }
        break;
    case TDeviceType::Mobr3:
        // Without a busy callback the model counts as free.
        if (mobr3Busy_ && mobr3Busy_())
            return false;
        frame = payload;
        break;
    case TDeviceType::QOX01:
        framed = payload.size() <= MaxDatagramPayload;
        if (framed) {
            qoxSequence_ = NextQox01Sequence(qoxSequence_);
            frame = FrameF(qoxSequence_, payload);
        }
        break;
    }
    if (!framed) {
        trace(kTooLong.arg(payload.size()));
        return false;
    }
    // Whole frames are compared, so a sequence number in the frame takes part. A duplicate leaves
    // lastQueued_ at the earlier ticket, so callers must look at the result before using
    // LastQueued().
    for (const Request &r : pending_)
        if (r.frame == frame)
            return false;
    lastQueued_ = nextId_++;
    pending_.append({frame, lastQueued_});
    // Only a frame that this call added starts the transmission.
    if (pending_.size() == 1)
        SendNext();
    return true;
}

void TSendData::SendNext()
{
    if (held_ || pending_.isEmpty())
        return;
    // With maxTries_ = 4 the head goes out at tries_ 0, 1, 2 and 3; the next call finds 4, removes
    // it and traces 3 repeats.
    if (tries_ >= maxTries_) {
        SndTimeOutTim.Stop();
        tries_ = 0;
        pending_.removeFirst();
        trace(QStringLiteral("Počet opakování dosáhl maxima: ") + QString::number(int(maxTries_) - 1));
        // The counter reveals whether a handler has already sent something; sending again here
        // would transmit the new head twice in a row.
        const quint64 sentBefore = transmitCount_;
        emit OnConnectionLost();
        // The handlers may have emptied the list, closed the channel or sent.
        if (!open_ || held_ || pending_.isEmpty() || transmitCount_ != sentBefore)
            return;
    }
    if (gatherer_ && !gatherer_->IsEmpty()) {
        // A reception is under way: the frame being received sends the head
        // once it has been handled, and the timer stands in should it not.
        SndTimeOutTim.Start();
        return;
    }
    SendHead();
}

void TSendData::SendHead()
{
    if (pending_.isEmpty())
        return;
    if (tries_ > 0)
        trace(QStringLiteral("Opakované odeslání zprávy (počet opakování: ") + QString::number(tries_)
              + QStringLiteral("):"));
    // The first-try clock starts once per head, while the current-try clock starts with each
    // transmission.
    if (tries_ == 0)
        firstTry_.start();
    currentTry_.start();
    ++transmitCount_;
    // The copy, the try count and the timer come before the write. Should a reply arrive within
    // Write, HandleReply then sees the head as sent, and removing it does not take the frame away
    // from Transmit.
    const QByteArray frame = pending_.first().frame;
    // Stops at 255, because a wrap to 0 would mark the head as never sent.
    tries_ = static_cast<quint8>(std::min(255, tries_ + 1));
    SndTimeOutTim.Restart();
    // The result is not needed: a failed write counts as a try, and the timer brings the repeat.
    Transmit(frame);
}

int TSendData::Transmit(const QByteArray &frame)
{
    if (frame.isEmpty())
        return -1;
    ITransport *t = CurrentTransport();
    if (!open_ || !t)
        return -3;
    if (log_)
        log_->AddComm(frame, TLog::Sent);
    const qint64 written = t->Write(frame);
    switch (comm_) {
    case TCommType::Serial:
        // A failed write returns -1, which is less than the frame size, so it ends here as -2 too.
        if (written < frame.size()) {
            trace(QStringLiteral("Chyba při odesílání !"));
            return -2;
        }
        return int(written);
    case TCommType::Pelvak:
        return 0;
    case TCommType::ServiceCom:
        // A failure becomes 0 here, so callers cannot tell it from nothing written.
        return written < 0 ? 0 : int(written);
    }
    return 0;
}

// Checks the frame by family, then decides between three outcomes: a match removes the head and is
// delivered, an unasked frame is delivered with the head untouched, and anything else is only
// traced. Each of them ends in keepSending, so the list does not stall.
void TSendData::HandleReply(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    std::optional<QByteArray> payload;
    quint8 kind = 0;
    bool matched = false;
    bool passes = false; // delivered although it answers nothing
    // Only a head that has gone out can be answered: a reply that comes
    // before (a copy of the previous reply, a late one) answers nothing.
    const QByteArray head = pending_.isEmpty() || tries_ == 0 ? QByteArray() : pending_.first().frame;
    const quint8 first = at(bytes, 0);

    switch (device_) {
    case TDeviceType::Vonta3:
        if (first == quint8(TFrameKind::ServiceFrame)) {
            kind = first;
            payload = CheckReplyE(bytes);
            // A service reply belongs to the head when its first payload byte equals byte 3 of the
            // request.
            matched = payload && !payload->isEmpty() && head.size() > 3
                && at(head, 0) == quint8(TFrameKind::ServiceFrame) && at(head, 3) == at(*payload, 0);
        } else if (first == PlcDatagramReply) {
            kind = first;
            payload = CheckReplyCD(bytes);
            // Here byte 3 of the request must equal byte 4 of the reply.
            matched = payload && head.size() > 4 && at(head, 0) == quint8(TFrameKind::PlcDatagram)
                && at(head, 3) == at(bytes, 4);
        }
        // A payload starting with 'n' is delivered even when it answers nothing; if it also
        // matches, the head is removed as usual.
        passes = payload && !payload->isEmpty() && at(*payload, 0) == 'n';
        break;
    case TDeviceType::Mobr3:
        if (comm_ == TCommType::Serial) {
            keepSending(); // ignored, but what waits behind it still goes out
            return;
        }
        kind = quint8(TFrameKind::Mobr3);
        payload = bytes;
        // Nothing in the content is compared: whatever arrives answers a head that has gone out.
        matched = !head.isEmpty();
        break;
    case TDeviceType::QOX01:
        kind = quint8(TFrameKind::Qox01Frame);
        payload = CheckReplyF(bytes);
        if (payload) {
            const quint8 sequence = at(bytes, 1);
            passes = sequence == 0; // sent unasked
            matched = !passes && head.size() > 1 && at(head, 0) == quint8(TFrameKind::Qox01Frame)
                && at(head, 1) == sequence;
        }
        break;
    }

    if (!payload) {
        // A rejected frame counts no try and leaves the time-out of a head
        // that has gone out as it is.
        trace(kRejected);
        keepSending();
        return;
    }
    if (matched) {
        // The head leaves the list before OnReply, so handlers see it as done, and an Enqueue from
        // a handler transmits at once if the list is now empty.
        SndTimeOutTim.Stop();
        tries_ = 0;
        pending_.removeFirst();
        if (!pending_.isEmpty())
            SndTimeOutTim.Restart();
    } else if (!passes) {
        trace(kDropped);
        keepSending();
        return;
    }

    emit OnReply(kind, *payload);
    // The handlers may have queued, cleared, dropped the head, closed the
    // channel or handled further replies meanwhile: after a match (or a
    // dropped head) the next request goes out; an unasked frame leaves a
    // head that has gone out to its own time-out.
    keepSending();
}

// Uses Start, not Restart, so a stream of stray frames cannot keep pushing back the time-out of a
// head that has gone out.
void TSendData::keepSending()
{
    if (!open_ || held_ || pending_.isEmpty())
        return;
    if (tries_ == 0 && (!gatherer_ || gatherer_->IsEmpty()))
        SendNext();
    else
        SndTimeOutTim.Start();
}

// Holding does not stop the timer, and Enqueue still accepts requests. After the release, a head
// that has gone out is repeated at the next expiry.
void TSendData::SetHeld(bool held)
{
    held_ = held;
    if (!held)
        keepSending();
}

// Tickets start at 1, so the initial LastQueued() of 0 is never found waiting.
bool TSendData::IsWaiting(quint64 ticket) const
{
    return std::any_of(pending_.begin(), pending_.end(), [ticket](const Request &r) { return r.id == ticket; });
}

void TSendData::Clear()
{
    pending_.clear();
    tries_ = 0;
    SndTimeOutTim.Stop();
}

void TSendData::DropHead()
{
    if (!pending_.isEmpty())
        pending_.removeFirst();
    // The next head counts as unsent, so a late reply to the dropped one cannot answer it.
    tries_ = 0;
    if (pending_.isEmpty())
        SndTimeOutTim.Stop();
    else
        SndTimeOutTim.Start();
}

void TSendData::onReplyTimeout()
{
    if (held_)
        return;
    // Must come before SendNext, which resets tries_ when it gives the head up.
    if (indicator_)
        indicator_->ReplyTimedOut(tries_ >= maxTries_);
    SendNext();
}

void TSendData::onTransportBytes(ITransport *from, const QByteArray &bytes)
{
    if (from != CurrentTransport() || !gatherer_)
        return;
    gatherer_->Append(bytes);
}

void TSendData::onTransportPacket(ITransport *from, const QByteArray &packet)
{
    if (from != CurrentTransport() || packet.isEmpty())
        return;
    // These packets are whole already, so they skip the gatherer and are logged here.
    if (comm_ == TCommType::Pelvak) {
        if (log_)
            log_->AddComm(packet, TLog::Received);
        HandleReply(packet);
    } else if (gatherer_) {
        gatherer_->HandBack(packet);
    }
}

void TSendData::onTransportError(ITransport *from, const QString &text)
{
    if (from != CurrentTransport() || !open_)
        return;
    // Traced first; SetChannel then closes the transports, empties the list and emits
    // OnConnectionLost. As open_ is false afterwards, further errors do nothing.
    trace(text);
    SetChannel(device_, comm_, false);
}
