#pragma once
// What the main window's status bar shows of the device channel: the two
// reply time-out bars, and the four panels with the connected device; and
// what the connected device's views show and allow by the device's state.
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

// ---- The whole status display ----------------------------------------------------

// The snapshot of the channel's device that the status display is made of.
struct TDeviceSnapshot {
    TDeviceStatusInput status;
    TCommType comm = TCommType::Serial;
    bool plcLoaded = false;
    // The decoders' identification-received flag.
    bool identificationReceived = false;
    // The kernel state the display remembered last: -1 none, 0 stopped, 1 running.
    int rememberedKernelState = -1;
    // The kernel state and version the backed-up data list was last built
    // for (-1 none).
    int areaListKernelState = -1;
    QString areaListVersion;
    // The information block was read from the device.
    bool infoAvailable = false;
    QString infoBootVersion;
    QString infoBootDate;
    QString infoDeviceName;
};

// What the status display shows and decides. A label or an action left
// unset keeps what it shows.
struct TDeviceStatusView {
    TDeviceStatusPanels panels;
    // Panel_VontaNotConnected of the Vonta3 status window, with panel 1's text.
    bool notConnected = false;
    QString notConnectedText;

    // Labels of the information view (and of the kernel, PLC views for
    // version, date and the two states).
    std::optional<QString> kernelVersion, kernelDate;
    std::optional<QString> bootVersion, bootDate;
    std::optional<QString> serialNumber;
    std::optional<QString> deviceName;  // the QOX01's name label
    std::optional<QString> kernelState; // information and kernel views
    std::optional<QString> plcState;    // information and PLC views

    // Actions: SpustitJadro, ZastavitJadro, the device's restart, its
    // rename, SpustitPLC, ZastavitPLC, RestartovatPLC.
    std::optional<bool> startKernel, stopKernel, restartDevice, renameDevice;
    std::optional<bool> startPlc, stopPlc, restartPlc;

    // The backed-up data list is built again: the kernel state or version is
    // not the one it was built for (once per change, also when a change came
    // and went while the model was busy and the state was not remembered,
    // and when the identification of the new state comes later).
    bool rebuildAreaList = false;
    // The information block is shown anew (the kernel came up identified).
    bool showInformations = false;
    // Every device window closes (a QOX01 whose kernel does not run).
    bool closeDeviceForms = false;
    int rememberedKernelState = -1;
    // The model's current kernel version, which chooses the sections of the
    // kernel-versions files.
    std::optional<QString> currentKernelVersion;

    bool operator==(const TDeviceStatusView &) const = default;
};

TDeviceStatusView ComputeDeviceStatus(const TDeviceSnapshot &in);

} // namespace zambor
