#pragma once
// TFrm_Vonta3_TST, "Vonta03 - Testování HW": the hardware test of the
// connected Vonta3. The window never waits for a reply: every change the
// user makes goes out as a service request (through a sender that keeps the
// pause after the supply and lamp commands), and the periodic query asks,
// with the window's query codes, for what the window shows; the reply
// decoder hands each item to a display method here. A value a reply shows
// sends nothing back.
#include "manager/core/vonta3/Vonta3Displays.h"
#include "manager/core/vonta3service/Vonta3CommandSender.h"

#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TAiRangeWindow;
class TDevices;
class TIniFile;
class TJumperImage;
class TLed;
class TSpiModuleWindow;
class TVonta3Picture;
namespace service {
class TClickLabel;
}

class TFrm_Vonta3_TST : public QWidget, public IVonta3TestDisplay {
    Q_OBJECT
public:
    TFrm_Vonta3_TST(TDevices &devices, TIniFile &settings, QWidget *parent = nullptr);
    ~TFrm_Vonta3_TST() override;

    // ---- IVonta3TestDisplay ----
    void ShowBinaryInputs(const QByteArray &twoBytes) override;
    void ShowAnalogInput(int index, quint16 value) override;
    void SetLamp(const QString &name, bool on) override;
    void ShowIdkCode(const QString &text) override;
    void ShowDeviceTime(const QString &text) override;
    void ShowDeviceDate(const QString &text) override;
    void SetCheckBox(const QString &name, bool on) override;
    void SetLed(const QString &name, int colour, bool on) override;
    void ShowAnalogOutput(int index, quint16 value) override;
    void ShowBinaryOutputs(quint8 mask) override;
    void SetIndicatorVisible(const QString &name, bool visible) override;
    void ShowModuleList(const QByteArray &fifteenBytes) override;
    void ShowModuleData(const QByteArray &thirtyFourBytes) override;

    // ---- What the periodic query asks ----
    QByteArray BaseQueryCodes;
    QByteArray QueryCodes;
    void SetNoKernelPanelVisible(bool visible);
    void SetRefreshSpiVisible(bool visible);

    // ---- Commands (the controls' handlers) ----
    void LedClick(const QString &name);
    void CheckBoxClick(QCheckBox *box);
    void AnalogOutputChange(int output);
    void TimeChange();
    void DateChange();
    void Butt_PodlePCClick();
    void Butt_RefreshSPIClick();
    void List_SPIDblClick(QTreeWidgetItem *item);
    void AnalogLabelClick(int input);
    void AiRangeApply();
    void ModuleOutputClick(int output);
    void ModuleAnalogOutputChange();

    // ---- State ----
    quint8 BinaryOutputMask = 0;
    quint16 ModuleOutputMask = 0;
    TVonta3CommandSender &Sender() { return sender_; }

    // ---- Controls, named as the window names them ----
    TLed *Led(const QString &name) const { return leds_.value(name); }
    QMap<QString, TLed *> Leds() const { return leds_; }
    QCheckBox *BI_Power, *AI_Power, *IDK_Power, *IDK_Led;
    QLabel *IDK_CODE;
    QTimer IDK_Code_ClearTim;
    std::array<service::TClickLabel *, 5> LAB_AI{};
    QLabel *LAB_AI5;
    QDoubleSpinBox *EDIT_AO0, *EDIT_AO1;
    QSpinBox *Date_Day, *Date_Month, *Date_Year, *Time_Hour, *Time_Min, *Time_Sec;
    QPushButton *Butt_PodlePC;
    QTreeWidget *List_SPI;
    QPushButton *Butt_RefreshSPI;
    QLabel *Panel_NoKrnlRunning;
    TJumperImage *J1, *J2, *J3, *SW0, *SW1;
    QLabel *SW0_TXT, *SW1_TXT;
    TSpiModuleWindow *WIN_SPI_VONBI, *WIN_SPI_VONBO, *WIN_SPI_VONAI, *WIN_SPI_VONAO;
    TAiRangeWindow *AI_Range_Win;
    TVonta3Picture *Picture;

signals:
    // Shown or hidden (the main window checks its menu item by it).
    void VisibleChanged(bool visible);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildPicture();
    QWidget *buildSide();
    QWidget *buildAnalog();
    TLed *addLamp(const QString &name, QColor colour, QPoint at, const QString &caption, bool clickable);
    QList<TSpiModuleWindow *> moduleWindows() const;
    TSpiModuleWindow *moduleWindow(quint8 type) const;
    void moduleWindowShown(TSpiModuleWindow *window);
    void moduleWindowHidden(TSpiModuleWindow *window);
    void sendDate(const QDate &date);
    void sendTime(const QTime &time);

    TDevices &devices_;
    TIniFile &settings_;
    TVonta3CommandSender sender_;
    QMap<QString, TLed *> leds_;
    bool placed_ = false;
};
