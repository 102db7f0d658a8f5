// TEGLegendList, the legend of one chart: a row per series with a check box
// that hides or shows it, a box in its colour and its name.
#pragma once

#include "debugger/chart/EasyGraphSeries.h"

#include <QListWidget>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class TEasyGraph;

class TEGLegendList : public QListWidget, public IEGSeriesView
{
    Q_OBJECT
public:
    // Item data besides the name (Qt::DisplayRole).
    enum { ColourRole = Qt::UserRole + 1, VisibleRole = Qt::UserRole + 2 };

    explicit TEGLegendList(QWidget *parent = nullptr);
    ~TEGLegendList() override;

    TEasyGraph *EasyGraph() const { return m_graph; }
    // Binding a chart unbinds the previous one (and the chart's previous
    // legend) and rebuilds the items.
    void SetEasyGraph(TEasyGraph *graph);
    bool CheckBoxes() const { return m_checkBoxes; }
    void SetCheckBoxes(bool on);
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int h);

    // One item per series of the bound chart, in order. With the count
    // unchanged the selection stays and OnClick fires; OnChange fires always.
    void RefreshLegend();

    // The check box of an item, in viewport coordinates.
    QRect CheckBoxRect(int row) const;

    std::function<void(TEGLegendList *)> OnChange;
    std::function<void(TEGLegendList *)> OnClick;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void SeriesLookChanged() override { RefreshLegend(); }
    void SeriesListGone() override;

    QPointer<TEasyGraph> m_graph;
    bool m_checkBoxes = true;
    int m_itemHeight = 16;
};

// Draws one legend item.
class TEGLegendDelegate : public QStyledItemDelegate
{
public:
    explicit TEGLegendDelegate(TEGLegendList *list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TEGLegendList *m_list;
};
