#pragma once
// "Nastavení mezí pro AI": the tool window in which the range of one analog
// input label of the hardware-test window is set. Its tag is the input.
#include "manager/core/vonta3service/Vonta3TestView.h"

#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

class TAiRangeWindow : public QWidget {
    Q_OBJECT
public:
    explicit TAiRangeWindow(QWidget *parent);

    int Tag = 0;
    void Fill(const TAiRange &range);
    TAiRange Range() const;

    QDoubleSpinBox *AI_Range_Min;
    QDoubleSpinBox *AI_Range_Max;
    QLineEdit *AI_Range_Unit;
    QCheckBox *AI_Range_4_20;
    QCheckBox *AI_Range_Show;
    QPushButton *Butt_OK;
    QPushButton *Butt_Apply;
    QPushButton *Butt_Cancel;

signals:
    // "Použít", and the first half of "OK".
    void Apply();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool placed_ = false;
};
