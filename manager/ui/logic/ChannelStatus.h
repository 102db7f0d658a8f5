#pragma once
// What the main window's status bar shows of the device channel: the two
// reply time-out bars, and the four panels with the connected device.
#include "manager/core/link/CommTypes.h"

#include <QString>
#include <optional>

namespace zambor {

// ---- Reply time-out bars ------------------------------------------------------

struct TBar {
    int value = 0;
    int maximum = 100;
    bool full() const { return value >= maximum; }
    bool operator==(const TBar &) const = default;
};

struct TChannelBars {
    TBar tryBar;   // SndTimeOut_Progess
    TBar totalBar; // SndTimeOutTotal_Progess
    bool labelMarked = false; // SndTimeOut_LAB red (a try ran out)
    bool operator==(const TChannelBars &) const = default;
};

struct TChannelTiming {
    bool channelOpen = false;
    // The reply timer runs, or a Mobr3 file load runs.
    bool waiting = false;
    int tries = 0;
    int maxTries = 1;
    int replyTimeoutMs = 1;
    qint64 sinceCurrentTryMs = 0;
    qint64 sinceFirstTryMs = 0;
};

// One tick of the progress display (every 10 ms).
TChannelBars NextChannelBars(const TChannelBars &shown, const TChannelTiming &t);
// A reply time-out expired: the try bar (and the total bar after the last
// try) starts again, and the label is marked.
TChannelBars BarsAfterTimeout(const TChannelBars &shown, bool lastTry);
// A reply was handled: both bars reset, the label unmarked.
TChannelBars BarsAfterReply();

// ---- Device panels ---------------------------------------------------------------

struct TDeviceStatusInput {
    TDeviceType family = TDeviceType::Vonta3;
    bool channelOpen = false;
    bool present = false;
    bool busy = false;
    QString deviceName;
    QString serialNumber;
    QString version;
    QString date;
    bool kernelRunning = false;
    bool plcRunning = false;
};

struct TDeviceStatusPanels {
    // Panels 0 and 1 stay as they are while a Vonta3 is busy.
    std::optional<QString> device;
    std::optional<QString> details;
    QString kernel;
    QString plc;
    bool operator==(const TDeviceStatusPanels &) const = default;
};

TDeviceStatusPanels DeviceStatusPanels(const TDeviceStatusInput &in);

} // namespace zambor
