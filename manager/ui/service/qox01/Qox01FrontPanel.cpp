/*
 * Paints the whole front from the widget's current size at each paint event: the case first, then
 * the strips with their screws, then the text on top. No geometry is stored, so a resize needs no
 * other handling.
 */
#include "manager/ui/service/qox01/Qox01FrontPanel.h"

#include <QPainter>
#include <QPainterPath>

TQox01FrontPanel::TQox01FrontPanel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMinimumSize(560, 250);
}

void TQox01FrontPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(4, 4, -4, -4);
    // The case.
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0, QColor(0xE4, 0xE6, 0xE9));
    shade.setColorAt(1, QColor(0xC4, 0xC8, 0xCD));
    p.setPen(QPen(QColor(0x70, 0x74, 0x7A), 1.5));
    p.setBrush(shade);
    p.drawRoundedRect(body, 10, 10);
    // Two terminal strips, top and bottom, with their screws.
    const qreal stripHeight = 26;
    for (const qreal y : {body.top() + 8, body.bottom() - 8 - stripHeight}) {
        const QRectF strip(body.left() + 16, y, body.width() - 32, stripHeight);
        p.setPen(QPen(QColor(0x1E, 0x5A, 0x2A), 1));
        p.setBrush(QColor(0x3A, 0x8C, 0x46));
        p.drawRoundedRect(strip, 3, 3);
        const int screws = int(strip.width() / 22);
        for (int i = 0; i < screws; ++i) {
            // The first and last screw centres lie 11 from the strip's ends and the rest are
            // spread evenly. At the minimum width of 560 the strip is 520 wide, which gives 23
            // screws at a step of 498 / 22, about 22.6. The qMax keeps the divisor at 1 when there
            // is a single screw.
            const QPointF c(strip.left() + 11 + i * (strip.width() - 22) / qMax(1, screws - 1), strip.center().y());
            p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
            p.setBrush(QColor(0xB8, 0xBC, 0xC0));
            p.drawEllipse(c, 7, 7);
            p.drawLine(c + QPointF(-4, 0), c + QPointF(4, 0));
        }
    }
    // The maker's plate.
    p.setPen(QColor(0x50, 0x54, 0x5A));
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    p.setFont(f);
    p.drawText(QRectF(body.right() - 110, body.center().y() - 14, 96, 28), Qt::AlignCenter, QStringLiteral("QOX01"));
}
