#include "manager/ui/service/qox01/Qox01Controls.h"

#include "manager/ui/widgets/Led.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>

namespace qox01ui {

int Tag(const QObject *control)
{
    return control->property(TagProperty).toInt();
}

void SetTag(QObject *control, int tag)
{
    control->setProperty(TagProperty, tag);
}

QLabel *PlainLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

void ShowText(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

void ShowText(QTreeWidgetItem *item, int column, const QString &text)
{
    if (item->text(column) != text)
        item->setText(column, text);
}

void ShowValue(QSpinBox *spin, int value)
{
    if (spin->hasFocus() || spin->value() == value)
        return;
    const QSignalBlocker block(spin);
    spin->setValue(value);
}

void SetCheckedByReply(QCheckBox *box, bool checked)
{
    if (box->isChecked() == checked)
        return;
    SetTag(box, 1);
    box->setChecked(checked);
    SetTag(box, 0);
}

void ShowLamp(TLed *lamp, bool on)
{
    if (lamp->IsOn() != on)
        lamp->SetOn(on);
}

void ShowRows(QTreeWidget *list, const QList<TQox01Row> &rows)
{
    QList<TQox01Row> shown;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = list->topLevelItem(i);
        shown.append({it->text(0), it->text(1), it->text(2)});
    }
    if (shown == rows)
        return;
    list->setUpdatesEnabled(false);
    list->clear();
    for (const TQox01Row &r : rows)
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{r.caption, r.value, r.time}));
    list->setUpdatesEnabled(true);
}

QTreeWidget *RowList(const QString &valueHeader, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setColumnCount(3);
    list->setHeaderLabels({QStringLiteral("Popis"), valueHeader, QStringLiteral("Čas")});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->header()->setStretchLastSection(true);
    list->setColumnWidth(0, 125);
    list->setColumnWidth(1, 70);
    return list;
}

QIcon StatusIcon(int image)
{
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    switch (image) {
    case 0: // calibrated: a green tick
        p.setBrush(QColor(0x2E, 0xA0, 0x3C));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(QPen(Qt::white, 2));
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
        break;
    case 1: // not calibrated: a red cross
        p.setBrush(QColor(0xC8, 0x28, 0x28));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
        break;
    default: // in progress: a yellow clock
        p.setBrush(QColor(0xF0, 0xC0, 0x20));
        p.setPen(QPen(QColor(0x90, 0x70, 0x00), 1));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::black, 1.5));
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        break;
    }
    return QIcon(pix);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

} // namespace qox01ui
