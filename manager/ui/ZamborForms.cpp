/*
 * Builds the program's forms by walking a list of named steps and takes them down again in a fixed
 * order. Create matches each step's name: the main window, the database and the separately owned
 * dialogs are handled there, while views and dialogs that live inside the main window go through
 * CreateWindowForm, which asks createDeviceForm for the connected device's views. Forms find one
 * another through pointers looked up or passed on at creation, so a form that needs another must
 * come later in the list. The main window has to come before every other form, and it is destroyed
 * after the dialogs owned here.
 */
#include "manager/ui/ZamborForms.h"

#include "manager/ui/dialogs/comm/Dlg_CommConfig.h"
#include "manager/ui/dialogs/comment/Dlg_EditComment.h"
#include "manager/ui/dialogs/db/CollectionsDlg.h"
#include "manager/ui/dialogs/project/Dlg_SelectTasksForWriteReadProject.h"
#include "manager/ui/dialogs/project/Dlg_WritingReadingProject.h"
#include "manager/ui/dialogs/program/Dlg_Config.h"
#include "manager/ui/dialogs/qox01/Dlg_QOX01_EditCfg.h"
#include "manager/ui/logic/TreeRoutes.h"
#include "manager/ui/mainwindow/HlavniDevices.h"
#include "manager/ui/mainwindow/HlavniTree.h"
#include "manager/ui/views/bckdata/MDI_BckData.h"
#include "manager/ui/views/cfg/MDI_Cfg.h"
#include "manager/ui/views/cfg/MDI_GSM.h"
#include "manager/ui/views/files/MDI_ViewFiles.h"
#include "manager/ui/views/groupview/MDI_ProjectGroupInfo.h"
#include "manager/ui/views/kernel/Dlg_UpdateKernel.h"
#include "manager/ui/views/kernel/MDI_Jadro.h"
#include "manager/ui/views/plc/MDI_PLC.h"
#include "manager/ui/views/project/MDI_ProjectInfo.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/core/startup/FormOrder.h"
#include "manager/ui/service/vonta3/Frm_Vonta3_Calib.h"
#include "manager/ui/service/vonta3/Frm_Vonta3_CalibModules.h"
#include "manager/ui/service/vonta3/Frm_Vonta3_TST.h"
#include "manager/ui/dialogs/customwriteread/Dlg_CustomWriteRead.h"
#include "manager/ui/service/qox01/Frm_QOX01_ActData.h"
#include "manager/ui/service/qox01/Frm_QOX01_Calib.h"
#include "manager/ui/service/qox01/Frm_QOX01_Status.h"
#include "manager/ui/service/qox01/Frm_QOX01_TST.h"
#include "manager/ui/startup/SplashScreen.h"
#include "platform/ini/IniFile.h"

#include <QApplication>

