// The main window's side of the Vonta3 service windows: the hardware test,
// the calibration and the module calibration are forms created at start;
// the window hands them to the reply decoder, answers the periodic query's
// questions about them, shows and closes them. Also the commands and the
// closing of the device windows of both families (the QOX01 parts are in
// HlavniQox01.cpp).
#include "manager/ui/mainwindow/Hlavni.h"

#include "manager/core/session/ZamborSession.h"
#include "manager/ui/mainwindow/HlavniDevices.h"
#include "manager/ui/service/vonta3/Frm_Vonta3_Calib.h"
#include "manager/ui/service/vonta3/Frm_Vonta3_CalibModules.h"
#include "manager/ui/service/qox01/Frm_QOX01_TST.h"
#include "manager/ui/service/vonta3/Frm_Vonta3_TST.h"

#include <QAction>

namespace zambor {

void THlavni::SetVonta3ServiceForms(TFrm_Vonta3_TST *test, TFrm_Vonta3_Calib *calib,
                                    TFrm_Vonta3_CalibModules *modules)
{
    // The old form must be disconnected while vonta3Test_ still points to it. Otherwise a replaced
    // form would go on setting the check mark, and the same form handed over twice would be
    // connected twice.
    if (vonta3Test_)
        disconnect(vonta3Test_, nullptr, this, nullptr);
    vonta3Test_ = test;
    vonta3Calib_ = calib;
    vonta3Modules_ = modules;
    TVonta3DecoderTargets &targets = session_.Devices().Vonta3Decoder().Targets;
    targets.test = test;
    targets.calib = calib;
    targets.moduleCalib = modules;

    QAction *action = Action(QStringLiteral("Menu_Zobrazit_TestovaniHW"));
    if (!action)
        return;
    action->setCheckable(true);
    action->setEnabled(true);
    disconnect(action, &QAction::triggered, this, nullptr);
    connect(action, &QAction::triggered, this, &THlavni::Menu_Zobrazit_TestovaniHWExecute);
    if (test)
        connect(test, &TFrm_Vonta3_TST::VisibleChanged, this, [action](bool visible) { action->setChecked(visible); });
}

TFrm_Vonta3_TST *THlavni::Vonta3Test() const
{
    return vonta3Test_;
}

TFrm_Vonta3_Calib *THlavni::Vonta3Calib() const
{
    return vonta3Calib_;
}

TFrm_Vonta3_CalibModules *THlavni::Vonta3CalibModules() const
{
    return vonta3Modules_;
}

void THlavni::Menu_Zobrazit_TestovaniHWExecute()
{
    TDevices &devices = session_.Devices();
    switch (devices.GetDeviceType()) {
    case TDeviceType::Vonta3:
        toggleVonta3Test();
        break;
    case TDeviceType::QOX01:
        toggleQox01Window(qoxTest_, QStringLiteral("Menu_Zobrazit_TestovaniHW"));
        break;
    case TDeviceType::Mobr3:
        break;
    }
    // Either family's test window may be the open one, so the mark is taken from both. If the
    // click opened nothing and both are hidden, this clears the mark that the click itself set.
    if (QAction *action = Action(QStringLiteral("Menu_Zobrazit_TestovaniHW")))
        action->setChecked((vonta3Test_ && vonta3Test_->isVisible()) || Qox01TestOpen());
    devices.COM_PeriodQueryTimer();
}

void THlavni::toggleVonta3Test()
{
    if (!vonta3Test_)
        return;
    // Hiding works without a device, showing needs one. The check mark is left to the caller,
    // which sets it after this returns.
    if (vonta3Test_->isVisible())
        vonta3Test_->hide();
    else if (session_.Devices().IsDevicePresent())
        vonta3Test_->show();
}

int THlavni::ShowVonta3Calibration()
{
    // Without a form the result is 0; otherwise it is whatever Open returns. The test window is
    // hidden before the calibration opens and is not shown again afterwards.
    if (!vonta3Calib_)
        return 0;
    if (vonta3Test_)
        vonta3Test_->hide();
    return vonta3Calib_->Open();
}

int THlavni::ShowVonta3ModuleCalibration()
{
    if (!vonta3Modules_)
        return 0;
    if (vonta3Test_)
        vonta3Test_->hide();
    return vonta3Modules_->Open();
}

// ---- The device windows of both families ---------------------------------------------

void THlavni::CloseDeviceForms()
{
    DeviceViews().CloseDeviceForms();
    // The module calibration is closed here, but CloseLostDeviceWindows and
    // HideWindowsForFoundDevice leave it open.
    if (vonta3Modules_ && vonta3Modules_->isVisible())
        vonta3Modules_->reject();
    closeVonta3Calibration();
    if (vonta3Test_)
        vonta3Test_->hide();
    closeQox01Forms();
}

void THlavni::CloseLostDeviceWindows()
{
    // A lost device ends the Vonta3 calibration and the custom area dialogs; the test windows are
    // not touched here.
    closeVonta3Calibration();
    closeCustomAreaDialogs();
}

// Windows of the family just found stay, those of the other go. A Vonta3 keeps its test and
// calibration and hides the QOX01 test; a QOX01 does the reverse; a Mobr3 hides all three.
void THlavni::HideWindowsForFoundDevice(TDeviceType family)
{
    // The status window of the Vonta3 shows the device found next only
    // when asked for again.
    DeviceViews().ShowStatusWindow(false);
    if (family != TDeviceType::Vonta3) {
        if (vonta3Test_)
            vonta3Test_->hide();
        closeVonta3Calibration();
    }
    hideQox01WindowsForFound(family);
}

void THlavni::closeVonta3Calibration()
{
    // Reject closes the form as a cancel, where the test window is merely hidden. A calibration
    // that is not open is left alone.
    if (vonta3Calib_ && vonta3Calib_->isVisible())
        vonta3Calib_->reject();
}

bool THlavni::Vonta3TestOrCalibOpen() const
{
    return (vonta3Test_ && vonta3Test_->isVisible()) || (vonta3Calib_ && vonta3Calib_->isVisible());
}

QByteArray THlavni::Vonta3TestQueryCodes() const
{
    // The codes are returned even while the form is hidden, so a caller that wants them for an
    // open window must also ask Vonta3TestOrCalibOpen. Without a form the array is empty.
    return vonta3Test_ ? vonta3Test_->QueryCodes : QByteArray();
}

bool THlavni::Vonta3ModuleCalibOpen() const
{
    return vonta3Modules_ && vonta3Modules_->isVisible();
}

QByteArray THlavni::Vonta3ModuleQueryCodes() const
{
    return vonta3Modules_ ? vonta3Modules_->QueryCodes : QByteArray();
}

void THlavni::SetNoKernelPanelVisible(bool visible)
{
    // Without a form the request is dropped, not remembered: a form handed over later does not
    // receive it. SetRefreshSpiVisible works the same way.
    if (vonta3Test_)
        vonta3Test_->SetNoKernelPanelVisible(visible);
}

void THlavni::SetRefreshSpiVisible(bool visible)
{
    if (vonta3Test_)
        vonta3Test_->SetRefreshSpiVisible(visible);
}

} // namespace zambor
