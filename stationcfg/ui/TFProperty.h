#pragma once
// Editor of one GeneralProperties byte held by a number field (its target).
#include "stationcfg/core/StationConfig.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QPushButton;
class QRadioButton;
#include "stationcfg/ui/TMyEdit.h"

class TFProperty : public QWidget {
    Q_OBJECT
public:
    // main: the main form, beside which the editor is first shown.
    explicit TFProperty(QWidget *main);

    // Targets a field with a title, shows the field's byte and the editor.
    void Open(TMyEdit *target, const QString &title);
    // Targets a field without showing the editor.
    void SetTarget(TMyEdit *target, const QString &title);
    TMyEdit *Target() const { return target_; }

    void ResetProperties();
    uint8_t ControlsToFlags() const;
    void FlagsToControls(uint8_t flags);

    void SaveBtnClick();
    void ReadBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    TPropertyControls Controls() const;

    QWidget *main_;
    bool placed_ = false;
    QPointer<TMyEdit> target_;
    QRadioButton *slave_, *master_;
    QCheckBox *local_, *noParam_, *listening_, *substation_, *retran_;
    QRadioButton *rxCom0_, *rxCom1_, *txCom0_, *txCom1_;
    QPushButton *saveBtn_, *readBtn_, *cancelBtn_;
};
