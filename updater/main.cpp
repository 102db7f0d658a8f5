// QVT, the network updater: checks the maker's installed applications
// against the web site and installs their updates. Lives in the tray.
#include "platform/locale/QtCzechTexts.h"
#include "shared/singleinstance/SingleInstance.h"
#include "updater/ui/TQvtForms.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QVT"));
    // No display name: the desktop would append it to every window title.
    platform::LoadQtCzechTexts(app);
    // Closing a message box while the window is in the tray must not end QVT;
    // closing the main window does.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList parameters = app.arguments().mid(1);
    TSingleInstance guard(MultInst_QVT());
    if (!TSingleInstance::shouldRun(guard.CheckSingleInstance(parameters)))
        return 0;

    TQvtForms forms(TQvtEnvironment::Default(), parameters);
    if (!forms.Create(&guard))
        return 1; // a fatal message of the start was shown; the loop never ran
    forms.Hlavni()->show();
    return app.exec();
}
