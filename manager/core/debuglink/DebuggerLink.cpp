/*
 * Carries messages between the device manager and the PLC debugger in both directions. Incoming
 * ones reach DebuggerMessage, which stores requests and starts a timer; the timer handlers later
 * queue the bytes on the device channel or run the PLC write through the view. Outgoing
 * notifications are turned into text and pass through SendToDebugger, which sends only after
 * CreateSharedMemory has opened the blocks and a registration has set debugger_. Both directions
 * share that handle: a zero registration or an unanswered send clears it.
 */
#include "manager/core/debuglink/DebuggerLink.h"

#include "manager/core/link/DeviceFrames.h"
#include "manager/core/link/SendData.h"
#include "manager/core/log/Log.h"
#include "shared/util/HexText.h"

#include <utility>

namespace {

constexpr quint8 PelvakServiceReply = 0xA8;
constexpr quint8 Mobr3StatusReply = 0xA0;

const QString kNotOpen = QStringLiteral("Projekt: %1 není otevřen, zápis PLC nemůže být zahájen!");
const QString kQox01Refused =
    QStringLiteral("Požadavek ladění PLC nebyl odeslán: připojené zařízení QOX01 ladění PLC nepodporuje.");
const QString kNoLink = QStringLiteral("Spojení s laděním PLC není k dispozici: %1");
const QString kInvalidText =
    QStringLiteral("Zpráva od ladění PLC zahozena (text ve sdílené paměti není platný, kód %1).");
const QString kLateAnswer =
    QStringLiteral("Ladění PLC neodpovědělo na zprávu (kód %1) do %2 ms; spojení zůstává.");
const QString kQueueFull = QStringLiteral("Požadavek ladění PLC zahozen (příliš mnoho čekajících požadavků).");

} // namespace

TDebuggerLink::TDebuggerLink(TSendData *channel, TLog *log, QObject *parent)
    : QObject(parent), channel_(channel), log_(log), endpoint_(WM_DEBUGGER_TO_MANAGER, WM_MANAGER_TO_DEBUGGER, this)
{
    Norvik_SendDataTim.setParent(this);
    Norvik_WritePLCTim.setParent(this);
    connect(&Norvik_SendDataTim, &TTimer::Timeout, this, &TDebuggerLink::Norvik_SendDataTimTimer);
    connect(&Norvik_WritePLCTim, &TTimer::Timeout, this, &TDebuggerLink::Norvik_WritePLCTimTimer);
    endpoint_.SetReceiver([this](int code, const std::optional<QString> &text) { DebuggerMessage(code, text); });
}

// The block is emptied only while it still holds this window's handle, so one written since by
// another manager stays.
TDebuggerLink::~TDebuggerLink()
{
    // A debugger started later must not take a handle that nobody serves.
    if (handleBlock_.IsOpen() && WindowHandle() != 0
        && handleBlock_.ReadText() == std::optional<QString>(WindowHandleText(WindowHandle())))
        handleBlock_.WriteText(QString());
    Norvik_SendDataTim.setParent(nullptr);
    Norvik_WritePLCTim.setParent(nullptr);
}

void TDebuggerLink::trace(const QString &text)
{
    if (log_)
        log_->AddCommText(text);
}

void TDebuggerLink::message(const QString &text, int kind)
{
    if (log_)
        log_->AddMessage(text, kind);
}

bool TDebuggerLink::CreateSharedMemory()
{
    const bool endpointOpen = endpoint_.Open(QString::fromLatin1(NorvikToZamborBlock),
                                             QString::fromLatin1(ZamborToNorvikBlock));
    QStringList errors = endpoint_.Errors();
    // A handle block that is already open is kept, so a repeated call does not open it twice.
    if (!handleBlock_.IsOpen() && !handleBlock_.Open(QString::fromLatin1(ZamborHandleBlock)))
        errors.append(handleBlock_.ErrorString());
    open_ = endpointOpen && handleBlock_.IsOpen();
    // Written last, because a debugger that reads the handle may send at once and the receiving
    // blocks must be open by then.
    if (open_)
        handleBlock_.WriteText(WindowHandleText(WindowHandle()));
    for (const QString &e : errors)
        message(kNoLink.arg(e), TLog::Error);
    return open_;
}

void TDebuggerLink::forget()
{
    if (debugger_ == 0)
        return;
    // Cleared before the signal so that its receivers already see IsDebuggerRegistered() as false;
    // the check above keeps the signal to one per loss.
    debugger_ = 0;
    emit DebuggerUnregistered();
}

TDebuggerLink::TSendResult TDebuggerLink::SendToDebugger(int code, const QString &text, int timeoutMs)
{
    // Silent while no debugger is registered or the link is missing.
    if (debugger_ == 0)
        return TSendResult::NoTarget;
    if (!open_)
        return TSendResult::NoBlock;
    TBlockTextError textError = TBlockTextError::None;
    const TSendResult result = endpoint_.Send(debugger_, code, text, &textError, timeoutMs);
    switch (result) {
    case TSendResult::TextRefused:
        trace(BlockTextErrorText(textError, text));
        break;
    // Taken as a debugger that has gone: further sends return NoTarget until a new dkRegister
    // arrives.
    case TSendResult::NoAnswer:
        forget();
        break;
    case TSendResult::TimedOut:
        trace(kLateAnswer.arg(code).arg(timeoutMs));
        break;
    default:
        break;
    }
    return result;
}

