#pragma once
// What the QOX01 windows add to the service windows' display rules
// (manager/ui/service/common/ServiceControls.h): device texts reach labels
// as plain text, lamps of one colour change only when their state differs,
// and the lists of rows "Popis", value, "Čas" are refilled only when the
// rows differ.
#include "manager/core/qox01/Qox01Displays.h"
#include "manager/ui/service/common/ServiceControls.h"

class QTreeWidget;

namespace qox01ui {

QLabel *PlainLabel(const QString &text = {}, QWidget *parent = nullptr);
void ShowLamp(TLed *lamp, bool on);
void ShowRows(QTreeWidget *list, const QList<TQox01Row> &rows);
QTreeWidget *RowList(const QString &valueHeader, QWidget *parent = nullptr);

} // namespace qox01ui
