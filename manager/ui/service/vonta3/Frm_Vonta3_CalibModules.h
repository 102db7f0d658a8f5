#pragma once
// TFrm_Vonta3_CalibModules, "Vonta03 - Kalibrace modulů": the calibration
// of the analog SPI modules of the connected Vonta3 (VONAI inputs, VONAO
// outputs). The window reads every offset and scale of the chosen module,
// lets the technician change one channel's constant while the module
// measures or produces a current, and writes the module's constants back.
// The constants can be edited and written only once all of them have come
// from the module; records of another module are ignored.
#include "manager/core/vonta3/Vonta3Displays.h"
#include "manager/core/vonta3service/Vonta3CommandSender.h"
#include "manager/core/vonta3service/Vonta3ModuleCalib.h"

#include <QDialog>
#include <QList>
#include <QTimer>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TDevices;

class TFrm_Vonta3_CalibModules : public QDialog, public IVonta3ModuleCalibDisplay {
    Q_OBJECT
public:
    explicit TFrm_Vonta3_CalibModules(TDevices &devices, QWidget *parent = nullptr);
    ~TFrm_Vonta3_CalibModules() override;

    // The J3 query and the checks, then the modal run.
    int Open();

    // ---- IVonta3ModuleCalibDisplay ----
    void ShowModuleList(const QByteArray &fifteenBytes) override;
    void ShowModuleChannels(const QByteArray &thirtyFourBytes) override;
    void SetJ3Answer(quint8 byte) override;

    QByteArray QueryCodes;
    quint8 J3State() const { return j3_; }
    const TModuleCalibration &Calibration() const { return calib_; }
    TVonta3CommandSender &Sender() { return sender_; }

    // ---- Handlers ----
    void ModuleChoice();
    void RowSelected(bool outputs);
    void OutputCurrentsChange();
    void WriteConstant(bool outputs, TModuleConstant kind);

    // ---- Controls, named as the window names them ----
    QComboBox *CBX_SPIList;
    QGroupBox *AI_Panel, *AO_Panel;
    QTreeWidget *AI_List, *AO_List;
    QSpinBox *AI_Offset, *AI_Scale, *AO_Offset, *AO_Scale;
    QPushButton *AI_Butt_WriteOffset, *AI_Butt_WriteScale, *AO_Butt_WriteOffset, *AO_Butt_WriteScale;
    QLabel *AI_LabelHintMain, *AI_LabelHintOffset, *AI_LabelHintScale;
    QLabel *AO_LabelHintMain, *AO_LabelHintOffset, *AO_LabelHintScale;
    QList<QRadioButton *> AO_Currents; // 0, 1, 4, 10, 12, 20 mA
    QPushButton *Butt_Close;
    QTimer TimAfterShow;

signals:
    void J3Answered();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QGroupBox *buildPanel(bool outputs);
    QTreeWidget *listOf(bool outputs) const { return outputs ? AO_List : AI_List; }
    int selectedRow(bool outputs) const;
    int chosenCurrent() const; // hundredths of a mA
    void showRow(int row);
    void resetRows();
    void updateEditing();
    void showHint(bool outputs, TModuleCalibration::THint hint);
    void afterShow();
    QString chosenItem() const;

    TDevices &devices_;
    TVonta3CommandSender sender_;
    TModuleCalibration calib_;
    quint8 j3_ = 0;
    bool closeAfterShow_ = false;
};
