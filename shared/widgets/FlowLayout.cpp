/*
 * Lays widgets out in wrapping rows with one routine, arrange, that serves for measuring and for
 * placing. heightForWidth runs it without moving anything and setGeometry runs it again with the
 * real rectangle, so the height asked for and the height used follow the same rules. The layout
 * owns the items in items_ until takeAt hands one out.
 */
#include "shared/widgets/FlowLayout.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

TFlowLayout::TFlowLayout(QWidget *parent, int spacing) : QLayout(parent) { setSpacing(spacing); }

TFlowLayout::~TFlowLayout()
{
    // takeAt gives null on an empty list, which ends the loop. Deleting a QWidgetItem leaves its
    // widget alive.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TFlowLayout::insertWidget(int index, QWidget *widget)
{
    // Gives the widget the layout's parent widget as its parent; putting an item into the list
    // alone would not do that.
    addChildWidget(widget);
    auto *item = new QWidgetItem(widget);
    if (index < 0 || index > items_.size())
        items_.append(item);
    else
        items_.insert(index, item);
    invalidate();
}

void TFlowLayout::addItem(QLayoutItem *item) { items_.append(item); }

QLayoutItem *TFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

int TFlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize TFlowLayout::minimumSize() const
{
    // As narrow as the widest item, every item in a row of its own.
    QSize size;
    for (const QLayoutItem *item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const
{
    // Every item in one row.
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    // Gaps stand only between shown items: three of width 50 with spacing 4 take 158 plus margins.
    return {width + std::max(0, shown - 1) * spacing() + m.left() + m.right(), height + m.top() + m.bottom()};
}

void TFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TFlowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing();
    int x = area.x(), y = area.y(), rowHeight = 0;
    for (QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue; // a hidden widget takes no place
        // The minimum is applied last, so it wins over a smaller maximum.
        QSize size = item->sizeHint().boundedTo(item->maximumSize()).expandedTo(item->minimumSize());
        // An item wider than the whole row gets the row.
        size.setWidth(std::min(size.width(), std::max(area.width(), item->minimumSize().width())));
        // The first item of a row never wraps, or a too wide one would leave an empty row above
        // it. In an area 100 wide with gap 4, items of 60 and 40 need 104, so the second wraps.
        if (x > area.x() && x + size.width() > area.x() + area.width()) {
            x = area.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + gap;
        rowHeight = std::max(rowHeight, size.height());
    }
    // y started below the top margin, so only the bottom one is still to be added.
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}
