#pragma once
// TFrm_QOX01_TST, "QOX01 - Testování HW": the binary inputs and outputs,
// the sensor supplies, the analog values, the counter inputs, the device
// clock and the low-power mode of a connected QOX01, written by the reply
// decoder while the periodic query asks for them. A lamp changes only when
// the device reports it; a click asks the device to switch it. Stays on
// top; created at start and kept.
#include "manager/core/qox01/Qox01Displays.h"

#include "manager/ui/service/qox01/Qox01Window.h"

#include <QMap>

class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class TDevices;
class TLed;
class TQox01ClockSetter;

class TFrm_QOX01_TST : public qox01ui::TServiceWindow, public IQox01TestDisplay {
    Q_OBJECT
public:
    explicit TFrm_QOX01_TST(TDevices &devices, QWidget *parent = nullptr);
    ~TFrm_QOX01_TST() override;

    // ---- IQox01TestDisplay ----
    void SetLed(const QString &name, bool on) override;
    void SetPowerStat(const QString &name, bool on) override;
    void SetLastOutputByte(quint8 value) override;
    void SetLabel(const QString &name, const QString &text) override;
    void ShowDeviceClock(const QByteArray &sevenBytes) override;
    void SetCounterLists(const QList<TQox01Row> &ci02, const QList<TQox01Row> &ci35) override;

    quint8 LastOutputByte() const { return outputs_; }
    TLed *Lamp(const QString &name) const { return lamps_.value(name); }
    QLabel *Label(const QString &name) const { return labels_.value(name); }
    TQox01ClockSetter &ClockSetter() { return *clock_; }

    // "Nastavit čas podle PC" and "Aktivovat režim nízké spotřeby".
    void SetTimeFromPc();
    void ActivateLowPower();

    QTreeWidget *List_CI02 = nullptr;
    QTreeWidget *List_CI35 = nullptr;
    QSpinBox *Date_Day = nullptr;
    QSpinBox *Date_Month = nullptr;
    QSpinBox *Date_Year = nullptr;
    QSpinBox *Time_Hour = nullptr;
    QSpinBox *Time_Min = nullptr;
    QSpinBox *Time_Sec = nullptr;
    QPushButton *Butt_SetTimeFromPc = nullptr;
    QPushButton *Butt_LowPower = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildFront();
    QWidget *buildClock();
    TLed *addLamp(const QString &name, const QColor &colour, QWidget *parent);
    void lampClicked(TLed *lamp);
    void send(const QByteArray &payload);

    TDevices &devices_;
    QMap<QString, TLed *> lamps_;
    QMap<QString, QLabel *> labels_;
    QList<QSpinBox *> clockEdits_;
    TQox01ClockSetter *clock_ = nullptr;
    quint8 outputs_ = 0;
};
