#pragma once
// TFrm_Breakpoints, the breakpoint list ("Seznam breakpointů"): one item
// per entry of the device's breakpoint table, its number and its address
// (empty for a free entry). "Zobrazit" and a double click show the
// selected address in the active listing window; "Odebrat" has no action
// and stays disabled.
#include <QDialog>
#include <functional>

class QPushButton;
class QTreeWidget;

namespace norvik {

class TFrm_Breakpoints : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Breakpoints(QWidget *parent = nullptr);
    void ShowList(const QList<int> &entries);
    // Shows an address in the active listing window.
    std::function<void(const QString &address)> ShowAddress;

    QTreeWidget *BreakPointsView;
    QPushButton *ShowButton;
    QPushButton *RemoveButton;

signals:
    void VisibilityChanged(bool visible);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showSelected();
};

} // namespace norvik
