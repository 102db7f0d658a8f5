#pragma once
// TFrm_Vonta03_Status "Vonta03 - Stav zařízení ": the lamps of the four
// status bytes of the connected Vonta3 and its GSM module's state, as the
// Vonta3 reply decoder reports them. While no device is present a panel
// covers both pages with the reason.
#include "manager/core/vonta3/Vonta3Displays.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTabWidget;
class TLed;

class TFrm_Vonta03_Status : public QWidget, public IVonta3StatusDisplay {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Vonta03 - Stav zařízení ");

    explicit TFrm_Vonta03_Status(QWidget *parent = nullptr);

    // ---- IVonta3StatusDisplay ----
    // Switches a lamp (StatLED_St1_4 ... StatLED_St4_1); nothing when it
    // already shows that state or when the lamp is not switched ("N/A").
    void SetLed(const QString &name, bool on) override;
    void ShowGsmStatus(const TVonta3GsmStatus &status) override;
    void SetGsmPageVisible(bool visible) override;

    // The covering panel with the reason why no device is shown.
    void SetNotConnected(bool shown, const QString &text);
    bool NotConnectedShown() const;

    // A lamp's state as last switched; its colour as painted.
    bool LedState(const QString &name) const { return states_.value(name, false); }
    QColor LedColor(const QString &name) const;
    bool LedLit(const QString &name) const;

    QTabWidget *PageControl;
    QWidget *TAB_VONTA03;
    QWidget *TAB_GSM;
    QLabel *Panel_VontaNotConnected;
    QProgressBar *PB_GSM_Signal;
    QLabel *LAB_GSM_Signal, *LAB_GSM_Operator, *LAB_GSM_Stat, *LAB_GSM_SEND_DLY;
    QLabel *LAB_GSM_LastIn_Number, *LAB_GSM_LastIn_Time, *LAB_GSM_LastOut_Number, *LAB_GSM_LastOut_Time;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Kind { RedGreen, Red, NotUsed, Green, Yellow };
    struct Lamp {
        TLed *led;
        Kind kind;
    };
    TLed *addLamp(const QString &name, Kind kind);
    void paint(const QString &name);
    void setGsmLamp(const QString &name, bool on);

    QHash<QString, Lamp> lamps_;
    QHash<QString, bool> states_;
};
