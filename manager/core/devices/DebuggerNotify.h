#pragma once
// The decoders' notifications to the PLC debugger, carried by the device
// manager's side of the debugger link.
#include "manager/core/vonta3/Vonta3Displays.h"

#include <QPointer>

class TDebuggerLink;

class TDebuggerLinkNotify : public IDebuggerNotify {
public:
    explicit TDebuggerLinkNotify(TDebuggerLink *link);
    void NotifyDebuggerData(const QByteArray &payload) override;
    void NotifyDebuggerEnabled(bool enabled) override;

private:
    QPointer<TDebuggerLink> link_;
};
