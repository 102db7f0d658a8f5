#pragma once
// TDlg_UpdateKernel "Aktualizace jádra ...": the choice of the kernel
// version a project is updated to, with the button that shows the history
// of the kernel versions.
#include <QDialog>
#include <QPointer>
#include <optional>

class QAction;
class QListWidget;
class QPushButton;

class TDlg_UpdateKernel : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_UpdateKernel(QWidget *parent = nullptr);

    // The main window's action that shows the kernel versions' history.
    void SetChangeLogAction(QAction *action) { changeLog_ = action; }
    // Offers the versions with the last one chosen, the history button
    // enabled or not; the chosen version on OK, none otherwise.
    std::optional<QString> Execute(const QStringList &versions, bool changeLogEnabled);

    QListWidget *Versions;
    QPushButton *Butt_ShowChangeLog;
    QPushButton *OkButton;
    QPushButton *CancelButton;

private:
    QPointer<QAction> changeLog_;
};
