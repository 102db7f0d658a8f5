/*
 * Connects to the manager, keeps the debugger registered there, and turns incoming messages into
 * state and signals. Start opens the blocks, reads the manager's window and registers; the timer
 * then repeats the registration. Received messages are queued to HandleMessage, which updates
 * state_ before it emits the signal that announces the new state. Sends pass through
 * SendToManager, which is where a vanished manager is noticed.
 */
#include "debugger/link/ManagerLink.h"

#include "platform/messages/WindowMessages.h"
#include "shared/util/HexText.h"

namespace norvik {

TManagerLink::TManagerLink(QObject *parent)
    : QObject(parent), endpoint_(WM_MANAGER_TO_DEBUGGER, WM_DEBUGGER_TO_MANAGER, this)
{
    lastReceive_.start();
    LookForZamborTim.setInterval(1000);
    connect(&LookForZamborTim, &QTimer::timeout, this, [this] { Register(); });
    endpoint_.SetReceiver([this](int code, const std::optional<QString> &text) {
        // Copied and answered already; the work waits for the event loop.
        QMetaObject::invokeMethod(this, [this, code, text] { HandleMessage(code, text); }, Qt::QueuedConnection);
    });
}

TManagerLink::~TManagerLink() = default;

TManagerLink::TStartResult TManagerLink::Start()
{
    errors_.clear();
    if (!endpoint_.Open(QString::fromLatin1(ZamborToNorvikBlock), QString::fromLatin1(NorvikToZamborBlock)))
        errors_ += endpoint_.Errors();
    // A handle block that is still open from an earlier Start is kept. A failure is only recorded
    // here; whether the start succeeds depends on the handle read next.
    if (!handleBlock_.IsOpen() && !handleBlock_.Open(QString::fromLatin1(ZamborHandleBlock)))
        errors_.append(handleBlock_.ErrorString());
    manager_ = LiveManagerHandle(handleBlock_);
    if (manager_ == 0)
        return TStartResult::NoManager;
    // A handle that outlived its manager fails here rather than later.
    if (Register() != TSendResult::Sent && !platform::IsWindow(manager_)) {
        manager_ = 0;
        return TStartResult::NoManager;
    }
    LookForZamborTim.start();
    return TStartResult::Started;
}

TManagerLink::TSendResult TManagerLink::SendToManager(int code, const QString &text)
{
    const TSendResult result = endpoint_.Send(manager_, code, text, nullptr, SendTimeoutMs);
    if (result == TSendResult::NoAnswer && !closing_ && !goneReported_ && !platform::IsWindow(manager_)) {
        // Set before the signal, so a send made from a slot of ManagerGone cannot report a second
        // time.
        goneReported_ = true;
        LookForZamborTim.stop();
        emit ManagerGone();
    }
    return result;
}

TManagerLink::TSendResult TManagerLink::Register() { return SendToManager(dkRegister, WindowHandleText(WindowHandle())); }

TManagerLink::TSendResult TManagerLink::Unregister()
{
    // The timer stops first, because a later tick would register the window again after the "0"
    // has withdrawn it.
    LookForZamborTim.stop();
    return SendToManager(dkRegister, QStringLiteral("0"));
}

void TManagerLink::SendRequestToManager(const QByteArray &request) { SendToManager(dkRequest, BytesToHex(request)); }

void TManagerLink::RequestWritePLC() { SendToManager(dkWritePLC, state_.projectName); }

void TManagerLink::HandleMessage(int code, const std::optional<QString> &text)
{
    // A debugger that is closing acts on nothing more.
    if (closing_)
        return;
    // Emitted before the clock restarts, so a directly connected slot can still read the time
    // since the previous message.
    emit MessageReceived(code);
    lastReceive_.start();
    const QString t = text.value_or(QString());
    switch (code) {
    case mkInit: {
        const TInitItems items = ParseInitItems(t);
        state_.listingPath = items.listingPath;
        state_.direct = items.direct;
        state_.deviceKind = items.deviceKind;
        state_.projectName = items.projectName;
        emit InitReceived();
        break;
    }
    case mkReply: {
        if (t.isEmpty())
            break;
        const QByteArray bytes = HexToBytes(t);
        if (!bytes.isEmpty())
            emit ReplyReceived(bytes);
        break;
    }
    case mkDeviceState: {
        const std::optional<bool> connected = DebuggerBoolFromText(t);
        // Text that yields no boolean and a repeat of the known state both end here, so
        // ConnectedChanged stands for a real change.
        if (!connected || *connected == state_.connected)
            break;
        state_.connected = *connected;
        emit ConnectedChanged(*connected);
        break;
    }
    case mkBringToFront:
        emit BringToFrontRequested();
        break;
    case mkClose:
        emit CloseRequested();
        break;
    default:
        break;
    }
}

} // namespace norvik
