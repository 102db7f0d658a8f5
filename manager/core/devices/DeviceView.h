#pragma once
// What the connected-devices logic asks of the main window and its forms
// (closing and hiding the device windows, the wait dialog, enabling the main
// window, the project tree's selection handlers, the service windows whose
// query codes the periodic query sends). Every method has a harmless
// default, so that the core runs without a screen; the main window overrides
// what it has.
#include "manager/core/link/CommTypes.h"

#include <QByteArray>
#include <QString>

class IDeviceView {
public:
    virtual ~IDeviceView() = default;

    // --- device change -------------------------------------------------
    virtual void CloseDeviceForms() {}
    virtual void SetMainWindowEnabled(bool) {}
    virtual void ShowWaitDialog(const QString &) {}
    virtual void HideWaitDialog() {}
    // False once the user has closed the wait dialog.
    virtual bool WaitDialogVisible() const { return true; }
    virtual void SetProjectDeviceSwitchEnabled(bool) {}
    virtual bool HasCurrentProject() const { return false; }
    virtual bool DeviceNodeSelected(TDeviceType) const { return false; }
    // The archive-list selection handlers of the five node views.
    virtual void RerunNodeSelectionHandlers() {}
    // The Vonta3 calibration window and the custom area dialogs of both families.
    virtual void CloseLostDeviceWindows() {}
    // Hides the service windows that the found family has no use for.
    virtual void HideWindowsForFoundDevice(TDeviceType) {}
    virtual void SetConfigViewRead(TDeviceType, bool) {}
    virtual void SetGsmViewRead(TDeviceType, bool) {}
    virtual void ShowDeviceInformations(TDeviceType) {}
    virtual void RefreshBackupAreaList(TDeviceType) {}

    // --- periodic query ------------------------------------------------
    // The Vonta3 hardware-test or calibration window, and the
    // module-calibration window, with their query codes.
    virtual bool Vonta3TestOrCalibOpen() const { return false; }
    virtual QByteArray Vonta3TestQueryCodes() const { return {}; }
    virtual bool Vonta3ModuleCalibOpen() const { return false; }
    virtual QByteArray Vonta3ModuleQueryCodes() const { return {}; }
    // The test window's Panel_NoKrnlRunning and Butt_RefreshSPI.
    virtual void SetNoKernelPanelVisible(bool) {}
    virtual void SetRefreshSpiVisible(bool) {}
    virtual void SetGsmPageVisible(bool) {}
    virtual bool Qox01TestOpen() const { return false; }
    virtual bool Qox01CalibOpen() const { return false; }
    virtual bool Qox01ActDataOpen() const { return false; }
    virtual bool Qox01StatusOpen() const { return false; }

    // --- reply dispatch ------------------------------------------------
    // Both time-out bars reset; the time-out label unmarked once.
    virtual void ReplyArrived() {}
};
