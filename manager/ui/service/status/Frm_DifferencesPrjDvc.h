#pragma once
// TFrm_DifferencesPrjDvc "Rozdíly projektu a připojeného zařízení": the
// rows of the comparison of a project with the connected device, each
// marked equal or different.
#include "manager/ui/logic/DeviceInformation.h"

#include <QWidget>

class QTreeWidget;

class TFrm_DifferencesPrjDvc : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_DifferencesPrjDvc(QWidget *parent = nullptr);

    // Clears the list and fills it with the rows.
    void Fill(const QList<zambor::TDifferenceRow> &rows);
    // Shows the window, not modally, centred on the window.
    void ShowOver(QWidget *window);

    QTreeWidget *DifferencesList;
};
