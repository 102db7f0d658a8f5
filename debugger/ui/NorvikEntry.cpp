#include "debugger/ui/NorvikEntry.h"

#include "debugger/plc/NorvikSession.h"
#include "debugger/ui/Hlavni.h"
#include "debugger/ui/NorvikForms.h"
#include "platform/locale/QtCzechTexts.h"
#include "shared/debug/Debug.h"
#include "shared/debug/ui/JUXApplication.h"


namespace norvik {

int NorvikMain(int argc, char **argv)
{
    TJUXQApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Norvik"));
    // Only the main window's end ends the program.
    app.setQuitOnLastWindowClosed(false);
    platform::LoadQtCzechTexts(app);

    // 1. The debug library, switched off while the forms are created.
    InitJUXDebugUi();
    GetJUXDebug().SetActive(false);
    // 2.-3. The program's one session and its forms, the main window first.
    int code = 1;
    {
        TNorvikSession session;
        TNorvikForms forms;
        if (forms.Create(session)) {
            // 4.
            GetJUXDebug().SetActive(true);
            THlavni *hlavni = forms.Hlavni();
            QObject::connect(hlavni, &THlavni::Ended, &app, &QCoreApplication::quit, Qt::QueuedConnection);
            hlavni->showMaximized();
            code = app.exec();
        }
    }
    DoneJUXDebugUi();
    return code;
}

} // namespace norvik
