#pragma once
// TDlg_SetAnalog, the converter dialog: a new value for a PLC variable as
// the raw converter value, and for a word also as the loop current and the
// real value between its limits, the three kept in step. The field that
// has the focus (or whose track bar has it) drives the other two. Each of
// the three fields remembers being the one entered last; the next showing
// starts there.
#include "debugger/plc/VariableChange.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QSlider;

namespace norvik {

class TDlg_SetAnalog : public QDialog, public IAnalogEditor {
    Q_OBJECT
public:
    explicit TDlg_SetAnalog(QWidget *parent = nullptr);

    // Fills the dialog, shows it modally and answers its values on OK.
    std::optional<TAnalogChoice> EditAnalog(const TAnalogSetup &setup) override;
    // The caller's part before the showing, and what it reads after OK.
    void Setup(const TAnalogSetup &setup);
    TAnalogChoice Choice() const;

    void PrevodnikChange();
    void ProudChange();
    void RealHodChange();
    void Prevodnik_TrackChange();
    void Proud_TrackChange();
    void RealHod_TrackChange();
    void Rozsah4_20Click() { PrevodnikChange(); }
    void RealHodMinChange();

    enum class TField { None, Raw, Current, Real };
    TField EnteredLast() const { return enteredLast_; }

    // The raw value (0 .. 4294967295: a double is exact there).
    QDoubleSpinBox *Prevodnik;
    QSlider *Prevodnik_Track;
    QWidget *OtherValues;
    QDoubleSpinBox *Proud;
    QSlider *Proud_Track;
    QDoubleSpinBox *RealHod;
    QSlider *RealHod_Track;
    QDoubleSpinBox *RealHodMin;
    QDoubleSpinBox *RealHodMax;
    QCheckBox *Rozsah4_20;
    QCheckBox *UlozitCheck;
    QPushButton *XiButton1;
    QPushButton *XiButton2;

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool doubleWord() const;
    double raw() const;
    void setRaw(double raw);
    TRealLimits limits() const;
    static bool focused(const QWidget *a, const QWidget *b);
    TField enteredLast_ = TField::None;
};

} // namespace norvik
