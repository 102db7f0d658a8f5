#pragma once
// Stelko's main form: every field of one station's configuration block.
#include "stationcfg/core/ConfigImage.h"
#include "stationcfg/core/StationConfig.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class TFProperty;
class TFRetran;
class TFStation;
class TLinkLabel;
class TMyEdit;

class THlavni : public QWidget {
    Q_OBJECT
public:
    // arguments: the command line after the program path.
    explicit THlavni(const QStringList &arguments, QWidget *parent = nullptr);
    // The other forms, created after this one.
    void Attach(TFProperty *property, TFRetran *retran, TFStation *station);

    // The file named on the command line, or chosen at saving; empty when none.
    QString ConfigFileName() const { return fileName_; }
    // Reads the file into the form. A damaged or incomplete file, or one of another version,
    // is refused with a message: the form keeps what it had and the name is
    // forgotten, so that nothing overwrites that file.
    // (The name is taken by value: the form's own name, which a refusal
    // forgets, may be passed.)
    bool LoadConfigFile(QString file);
    // Writes the form into the file; false (with a message) when a field is
    // empty or the file cannot be written.
    bool SaveConfigFile(const QString &file);
    bool ImageToForm(const ConfigImage &image);
    bool FormToImage(ConfigImage &image);
    // The model behind the controls; ok false (with a message) for an empty channel field.
    StationConfig FormToConfig(bool *ok);
    void ConfigToForm(const StationConfig &config);

    TStationList &Stations() { return stations_; }
    TMyEdit *StationCnt() const { return stationCnt_; }
    QMenu *ModuleMenu() const { return moduleMenu_; }
    ModuleSlots Modules() const;

    // Handlers of the controls.
    void Button1Click();
    void Button2Click();
    void ListView3Click();
    void dn1Click(int tag);
    void Label33Click();
    void Label34Click();
    void L_KonfigSTClick();
    void L_KonfigRetrClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Channel {
        TMyEdit *rxStation, *txStation, *rxModem, *txModem;
        QComboBox *protocol, *packet, *baud;
        TMyEdit *general, *special, *transfers, *period;
    };

    void FormCreate();
    void FormShow();
    QWidget *BuildStationGroup();
    QWidget *BuildModuleGroup();
    QWidget *BuildChannelGroup(int k);
    QWidget *BuildIoGroup();
    void SetModule(int slot, uint8_t code);
    void RecountModules();
    void ResetPacketLists(int version);
    void ForgetFileName();

    QStringList arguments_;
    QString fileName_;
    bool shown_ = false;
    ConfigImage image_{};
    TStationList stations_;

    TFProperty *property_ = nullptr;
    TFRetran *retran_ = nullptr;
    TFStation *station_ = nullptr;

    QCheckBox *solar_, *simulation_, *retransmission_, *substation_;
    TMyEdit *verzeInfo_, *stationCnt_;
    TLinkLabel *konfigST_, *konfigRetr_;
    QTreeWidget *listView3_;
    QMenu *moduleMenu_;
    Channel channel_[2];
    TMyEdit *io_[16];
    QPushButton *button1_, *button2_;
};