TDebuggerLink::TSendResult TDebuggerLink::NotifyDebuggerListing(const QString &listingPath, bool direct,
                                                                TDeviceType deviceType, const QString &projectName)
{
    return SendToDebugger(mkInit, DebuggerInitText(listingPath, direct, int(deviceType), projectName));
}

TDebuggerLink::TSendResult TDebuggerLink::NotifyDebuggerData(const QByteArray &payload)
{
    if (payload.isEmpty())
        return TSendResult::TextRefused;
    return SendToDebugger(mkReply, BytesToHex(payload));
}

TDebuggerLink::TSendResult TDebuggerLink::NotifyDebuggerEnabled(bool ready)
{
    return SendToDebugger(mkDeviceState, DebuggerBoolText(ready));
}

TDebuggerLink::TSendResult TDebuggerLink::NotifyDebuggerStart() { return SendToDebugger(mkBringToFront, QString()); }

TDebuggerLink::TSendResult TDebuggerLink::NotifyDebuggerClose(int timeoutMs)
{
    return SendToDebugger(mkClose, QString(), timeoutMs);
}

bool TDebuggerLink::IsDebuggerReply(TDeviceType family, quint8 kind, const QByteArray &payload)
{
    if (payload.isEmpty())
        return false;
    // QByteArray holds char; where that is signed, 0xA8 would read as -88 and never equal
    // PelvakServiceReply.
    const quint8 first = static_cast<quint8>(payload.at(0));
    switch (family) {
    case TDeviceType::Vonta3:
        return kind == PlcDatagramReply && first != PelvakServiceReply;
    case TDeviceType::Mobr3:
        return kind == quint8(TFrameKind::Mobr3) && first != Mobr3StatusReply;
    case TDeviceType::QOX01:
        return false;
    }
    return false;
}

void TDebuggerLink::DebuggerMessage(int code, const std::optional<QString> &text)
{
    // Unknown codes are dropped without a trace line, even when their text is invalid.
    if (code != dkRequest && code != dkWritePLC && code != dkRegister)
        return;
    if (!text) {
        trace(kInvalidText.arg(code));
        return;
    }
    switch (code) {
    case dkRequest:
        // The oldest requests win: with 256 waiting, the next one is dropped.
        if (requests_.size() >= MaxQueuedRequests) {
            trace(kQueueFull);
            return;
        }
        requests_.append(*text);
        Norvik_SendDataTim.Start();
        break;
    case dkWritePLC:
        // Only the latest name is kept, so two requests before the timer fires lead to one write,
        // for the second project.
        writePlcProject_ = *text;
        Norvik_WritePLCTim.Start();
        break;
    case dkRegister: {
        const std::optional<platform::WindowHandle> handle = WindowHandleFromText(*text);
        if (!handle)
            return; // not a handle: ignored
        if (*handle == 0) {
            forget();
        } else {
            debugger_ = *handle;
            emit DebuggerRegistered(debugger_);
        }
        break;
    }
    }
}

void TDebuggerLink::Norvik_SendDataTimTimer()
{
    Norvik_SendDataTim.Stop();
    // Emptied before the loop: a request arriving during it goes into a fresh list with its own
    // timer start instead of changing the list being walked.
    const QList<QString> requests = std::exchange(requests_, {});
    for (const QString &hex : requests) {
        trace(QStringLiteral("Norvik_SendData"));
        const QByteArray bytes = HexToBytes(hex);
        if (bytes.isEmpty() || !channel_)
            continue;
        // A request met by a closed channel is dropped, not put back into the queue.
        if (!channel_->IsOpen())
            continue;
        switch (channel_->DeviceType()) {
        case TDeviceType::Vonta3:
        case TDeviceType::Mobr3:
            // A Vonta3 gets it as the payload of a PLC datagram, a Mobr3 as it is.
            channel_->Enqueue(TFrameKind::PlcDatagram, bytes);
            break;
        case TDeviceType::QOX01:
            message(kQox01Refused, TLog::Info);
            break;
        }
    }
}

void TDebuggerLink::Norvik_WritePLCTimTimer()
{
    Norvik_WritePLCTim.Stop();
    // The write asks questions in modal windows, whose event loops run this
    // timer again for a request that arrives meanwhile: that one waits.
    if (writingPlc_) {
        writePlcAgain_ = true;
        return;
    }
    writingPlc_ = true;
    // Copied, because DebuggerMessage can overwrite writePlcProject_ while the modal windows run.
    const QString name = writePlcProject_;
    if (view_)
        view_->BringToFront();
    if (view_ && view_->SelectProjectPlc(name))
        view_->WritePlc();
    else
        message(kNotOpen.arg(name), TLog::Error);
    // Called whether or not the project was found, not only after a write.
    if (view_)
        view_->StartDebugging();
    writingPlc_ = false;
    // If requests for B and then C arrive while A is being written, the flag is set and
    // writePlcProject_ ends as C, so the restarted timer writes C alone.
    if (std::exchange(writePlcAgain_, false))
        Norvik_WritePLCTim.Start();
}
