#include "manager/ui/ZamborEntry.h"

#include "manager/core/session/ZamborSession.h"
#include "manager/core/startup/ProcessEnd.h"
#include "manager/core/tasks/TaskWindows.h"
#include "manager/ui/dialogs/progress/TaskWindowFactory.h"
#include "manager/ui/startup/SplashScreen.h"
#include "manager/ui/ZamborForms.h"
#include "platform/locale/QtCzechTexts.h"
#include "shared/debug/Debug.h"
#include "shared/debug/System.h"
#include "shared/debug/ui/JUXApplication.h"
#include "shared/singleinstance/SingleInstance.h"
#include "shared/util/VersionInfoValue.h"

#include <QElapsedTimer>

int ZamborMain(int argc, char **argv)
{
    TJUXQApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Zambor"));
    platform::LoadQtCzechTexts(app);
    // Splash and dialogs come and go before the main window; only the
    // shut-down of the main window ends the program.
    app.setQuitOnLastWindowClosed(false);
    QStringList parameters = app.arguments().mid(1);
    const QString executable = app.applicationFilePath();

    // 1. The debug library (day log, exception hook, map file, session end)
    // and the single-instance guard.
    InitJUXDebugUi();
    AddProcessEndHook([] { DoneJUXDebugUi(); });
    const TProgramFolders folders = TProgramFolders::Detect(executable);
    zambor::TStartContext context;
    context.executable = executable;
    context.parameters = parameters;
    TSingleInstance guard(MultInst_Zambor(), folders.writable);
    const TSingleInstance::Outcome outcome = guard.CheckSingleInstance(parameters);
    if (!TSingleInstance::shouldRun(outcome)) {
        // 4. -> 8. A second instance: its parameters are with the first one
        // (the hand-over has been written whole and answered); no form exists.
        DoneJUXDebugUi();
        return outcome == TSingleInstance::Outcome::HandedOver ? 0 : 1;
    }
    context.guard = &guard;

    // 2.
    TSplashScreen splash(VersionInfoValue(executable, QStringLiteral("040504E2"), QStringLiteral("FileVersion")),
                         VersionInfoValue(executable, QStringLiteral("040504E2"), QStringLiteral("Datum")));
    context.splash = &splash;
    // 3.
    GetJUXDebug().SetActive(false);
    QElapsedTimer startTick;
    startTick.start();
    context.startTick = &startTick;
    splash.SetBetaVisible(false);
    QApplication::processEvents();
    // 5.
    splash.show();
    splash.repaint();
    splash.SetProgress(2);
    const TTaskWindowFactoryScope taskWindows(UiTaskWindowFactory());
    // 6. The core first, then the forms over it.
    zambor::ZamborSession session(folders);
    zambor::TZamborForms forms;
    forms.Create(session, context);
    zambor::THlavni *hlavni = forms.Hlavni();
    splash.SetMainWindow(hlavni);
    // 7.
    GetJUXDebug().SetActive(true);
    hlavni->TimerAfterStart->Start();
    hlavni->show();
    splash.raise();
    const int code = app.exec();
    // 8.
    EndProcess(code);
    return code;
}
