#pragma once
// The debugger's side of the link to the device manager: the three blocks,
// the manager's window read from "Zambor_Handle", the messages to it and
// the messages from it.
//
// A message from the manager is copied and answered at once by the link's
// window; what it asks for runs later from the event loop, never inside a
// send that is still waiting (where a nested send would overwrite the text
// the manager has not read yet). A send that nobody answers closes the
// debugger only when the manager's window is gone; a manager that is
// merely slow is not taken for a closed one.
#include "debugger/link/LinkState.h"
#include "shared/debuglink/DebugLink.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace norvik {

class TManagerLink : public QObject {
    Q_OBJECT
public:
    using TSendResult = TDebugLinkEndpoint::TSendResult;

    enum class TStartResult {
        Started,   // blocks open, registered with the manager
        NoManager, // no live manager window in "Zambor_Handle", or it did not take the registration
    };

    explicit TManagerLink(QObject *parent = nullptr);
    ~TManagerLink() override;

    // The blocks, the manager's window and the first registration. Parts
    // that could not be opened are in Errors().
    TStartResult Start();
    QStringList Errors() const { return errors_; }
    platform::WindowHandle ManagerWindow() const { return manager_; }
    platform::WindowHandle WindowHandle() const { return endpoint_.Handle(); }

    // Writes the text and sends the message; nothing is sent without the
    // manager's window or the send block.
    TSendResult SendToManager(int code, const QString &text);
    // dkRegister with this window's handle, and "0" when the debugger ends.
    TSendResult Register();
    TSendResult Unregister();
    // dkRequest with the bytes as upper-case hex pairs.
    void SendRequestToManager(const QByteArray &request);
    // dkWritePLC with the project name.
    void RequestWritePLC();

    // While the debugger closes, a failed send no longer reports the manager
    // gone and the messages that still arrive are not acted on.
    void SetClosing() { closing_ = true; }

    const TLinkState &State() const { return state_; }
    // Milliseconds since the start or the last message received.
    qint64 MsSinceLastReceive() const { return lastReceive_.elapsed(); }

    // Re-sends dkRegister every second for the life of the program.
    QTimer LookForZamborTim;
    // How long a send waits for the manager's answer.
    int SendTimeoutMs = DebugLinkSendTimeoutMs;

    // The work of one received message (what the posted handler runs).
    void HandleMessage(int code, const std::optional<QString> &text);

signals:
    // Every message, before its work (the status bar shows the time since the previous one).
    void MessageReceived(int code);
    void InitReceived();
    void ReplyReceived(const QByteArray &reply);
    void ConnectedChanged(bool connected);
    void BringToFrontRequested();
    void CloseRequested();
    // A send was not answered and the manager's window is gone (reported once).
    void ManagerGone();

private:
    TDebugLinkEndpoint endpoint_;
    TDebugBlock handleBlock_;
    platform::WindowHandle manager_ = 0;
    TLinkState state_;
    QElapsedTimer lastReceive_;
    QStringList errors_;
    bool closing_ = false;
    bool goneReported_ = false;
};

} // namespace norvik
