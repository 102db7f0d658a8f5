#pragma once
// TFrm_QOX01_Status, "QOX01 - Stav zařízení ": the lamps of the two status
// bytes and the GSM modem's page, written by the QOX01 reply decoder. Stays
// on top; created at start and kept.
#include "manager/core/qox01/Qox01Displays.h"

#include "manager/ui/service/qox01/Qox01Window.h"

#include <QMap>

class QLabel;
class QProgressBar;
class QTabWidget;
class TLed;

class TFrm_QOX01_Status : public qox01ui::TServiceWindow, public IQox01StatusDisplay {
    Q_OBJECT
public:
    explicit TFrm_QOX01_Status(QWidget *parent = nullptr);

    // ---- IQox01StatusDisplay ----
    void SetLed(const QString &name, bool on) override;
    void ShowGsmStatus(const TQox01GsmStatus &status) override;

    TLed *Lamp(const QString &name) const { return lamps_.value(name); }
    QLabel *Label(const QString &name) const { return labels_.value(name); }
    QTabWidget *Pages = nullptr;
    QProgressBar *Progress_GSM_Signal = nullptr;

private:
    QWidget *buildStatusPage();
    QWidget *buildGsmPage();

    QMap<QString, TLed *> lamps_;
    QMap<QString, QLabel *> labels_;
};
