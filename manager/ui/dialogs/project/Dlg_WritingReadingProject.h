#pragma once
// TDlg_WritingReadingProject: the step list of the whole-project write or
// read, on top of the program while the sequence runs: one row per step with
// its state, and the time since the window was shown.
#include "manager/core/projectwrite/ProjectStepRunner.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QStatusBar;
class QTimer;
class QTreeWidget;

class TDlg_WritingReadingProject : public QDialog, public zambor::IProjectStepRows {
    Q_OBJECT
public:
    explicit TDlg_WritingReadingProject(QWidget *parent = nullptr);

    // Empties the list and gives it these rows, without states.
    void SetRows(const QStringList &rows);
    // State 0 shows "Probíhá ..." in the row, state 1 "Hotovo".
    void SetStepState(int state, int row);
    void SetRowState(int row, const QString &state) override;
    QString RowText(int row) const;
    QString RowState(int row) const;
    int RowCount() const;
    // The status bar's text ("Uplynulý čas: n sec").
    QString ElapsedText() const;
    // Writes the time into the status bar (the timer's tick).
    void TimShowTimeTimer();

    QTreeWidget *ListView;
    QStatusBar *StatusBar;
    QLabel *StatusPanel;
    QTimer *TimShowTime;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QElapsedTimer shown_;
};
