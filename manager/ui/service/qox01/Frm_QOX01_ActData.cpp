/*
 * Builds a window with four input lists in a two by two grid and three timing lines below them,
 * and fills them by name. The constructor enters each list and label in a map under its object
 * name, and SetList and SetLabel find their target there. The names in the constructor's tables
 * are therefore the keys that callers must use.
 */
#include "manager/ui/service/qox01/Frm_QOX01_ActData.h"

#include "manager/ui/service/qox01/Qox01Controls.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

TFrm_QOX01_ActData::TFrm_QOX01_ActData(QWidget *parent)
    : TServiceWindow(QStringLiteral("Frm_QOX01_ActData"), QStringLiteral("QOX01 - Aktuální stavy vstupů"), true, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    struct Group {
        const char *name;
        const char *title;
        const char *valueHeader;
    };
    const Group groups[] = {{"List_AI", "AI", "Hodnota"},
                            {"List_BI", "BI", "Stav"},
                            {"List_CI", "Stav CI", "Hodnota"},
                            {"List_HH", "HH", "Hodnota"}};
    int i = 0;
    for (const Group &g : groups) {
        auto *box = new QGroupBox(QString::fromUtf8(g.title), this);
        QTreeWidget *list = qox01ui::RowList(QString::fromUtf8(g.valueHeader), box);
        list->setObjectName(QString::fromLatin1(g.name));
        (new QVBoxLayout(box))->addWidget(list);
        lists_.insert(list->objectName(), list);
        // The counter gives row and column: 0 and 1 fill the upper row, 2 and 3 the lower one.
        grid->addWidget(box, i / 2, i % 2);
        ++i;
    }
    // The stretch of 1 gives spare height to the lists; the timing lines keep theirs.
    layout->addLayout(grid, 1);

    auto *timing = new QFormLayout;
    const QList<QPair<const char *, QString>> labels = {
        {"LAB_MeasPeriod", QStringLiteral("Perioda měření:")},
        {"LAB_PrevMeasTim", QStringLiteral("Předchozí měření bylo před:")},
        {"LAB_NextMeasTim", QStringLiteral("Další měření bude za:")}};
    for (const auto &[name, caption] : labels) {
        // The labels start empty and stay so until SetLabel is called.
        QLabel *l = qox01ui::PlainLabel(QString(), this);
        l->setObjectName(QString::fromLatin1(name));
        labels_.insert(l->objectName(), l);
        timing->addRow(caption, l);
    }
    layout->addLayout(timing);
    resize(760, 620);
}

void TFrm_QOX01_ActData::SetList(const QString &name, const QList<TQox01Row> &rows)
{
    // An unknown name finds no list and is ignored without a message; SetLabel does the same.
    if (QTreeWidget *list = lists_.value(name))
        qox01ui::ShowRows(list, rows);
}

void TFrm_QOX01_ActData::SetLabel(const QString &name, const QString &text)
{
    if (QLabel *l = labels_.value(name))
        service::ShowText(l, text);
}
