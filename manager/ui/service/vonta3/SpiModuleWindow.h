#pragma once
// The tool window of one SPI module of the hardware-test window: the 16
// input lamps of a VONBI, the 16 output lamps of a VONBO (clickable), the 8
// current labels of a VONAI or the 4 output edits of a VONAO. Its tag is the
// slot of the module it shows.
#include <QList>
#include <QWidget>

class QDoubleSpinBox;
class QLabel;
class TLed;

class TSpiModuleWindow : public QWidget {
    Q_OBJECT
public:
    TSpiModuleWindow(quint8 type, QWidget *parent);

    quint8 Type() const { return type_; }
    int Tag = -1; // the slot shown
    bool Placed = false;

    QList<TLed *> Lamps;           // LED_VONBI0..15 or LED_VONBO00..15
    QList<QLabel *> Labels;        // LAB_VONAI0..7
    QList<QDoubleSpinBox *> Edits; // EDIT_VONAO0..3

signals:
    void Shown(TSpiModuleWindow *window);
    void Hidden(TSpiModuleWindow *window);
    void LampClicked(int index);
    // A focused edit changed by the user.
    void EditChanged(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    quint8 type_;
};
