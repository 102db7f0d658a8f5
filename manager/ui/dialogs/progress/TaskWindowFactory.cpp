/*
 * Supplies the functions that create the wait and the progress window. A parent that is null or no
 * widget gives a window without a parent.
 */
#include "manager/ui/dialogs/progress/TaskWindowFactory.h"

#include "manager/ui/dialogs/progress/ProgressWindow.h"
#include "manager/ui/dialogs/progress/TaskWaitWindow.h"

TTaskWindowFactory UiTaskWindowFactory()
{
    TTaskWindowFactory f;
    f.waitWindow = [](QObject *parent) -> std::unique_ptr<ITaskWaitWindow> {
        // The caller owns the window and must release it before the parent widget dies, since a
        // QWidget deletes its children too.
        return std::make_unique<TTaskWaitWindow>(qobject_cast<QWidget *>(parent));
    };
    f.progressWindow = [](QObject *parent) -> std::unique_ptr<IProgressWindow> {
        return std::make_unique<TDlg_ProgressWindow>(qobject_cast<QWidget *>(parent));
    };
    return f;
}
