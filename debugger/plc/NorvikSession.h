#pragma once
// Norvik's one session object: the link to the device manager, the debug
// session and the listing model, created once by the program entry and
// reached by the windows through it. It turns the manager's messages into
// the session's work.
#include "debugger/link/ManagerLink.h"
#include "debugger/plc/DebugSession.h"
#include "debugger/plc/VariableChange.h"
#include "debugger/plc/ViewLst.h"
#include "debugger/plc/WatchList.h"

#include <QDateTime>
#include <QObject>
#include <functional>

namespace norvik {

class TNorvikSession : public QObject {
    Q_OBJECT
public:
    explicit TNorvikSession(QObject *parent = nullptr);
    ~TNorvikSession() override;

    TManagerLink &Link() { return link_; }
    TDebugSession &Debug() { return debug_; }
    TFrm_ViewLst &ViewLst() { return viewLst_; }
    TVariableChanger &Changer() { return changer_; }
    TWatchModel &Watch() { return watch_; }
    const TLinkState &State() const { return link_.State(); }
    void SetLog(ILogSink *log);

    // Closes the trend file (the last samples are written).
    std::function<void()> CloseTrendFile;

    // After every mkInit: the kind's actions and its first requests, and
    // the listing loaded when there is one.
    void ConfigureForDeviceKind();
    // NactiLst: loads the listing at the listing path.
    void LoadListing() { viewLst_.NactiLstExecute(); }
    QString LoadedPath() const { return viewLst_.LoadedPath(); }

    // Write PLC: the manager writes the project's PLC and starts debugging again.
    void WritePlc();
    // The orderly end: trend file closed, desktop saved, unregistered,
    // timers stopped. Runs once.
    void Close();
    bool Closed() const { return closed_; }

signals:
    void InitApplied();
    // The device state changed: false shows the not-connected dialog.
    void ConnectedChanged(bool connected);

private:
    void initReceived();
    void connectedChanged(bool connected);
    void log(const QString &text, int kind);

    TManagerLink link_;
    TDebugSession debug_;
    TFrm_ViewLst viewLst_;
    TVariableChanger changer_{viewLst_};
    TWatchModel watch_{viewLst_};
    ILogSink *log_ = nullptr;
    bool closed_ = false;
};

} // namespace norvik