namespace zambor {

namespace {

// [General] "EnableCalib", read at each use.
TEnableCalib enableCalib(ZamborSession &session)
{
    // The lambda holds a reference, so the session must outlive the two custom write/read dialogs
    // that receive it. ZamborMain declares the session before the forms, and locals are destroyed
    // in reverse order.
    return [&session] { return CalibrationEnabled(session.Settings()); };
}

} // namespace

// Defined here because the unique_ptr members need complete types for their clean-up, and the
// header only forward-declares the dialogs.
TZamborForms::TZamborForms() = default;

TZamborForms::~TZamborForms()
{
    // The dialogs go before the main window they belong to.
    if (hlavni_) {
        // The main window is still alive during the resets below, so its pointers to the dialogs
        // are cleared first; otherwise it would hold dangling ones while they are destroyed.
        hlavni_->SetCommConfig(nullptr);
        hlavni_->SetVonta3ServiceForms(nullptr, nullptr, nullptr);
        hlavni_->SetQox01ServiceForms(nullptr, nullptr, nullptr, nullptr);
        hlavni_->SetCustomAreaDialogs(nullptr, nullptr);
        hlavni_->SetCollections(nullptr);
    }
    // Resetting by hand keeps the order independent of how the members are declared. Were the main
    // window to go first, Qt would delete its child dialogs, and the unique_ptrs would then delete
    // them a second time.
    commConfig_.reset();
    collections_.reset();
    vonta3Test_.reset();
    vonta3Calib_.reset();
    vonta3Modules_.reset();
    vonta3Custom_.reset();
    qoxStatus_.reset();
    qoxCalib_.reset();
    qoxActData_.reset();
    qoxTest_.reset();
    qoxCustom_.reset();
}

namespace {

// The connected device's views and windows, by form name; none for another name.
QWidget *createDeviceForm(const QString &name, ZamborSession &session, THlavni &hlavni)
{
    THlavniTree &tree = hlavni.Tree();
    THlavniDevices &host = hlavni.DeviceViews();
    // The erase of a project node view, which some device views offer too.
    auto erase = [&tree](const QString &view) -> QAction * {
        // Gives null when no project view of that name is found. The action is fetched once, while
        // the device view is being constructed, so the project view has to be created earlier for
        // its erase action to reach the device view.
        TNodeView *v = tree.Router().ViewAs<TNodeView>(view);
        return v ? v->Vymazat : nullptr;
    };
    if (name == QLatin1String("TMDI_Vonta3Info"))
        return new TMDI_Vonta3Info(session, host);
    if (name == QLatin1String("TMDI_Vonta3_Jadro"))
        return new TMDI_Vonta3_Jadro(session, host, erase(ViewNames::Jadro));
    if (name == QLatin1String("TMDI_Vonta3_Cfg"))
        return new TMDI_Vonta3_Cfg(session, host, erase(ViewNames::Cfg));
    if (name == QLatin1String("TMDI_Vonta3_GSM"))
        return new TMDI_Vonta3_GSM(session, host, erase(ViewNames::GSM));
    if (name == QLatin1String("TMDI_Vonta3_PLC"))
        return new TMDI_Vonta3_PLC(session, host, erase(ViewNames::PLC));
    if (name == QLatin1String("TMDI_Vonta3_BckData"))
        return new TMDI_Vonta3_BckData(session, host);
    if (name == QLatin1String("TMDI_Mobr3Info"))
        return new TMDI_Mobr3Info(session, host);
    if (name == QLatin1String("TMDI_Mobr3_Jadro"))
        return new TMDI_Mobr3_Jadro(session, host);
    if (name == QLatin1String("TMDI_Mobr3_Cfg"))
        return new TMDI_Mobr3_Cfg(session, host);
    if (name == QLatin1String("TMDI_Mobr3_PLC"))
        return new TMDI_Mobr3_PLC(session, host);
    if (name == QLatin1String("TMDI_Mobr3_BckData"))
        return new TMDI_Mobr3_BckData(session, host, erase(ViewNames::BckData));
    if (name == QLatin1String("TMDI_QOX01Info"))
        return new TMDI_QOX01Info(session, host);
    // The restart action comes from the QOX01 info view. If the device side has no such view yet,
    // this one is built with null and is not given the action later here.
    if (name == QLatin1String("TMDI_QOX01_Jadro"))
        return new TMDI_QOX01_Jadro(session, host, host.Qox01Info() ? host.Qox01Info()->RestartQOX01 : nullptr);
    if (name == QLatin1String("TMDI_QOX01_Cfg"))
        return new TMDI_QOX01_Cfg(session, host, erase(ViewNames::Cfg));
    if (name == QLatin1String("TMDI_QOX01_BckData"))
        return new TMDI_QOX01_BckData(session, host);
    // Null is no error: it lets the chain in CreateWindowForm go on to the names after the device
    // views.
    return nullptr;
}

} // namespace

bool TZamborForms::CreateWindowForm(const QString &name, ZamborSession &session, THlavni &hlavni)
{
    THlavniTree &tree = hlavni.Tree();
    // Looked up afresh on each call and null until the project view has been added. The two
    // project windows below test it in their conditions, so without the view their names match no
    // branch and the function ends with false, nothing having been created.
    auto *projectView = tree.Router().ViewAs<TMDI_ProjectInfo>(ViewNames::ProjectInfo);
    if (name == ViewNames::ProjectInfo) {
        auto *view = new TMDI_ProjectInfo(session, tree);
        // findChild searches the main window's children and returns null if the collections dialog
        // is not among them yet, so that dialog's step has to come before this one for the view to
        // get it.
        view->SetCollections(hlavni.findChild<TDlg_CollectionsDB *>());
        tree.AddView(name, view);
    } else if (name == QLatin1String("TDlg_WritingReadingProject") && projectView)
        projectView->SetStepWindow(new TDlg_WritingReadingProject(&hlavni));
    else if (name == QLatin1String("TDlg_SelectTasksForWriteReadProject") && projectView)
        projectView->SetTasksWindow(new TDlg_SelectTasksForWriteReadProject(&hlavni));
    else if (QWidget *view = createDeviceForm(name, session, hlavni)) {
        // Registered twice: in the tree under its form name, and with the device side, which also
        // receives status and edit windows that never enter the tree.
        tree.AddView(name, view);
        hlavni.DeviceViews().Add(view);
    } else if (name == QLatin1String("TFrm_Vonta03_Status"))
        hlavni.DeviceViews().Add(new TFrm_Vonta03_Status(&hlavni));
    else if (name == QLatin1String("TFrm_DifferencesPrjDvc"))
        hlavni.DeviceViews().Add(new TFrm_DifferencesPrjDvc(&hlavni));
    else if (name == ViewNames::Jadro)
        tree.AddView(name, new TMDI_Jadro(session, tree));
    else if (name == ViewNames::Cfg)
        tree.AddView(name, new TMDI_Cfg(session, tree));
    else if (name == ViewNames::PLC)
        tree.AddView(name, new TMDI_PLC(session, tree));
    else if (name == ViewNames::GSM)
        tree.AddView(name, new TMDI_GSM(session, tree));
    else if (name == ViewNames::BckData)
        tree.AddView(name, new TMDI_BckData(session, tree));
    else if (name == ViewNames::ProjectGroupInfo)
        tree.AddView(name, new TMDI_ProjectGroupInfo(&session.Log()));
    else if (name == ViewNames::ViewFiles)
        tree.AddView(name, new TMDI_ViewFiles(session.Folders().temp));
    else if (name == QLatin1String("TDlg_UpdateKernel")) {
        // The dialog is handed to the kernel view, so that view must exist first. The test stands
        // before the new, so a false return leaves no ownerless dialog behind.
        auto *jadro = tree.Router().ViewAs<TMDI_Jadro>(ViewNames::Jadro);
        if (!jadro)
            return false;
        jadro->SetUpdateKernelDialog(new TDlg_UpdateKernel(&hlavni));
    } else if (name == QLatin1String("TDlg_QOX01_EditCfg")) {
        // The configuration view finds the form among the main window's
        // children; the connected QOX01's view gets it from the device side.
        hlavni.DeviceViews().Add(new TDlg_QOX01_EditCfg(&hlavni));
    } else if (name == QLatin1String("TDlg_EditComment"))
        tree.SetCommentDialog(new TDlg_EditComment(&hlavni));
    else if (name == QLatin1String("TDlg_Config"))
        hlavni.SetConfigDialog(new TDlg_Config(session.Settings(), &hlavni));
    else
        return false;
    // Reached by each branch that made its form; Create takes true as leave to record the name.
    return true;
}

// A step whose name matches no branch, or whose form lacks its prerequisite, is passed over
// without an error and stays out of created_, but its progress and event settings still apply.
// Comparing created_ with the order therefore shows which forms were not made.
void TZamborForms::Create(ZamborSession &session, const TStartContext &context)
{
    for (const TFormStep &step : ZamborFormOrder()) {
        if (step.name == QLatin1String("THlavni")) {
            // The other branches, except the one for the database, test hlavni_, so form steps
            // placed ahead of this one would be skipped and not made up for later.
            hlavni_ = std::make_unique<THlavni>(session, context);
            created_ << step.name;
        } else if (step.name == QLatin1String("TDM_ZamborDB")) {
            // Needs no main window. The collections dialog below takes session.Database(), so this
            // step belongs before it.
            session.OpenDatabase();
            created_ << step.name;
        } else if (step.name == QLatin1String("TDlg_CollectionsDB") && hlavni_) {
            collections_ = std::make_unique<TDlg_CollectionsDB>(session.Database(), hlavni_.get());
            hlavni_->SetCollections(collections_.get());
            created_ << step.name;
        } else if (hlavni_ && CreateWindowForm(step.name, session, *hlavni_)) {
            created_ << step.name;
        } else if (step.name == QLatin1String("TDlg_CommConfig") && hlavni_) {
            commConfig_ = std::make_unique<TDlg_CommConfig>(session.Settings().FileName(), session.CommTargets(),
                                                            hlavni_.get());
            hlavni_->SetCommConfig(commConfig_.get());
            created_ << step.name;
        } else if (step.name == QLatin1String("TFrm_Vonta3_CalibModules") && hlavni_) {
            vonta3Modules_ = std::make_unique<TFrm_Vonta3_CalibModules>(session.Devices(), hlavni_.get());
            created_ << step.name;
        } else if (step.name == QLatin1String("TFrm_Vonta3_Calib") && hlavni_) {
            vonta3Calib_ = std::make_unique<TFrm_Vonta3_Calib>(session.Devices(), session.Settings(), &session.Log(),
                                                               hlavni_.get());
            created_ << step.name;
        } else if (step.name == QLatin1String("TFrm_Vonta3_TST") && hlavni_) {
            vonta3Test_ = std::make_unique<TFrm_Vonta3_TST>(session.Devices(), session.Settings(), hlavni_.get());
            // All three service forms are passed on in this one step, so the modules and
            // calibration steps must come earlier. If the calibration step came after this one,
            // vonta3Calib_.get() would be null here and the main window would not be told of the
            // form later.
            hlavni_->SetVonta3ServiceForms(vonta3Test_.get(), vonta3Calib_.get(), vonta3Modules_.get());
            created_ << step.name;
        } else if (step.name == QLatin1String("TDlg_QOX01_CustomWriteRead") && hlavni_) {
            qoxCustom_ = std::make_unique<TDlg_QOX01_CustomWriteRead>(session.Devices().Qox01(), enableCalib(session),
                                                                     hlavni_.get());
            created_ << step.name;
        } else if (step.name == QLatin1String("TFrm_QOX01_TST") && hlavni_) {
            qoxTest_ = std::make_unique<TFrm_QOX01_TST>(session.Devices(), hlavni_.get());
            created_ << step.name;
        } else if (step.name == QLatin1String("TFrm_QOX01_ActData") && hlavni_) {
            qoxActData_ = std::make_unique<TFrm_QOX01_ActData>(hlavni_.get());
            created_ << step.name;
        } else if (step.name == QLatin1String("TFrm_QOX01_Calib") && hlavni_) {
            qoxCalib_ = std::make_unique<TFrm_QOX01_Calib>(session.Devices(), hlavni_.get());
            created_ << step.name;
        } else if (step.name == QLatin1String("TFrm_QOX01_Status") && hlavni_) {
            qoxStatus_ = std::make_unique<TFrm_QOX01_Status>(hlavni_.get());
            // The status step closes its group in the same way: the test, current data and
            // calibration forms have to exist by now, or null is passed for them.
            hlavni_->SetQox01ServiceForms(qoxStatus_.get(), qoxTest_.get(), qoxActData_.get(), qoxCalib_.get());
            created_ << step.name;
        } else if (step.name == QLatin1String("TDlg_Vonta3_CustomWriteRead") && hlavni_) {
            vonta3Custom_ = std::make_unique<TDlg_Vonta3_CustomWriteRead>(session.Devices().Vonta3(),
                                                                         enableCalib(session), hlavni_.get());
            // Passes both custom dialogs, so the QOX01 one has to be created before the Vonta3
            // one.
            hlavni_->SetCustomAreaDialogs(vonta3Custom_.get(), qoxCustom_.get());
            created_ << step.name;
        }
        // Zero leaves the splash's progress where it was, and a context without a splash is
        // accepted.
        if (step.progressAfter && context.splash)
            context.splash->SetProgress(step.progressAfter);
        // Runs pending events between forms, for instance a repaint of the splash. Handlers can
        // run here while later forms are still null, so they must not count on the whole set.
        if (step.processEventsAfter)
            QApplication::processEvents();
    }
}

} // namespace zambor
