/*
 * Emits VisibleChanged after the QWidget handler has run; a derived window that overrides
 * showEvent or hideEvent must call these versions, or the signal is lost.
 */
#include "manager/ui/service/qox01/Qox01Window.h"

namespace qox01ui {

TServiceWindow::TServiceWindow(const QString &name, const QString &caption, bool staysOnTop, QWidget *parent)
    : QWidget(parent, staysOnTop ? Qt::Window | Qt::WindowStaysOnTopHint : Qt::Window)
{
    setObjectName(name);
    setWindowTitle(caption);
}

void TServiceWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit VisibleChanged(true);
}

void TServiceWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit VisibleChanged(false);
}

} // namespace qox01ui
