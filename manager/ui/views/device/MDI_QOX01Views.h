/*
 * Declares three widgets on top of TConnectedView whose labels, buttons and actions are public, so
 * code outside the classes can fill and reach them. The information view announces status,
 * hardware test, current data and calibration requests as signals, leaving the receiver to decide
 * what opens. The configuration view keeps the outcome of its last area edit, which callers can
 * ask for afterwards.
 */
#pragma once
// The views of a connected QOX01: information, kernel and configuration
// (data area 4 edited in the configuration record editor). Every area
// transfer needs the running kernel.
#include "manager/ui/logic/ConnectedAreaEdit.h"
#include "manager/ui/views/device/ConnectedView.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace zambor {

class TMDI_QOX01Info : public TConnectedView {
    Q_OBJECT
public:
    TMDI_QOX01Info(ZamborSession &session, IConnectedViewHost &host, QWidget *parent = nullptr);

    void BUTT_RenameQOX01Click();
    void RestartQOX01Execute();

    QLabel *LAB_Name, *LAB_SerialNr, *LAB_KrnlVersion, *LAB_KrnlDate, *LAB_BootVersion, *LAB_BootDate;
    QLabel *LAB_KrnlState, *LAB_Company, *LAB_RestartsCnt, *LAB_KrnlChange, *LAB_CfgChange;
    QTreeWidget *LV_Restarty;
    QPushButton *BUTT_RenameQOX01, *Butt_ShowStatus, *Butt_TestHW, *Butt_ActData, *Butt_CalibDvc;
    // Also on the kernel view.
    QAction *RestartQOX01;

signals:
    void ShowStatusRequested();
    void ShowTestRequested();
    void ShowActDataRequested();
    void CalibRequested();
};

class TMDI_QOX01_Jadro : public TConnectedView {
    Q_OBJECT
public:
    // The restart action is handed in by the caller, so it has to exist before this view is built.
    TMDI_QOX01_Jadro(ZamborSession &session, IConnectedViewHost &host, QAction *restart, QWidget *parent = nullptr);

    void SpustitJadroExecute();
    void ZastavitJadroExecute();

    QLabel *LAB_Version, *LAB_Date, *LAB_Change, *LAB_State;
    QAction *ZastavitJadro, *SpustitJadro;
};

class TMDI_QOX01_Cfg : public TConnectedView {
    Q_OBJECT
public:
    TMDI_QOX01_Cfg(ZamborSession &session, IConnectedViewHost &host, QAction *eraseAction,
                   QWidget *parent = nullptr);

    void EditovatClick();
    TConnectedAreaEdit::TResult LastResult() const { return last_; }

    QLabel *LAB_Change;
    QPushButton *Butt_Edit;

private:
    // Starts as NotRead, so LastResult() has a defined value even before a first edit.
    TConnectedAreaEdit::TResult last_ = TConnectedAreaEdit::TResult::NotRead;
};

} // namespace zambor
