/*
 * Shows comparison rows in a three-column list and places the window over another one. Fill
 * replaces the whole content, while ShowOver only moves, shows and raises, so the rows must be
 * filled separately.
 */
#include "manager/ui/service/status/Frm_DifferencesPrjDvc.h"

#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

TFrm_DifferencesPrjDvc::TFrm_DifferencesPrjDvc(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Frm_DifferencesPrjDvc"));
    setWindowTitle(QStringLiteral("Rozdíly projektu a připojeného zařízení"));
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    DifferencesList = new QTreeWidget(this);
    DifferencesList->setObjectName(QStringLiteral("DifferencesList"));
    DifferencesList->setRootIsDecorated(false);
    DifferencesList->setHeaderLabels(
        {QStringLiteral("Název"), QStringLiteral("Projekt"), QStringLiteral("Připojené zařízení")});
    DifferencesList->setColumnWidth(0, 90);
    DifferencesList->setColumnWidth(1, 130);
    DifferencesList->setColumnWidth(2, 130);
    top->addWidget(DifferencesList);
    resize(370, 170);
}

void TFrm_DifferencesPrjDvc::Fill(const QList<zambor::TDifferenceRow> &rows)
{
    DifferencesList->clear();
    const QIcon equal = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon different = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const zambor::TDifferenceRow &r : rows) {
        // Constructing the item with the list as parent appends it and hands over its ownership,
        // so the rows keep their given order.
        auto *item = new QTreeWidgetItem(DifferencesList, {r.caption, r.project, r.device});
        item->setIcon(0, r.differs ? different : equal);
        // The image index: 0 equal, 1 different.
        item->setData(0, Qt::UserRole, r.differs ? 1 : 0);
    }
}

void TFrm_DifferencesPrjDvc::ShowOver(QWidget *window)
{
    if (window) {
        const QRect r = window->frameGeometry();
        // Half the window's own size is taken off the other frame's centre: with a centre of (500,
        // 400) and a size of 370 x 170 the window moves to (316, 316). Without a window the
        // position is left alone.
        move(r.center() - rect().center());
    }
    show();
    raise();
}
