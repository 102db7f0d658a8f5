#pragma once
// The views of Zambor's MDI area under their form names. Each view lives in
// a sub-window of its own for the life of the program: a title only, no
// system menu and no close box, never deleted on a close. The tree's routes
// (manager/ui/logic/TreeRoutes.h) name the views; a name that has no view
// here brings nothing to the front.
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

class TNodeViewRouter {
public:
    explicit TNodeViewRouter(QMdiArea *area);

    static Qt::WindowFlags SubWindowFlags();

    // Puts the view into its sub-window; a second view of the same name is refused.
    QMdiSubWindow *Add(const QString &name, QWidget *view);
    QWidget *View(const QString &name) const;
    QMdiSubWindow *SubWindow(const QString &name) const;
    template <class T> T *ViewAs(const QString &name) const { return qobject_cast<T *>(View(name)); }
    // Shows the view maximised in front; false when there is no such view.
    bool BringToFront(const QString &name);
    // The name of the view in front; empty when none.
    QString FrontView() const;
    QStringList Names() const { return windows_.keys(); }

private:
    QMdiArea *area_;
    QMap<QString, QPointer<QMdiSubWindow>> windows_;
};
