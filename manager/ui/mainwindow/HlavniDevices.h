#pragma once
// The connected device's side of the main window: its views (created at
// the start and registered here by form name), the Vonta3 status window
// docked as a page of the log pane, the comparison window, the QOX01
// configuration editor, and the device generation that tells one connected
// device from the next. It applies what the status display computed.
#include "manager/ui/logic/ChannelStatus.h"
#include "manager/ui/views/device/ConnectedView.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

#include "manager/ui/dialogs/qox01/Dlg_QOX01_EditCfg.h"
#include "manager/ui/service/status/Frm_DifferencesPrjDvc.h"
#include "manager/ui/service/status/Frm_Vonta03_Status.h"
#include "manager/ui/views/device/MDI_DeviceBckData.h"
#include "manager/ui/views/device/MDI_QOX01Views.h"
#include "manager/ui/views/device/MDI_Vonta3Views.h"

namespace zambor {

class THlavni;
class ZamborSession;

class THlavniDevices : public QObject, public IConnectedViewHost {
    Q_OBJECT
public:
    THlavniDevices(THlavni &window, ZamborSession &session);
    ~THlavniDevices() override;

    // A form of the start that belongs here (a view, the status window, the
    // comparison window, the QOX01 editor), by its class.
    void Add(QWidget *form);
    // A service window of a connected device, closed with the others when
    // the device goes.
    void AddDeviceWindow(QWidget *window);

    TMDI_Vonta3Info *Vonta3Info() const { return vonta3Info_; }
    TMDI_Vonta3_Jadro *Vonta3Jadro() const { return vonta3Jadro_; }
    TMDI_Vonta3_Cfg *Vonta3Cfg() const { return vonta3Cfg_; }
    TMDI_Vonta3_GSM *Vonta3Gsm() const { return vonta3Gsm_; }
    TMDI_Vonta3_PLC *Vonta3Plc() const { return vonta3Plc_; }
    TMDI_Vonta3_BckData *Vonta3BckData() const { return vonta3BckData_; }
    TMDI_QOX01Info *Qox01Info() const { return qox01Info_; }
    TMDI_QOX01_Jadro *Qox01Jadro() const { return qox01Jadro_; }
    TMDI_QOX01_Cfg *Qox01Cfg() const { return qox01Cfg_; }
    TMDI_QOX01_BckData *Qox01BckData() const { return qox01BckData_; }
    TFrm_Vonta03_Status *StatusWindow() const { return status_; }
    TFrm_DifferencesPrjDvc *DifferencesWindow() const { return differences_; }

    // ---- The Vonta3 status window, a page of the log pane ----
    bool StatusWindowShown() const;
    void ShowStatusWindow(bool shown);

    // Applies the status display's labels, actions and panel.
    void Apply(const TDeviceStatusView &view, TDeviceType family);
    void CloseDeviceForms();
    void SetConfigViewRead(TDeviceType family, bool read);
    void SetGsmViewRead(TDeviceType family, bool read);
    // Builds the family's backed-up data list anew for its kernel state.
    void RefreshBackupAreaList(TDeviceType family);
    // The kernel state the family's list was last built for (-1 none).
    int AreaListKernelState(TDeviceType family) const;
    QString AreaListVersion(TDeviceType family) const;

    // ---- IConnectedViewHost ----
    void ShowVonta3Informations() override;
    void ShowQOX01Informations() override;
    void SetMainWindowEnabled(bool on) override;
    TDlg_QOX01_EditCfg *Qox01CfgEditor() override { return editor_; }
    QString DeviceGeneration() const override;

private:
    THlavni &window_;
    ZamborSession &session_;
    quint64 generation_ = 0;
    int vonta3ListState_ = -1;
    int qox01ListState_ = -1;
    QString vonta3ListVersion_, qox01ListVersion_;
    QPointer<TMDI_Vonta3Info> vonta3Info_;
    QPointer<TMDI_Vonta3_Jadro> vonta3Jadro_;
    QPointer<TMDI_Vonta3_Cfg> vonta3Cfg_;
    QPointer<TMDI_Vonta3_GSM> vonta3Gsm_;
    QPointer<TMDI_Vonta3_PLC> vonta3Plc_;
    QPointer<TMDI_Vonta3_BckData> vonta3BckData_;
    QPointer<TMDI_Mobr3Info> mobr3Info_;
    QPointer<TMDI_QOX01Info> qox01Info_;
    QPointer<TMDI_QOX01_Jadro> qox01Jadro_;
    QPointer<TMDI_QOX01_Cfg> qox01Cfg_;
    QPointer<TMDI_QOX01_BckData> qox01BckData_;
    QPointer<TFrm_Vonta03_Status> status_;
    QPointer<QWidget> pageBeforeStatus_;
    QPointer<TFrm_DifferencesPrjDvc> differences_;
    QPointer<TDlg_QOX01_EditCfg> editor_;
    QList<QPointer<QWidget>> deviceWindows_;
};

} // namespace zambor
