#pragma once
// A small round indicator lamp: lit in its colour or dark, with a click
// signal and an integer tag free for the owner (a window that switches the
// lamp between colours keeps the colour shown there).
#include <QColor>
#include <QWidget>

class TLed : public QWidget {
    Q_OBJECT
public:
    explicit TLed(QColor color, QWidget *parent = nullptr);
    void SetOn(bool on);
    bool IsOn() const { return on_; }
    void SetColor(QColor color);
    QColor Color() const { return color_; }
    int Tag = -1;
    QSize sizeHint() const override { return {16, 16}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QColor color_;
    bool on_ = false;
};
