#pragma once
// The status request of the periodic query and its period, by family,
// transport, kernel state and the open service windows. Pure.
#include "manager/core/link/CommTypes.h"

#include <QByteArray>

struct TStatusQueryInput {
    TDeviceType family = TDeviceType::Vonta3;
    TCommType comm = TCommType::Serial;
    bool kernelRunning = false;
    // Vonta3: the hardware-test or calibration window open, with its query
    // codes; else the module-calibration window with its own.
    bool testOrCalibOpen = false;
    QByteArray testQueryCodes;
    bool moduleCalibOpen = false;
    QByteArray moduleQueryCodes;
    // Vonta3: "GSMInfoSupported" of the kernel's section, and a GSM node in
    // the device's temporary project.
    bool gsmInfoSupported = false;
    bool hasGsmNode = false;
    // QOX01 windows.
    bool qoxTestOpen = false;
    bool qoxCalibOpen = false;
    bool qoxActDataOpen = false;
    bool qoxStatusOpen = false;
    // [Comm] "PeriodQuery" of the main settings (over Pelvak).
    int pelvakPeriodMs = 500;
};

struct TStatusQuery {
    quint8 kind = 'E';
    QByteArray request;
    QByteArray gsmRequest; // Vonta3: a second request, "\" or empty
    bool hasQueryCodes = false;
    int periodMs = 1200;
};

TStatusQuery ComposeStatusQuery(const TStatusQueryInput &in);

// The period while the query is off, the channel closed or a reply decoded.
inline constexpr int IdlePeriodMs = 1000;
