#pragma once
// The front of a QOX01 as the hardware-test window draws it behind its
// lamps and values: the case with its two terminal strips, seen from the
// front of the connectors. Children are laid out over it.
#include <QWidget>

class TQox01FrontPanel : public QWidget {
    Q_OBJECT
public:
    explicit TQox01FrontPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
