#pragma once
// TFrm_Vonta3_Calib, "Vonta03 - Kalibrace zařízení": the calibration of the
// five analog inputs, the backup-battery measurement and the two analog
// outputs of the connected Vonta3, with the calibration and identification
// records written into the device (areas 8 and 9) and kept as S-record
// files. Live values arrive through the periodic query with the test
// window's codes; the decoder hands them to the display methods here.
//
// A table that could not be read from the device is shown as not read (never
// as an uncalibrated device) and nothing is written from it until a read or
// a file load succeeds.
#include "manager/core/vonta3/Vonta3Displays.h"
#include "manager/core/vonta3service/Vonta3CalibRecord.h"
#include "manager/core/vonta3service/Vonta3CalibSteps.h"
#include "manager/core/vonta3service/Vonta3CommandSender.h"
#include "manager/ui/service/common/ServiceControls.h"

#include <QDialog>
#include <QTimer>

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class TDevices;
class TIniFile;
class TLog;

class TFrm_Vonta3_Calib : public QDialog, public IVonta3CalibDisplay {
    Q_OBJECT
public:
    TFrm_Vonta3_Calib(TDevices &devices, TIniFile &settings, TLog *log, QWidget *parent = nullptr);
    ~TFrm_Vonta3_Calib() override;

    // The opening steps, then the modal run; returns the dialog's result
    // (rejected at once when the device is lost on the way).
    int Open();
    // The opening steps without the modal run ("Načíst ze zařízení").
    bool LoadFromDevice();

    // ---- IVonta3CalibDisplay ----
    void SetInputRaw(int index, quint16 value) override;
    void SetOutputRaw(int index, quint16 value) override;
    bool CalibStatHeld() const override { return Tim_CalibStatTag != 0; }
    void SetCalibStat(bool on) override;
    void SetAoJ3Visible(bool visible) override;

    // ---- Handlers ----
    void Refresh();
    void AI_Butt_KalibrovatClick();
    void AO_ListSelect();
    void AO_OkClick();
    void Batt_OkClick();
    void ManualConstant(int entry);
    void CB_CalibStatChange();
    void SaveClick();
    void LoadFromFileClick();

    const TVonta3CalibTable &Table() const { return table_; }
    TVonta3CalibTable &Table() { return table_; }
    TVonta3CommandSender &Sender() { return sender_; }

    // ---- Controls, named as the window names them ----
    QLabel *CalibDate;
    QLineEdit *SerialNumber;
    QCheckBox *CB_CalibStat;
    QGroupBox *AI_Panel, *AO_Panel, *Batt_Panel;
    QList<QLabel *> CoverPanels;
    QTreeWidget *AI_List;
    QPushButton *AI_Butt_Kalibrovat;
    QTreeWidget *AO_List;
    QSpinBox *AO_Input_Val;
    QPushButton *AO_Butt_OK;
    QLabel *AO_J3;
    QDoubleSpinBox *Batt_Input_Val;
    service::TClickLabel *Batt_Prevodnik;
    QLabel *Batt_Status;
    QLabel *Batt_ImgOK, *Batt_ImgBad, *Batt_ImgBusy;
    QPushButton *Batt_Butt_OK;
    QPushButton *Butt_Save, *Butt_LoadFile, *Butt_LoadDevice, *Butt_Close;
    QTimer UpdateUITim;
    QTimer Tim_CalibStat;
    int Tim_CalibStatTag = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void build();
    QGroupBox *buildInputs();
    QGroupBox *buildOutputs();
    QGroupBox *buildBattery();
    void focusEvent(int entry, TCalibFocus focus);
    void sendOutput();
    int selectedOutput() const; // CalibAO0 / CalibAO1, -1 for none
    bool askSerial();
    void showSerial(const QString &text);

    TDevices &devices_;
    TIniFile &settings_;
    TLog *log_;
    TVonta3CommandSender sender_;
    TVonta3CalibTable table_;
};
