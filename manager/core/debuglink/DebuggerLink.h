#pragma once
// The device manager's side of the link to the PLC debugger: the link's
// window and blocks, the notifications to the debugger, and the debugger's
// requests, registrations and PLC write requests. A request is carried to the
// connected device as the payload of a PLC datagram (Vonta3) or as it is
// (Mobr3); the decoders hand every reply that belongs to the debugger back
// through NotifyDebuggerData. The work a message asks for is never done while
// the debugger waits: the handler stores it and starts a one-shot timer.
#include "manager/core/link/CommTypes.h"
#include "manager/core/link/Timer.h"
#include "shared/debuglink/DebugLink.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class TLog;
class TSendData;

// What the debugger's PLC write request needs of the user interface; the PLC
// view and the main window provide it.
class IDebuggerPlcView {
public:
    virtual ~IDebuggerPlcView() = default;
    // Brings the main window and the application to the front and focuses
    // the main window.
    virtual void BringToFront() = 0;
    // Selects and focuses the PLC node of the open project of that name
    // (compared as project names are), which shows its PLC view; false when
    // the open project group holds no such project.
    virtual bool SelectProjectPlc(const QString &projectName) = 0;
    // Presses the PLC view's write button (with its questions).
    virtual void WritePlc() = 0;
    // Runs the PLC view's debug action, which sends the device state, the
    // listing and the bring-to-front message.
    virtual void StartDebugging() = 0;
};

class TDebuggerLink : public QObject {
    Q_OBJECT
public:
    using TSendResult = TDebugLinkEndpoint::TSendResult;

    // Requests kept for the send timer at most; further ones are dropped
    // with a trace line (the debugger repeats what is not answered).
    static constexpr int MaxQueuedRequests = 256;

    TDebuggerLink(TSendData *channel, TLog *log, QObject *parent = nullptr);
    // Clears the manager's handle from "Zambor_Handle" when it is still ours.
    ~TDebuggerLink() override;

    // At the main window's creation: the link's window, the three blocks,
    // and this window's handle written into "Zambor_Handle". A part that
    // cannot be had is logged; without the blocks the link stays silent.
    bool CreateSharedMemory();
    bool IsOpen() const { return open_; }
    platform::WindowHandle WindowHandle() const { return endpoint_.Handle(); }

    // How long the close message waits for the debugger at the end of the program.
    static constexpr int CloseTimeoutMs = 3000;

    // Sends a message to the registered debugger; a debugger that has gone
    // is forgotten, one that only answered late is kept.
    TSendResult SendToDebugger(int code, const QString &text, int timeoutMs = DebugLinkSendTimeoutMs);
    TSendResult NotifyDebuggerListing(const QString &listingPath, bool direct, TDeviceType deviceType,
                                      const QString &projectName);
    // Nothing is sent for an empty payload.
    TSendResult NotifyDebuggerData(const QByteArray &payload);
    TSendResult NotifyDebuggerEnabled(bool ready);
    TSendResult NotifyDebuggerStart();
    TSendResult NotifyDebuggerClose(int timeoutMs = CloseTimeoutMs);

    // Whether a device reply belongs to the debugger: a Vonta3 datagram reply
    // (0xCD) whose payload does not begin with 0xA8 (a service reply carried
    // through the communication server), or a Mobr3 reply that does not
    // begin with 0xA0 (the answer to the status query).
    static bool IsDebuggerReply(TDeviceType family, quint8 kind, const QByteArray &payload);

    platform::WindowHandle DebuggerHandle() const { return debugger_; }
    bool IsDebuggerRegistered() const { return debugger_ != 0; }

    void SetPlcView(IDebuggerPlcView *view) { view_ = view; }

    // The requests waiting for Norvik_SendDataTim, and the project name of
    // the last PLC write request.
    QList<QString> PendingRequests() const { return requests_; }
    QString WritePlcProject() const { return writePlcProject_; }

    // The handler of WM_DEBUGGER_TO_MANAGER after it has answered 1.
    void DebuggerMessage(int code, const std::optional<QString> &text);

    // Sends the stored requests to the device.
    void Norvik_SendDataTimTimer();
    // Writes the named project's PLC and starts debugging again; a request
    // that arrives during the write runs after it.
    void Norvik_WritePLCTimTimer();

    TTimer Norvik_SendDataTim{1};
    TTimer Norvik_WritePLCTim{10};

    TDebugLinkEndpoint &Endpoint() { return endpoint_; }

signals:
    // A dkRegister with a handle (also a repeated one).
    void DebuggerRegistered(platform::WindowHandle handle);
    // The handle was forgotten: dkRegister "0" or a failed send.
    void DebuggerUnregistered();

private:
    void forget();
    void trace(const QString &text);
    void message(const QString &text, int kind);

    TSendData *channel_;
    TLog *log_;
    IDebuggerPlcView *view_ = nullptr;
    TDebugLinkEndpoint endpoint_;
    TDebugBlock handleBlock_;
    bool open_ = false;
    platform::WindowHandle debugger_ = 0;
    QList<QString> requests_;
    QString writePlcProject_;
    bool writingPlc_ = false;
    bool writePlcAgain_ = false;
};
