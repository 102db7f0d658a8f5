#pragma once
// The retransmission table: four rows of sender and receiver per group. Its
// values belong to no byte of the configuration and are not kept.
#include <QWidget>

class QLineEdit;

class TFRetran : public QWidget {
    Q_OBJECT
public:
    explicit TFRetran(QWidget *main);
    void CancelBtnClick();
    QLineEdit *Cell(int group, int row, int column) const { return cells_[group][row][column]; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *main_;
    bool placed_ = false;
    QLineEdit *cells_[2][4][2];
};
