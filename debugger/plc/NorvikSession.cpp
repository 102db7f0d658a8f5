/*
 * Connects the signals of the device link to the debug session and carries out the work that spans
 * both and the listing model. An init message sets the refresh timer, saves the window layout,
 * loads the listing when a path is given and sets up the actions for the device kind. Replies go
 * straight to the debug session's parser. Writing the PLC and closing depend on the order of their
 * steps.
 */
#include "debugger/plc/NorvikSession.h"

#include "debugger/protocol/DebugRequests.h"


namespace norvik {

// Members are built in declaration order, link_ before debug_ before viewLst_, so the references
// handed on here already refer to built objects.
TNorvikSession::TNorvikSession(QObject *parent)
    : QObject(parent), debug_(link_.State()), viewLst_(debug_, link_.State())
{
    debug_.SetListing(&viewLst_);
    debug_.AddIndexSource(&viewLst_);
    debug_.SendRequest = [this](const QByteArray &request) { link_.SendRequestToManager(request); };
    connect(&link_, &TManagerLink::InitReceived, this, &TNorvikSession::initReceived);
    connect(&link_, &TManagerLink::ReplyReceived, &debug_, &TDebugSession::ParseDeviceReply);
    connect(&link_, &TManagerLink::ConnectedChanged, this, &TNorvikSession::connectedChanged);
}

TNorvikSession::~TNorvikSession() = default;

void TNorvikSession::SetLog(ILogSink *log)
{
    log_ = log;
    debug_.SetLog(log);
    viewLst_.SetLog(log);
    changer_.SetLog(log);
}

void TNorvikSession::log(const QString &text, int kind)
{
    if (log_)
        log_->AddMessage(text, kind);
}

void TNorvikSession::initReceived()
{
    if (link_.State().direct)
        debug_.RefreshValuesTim.stop();
    else
        debug_.RefreshValuesTim.start();
    ConfigureForDeviceKind();
    emit InitApplied();
}

void TNorvikSession::ConfigureForDeviceKind()
{
    // Saved before LoadListing, which for another path frees the listing windows and closes the
    // desktop file written here.
    viewLst_.SaveDesktop();
    if (!link_.State().listingPath.isEmpty())
        LoadListing();
    const int kind = link_.State().deviceKind;
    if (!debug_.ConfigureActions(kind))
        return;
    if (kind == DeviceVonta3)
        debug_.QueueRequest(DebugControlRequest(vonta3::ReadBreakpoints), true);
}

void TNorvikSession::connectedChanged(bool connected)
{
    log(connected ? QStringLiteral("Navázáno spojení se zařízením.") : QStringLiteral("Ztraceno spojení se zařízením!"),
        0);
    // Without the device nothing waits for an answer any more.
    if (!connected)
        debug_.SendNextRequest();
    emit ConnectedChanged(connected);
}

void TNorvikSession::WritePlc()
{
    const bool viewing = debug_.Actions().enableView.checked;
    if (viewing)
        debug_.Menu_DBG_EnableViewExecute(false);
    link_.RequestWritePLC();
    if (viewing)
        debug_.Menu_DBG_EnableViewExecute(true);
    debug_.ForgetLastPoll();
}

void TNorvikSession::Close()
{
    if (closed_)
        return;
    // Set before the callback, so a Close called from within CloseTrendFile returns at once.
    closed_ = true;
    // The trend file and the desktop first: nothing recorded or arranged is lost.
    if (CloseTrendFile)
        CloseTrendFile();
    viewLst_.SaveDesktop();
    link_.SetClosing();
    link_.Unregister();
    debug_.Stop();
}

} // namespace norvik
