/*
 * Computes what the status display should show from plain input values and touches no widget. The
 * bar functions take the bars shown last and return the next ones, so the caller has to keep the
 * result between ticks, time-outs and replies. ComputeDeviceStatus fills the panels first and then
 * lets the device family set labels and actions, where an unset optional means that the display
 * stays as it is. The remembered kernel state travels in with the snapshot and out with the view,
 * and it must be handed back for a kernel start to be noticed just once.
 */
#include "manager/ui/logic/ChannelStatus.h"

#include <algorithm>
#include <climits>

namespace zambor {

namespace {

// A maximum of at least 1 keeps a bar at 0 from counting as full, and the upper clamp makes the
// narrowing to int lossless.
TBar barOf(qint64 elapsed, qint64 maximum)
{
    const int m = int(std::clamp<qint64>(maximum, 1, INT_MAX));
    return {int(std::clamp<qint64>(elapsed, 0, m)), m};
}

TBar reset(const TBar &bar)
{
    return {0, bar.maximum};
}

} // namespace

// While a reply is awaited the label is left alone, so the mark set by BarsAfterTimeout stays
// through the next try until a reply, an idle tick or a closed channel clears it.
TChannelBars NextChannelBars(const TChannelBars &shown, const TChannelTiming &t)
{
    TChannelBars next = shown;
    if (!t.channelOpen) {
        next.tryBar = reset(shown.tryBar);
        next.totalBar = reset(shown.totalBar);
        next.labelMarked = false;
        return next;
    }
    if (!t.waiting) {
        next.tryBar = reset(shown.tryBar);
        next.labelMarked = false;
        // A partly filled total bar is held here, so a pause between two tries does not throw away
        // its progress.
        if (shown.totalBar.full())
            next.totalBar = reset(shown.totalBar);
        return next;
    }
    next.tryBar = barOf(t.sinceCurrentTryMs, t.replyTimeoutMs);
    if (t.tries == 0) {
        if (shown.totalBar.full())
            next.totalBar = reset(shown.totalBar);
    } else {
        // Widened to qint64 before multiplying so that long time-outs cannot overflow an int. The
        // extra 1 keeps the bar short of full at the exact end: 3 tries of 500 ms give a maximum
        // of 1501, and 1500 is not yet full.
        next.totalBar = barOf(t.sinceFirstTryMs, qint64(t.replyTimeoutMs) * t.maxTries + 1);
    }
    return next;
}

TChannelBars BarsAfterTimeout(const TChannelBars &shown, bool lastTry)
{
    TChannelBars next = shown;
    next.tryBar = reset(shown.tryBar);
    if (lastTry)
        next.totalBar = reset(shown.totalBar);
    next.labelMarked = true;
    return next;
}

// Unlike reset, this also puts both maximums back to their default of 100.
TChannelBars BarsAfterReply()
{
    return {};
}

TDeviceStatusPanels DeviceStatusPanels(const TDeviceStatusInput &in)
{
    TDeviceStatusPanels p;
    if (!in.present) {
        p.device = QStringLiteral("Zařízení: Nenalezeno");
        p.details = in.channelOpen ? QStringLiteral("Nebylo nalezeno žádné zařízení.")
                                   : QStringLiteral("Komunikační port je zavřen.");
        return p;
    }
    const QString state = in.kernelRunning ? QStringLiteral("Spuštěno") : QStringLiteral("Zastaveno");
    // Shared by two families; the version is labelled as the bootloader's when the kernel is
    // stopped.
    auto identification = [&] {
        p.device = QStringLiteral("Zařízení: ") + in.deviceName;
        p.details = QStringLiteral("Výrobní číslo: ") + in.serialNumber + QStringLiteral("; Verze ")
                    + (in.kernelRunning ? QStringLiteral("jádra: ") : QStringLiteral("BootLoader: ")) + in.version
                    + QStringLiteral(", ze dne: ") + in.date;
    };
    switch (in.family) {
    case TDeviceType::Vonta3:
        // A busy device leaves both optionals unset, which keeps the identification already on
        // display.
        if (!in.busy)
            identification();
        p.kernel = QStringLiteral("Jádro: ") + state;
        p.plc = QStringLiteral("PLC: ") + (in.plcRunning ? QStringLiteral("Spuštěno") : QStringLiteral("Zastaveno"));
        break;
    case TDeviceType::Mobr3:
        p.device = QStringLiteral("Zařízení: ") + in.deviceName;
        p.details = QStringLiteral("Podrobné informace nejsou k dispozici.");
        p.plc = QStringLiteral("PLC: ?STAV?");
        break;
    case TDeviceType::QOX01:
        identification();
        p.kernel = QStringLiteral("Jádro: ") + state;
        break;
    }
    return p;
}

namespace {

const QString kRunning = QStringLiteral("Spuštěno");
const QString kStopped = QStringLiteral("Zastaveno");
const QString kNotStarted = QStringLiteral("Není spuštěno");

QString stateWord(bool running)
{
    return running ? kRunning : kStopped;
}

// The version labels: the kernel's while it runs; else the device reports
// its bootloader's version.
void versions(const TDeviceStatusInput &in, TDeviceStatusView &v)
{
    // Both branches set currentKernelVersion, which the callers dereference afterwards. While the
    // kernel runs, the bootloader labels are left for the caller to fill.
    if (in.kernelRunning) {
        v.kernelVersion = in.version;
        v.kernelDate = in.date;
        v.currentKernelVersion = in.version;
    } else {
        v.currentKernelVersion = QStringLiteral("0.00");
        v.kernelVersion = kNotStarted;
        v.kernelDate = QString();
        v.bootVersion = in.version;
        v.bootDate = in.date;
    }
}

void vonta3Present(const TDeviceSnapshot &s, TDeviceStatusView &v)
{
    const TDeviceStatusInput &in = s.status;
    const bool running = in.kernelRunning;
    // Has to come first, as the comparisons below read currentKernelVersion.
    versions(in, v);
    const int state = running ? 1 : 0;
    v.rememberedKernelState = s.rememberedKernelState;
    v.rebuildAreaList = s.areaListKernelState != state || s.areaListVersion != *v.currentKernelVersion;
    // A state is remembered only once it is settled. If the kernel comes up while the device is
    // busy, the remembered 0 stays; the first settled snapshot then sets showInformations and
    // remembers 1, so the next one does not repeat it.
    const bool settled = !v.currentKernelVersion->isEmpty() && !in.busy && s.identificationReceived;
    if (s.rememberedKernelState != 1 && running && settled) {
        v.rememberedKernelState = 1;
        v.showInformations = true;
    }
    if (settled)
        v.rememberedKernelState = state;
    if (running) {
        if (s.infoAvailable) {
            v.bootVersion = s.infoBootVersion;
            v.bootDate = s.infoBootDate;
        } else {
            v.bootVersion = QStringLiteral("K dispozici pouze v režimu BootLoader");
            v.bootDate = QString();
        }
    }
    v.renameDevice = s.infoAvailable;
    if (!in.busy)
        v.serialNumber = in.serialNumber;
    v.restartDevice = true;
    v.startKernel = !running;
    // Stopping the kernel is offered over a serial connection only.
    v.stopKernel = running && s.comm == TCommType::Serial;
    v.kernelState = stateWord(running);
    v.startPlc = s.plcLoaded && !in.plcRunning;
    v.stopPlc = in.plcRunning;
    v.restartPlc = in.plcRunning;
    v.plcState = stateWord(in.plcRunning);
}

// Remembers the kernel state at once, without waiting for the device to be idle or identified, and
// leaves the PLC actions unset.
void qox01Present(const TDeviceSnapshot &s, TDeviceStatusView &v)
{
    const TDeviceStatusInput &in = s.status;
    const bool running = in.kernelRunning;
    versions(in, v);
    if (running) {
        v.bootVersion = QStringLiteral("Není k dispozici");
        v.bootDate = QStringLiteral("Není k dispozici");
    } else {
        v.closeDeviceForms = true;
    }
    v.deviceName = s.infoDeviceName;
    const int state = running ? 1 : 0;
    v.rebuildAreaList = s.areaListKernelState != state || s.areaListVersion != *v.currentKernelVersion;
    v.rememberedKernelState = state;
    v.serialNumber = in.serialNumber;
    v.restartDevice = running;
    v.startKernel = !running;
    v.stopKernel = running;
    v.kernelState = stateWord(running);
}

} // namespace

TDeviceStatusView ComputeDeviceStatus(const TDeviceSnapshot &s)
{
    TDeviceStatusView v;
    v.panels = DeviceStatusPanels(s.status);
    // Carried over first, so a missing device or a Mobr3 does not lose the remembered state.
    v.rememberedKernelState = s.rememberedKernelState;
    if (!s.status.present) {
        v.notConnected = true;
        v.notConnectedText = v.panels.details.value_or(QString());
        // Only this family has its actions switched off when the device is missing; for the others
        // they stay unset and so unchanged.
        if (s.status.family == TDeviceType::Vonta3) {
            v.startKernel = v.stopKernel = v.restartDevice = false;
            v.startPlc = v.stopPlc = v.restartPlc = false;
        }
        return v;
    }
    switch (s.status.family) {
    case TDeviceType::Vonta3:
        vonta3Present(s, v);
        break;
    case TDeviceType::QOX01:
        qox01Present(s, v);
        break;
    case TDeviceType::Mobr3:
        break;
    }
    return v;
}

} // namespace zambor
