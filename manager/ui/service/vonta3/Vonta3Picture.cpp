/*
 * Paints the station front in fixed pixel coordinates, so the widget is locked to its size hint.
 * Each paint redraws everything from back to front: enclosure, strips, name plate, ports, jumper
 * field and finally the stored captions. The drawing helpers leave their own pen and brush in the
 * painter, so each later step sets what it needs. The jumper and switch images are separate
 * widgets that paint only themselves.
 */
#include "manager/ui/service/vonta3/Vonta3Picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

TVonta3Picture::TVonta3Picture(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void TVonta3Picture::AddCaption(QPoint at, const QString &text)
{
    captions_.append({at, text});
    update();
}

namespace {

// Divides the strip into equal cells and centres a 12 pixel screw in each. With width 492 and 12
// terminals a cell is 41 wide, so the first screw's centre lies 20.5 from the left edge. The count
// must not be zero.
void terminalStrip(QPainter &p, const QRect &r, int terminals)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(70, 140, 70));
    g.setColorAt(1, QColor(35, 95, 35));
    p.setPen(QPen(QColor(20, 60, 20), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    const double w = double(r.width()) / terminals;
    for (int i = 0; i < terminals; ++i) {
        const QRectF screw(r.left() + i * w + w / 2 - 6, r.top() + r.height() / 2.0 - 6, 12, 12);
        p.setBrush(QColor(200, 200, 190));
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.drawEllipse(screw);
        p.drawLine(QPointF(screw.left() + 3, screw.center().y()), QPointF(screw.right() - 3, screw.center().y()));
    }
}

// Draws a shell narrowing downwards, with five pins over four, and the name below the rectangle,
// so the caller must leave about 18 pixels free there. For a width of 84 the upper pins start at
// 14 and stand 14 apart, the last at 70.
void serialPort(QPainter &p, const QRect &r, const QString &name)
{
    QPainterPath shell;
    shell.moveTo(r.left(), r.top());
    shell.lineTo(r.right(), r.top());
    shell.lineTo(r.right() - 8, r.bottom());
    shell.lineTo(r.left() + 8, r.bottom());
    shell.closeSubpath();
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(170, 175, 180));
    p.drawPath(shell);
    p.setBrush(QColor(40, 40, 40));
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(r.left() + 14 + i * (r.width() - 28) / 4.0, r.top() + r.height() * 0.35), 2.5, 2.5);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(r.left() + 20 + i * (r.width() - 40) / 3.0, r.top() + r.height() * 0.7), 2.5, 2.5);
    p.setPen(Qt::white);
    p.drawText(QRect(r.left(), r.bottom() + 2, r.width(), 16), Qt::AlignCenter, name);
}

} // namespace

void TVonta3Picture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The enclosure.
    const QRectF body = QRectF(rect()).adjusted(4, 4, -4, -4);
    QLinearGradient g(body.topLeft(), body.bottomRight());
    g.setColorAt(0, QColor(88, 104, 130));
    g.setColorAt(1, QColor(44, 54, 74));
    p.setPen(QPen(QColor(25, 30, 40), 2));
    p.setBrush(g);
    p.drawRoundedRect(body, 12, 12);
    // The terminal strips of the binary inputs (top) and outputs (bottom).
    terminalStrip(p, QRect(24, 14, 492, 26), 12);
    terminalStrip(p, QRect(24, 360, 492, 26), 8);
    // The name plate.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 232, 236));
    p.drawRoundedRect(QRectF(330, 128, 180, 44), 4, 4);
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.8);
    p.setFont(f);
    p.setPen(QColor(30, 40, 70));
    p.drawText(QRectF(330, 128, 180, 44), Qt::AlignCenter, QStringLiteral("VONTA03"));
    // Back to the widget's font, or the port names and captions would come out bold and enlarged.
    p.setFont(font());
    // The serial ports.
    serialPort(p, QRect(40, 200, 84, 40), QStringLiteral("COM0"));
    serialPort(p, QRect(180, 200, 84, 40), QStringLiteral("COM1"));
    // The jumper field: bare pins, covered by the jumper images when fitted.
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(QColor(20, 20, 20));
    p.drawRoundedRect(QRectF(312, 232, 200, 62), 4, 4);
    p.setBrush(QColor(215, 180, 60));
    // Pin pairs start at x 330, 366 and 402, with tops at y 248 and 260. A pair is thus 18 high,
    // which the 26 high jumper image can cover.
    for (int j = 0; j < 3; ++j)
        for (int pin = 0; pin < 2; ++pin)
            p.drawRect(QRectF(330 + j * 36, 248 + pin * 12, 6, 6));
    for (int s = 0; s < 2; ++s) {
        p.setBrush(QColor(235, 235, 235));
        p.drawRect(QRectF(442 + s * 30, 244, 14, 30));
    }
    // Captions beside the lamps.
    p.setPen(QColor(235, 238, 245));
    // drawText takes the baseline, so the ascent is added to make the stored point the top left
    // corner of the text.
    for (const TCaption &c : captions_)
        p.drawText(c.at + QPoint(0, fontMetrics().ascent()), c.text);
}

TJumperImage::TJumperImage(Kind kind, QWidget *parent) : QWidget(parent), kind_(kind)
{
    // kind_ is already set by the initialiser list, which sizeHint needs to choose the size.
    setFixedSize(sizeHint());
}

QSize TJumperImage::sizeHint() const
{
    return kind_ == Jumper ? QSize(14, 26) : QSize(14, 16);
}

void TJumperImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind_ == Jumper) {
        p.setPen(QPen(QColor(10, 10, 10), 1));
        p.setBrush(QColor(60, 60, 200));
        // The half pixel inset keeps the one pixel outline wholly inside the widget instead of
        // being cut at its edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 30));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}
