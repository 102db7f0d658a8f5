/*
 * Lets the user choose which tasks of a list to carry out. Select() fills the list anew from the
 * tasks, runs the dialog modally and copies the check marks back only after OK, so one dialog
 * object can serve several calls.
 */
#include "manager/ui/dialogs/project/Dlg_SelectTasksForWriteReadProject.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TDlg_SelectTasksForWriteReadProject::TDlg_SelectTasksForWriteReadProject(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dlg_SelectTasksForWriteReadProject"));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Vyberte úkony, které si přejete provést:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    ListView = new QTreeWidget(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setColumnCount(1);
    ListView->setHeaderLabels({QStringLiteral("Úkony")});
    ListView->setRootIsDecorated(false);
    layout->addWidget(ListView, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    Storno = new QPushButton(QStringLiteral("Storno"), this);
    Storno->setObjectName(QStringLiteral("Storno"));
    buttons->addWidget(OK);
    buttons->addWidget(Storno);
    layout->addLayout(buttons);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Storno, &QPushButton::clicked, this, &QDialog::reject);
    resize(300, 260);
}

bool TDlg_SelectTasksForWriteReadProject::Select(const QString &caption, QList<zambor::TReadTask> &tasks)
{
    setWindowTitle(caption);
    // Removes the rows of an earlier call, which would otherwise stand before the new ones and
    // shift the indexes used below.
    ListView->clear();
    for (const zambor::TReadTask &t : tasks) {
        auto *item = new QTreeWidgetItem(QStringList{t.text});
        // Leaves out the selectable and editable flags, so the check box is the only thing the
        // user can change in a row.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(0, t.checked ? Qt::Checked : Qt::Unchecked);
        ListView->addTopLevelItem(item);
    }
    // Storno, Esc and the close box all end here, with the caller's tasks unchanged.
    if (exec() != QDialog::Accepted)
        return false;
    // Rows were added in the order of the tasks, so row i belongs to tasks[i]: clearing the second
    // box sets tasks[1].checked to false. An empty list skips the loop and still returns true.
    for (int i = 0; i < tasks.size() && i < ListView->topLevelItemCount(); ++i)
        tasks[i].checked = ListView->topLevelItem(i)->checkState(0) == Qt::Checked;
    return true;
}
