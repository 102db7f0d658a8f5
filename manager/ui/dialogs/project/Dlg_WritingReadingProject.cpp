/*
 * Shows the steps of a project transfer as rows with a state beside each, and the elapsed time in
 * the status bar. SetRows() lays out the steps with empty states, after which SetStepState() or
 * SetRowState() marks them by row index. The window is modeless and does no transfer work itself.
 * The time runs from the latest show event, and the timer ticks only between show and hide.
 */
#include "manager/ui/dialogs/project/Dlg_WritingReadingProject.h"

#include "manager/ui/logic/ProjectViewRules.h"

#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

// With CustomizeWindowHint the title bar gets only what is listed, so there is no close button to
// dismiss the window with.
TDlg_WritingReadingProject::TDlg_WritingReadingProject(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Dlg_WritingReadingProject"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ListView = new QTreeWidget(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setColumnCount(2);
    ListView->setHeaderLabels({QStringLiteral("Úkony"), QStringLiteral("Stav")});
    ListView->header()->resizeSection(0, 145);
    ListView->header()->setStretchLastSection(true);
    ListView->setRootIsDecorated(false);
    // The list only displays progress, so neither selection nor keyboard focus can land in it.
    ListView->setSelectionMode(QAbstractItemView::NoSelection);
    ListView->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(ListView, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusPanel = new QLabel(StatusBar);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusBar->addWidget(StatusPanel, 1);
    layout->addWidget(StatusBar);
    TimShowTime = new QTimer(this);
    TimShowTime->setObjectName(QStringLiteral("TimShowTime"));
    TimShowTime->setInterval(1000);
    connect(TimShowTime, &QTimer::timeout, this, &TDlg_WritingReadingProject::TimShowTimeTimer);
    resize(300, 330);
}

void TDlg_WritingReadingProject::SetRows(const QStringList &rows)
{
    // Clearing deletes the old items together with their states, and the row indexes start again
    // from 0.
    ListView->clear();
    for (const QString &text : rows)
        ListView->addTopLevelItem(new QTreeWidgetItem(QStringList{text, QString()}));
}

void TDlg_WritingReadingProject::SetStepState(int state, int row)
{
    // State 0 means running; any other value counts as done.
    SetRowState(row, state == 0 ? zambor::StepRunningText : zambor::StepDoneText);
}

void TDlg_WritingReadingProject::SetRowState(int row, const QString &state)
{
    // topLevelItem() gives null for an index out of range, so a state for a row that does not
    // exist is ignored.
    if (QTreeWidgetItem *item = ListView->topLevelItem(row)) {
        item->setText(1, state);
        // Keeps the step that has just changed in view when the list is longer than the window.
        ListView->scrollToItem(item);
    }
}

QString TDlg_WritingReadingProject::RowText(int row) const
{
    const QTreeWidgetItem *item = ListView->topLevelItem(row);
    // A row that does not exist gives an empty string, which RowState() also returns for a step
    // without a state yet.
    return item ? item->text(0) : QString();
}

QString TDlg_WritingReadingProject::RowState(int row) const
{
    const QTreeWidgetItem *item = ListView->topLevelItem(row);
    return item ? item->text(1) : QString();
}

int TDlg_WritingReadingProject::RowCount() const { return ListView->topLevelItemCount(); }

QString TDlg_WritingReadingProject::ElapsedText() const { return StatusPanel->text(); }

// While the window is disabled the text stands still, but the clock runs on, so the next tick
// after enabling shows the full time. Milliseconds are cut to whole seconds: 1999 ms count as 1.
void TDlg_WritingReadingProject::TimShowTimeTimer()
{
    // Seconds since the window was shown, from a clock that never goes back.
    if (isEnabled() && shown_.isValid())
        StatusPanel->setText(zambor::ElapsedTimeText(shown_.elapsed() / 1000));
}

void TDlg_WritingReadingProject::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Has to come before the direct call below, which does nothing until the clock is valid.
    shown_.start();
    // Shows the zero time at once; otherwise the panel would be empty, or keep the time of the
    // previous run, for the first second.
    TimShowTimeTimer();
    TimShowTime->start();
}

void TDlg_WritingReadingProject::hideEvent(QHideEvent *event)
{
    TimShowTime->stop();
    QDialog::hideEvent(event);
}
