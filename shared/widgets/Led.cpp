/*
 * Paints a shaded round lamp from color_ and on_, which the setters change before asking for a
 * repaint, and reports left clicks.
 */
#include "shared/widgets/Led.h"

#include <QMouseEvent>
#include <QPainter>

TLed::TLed(QColor color, QWidget *parent) : QWidget(parent), color_(color)
{
    setFixedSize(16, 16);
}

void TLed::SetOn(bool on)
{
    if (on_ != on) {
        on_ = on;
        update();
    }
}

void TLed::SetColor(QColor color)
{
    color_ = color;
    update();
}

void TLed::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The unlit lamp keeps its hue at a third of the brightness.
    const QColor fill = on_ ? color_ : color_.darker(300);
    QRadialGradient g(QPointF(6, 6), 8);
    g.setColorAt(0, fill.lighter(160));
    g.setColorAt(1, fill);
    p.setBrush(g);
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

void TLed::mouseReleaseEvent(QMouseEvent *e)
{
    // Letting the button go outside the lamp cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}
