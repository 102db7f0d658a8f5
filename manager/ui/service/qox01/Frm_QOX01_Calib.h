#pragma once
// TFrm_QOX01_Calib, "QOX01 - Kalibrace zařízení": calibrates the five
// analog inputs and the battery measurement of a connected QOX01 and keeps
// the calibration record of area 1 (TQox01Calibration does the work; the
// window shows its table every 250 ms). Not modal; created at start and kept.
#include "manager/core/qox01/Qox01Displays.h"

#include "manager/ui/service/qox01/Qox01Window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class TDevices;
class TQox01Calibration;

namespace service {
class TClickLabel;
}

class TFrm_QOX01_Calib : public qox01ui::TServiceWindow, public IQox01CalibDisplay {
    Q_OBJECT
public:
    explicit TFrm_QOX01_Calib(TDevices &devices, QWidget *parent = nullptr);
    ~TFrm_QOX01_Calib() override;

    // Shows the window and reads the record from the device.
    void Open();
    // "Načíst ze zařízení", "Načíst ze souboru", "Uložit ...".
    void LoadFromDevice();
    void LoadFromFile();
    void Save();

    // ---- IQox01CalibDisplay ----
    void SetChannelRaw(int channel, quint16 raw) override;
    bool CalibStatHeld() const override;
    void SetCalibStat(bool on) override;

    TQox01Calibration &Calibration() { return *calibration_; }
    // One display refresh (UpdateUITim).
    void Refresh();

    QLabel *CalibDate = nullptr;
    QLineEdit *SerialNumber = nullptr;
    QCheckBox *CB_CalibStat = nullptr;
    QGroupBox *AI_Panel = nullptr;
    QTreeWidget *AI_List = nullptr;
    QPushButton *AI_Butt_Kalibrovat = nullptr;
    QGroupBox *Batt_Panel = nullptr;
    service::TClickLabel *Batt_Link = nullptr;
    QLabel *Batt_Input_Val = nullptr;
    service::TClickLabel *Batt_Prevodnik = nullptr;
    QLabel *Batt_Status = nullptr;
    QLabel *Batt_Image = nullptr;
    QLabel *AI_Cover = nullptr;
    QLabel *Batt_Cover = nullptr;
    QPushButton *Butt_Save = nullptr;
    QPushButton *Butt_LoadFile = nullptr;
    QPushButton *Butt_LoadDevice = nullptr;
    QPushButton *Butt_Close = nullptr;
    QTimer *UpdateUITim = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildInputs();
    QWidget *buildBattery();
    void showPanels(bool calibrated);
    void calibStatChanged(bool checked);
    void loaded();

    TDevices &devices_;
    TQox01Calibration *calibration_ = nullptr;
};
