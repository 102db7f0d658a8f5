#pragma once
// "Nastavení komunikace se zařízením": chooses the device family and the
// transport of the device channel, keeps the choice in [Comm] of the main
// settings file and the Pelvak station parameters in the stations' project
// files, applies them, and opens the channel ("&Připojit"). At start the
// settings are loaded without showing the dialog and applied by
// PripojitClick in code, which opens the channel only when
// CB_OpenCommAfterStartup asks for it.
//
// The change handlers run only for changes made by the user (the combo
// boxes' activated signals, the radio buttons' clicks); code that changes a
// control calls the handler itself where one must run.
#include "manager/core/comm/CommSettings.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

// A station the dialog offers: a project of the open group.
struct TCommStation {
    QString name;
    QString projectFile;
};

class TDlg_CommConfig : public QDialog {
    Q_OBJECT
public:
    TDlg_CommConfig(QString mainSettingsFile, TCommTargets targets, QWidget *parent = nullptr);
    ~TDlg_CommConfig() override;

    // The projects of the open group, in the group's order.
    void SetStationSource(std::function<QList<TCommStation>()> source) { stations_ = std::move(source); }
    // The ports listed; ListCommPorts with the main settings' port map by default.
    void SetPortSource(std::function<QStringList()> source);
    // THlavni.UpdateDeviceStatus, run after the channel has been set.
    void SetStatusUpdate(std::function<void()> update) { statusUpdate_ = std::move(update); }

    void FormCreate();
    void LoadSettings();
    void UlozitClick();
    // open: the user pressed the button; at start PripojitAtStartup.
    void PripojitClick(bool open);
    void PripojitAtStartup();
    void TypZarizeniChange();
    void TypKomunikaceChange();
    void StationNameChange();
    void StationNameRS232Change();
    void Pelvak_LocalClick();

    // The choice the controls hold.
    TDeviceType ChosenFamily() const;
    TCommType ChosenTransport() const;
    TCommChoice Choice() const;

    QComboBox *TypZarizeni;
    QComboBox *TypKomunikace;
    QWidget *Panel_RS232;
    QComboBox *Port;
    QComboBox *Rychlost;
    QLabel *StationNameRS232Label;
    QComboBox *StationNameRS232;
    QLabel *AdresaStaniceRS232Label;
    QSpinBox *AdresaStaniceRS232;
    QWidget *Panel_Pelvak;
    QComboBox *StationName;
    QSpinBox *UzelStanice;
    QSpinBox *AdresaStanice;
    QSpinBox *TimeOut;
    QSpinBox *PeriodQuery;
    QRadioButton *Pelvak_Local;
    QRadioButton *Pelvak_Remote;
    QLineEdit *Pelvak_SrvName;
    QCheckBox *CB_PVI;
    QComboBox *CBX_RtsInitString;
    QWidget *NoProjectOpened;
    QCheckBox *CB_OpenCommAfterStartup;
    QPushButton *Pripojit;
    QPushButton *Ulozit;
    QPushButton *Storno;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void fillPorts();
    void selectPort(const QString &name);
    QList<TCommStation> stationList() const;
    QString stationFile(const QComboBox *box) const;
    static void fillStations(QComboBox *box, const QList<TCommStation> &stations, const QString &remembered);

    QString mainSettingsFile_;
    TCommTargets targets_;
    std::function<QList<TCommStation>()> stations_;
    std::function<QStringList()> ports_;
    std::function<void()> statusUpdate_;
    QList<TCommStation> shownStations_;
    // The load in code reset a stored Pelvak choice because no project is
    // open: that reset is not written back at start.
    bool forcedReset_ = false;
    // Station handlers do nothing while set.
    bool quiet_ = false;
};
