/*
 * Exceptions that escape an event handler end in notify, which passes them on to be described,
 * written to the log when an application object exists, and shown in a message box. An abort
 * exception stops before both, so the user sees nothing.
 */
#include "manager/ui/ExceptionGuard.h"

#include "shared/debug/Exceptions.h"
#include "shared/debug/System.h"
#include "shared/dialogs/Msgdlg.h"

namespace {
bool hookActive = false;
}

void SetExceptionHookActive(bool active)
{
    hookActive = active;
}

bool ExceptionHookActive()
{
    return hookActive;
}

void HandleLoopException(const std::exception_ptr &e)
{
    const TExceptionFacts facts = DescribeException(e);
    if (facts.isAbort)
        return;
    const QString text = facts.classChain.value(0) + QStringLiteral(": ") + facts.message;
    if (TJUXApplication *app = TJUXApplication::Instance())
        app->Log().Add(LogException, text, true);
    CzMessageDlg(facts.message.isEmpty() ? text : facts.message, CzError, CzOk);
}

TZamborApplication::TZamborApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TZamborApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleLoopException(std::current_exception());
    }
    // Reached only after an exception; the event counts as not handled.
    return false;
}
