/*
 * Builds the breakpoint list window and fills it from a plain list of addresses. ShowList rebuilds
 * the rows, the current row decides whether the show button is enabled, and the button and a
 * double click both end in showSelected, which passes the address text to the ShowAddress
 * callback. Showing and hiding the window is reported by a signal.
 */
#include "debugger/ui/Frm_Breakpoints.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace norvik {

TFrm_Breakpoints::TFrm_Breakpoints(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Frm_Breakpoints"));
    setWindowTitle(QStringLiteral("Seznam breakpointů"));
    setModal(false);
    BreakPointsView = new QTreeWidget(this);
    BreakPointsView->setObjectName(QStringLiteral("BreakPointsView"));
    BreakPointsView->setHeaderLabels({QStringLiteral("Číslo"), QStringLiteral("Adresa"), QStringLiteral("Výraz")});
    BreakPointsView->setRootIsDecorated(false);
    BreakPointsView->setColumnWidth(0, 40);
    BreakPointsView->setColumnWidth(1, 80);
    ShowButton = new QPushButton(QStringLiteral("Zobrazit"), this);
    RemoveButton = new QPushButton(QStringLiteral("Odebrat"), this);
    ShowButton->setEnabled(false);
    RemoveButton->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ShowButton);
    buttons->addWidget(RemoveButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BreakPointsView, 1);
    layout->addLayout(buttons);
    resize(260, 300);
    connect(BreakPointsView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // Clearing the tree can leave no current item, so item may be null here. A free entry has
        // an empty address and nothing to show.
        ShowButton->setEnabled(item && !item->text(1).isEmpty());
    });
    connect(ShowButton, &QPushButton::clicked, this, &TFrm_Breakpoints::showSelected);
    connect(BreakPointsView, &QTreeWidget::itemDoubleClicked, this, &TFrm_Breakpoints::showSelected);
}

// The row number is the index in the table, and a negative entry is a free one: 120 and -1 give
// the rows "0", "120" and "1", "". The tree owns the items, and the earlier selection is lost.
void TFrm_Breakpoints::ShowList(const QList<int> &entries)
{
    BreakPointsView->clear();
    for (qsizetype i = 0; i < entries.size(); ++i)
        new QTreeWidgetItem(BreakPointsView,
                            {QString::number(i), entries[i] >= 0 ? QString::number(entries[i]) : QString()});
    ShowButton->setEnabled(false);
}

// The double click arrives here without passing the button's enabled state, so the free entry is
// tested again, as is a callback that was not set.
void TFrm_Breakpoints::showSelected()
{
    QTreeWidgetItem *item = BreakPointsView->currentItem();
    if (item && !item->text(1).isEmpty() && ShowAddress)
        ShowAddress(item->text(1));
}

void TFrm_Breakpoints::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    emit VisibilityChanged(true);
}

void TFrm_Breakpoints::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    emit VisibilityChanged(false);
}

} // namespace norvik
