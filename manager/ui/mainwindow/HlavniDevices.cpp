// The main window's side of the connected device: its views, the status
// window docked in the log pane, "Stav zařízení", the information block
// shown in the views, the comparison of a project with the device.
#include "manager/ui/mainwindow/HlavniDevices.h"

#include "manager/core/session/ZamborSession.h"
#include "manager/ui/dialogs/qox01/Dlg_QOX01_EditCfg.h"
#include "manager/ui/logic/DeviceInformation.h"
#include "manager/ui/mainwindow/Hlavni.h"
#include "manager/ui/service/status/Frm_DifferencesPrjDvc.h"
#include "manager/ui/service/qox01/Frm_QOX01_Status.h"
#include "manager/ui/service/status/Frm_Vonta03_Status.h"
#include "manager/ui/service/vonta3/Frm_Vonta3_TST.h"
#include "manager/ui/views/device/MDI_DeviceBckData.h"
#include "manager/ui/views/device/MDI_QOX01Views.h"
#include "manager/ui/views/device/MDI_Vonta3Views.h"
#include "shared/dialogs/Msgdlg.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeWidget>

namespace zambor {

namespace {

// An empty optional means the status brings no news for this label, so its old text stays. An
// optional that holds an empty string still goes through to SetText. A null label is skipped.
void setText(QLabel *label, const std::optional<QString> &text)
{
    if (label && text)
        TConnectedView::SetText(label, *text);
}

// Serves buttons and actions alike, since both have isEnabled and setEnabled. Without a value the
// control keeps its state, and a control already in the wanted state is not touched.
template <class T> void setEnabled(T *control, const std::optional<bool> &on)
{
    if (control && on && control->isEnabled() != *on)
        control->setEnabled(*on);
}

// Replaces the whole list, so calling it again with the same rows does not double them.
void fillRestarts(QTreeWidget *list, const QList<TRestartRow> &rows)
{
    if (!list)
        return;
    // With updates off, the view is not repainted in its emptied state or after each row. They
    // must be switched on again at the end, or the list would stay frozen.
    list->setUpdatesEnabled(false);
    list->clear();
    // Each item is created with the list as its parent, which inserts it and hands over ownership.
    // The clear() above deletes the items of the previous fill.
    for (const TRestartRow &r : rows)
        new QTreeWidgetItem(list, {r.sortKey, r.reason, r.date});
    list->setUpdatesEnabled(true);
}

} // namespace

THlavniDevices::THlavniDevices(THlavni &window, ZamborSession &session)
    : QObject(&window), window_(window), session_(session)
{
    // Every loss of the device starts a new generation: whatever was read
    // before belongs to a device that may not be the one found next.
    connect(&session_.Devices(), &TDevices::OnDeviceChange, this, [this](TDevices *, bool present) {
        // Only a loss counts, not an arrival. If the counter stands at 4 and the device is
        // unplugged and found again, it reads 5, so a DeviceGeneration text taken before the loss
        // no longer matches.
        if (!present)
            ++generation_;
    });
}

// The decoder's target is cleared here as well as in the handler set up in Add. That handler has
// this object as its context and so is disconnected when this object goes; a status window
// destroyed later could not clear the target any more.
THlavniDevices::~THlavniDevices()
{
    TVonta3DecoderTargets &t = session_.Devices().Vonta3Decoder().Targets;
    if (status_ && t.status == status_.data())
        t.status = nullptr;
}

// Sorts a newly created form by its runtime type, keeps a pointer to it and connects its requests
// to the window. A second form of the same type takes the place of the first in the pointer. A
// null form or one of an unlisted type falls through without effect.
void THlavniDevices::Add(QWidget *form)
{
    if (auto *v = qobject_cast<TMDI_Vonta3Info *>(form)) {
        // "Testování HW" shows the Vonta3 hardware-test window, also from the Mobr3 view.
        connect(v, &TMDI_Vonta3Info::ShowTestRequested, this, [this] {
            TFrm_Vonta3_TST *test = window_.Vonta3Test();
            if (test && session_.Devices().Vonta3().IsPresent()) {
                test->show();
                test->raise();
            }
        });
        // A Mobr3 information view also passes the outer cast to TMDI_Vonta3Info, so it is told
        // apart here. It gets the hardware-test connection above, but not the status and
        // calibration ones, and it never becomes vonta3Info_, which Apply and
        // ShowVonta3Informations fill.
        if (auto *m = qobject_cast<TMDI_Mobr3Info *>(form)) {
            mobr3Info_ = m;
        } else {
            vonta3Info_ = v;
            connect(v, &TMDI_Vonta3Info::ShowStatusRequested, this, [this] { ShowStatusWindow(true); });
            connect(v, &TMDI_Vonta3Info::CalibRequested, this, [this] { window_.ShowVonta3Calibration(); });
            connect(v, &TMDI_Vonta3Info::CalibModulesRequested, this,
                    [this] { window_.ShowVonta3ModuleCalibration(); });
        }
    } else if (qobject_cast<TMDI_Mobr3_Jadro *>(form) || qobject_cast<TMDI_Mobr3_Cfg *>(form)
               || qobject_cast<TMDI_Mobr3_PLC *>(form)) {
        // Nothing of the Mobr3 views is set after their creation.
    } else if (auto *v = qobject_cast<TMDI_Vonta3_Jadro *>(form)) {
        // The Mobr3 kernel, configuration and PLC views were taken by the branch above. Keep that
        // branch ahead of these casts, so that such a view can't end up in a Vonta3 pointer.
        vonta3Jadro_ = v;
    } else if (auto *v = qobject_cast<TMDI_Vonta3_Cfg *>(form)) {
        vonta3Cfg_ = v;
    } else if (auto *v = qobject_cast<TMDI_Vonta3_GSM *>(form)) {
        vonta3Gsm_ = v;
    } else if (auto *v = qobject_cast<TMDI_Vonta3_PLC *>(form)) {
        vonta3Plc_ = v;
    } else if (auto *v = qobject_cast<TMDI_Vonta3_BckData *>(form)) {
        vonta3BckData_ = v;
    } else if (auto *v = qobject_cast<TMDI_QOX01Info *>(form)) {
        qox01Info_ = v;
        connect(v, &TMDI_QOX01Info::ShowStatusRequested, this, [this] { window_.ShowQox01Status(); });
        connect(v, &TMDI_QOX01Info::ShowTestRequested, this, [this] { window_.ShowQox01Test(); });
        connect(v, &TMDI_QOX01Info::ShowActDataRequested, this, [this] { window_.ShowQox01ActData(); });
        connect(v, &TMDI_QOX01Info::CalibRequested, this, [this] { window_.ShowQox01Calibration(); });
    } else if (auto *v = qobject_cast<TMDI_QOX01_Jadro *>(form)) {
        qox01Jadro_ = v;
    } else if (auto *v = qobject_cast<TMDI_QOX01_Cfg *>(form)) {
        qox01Cfg_ = v;
    } else if (auto *v = qobject_cast<TMDI_QOX01_BckData *>(form)) {
        qox01BckData_ = v;
    } else if (auto *s = qobject_cast<TFrm_Vonta03_Status *>(form)) {
        status_ = s;
        // The window stays hidden until ShowStatusWindow docks it as a tab, but the decoder gets
        // it as its target at once.
        s->hide();
        TVonta3DecoderTargets &t = session_.Devices().Vonta3Decoder().Targets;
        t.status = s;
        // The interface pointer is taken while the window is whole. When destroyed is emitted,
        // only the QObject part is left, so the handler can no longer convert the window; it
        // compares the saved address and never calls through it.
        IVonta3StatusDisplay *display = s;
        connect(s, &QObject::destroyed, this, [this, display] {
            TVonta3DecoderTargets &targets = session_.Devices().Vonta3Decoder().Targets;
            // The comparison keeps the end of an old status window from clearing the target when a
            // newer one has been set meanwhile.
            if (targets.status == display)
                targets.status = nullptr;
        });
    } else if (auto *d = qobject_cast<TFrm_DifferencesPrjDvc *>(form)) {
        differences_ = d;
    } else if (auto *e = qobject_cast<TDlg_QOX01_EditCfg *>(form)) {
        editor_ = e;
    }
}

void THlavniDevices::AddDeviceWindow(QWidget *window)
{
    deviceWindows_.append(window);
}

// Joins the loss counter, the type number and the identification text with bars, so a change in
// one of the three gives a different key. After two losses the key begins with "2|". For a type
// other than Vonta3 and QOX01 the last part stays empty.
QString THlavniDevices::DeviceGeneration() const
{
    TDevices &d = session_.Devices();
    QString identification;
    if (d.GetDeviceType() == TDeviceType::Vonta3)
        identification = d.Vonta3().Identification().IdentificationText;
    else if (d.GetDeviceType() == TDeviceType::QOX01)
        identification = d.Qox01().Identification().IdentificationText;
    return QString::number(generation_) + QLatin1Char('|') + QString::number(int(d.GetDeviceType()))
           + QLatin1Char('|') + identification;
}

void THlavniDevices::SetMainWindowEnabled(bool on)
{
    window_.SetMainWindowEnabled(on);
}

// ---- Status window ------------------------------------------------------------------------

bool THlavniDevices::StatusWindowShown() const
{
    // Tells whether the status window is docked as a tab. It may still be out of sight, behind
    // another tab or in a hidden log pane.
    return status_ && window_.LOG_PageControl->indexOf(status_) >= 0;
}

// Docks or undocks the window and sets the menu tick to match. Asking twice for the same state is
// harmless: a docked window is only brought to the front, an undocked one is left alone.
void THlavniDevices::ShowStatusWindow(bool shown)
{
    if (!status_)
        return;
    QTabWidget *pane = window_.LOG_PageControl;
    int index = pane->indexOf(status_);
    if (shown) {
        if (index < 0) {
            // The page is remembered only when the tab is being added. Were it stored on every
            // call, a second request to show would record the status window itself as the page to
            // go back to.
            pageBeforeStatus_ = pane->currentWidget();
            index = pane->addTab(status_, TFrm_Vonta03_Status::Caption.trimmed());
        }
        // The tab sits in the log pane, so a hidden pane has to be opened for the window to be
        // seen.
        if (!window_.LogVisible())
            window_.SetLogVisible(true);
        pane->setCurrentIndex(index);
    } else if (index >= 0) {
        // The pane goes back to the page it showed before.
        const bool current = pane->currentIndex() == index;
        // removeTab takes the page out without deleting it, so the same window can be docked again
        // later. Whether it was the current page had to be read before this, because removal
        // changes the current index.
        pane->removeTab(index);
        status_->hide();
        // The earlier page comes back only if the user was looking at the status tab and that page
        // is still in the pane. If another tab was in front, it stays there.
        if (current && pageBeforeStatus_ && pane->indexOf(pageBeforeStatus_) >= 0)
            pane->setCurrentWidget(pageBeforeStatus_);
    }
    if (QAction *a = window_.Action(QStringLiteral("Menu_Zobrazit_StavZarizeni"))) {
        // The tick follows the state set here, and toggled is not sent out for it.
        const QSignalBlocker blocker(a);
        a->setChecked(shown);
    }
}

// ---- Status display -----------------------------------------------------------------------

void THlavniDevices::Apply(const TDeviceStatusView &v, TDeviceType family)
{
    if (status_)
        status_->SetNotConnected(v.notConnected, v.notConnectedText);
    // The comparison works on Vonta3 data only, so the command is off for the other families and
    // while nothing is connected. The action is looked up on every call and may be absent.
    if (QAction *compare = window_.Action(QStringLiteral("Porovnatspipojenmzazenm1")))
        compare->setEnabled(family == TDeviceType::Vonta3 && !v.notConnected);
    // The labels and actions that the information and kernel views of both
    // families share.
    auto info = [&v](QLabel *version, QLabel *date, QLabel *bootVersion, QLabel *bootDate, QLabel *serial,
                     QLabel *state) {
        setText(version, v.kernelVersion);
        setText(date, v.kernelDate);
        setText(bootVersion, v.bootVersion);
        setText(bootDate, v.bootDate);
        setText(serial, v.serialNumber);
        setText(state, v.kernelState);
    };
    auto kernel = [&v](QLabel *version, QLabel *date, QLabel *state, QAction *start, QAction *stop) {
        setText(version, v.kernelVersion);
        setText(date, v.kernelDate);
        setText(state, v.kernelState);
        setEnabled(start, v.startKernel);
        setEnabled(stop, v.stopKernel);
    };
    // Each view may be missing, and then its part is skipped. A family other than Vonta3 and QOX01
    // changes no view, only the status window and the compare command above.
    if (family == TDeviceType::Vonta3) {
        if (TMDI_Vonta3Info *i = vonta3Info_) {
            info(i->LAB_KrnlVersion, i->LAB_KrnlDate, i->LAB_BootVersion, i->LAB_BootDate, i->LAB_SerialNr,
                 i->LAB_KrnlState);
            setText(i->LAB_PLCState, v.plcState);
            setEnabled(i->RestartVonta03, v.restartDevice);
            setEnabled(i->BUTT_RenameVonta03, v.renameDevice);
        }
        if (TMDI_Vonta3_Jadro *j = vonta3Jadro_)
            kernel(j->LAB_Version, j->LAB_Date, j->LAB_State, j->SpustitJadro, j->ZastavitJadro);
        if (TMDI_Vonta3_PLC *p = vonta3Plc_) {
            setText(p->LAB_State, v.plcState);
            setEnabled(p->SpustitPLC, v.startPlc);
            setEnabled(p->ZastavitPLC, v.stopPlc);
            setEnabled(p->RestartovatPLC, v.restartPlc);
        }
    } else if (family == TDeviceType::QOX01) {
        if (TMDI_QOX01Info *i = qox01Info_) {
            info(i->LAB_KrnlVersion, i->LAB_KrnlDate, i->LAB_BootVersion, i->LAB_BootDate, i->LAB_SerialNr,
                 i->LAB_KrnlState);
            setText(i->LAB_Name, v.deviceName);
            setEnabled(i->RestartQOX01, v.restartDevice);
        }
        if (TMDI_QOX01_Jadro *j = qox01Jadro_)
            kernel(j->LAB_Version, j->LAB_Date, j->LAB_State, j->SpustitJadro, j->ZastavitJadro);
    }
}

void THlavniDevices::CloseDeviceForms()
{
    // Closing a hidden window does nothing.
    if (differences_ && differences_->isVisible())
        differences_->close();
    // The list holds guarded pointers, so a window deleted since AddDeviceWindow reads as null
    // here and is passed over.
    for (const QPointer<QWidget> &w : deviceWindows_)
        if (w && w->isVisible())
            w->close();
}

void THlavniDevices::SetConfigViewRead(TDeviceType family, bool read)
{
    // The QOX01's configuration view keeps nothing: every edit reads the area.
    if (family == TDeviceType::Vonta3 && vonta3Cfg_)
        vonta3Cfg_->SetAlreadyRead(read);
}

void THlavniDevices::SetGsmViewRead(TDeviceType family, bool read)
{
    if (family == TDeviceType::Vonta3 && vonta3Gsm_)
        vonta3Gsm_->SetAlreadyRead(read);
}

// Notes the kernel state and version the area list is built for, then rebuilds the list. The notes
// are taken even when no backup view exists, and AreaListVersion and AreaListKernelState hand them
// out for comparing with the device's present state.
void THlavniDevices::RefreshBackupAreaList(TDeviceType family)
{
    if (family == TDeviceType::Vonta3) {
        vonta3ListState_ = session_.Devices().Vonta3().KernelRunning() ? 1 : 0;
        vonta3ListVersion_ = session_.Devices().Vonta3().CurrentKernelVersion;
        if (vonta3BckData_)
            vonta3BckData_->RefreshAreaList();
    } else if (family == TDeviceType::QOX01) {
        qox01ListState_ = session_.Devices().Qox01().KernelRunning() ? 1 : 0;
        qox01ListVersion_ = session_.Devices().Qox01().CurrentKernelVersion;
        if (qox01BckData_)
            qox01BckData_->RefreshAreaList();
    }
}

QString THlavniDevices::AreaListVersion(TDeviceType family) const
{
    if (family == TDeviceType::Vonta3)
        return vonta3ListVersion_;
    if (family == TDeviceType::QOX01)
        return qox01ListVersion_;
    return {};
}

// Returns 1 if the kernel was running at the last refresh and 0 if it was not. For a family
// without an area list the answer is -1, which matches neither.
int THlavniDevices::AreaListKernelState(TDeviceType family) const
{
    if (family == TDeviceType::Vonta3)
        return vonta3ListState_;
    if (family == TDeviceType::QOX01)
        return qox01ListState_;
    return -1;
}

// ---- Information block ------------------------------------------------------------------

void THlavniDevices::ShowVonta3Informations()
{
    TVonta3 &v = session_.Devices().Vonta3();
    TVonta3_Informations &inf = v.Informations();
    std::array<TRestartInput, 4> records;
    for (int i = 0; i < 4; ++i)
        records[size_t(i)] = {inf.RestartReasons[size_t(i)], inf.RestartDates[size_t(i)]};
    // The dates come in the fixed order kernel, configuration, GSM, PLC.
    // Porovnatspipojenmzazenm1Click reads indexes 1 to 3 of the same array, so a change of order
    // must be made in both places.
    const QString &kernel = inf.Dates[0], &cfg = inf.Dates[1], &gsm = inf.Dates[2], &plc = inf.Dates[3];
    if (TMDI_Vonta3Info *i = vonta3Info_) {
        fillRestarts(i->LV_Restarty, RestartRows(records, TDeviceType::Vonta3));
        TConnectedView::SetText(i->LAB_KrnlChange, kernel);
        TConnectedView::SetText(i->LAB_CfgChange, cfg);
        TConnectedView::SetText(i->LAB_PLCChange, plc);
        TConnectedView::SetText(i->LAB_GSMChange, gsm);
        TConnectedView::SetText(i->LAB_Name, inf.DeviceName);
        TConnectedView::SetText(i->LAB_Company, inf.Company);
    }
    if (vonta3Jadro_)
        TConnectedView::SetText(vonta3Jadro_->LAB_Change, kernel);
    if (vonta3Cfg_)
        TConnectedView::SetText(vonta3Cfg_->LAB_Change, cfg);
    if (vonta3Plc_)
        TConnectedView::SetText(vonta3Plc_->LAB_Change, plc);
    if (vonta3Gsm_)
        TConnectedView::SetText(vonta3Gsm_->LAB_Change, gsm);
    // The device's name is also given to the temporary project, if there is one. A name that is
    // empty or only spaces is not passed on, so the project keeps the name it has.
    if (IVonta3TempProject *p = v.TempProject()) {
        try {
            if (!inf.DeviceName.trimmed().isEmpty())
                p->SetName(inf.DeviceName.trimmed());
        } catch (const std::exception &) {
            // The node keeps its text.
        }
    }
}

void THlavniDevices::ShowQOX01Informations()
{
    TQOX01 &q = session_.Devices().Qox01();
    TQOX01_Informations &inf = q.Informations();
    if (TMDI_QOX01Info *i = qox01Info_) {
        TConnectedView::SetText(i->LAB_KrnlChange, inf.KernelDate);
        TConnectedView::SetText(i->LAB_CfgChange, inf.CfgDate);
        TConnectedView::SetText(i->LAB_Name, inf.DeviceName);
        TConnectedView::SetText(i->LAB_Company, inf.Company);
        TConnectedView::SetText(i->LAB_RestartsCnt, QString::number(inf.Restarts.count));
        std::array<TRestartInput, 4> records;
        // The four records are repacked into the common input type, so that RestartRows serves
        // both families and is told by its second argument which one it has.
        for (int k = 0; k < 4; ++k)
            records[size_t(k)] = {inf.Restarts.records[size_t(k)].reason, inf.Restarts.records[size_t(k)].date};
        fillRestarts(i->LV_Restarty, RestartRows(records, TDeviceType::QOX01));
    }
    if (qox01Jadro_)
        TConnectedView::SetText(qox01Jadro_->LAB_Change, inf.KernelDate);
    if (qox01Cfg_)
        TConnectedView::SetText(qox01Cfg_->LAB_Change, inf.CfgDate);
    // The same rule as for the Vonta3: a blank name is not passed on, and a standard exception
    // from SetName is swallowed so that it does not reach the caller.
    if (IVonta3TempProject *p = q.TempProject()) {
        try {
            if (!inf.DeviceName.trimmed().isEmpty())
                p->SetName(inf.DeviceName.trimmed());
        } catch (const std::exception &) {
        }
    }
}

// ---- The main window's commands -----------------------------------------------------------

THlavniDevices &THlavni::DeviceViews()
{
    // The object is made on first use, and the actions and command hooks are set up in the same
    // step, so they are connected once. The window is its QObject parent and deletes it.
    if (!deviceViews_) {
        deviceViews_ = new THlavniDevices(*this, session_);
        // This action must exist before the first call, since its pointer is used at once. The
        // compare action, by contrast, is created here.
        QAction *status = Action(QStringLiteral("Menu_Zobrazit_StavZarizeni"));
        status->setCheckable(true);
        status->setEnabled(true);
        connect(status, &QAction::triggered, this, &THlavni::Menu_Zobrazit_StavZarizeniExecute, Qt::UniqueConnection);
        QAction *compare = makeAction(QStringLiteral("Porovnatspipojenmzazenm1"),
                                      QStringLiteral("Porovnat s připojeným zařízením"));
        connect(compare, &QAction::triggered, this, &THlavni::Porovnatspipojenmzazenm1Click);
        GroupCommandViews.CompareWithDevice = [this] { Porovnatspipojenmzazenm1Click(); };
        // The hook looks up the view when the command runs, not now, so views added or closed
        // later are handled. Without a matching view the command does nothing.
        GroupCommandViews.RenameDevice = [this](TDeviceType family) {
            if (family == TDeviceType::Vonta3 && deviceViews_->Vonta3Info())
                deviceViews_->Vonta3Info()->BUTT_RenameVonta03Click();
            else if (family == TDeviceType::QOX01 && deviceViews_->Qox01Info())
                deviceViews_->Qox01Info()->BUTT_RenameQOX01Click();
        };
    }
    return *deviceViews_;
}

// What the command does depends on the device type: the Vonta3 window is a tab in the log pane,
// while the QOX01 has a window of its own. A docked Vonta3 window can be closed without a device,
// but opening it needs one present.
void THlavni::Menu_Zobrazit_StavZarizeniExecute()
{
    THlavniDevices &d = DeviceViews();
    TDevices &devices = session_.Devices();
    switch (devices.GetDeviceType()) {
    case TDeviceType::Vonta3:
        if (d.StatusWindowShown())
            d.ShowStatusWindow(false);
        else if (devices.IsDevicePresent())
            d.ShowStatusWindow(true);
        break;
    case TDeviceType::Mobr3:
        CzMessageDlg(QStringLiteral("Tato funkce není zatím k dispozici"), CzWarning, CzBtnOk);
        break;
    case TDeviceType::QOX01:
        toggleQox01Window(qoxStatus_, QStringLiteral("Menu_Zobrazit_StavZarizeni"));
        break;
    }
    devices.COM_PeriodQueryTimer();
}

void THlavni::Porovnatspipojenmzazenm1Click()
{
    THlavniDevices &d = DeviceViews();
    TVonta3 &v = session_.Devices().Vonta3();
    const TProjectGroup *group = session_.ProjectGroup();
    TProject *project = group ? group->GetCurrentProject() : nullptr;
    // Without a connected Vonta3, a current project and the differences window there is nothing to
    // compare, and the command ends silently, before any part is refreshed.
    if (!v.IsPresent() || !project || !d.DifferencesWindow())
        return;
    // The project's side is its parts as their files are now, whenever the
    // versions were read last.
    for (TProjectNode *part : project->ArchiveListParts())
        part->RefreshVersion();
    // The model is a local scratch table that only collects what the project would show in its
    // archive list. It must be filled after the refresh above, or it would hold the old versions.
    QStandardItemModel list;
    project->FillArchiveListView(&list);
    QStringList captions, lastRow;
    for (int c = 0; c < list.columnCount(); ++c) {
        captions << (list.horizontalHeaderItem(c) ? list.horizontalHeaderItem(c)->text() : QString());
        // Only the last row is used: with 3 rows that is row 2. Missing cells and headers become
        // empty strings, so captions and values stay matched by column. With no rows, lastRow
        // stays empty while captions are still filled.
        if (list.rowCount() > 0)
            lastRow << (list.item(list.rowCount() - 1, c) ? list.item(list.rowCount() - 1, c)->text() : QString());
    }
    const TVonta3_Informations &inf = v.Informations();
    TDeviceParts device;
    device.name = inf.DeviceName;
    // The version in the identification is used only while the kernel runs; otherwise this text
    // takes its place in the comparison.
    device.kernelVersion = v.KernelRunning() ? v.Identification().KernelVersion : QStringLiteral("Není spuštěno");
    device.cfgDate = inf.Dates[1];
    device.gsmDate = inf.Dates[2];
    device.plcDate = inf.Dates[3];
    // The name shown in the tree has priority, and the project's own name is used when it has no
    // node.
    const QString name = project->ProjectNode() ? project->ProjectNode()->text() : project->Name();
    d.DifferencesWindow()->Fill(CompareProjectDevice(name, captions, lastRow, device));
    d.DifferencesWindow()->ShowOver(this);
}

} // namespace zambor
