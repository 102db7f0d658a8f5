#pragma once
// TDlg_SelectTasksForWriteReadProject: the parts a whole-project read takes,
// one check box each.
#include "manager/core/projectwrite/ProjectSteps.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

class TDlg_SelectTasksForWriteReadProject : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_SelectTasksForWriteReadProject(QWidget *parent = nullptr);

    // Shows the tasks under the caption; on "OK" the tasks take the check
    // boxes' states and true is returned.
    bool Select(const QString &caption, QList<zambor::TReadTask> &tasks);

    QLabel *Label1;
    QTreeWidget *ListView;
    QPushButton *OK;
    QPushButton *Storno;
};
