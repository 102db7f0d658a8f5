/*
 * Builds the labels and row lists, and updates lamps and lists by comparing new data with what the
 * widgets now show. No copy of the last data is kept, so the widgets themselves hold the state.
 */
#include "manager/ui/service/qox01/Qox01Controls.h"

#include "shared/widgets/Led.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace qox01ui {

QLabel *PlainLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(parent);
    // The format is set before the text, so a text that looks like markup is shown as it came.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

void ShowLamp(TLed *lamp, bool on)
{
    if (lamp->IsOn() != on)
        lamp->SetOn(on);
}

void ShowRows(QTreeWidget *list, const QList<TQox01Row> &rows)
{
    // The shown rows are read back from the three columns; a changed order or count also makes the
    // lists unequal.
    QList<TQox01Row> shown;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = list->topLevelItem(i);
        shown.append({it->text(0), it->text(1), it->text(2)});
    }
    if (shown == rows)
        return;
    // Repainting is held off so that the emptied list is not seen between clearing and refilling.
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

} // namespace qox01ui
