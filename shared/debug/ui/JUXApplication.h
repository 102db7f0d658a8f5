#pragma once
// The application object of Zambor and Norvik. Its notify() is the exception
// hook: an exception that escapes an event handler goes to the debug
// library instead of ending the program.
#include <QApplication>

class TJUXQApplication : public QApplication {
    Q_OBJECT
public:
    TJUXQApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Installs the Czech boxes, the log window and the exception dialog as the
// debug library's windows, then runs CreateJUXDebug. Call after the
// application object exists; DoneJUXDebugUi before it goes.
void InitJUXDebugUi();
void DoneJUXDebugUi() noexcept;
