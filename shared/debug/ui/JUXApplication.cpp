/*
 * Connects the debug library to the Qt program: notify() catches what escapes an event handler and
 * passes it on with the receiver, while InitJUXDebugUi supplies the windows in which the library
 * speaks to the user. The handlers are set before CreateJUXDebug, so a message raised there
 * already finds them.
 */
#include "shared/debug/ui/JUXApplication.h"

#include "shared/debug/Debug.h"
#include "shared/debug/Global.h"
#include "shared/debug/System.h"
#include "shared/debug/ui/ExceptionDialog.h"
#include "shared/debug/ui/LogWindow.h"
#include "shared/dialogs/Msgdlg.h"

#include <cxxabi.h>

TJUXQApplication::TJUXQApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TJUXQApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (abi::__forced_unwind &) {
        throw; // a thread being cancelled must unwind
    } catch (...) {
        // The exception ends here, and false tells Qt that the event was not handled.
        HandleApplicationException(receiver, std::current_exception());
        return false;
    }
}

void InitJUXDebugUi()
{
    SetJUXBoxHandler([](const QString &text, int type) {
        CzMessageDlg(text, type == 1 ? CzError : CzCustom, CzOk);
    });
    TJUXLogFile::SetBoxHandler([](const QString &text) { CzMessageDlg(text, CzCustom, CzOk); });
    TJUXLogFile::SetWindowHandler([](const QStringList &entries) { TfmJUXLog::ShowEntries(entries); });
    SetJUXExceptionDialog([](const TJUXExceptionInfos &infos) { ShowJUXExceptionDialog(infos); });
    InstallJUXSessionHandler();
    CreateJUXDebug();
}

void DoneJUXDebugUi() noexcept
{
    DoneJUXDebug();
    DoneJUXSystem();
    // Destroyed last, which also covers a window opened during the two calls before.
    TfmJUXLog::Destroy();
}
