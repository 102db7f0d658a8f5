/*
 * A lamp widget whose own state is a colour and an on flag; it starts off, paints itself and
 * suggests a size of 16 by 16.
 */
#pragma once
// A small round indicator lamp.
#include <QColor>
#include <QWidget>

class TLed : public QWidget {
    Q_OBJECT
public:
    explicit TLed(QColor color, QWidget *parent = nullptr);
    void SetOn(bool on);
    bool IsOn() const { return on_; }
    void SetColor(QColor color);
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
