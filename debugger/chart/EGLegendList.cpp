/*
 * Shows the series of a chart as list rows and lets a click on a row's check box hide or show its
 * series. SetEasyGraph ties list and chart to each other; from then on a change in the look of a
 * series comes back through SeriesLookChanged to RefreshLegend, which copies name, colour and
 * visibility into the items. The delegate paints from those items and the list's settings alone.
 * The geometry in paint and in CheckBoxRect has to agree, or clicks miss the drawn box.
 */
#include "debugger/chart/EGLegendList.h"

#include "debugger/chart/EasyGraph.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int ColourBoxWidth = 20;
constexpr int Gap = 5;

} // namespace

TEGLegendList::TEGLegendList(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new TEGLegendDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

TEGLegendList::~TEGLegendList()
{
    if (m_graph && m_graph->Legend() == this) {
        // m_graph is cleared before the chart is told, because BindLegend calls back into
        // SeriesListGone on this list.
        TEasyGraph *graph = m_graph;
        m_graph = nullptr;
        graph->BindLegend(nullptr);
    }
}

void TEGLegendList::SetEasyGraph(TEasyGraph *graph)
{
    if (m_graph && m_graph != graph && m_graph->Legend() == this) {
        TEasyGraph *previous = m_graph;
        m_graph = nullptr;
        previous->BindLegend(nullptr);
    }
    m_graph = graph;
    if (graph)
        graph->BindLegend(this);
    RefreshLegend();
}

void TEGLegendList::SeriesListGone()
{
    m_graph = nullptr;
    clear();
}

void TEGLegendList::SetCheckBoxes(bool on)
{
    if (on == m_checkBoxes)
        return;
    m_checkBoxes = on;
    // The row height does not depend on the check boxes, so a repaint is enough and no new layout
    // is needed.
    viewport()->update();
}

void TEGLegendList::SetItemHeight(int h)
{
    if (h < 1 || h == m_itemHeight)
        return;
    m_itemHeight = h;
    doItemsLayout();
}

void TEGLegendList::RefreshLegend()
{
    const int n = m_graph ? m_graph->Series().Count() : 0;
    const bool sameCount = n == count();
    if (!sameCount) {
        clear();
        for (int i = 0; i < n; ++i)
            addItem(new QListWidgetItem);
    }
    for (int i = 0; i < n; ++i) {
        const TPoints &s = m_graph->Series().Items(i);
        QListWidgetItem *it = item(i);
        it->setText(s.Name());
        it->setData(ColourRole, s.Colour());
        it->setData(VisibleRole, s.Visible());
    }
    if (sameCount && OnClick)
        OnClick(this);
    if (OnChange)
        OnChange(this);
}

QRect TEGLegendList::CheckBoxRect(int row) const
{
    const QRect r = visualRect(model()->index(row, 0));
    const int side = std::max(r.height() - 2, 1);
    return QRect(r.left() + 1, r.top() + 1, side, side);
}

void TEGLegendList::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::LeftButton && m_checkBoxes && index.isValid() &&
        CheckBoxRect(index.row()).contains(pos)) {
        const int row = index.row();
        const bool visible = !item(row)->data(VisibleRole).toBool();
        if (m_graph && row < m_graph->Series().Count()) {
            // The series change rebuilds the items and fires OnChange.
            m_graph->Series().Items(row).SetVisible(visible);
        } else {
            // Without a chart series behind the row only the item's own flag changes, and OnChange
            // has to be fired here.
            item(row)->setData(VisibleRole, visible);
            if (OnChange)
                OnChange(this);
        }
        viewport()->update();
    }
    // The base class gets the press in either case, so a click on the check box also selects the
    // row.
    QListWidget::mousePressEvent(event);
}

void TEGLegendDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &pal = option.palette;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->fillRect(r, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    // With a row height of 16 the side is 14: the check box starts at left + 1, the colour box at
    // left + 20 and the name at left + 45. Without check boxes the last two move to left + 1 and
    // left + 26.
    int x = r.left() + 1;
    const int side = std::max(r.height() - 2, 1);
    if (m_list->CheckBoxes()) {
        const QRect box(x, r.top() + 1, side, side);
        p->fillRect(box, Qt::white);
        p->setPen(Qt::black);
        // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height,
        // hence the shrinking.
        p->drawRect(box.adjusted(0, 0, -1, -1));
        if (index.data(TEGLegendList::VisibleRole).toBool()) {
            p->drawLine(box.topLeft(), box.bottomRight());
            p->drawLine(box.bottomLeft(), box.topRight());
        }
        x += side + Gap;
    }
    p->fillRect(QRect(x, r.top() + 1, ColourBoxWidth, side), index.data(TEGLegendList::ColourRole).value<QColor>());
    x += ColourBoxWidth + Gap;
    const QString name = index.data(Qt::DisplayRole).toString();
    const QRect textRect(QPoint(x, r.top()), r.bottomRight());
    if (name.isEmpty()) {
        p->setPen(QColor(192, 192, 192));
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("----"));
    } else {
        p->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    }
    p->restore();
}

QSize TEGLegendDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), m_list->ItemHeight());
}
