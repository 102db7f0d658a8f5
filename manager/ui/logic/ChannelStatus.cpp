#include "manager/ui/logic/ChannelStatus.h"

#include <algorithm>
#include <climits>

namespace zambor {

namespace {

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
        if (shown.totalBar.full())
            next.totalBar = reset(shown.totalBar);
        return next;
    }
    next.tryBar = barOf(t.sinceCurrentTryMs, t.replyTimeoutMs);
    if (t.tries == 0) {
        if (shown.totalBar.full())
            next.totalBar = reset(shown.totalBar);
    } else {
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
    auto identification = [&] {
        p.device = QStringLiteral("Zařízení: ") + in.deviceName;
        p.details = QStringLiteral("Výrobní číslo: ") + in.serialNumber + QStringLiteral("; Verze ")
                    + (in.kernelRunning ? QStringLiteral("jádra: ") : QStringLiteral("BootLoader: ")) + in.version
                    + QStringLiteral(", ze dne: ") + in.date;
    };
    switch (in.family) {
    case TDeviceType::Vonta3:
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

} // namespace zambor
