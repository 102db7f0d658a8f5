/*
 * Passes the decoders' notifications on to the debugger link; the QPointer turns null when that
 * link is destroyed, making later calls do nothing.
 */
#include "manager/core/devices/DebuggerNotify.h"

#include "manager/core/debuglink/DebuggerLink.h"

TDebuggerLinkNotify::TDebuggerLinkNotify(TDebuggerLink *link) : link_(link) {}

void TDebuggerLinkNotify::NotifyDebuggerData(const QByteArray &payload)
{
    if (link_)
        link_->NotifyDebuggerData(payload);
}

void TDebuggerLinkNotify::NotifyDebuggerEnabled(bool enabled)
{
    if (link_)
        link_->NotifyDebuggerEnabled(enabled);
}
