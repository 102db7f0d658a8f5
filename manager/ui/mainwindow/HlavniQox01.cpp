// The main window's side of the QOX01 service windows and of the custom
// area dialogs: the forms are created at start and handed over here; the
// window routes the QOX01 reply decoder to them, answers the periodic
// query's questions about them, and shows, hides and closes them.
#include "manager/ui/mainwindow/Hlavni.h"

#include "manager/core/session/ZamborSession.h"
#include "manager/ui/dialogs/customwriteread/Dlg_CustomWriteRead.h"
#include "manager/ui/service/qox01/Frm_QOX01_ActData.h"
#include "manager/ui/service/qox01/Frm_QOX01_Calib.h"
#include "manager/ui/service/qox01/Frm_QOX01_Status.h"
#include "manager/ui/service/qox01/Frm_QOX01_TST.h"
#include "shared/dialogs/Msgdlg.h"

#include <QAction>

namespace zambor {

namespace {

// Showing alone can leave an already open window behind the main one, so it is also raised and
// activated. Showing comes first because a hidden window cannot be activated.
void showAbove(QWidget *w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

// A form that was not handed over counts as closed; a window merely covered by others still counts
// as open.
bool visible(const QWidget *w)
{
    return w && w->isVisible();
}

} // namespace

void THlavni::SetQox01ServiceForms(TFrm_QOX01_Status *status, TFrm_QOX01_TST *test, TFrm_QOX01_ActData *actData,
                                   TFrm_QOX01_Calib *calib)
{
    qoxStatus_ = status;
    qoxTest_ = test;
    qoxActData_ = actData;
    qoxCalib_ = calib;
    // A reference, so the assignments reach the decoder's own targets. They must name the same
    // forms as the members above, or replies would go to other windows than the ones shown here.
    TQox01DecoderTargets &targets = session_.Devices().Qox01Decoder().Targets;
    targets.status = status;
    targets.test = test;
    targets.actData = actData;
    targets.calib = calib;

    const auto hook = [this](const QString &name, qox01ui::TServiceWindow *form, void (THlavni::*trigger)()) {
        QAction *action = Action(name);
        if (!action)
            return;
        action->setCheckable(true);
        action->setEnabled(true);
        // SetVonta3ServiceForms wires the hardware test action too. Dropping this window's old
        // connections first leaves one handler per click, whichever of the two ran last; with two,
        // the first would show the test and the second hide it again.
        disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this, trigger, Qt::UniqueConnection);
        if (form)
            connect(form, &qox01ui::TServiceWindow::VisibleChanged, action, &QAction::setChecked);
    };
    hook(QStringLiteral("Menu_Zobrazit_StavZarizeni"), status, &THlavni::Menu_Zobrazit_StavZarizeniExecute);
    hook(QStringLiteral("Menu_Zobrazit_TestovaniHW"), test, &THlavni::Menu_Zobrazit_TestovaniHWExecute);
}

void THlavni::SetCustomAreaDialogs(TDlg_Vonta3_CustomWriteRead *vonta3, TDlg_QOX01_CustomWriteRead *qox01)
{
    vonta3Custom_ = vonta3;
    qoxCustom_ = qox01;
    if (QAction *action = Action(QStringLiteral("CustomWriteRead"))) {
        action->setEnabled(true);
        disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this, &THlavni::CustomWriteReadExecute);
    }
}

bool THlavni::enableCalib()
{
    return CalibrationEnabled(Settings());
}

// ---- The commands ---------------------------------------------------------------------

void THlavni::toggleQox01Window(QWidget *window, const QString &action)
{
    if (!window)
        return;
    // Hiding needs no device, showing does: with the QOX01 gone, an open window can be toggled off
    // but not back on.
    if (window->isVisible())
        window->hide();
    else if (session_.Devices().Qox01().IsPresent())
        showAbove(window);
    // The click has already flipped the checkable action. When no device is present the window
    // stays hidden, so the mark set by the click is taken back here.
    if (QAction *a = Action(action))
        a->setChecked(window->isVisible());
}

void THlavni::CustomWriteReadExecute()
{
    TDevices &devices = session_.Devices();
    if (!devices.IsDevicePresent())
        return;
    QDialog *dialog = nullptr;
    if (devices.GetDeviceType() == TDeviceType::Vonta3)
        dialog = vonta3Custom_;
    else if (devices.GetDeviceType() == TDeviceType::QOX01)
        dialog = qoxCustom_;
    // exec waits here in its own event loop, where timers and device events still run. The
    // visibility test stops a second exec of the same dialog from inside that loop;
    // closeCustomAreaDialogs ends it with reject.
    if (dialog && !dialog->isVisible())
        dialog->exec();
}

// ---- What the QOX01 information view opens ------------------------------------------

void THlavni::showQox01Window(QWidget *window)
{
    if (window && session_.Devices().Qox01().IsPresent())
        showAbove(window);
    // Called directly, and even when nothing was shown, so the query runs now instead of at its
    // next tick.
    session_.Devices().COM_PeriodQueryTimer();
}

void THlavni::ShowQox01Status()
{
    showQox01Window(qoxStatus_);
}

void THlavni::ShowQox01Test()
{
    showQox01Window(qoxTest_);
}

void THlavni::ShowQox01ActData()
{
    showQox01Window(qoxActData_);
}

bool THlavni::ShowQox01Calibration()
{
    // False means nothing was opened: no form, calibration not enabled by the settings, or no
    // QOX01. True means the window was already up or Open was called.
    if (!qoxCalib_ || !enableCalib() || !session_.Devices().Qox01().IsPresent())
        return false;
    if (qoxCalib_->isVisible()) {
        // A calibration in progress is never read over.
        showAbove(qoxCalib_);
        return true;
    }
    qoxCalib_->Open();
    return true;
}

// ---- What the connected-devices logic asks ------------------------------------------

void THlavni::closeQox01Forms()
{
    for (QWidget *w : {static_cast<QWidget *>(qoxActData_), static_cast<QWidget *>(qoxCalib_),
                       static_cast<QWidget *>(qoxStatus_), static_cast<QWidget *>(qoxTest_)})
        if (w)
            w->hide();
}

void THlavni::closeCustomAreaDialogs()
{
    for (QDialog *d : {static_cast<QDialog *>(vonta3Custom_), static_cast<QDialog *>(qoxCustom_)})
        if (d && d->isVisible())
            d->reject();
}

void THlavni::hideQox01WindowsForFound(TDeviceType family)
{
    // Just the hardware test is affected: a found Vonta3 or Mobr3 hides it, a QOX01 leaves it. The
    // status, data and calibration windows stay as they are.
    if (family != TDeviceType::QOX01 && qoxTest_)
        qoxTest_->hide();
}

bool THlavni::Qox01TestOpen() const
{
    return visible(qoxTest_);
}

bool THlavni::Qox01CalibOpen() const
{
    return visible(qoxCalib_);
}

bool THlavni::Qox01ActDataOpen() const
{
    return visible(qoxActData_);
}

bool THlavni::Qox01StatusOpen() const
{
    return visible(qoxStatus_);
}

} // namespace zambor
