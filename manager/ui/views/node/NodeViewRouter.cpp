/*
 * Keeps one MDI sub-window for each named view and switches between them by that name. Add has to
 * run first for a name; lookups of an unknown name give null, false or an empty string. The map
 * holds guarded pointers, so an entry whose sub-window was destroyed reads as null.
 */
#include "manager/ui/views/node/NodeViewRouter.h"

#include <QMdiArea>
#include <QMdiSubWindow>

TNodeViewRouter::TNodeViewRouter(QMdiArea *area) : area_(area) {}

Qt::WindowFlags TNodeViewRouter::SubWindowFlags()
{
    return Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

QMdiSubWindow *TNodeViewRouter::Add(const QString &name, QWidget *view)
{
    if (!view || windows_.contains(name))
        return nullptr;
    // A view's bars may be wide: they never widen the main window.
    view->setMinimumSize(200, 150);
    QMdiSubWindow *sub = area_->addSubWindow(view, SubWindowFlags());
    sub->setObjectName(name);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowTitle(view->windowTitle());
    windows_.insert(name, sub);
    sub->hide();
    return sub;
}

QMdiSubWindow *TNodeViewRouter::SubWindow(const QString &name) const
{
    return windows_.value(name);
}

QWidget *TNodeViewRouter::View(const QString &name) const
{
    const QMdiSubWindow *sub = SubWindow(name);
    return sub ? sub->widget() : nullptr;
}

bool TNodeViewRouter::BringToFront(const QString &name)
{
    QMdiSubWindow *sub = SubWindow(name);
    if (!sub)
        return false;
    sub->showMaximized();
    sub->raise();
    area_->setActiveSubWindow(sub);
    return true;
}

QString TNodeViewRouter::FrontView() const
{
    // The current sub-window may be hidden, so the loop also wants it visible. A null one is ruled
    // out, or it would match a map entry whose sub-window is gone.
    const QMdiSubWindow *active = area_->currentSubWindow();
    for (auto it = windows_.begin(); it != windows_.end(); ++it)
        if (it.value() == active && active && active->isVisible())
            return it.key();
    return {};
}
