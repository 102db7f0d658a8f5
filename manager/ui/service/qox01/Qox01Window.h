#pragma once
// The frame of the QOX01 service windows: a top-level window of the main
// window that says when it is shown or hidden (the main window checks its
// command meanwhile).
#include <QWidget>

namespace qox01ui {

class TServiceWindow : public QWidget {
    Q_OBJECT
public:
    TServiceWindow(const QString &name, const QString &caption, bool staysOnTop, QWidget *parent);

signals:
    void VisibleChanged(bool visible);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

} // namespace qox01ui
