#pragma once
// No exception crosses Qt's event loop: the application object catches what
// an event handler lets through, writes it into the day log and shows it.
// While the hook is off (during the creation of the forms) the box is a
// plain message; while it is on, the exception dialog of the debug library
// takes over once that dialog exists.
#include <QApplication>

void SetExceptionHookActive(bool active);
bool ExceptionHookActive();

// What is done with an exception that reached the loop; a test may replace it.
void HandleLoopException(const std::exception_ptr &e);

class TZamborApplication : public QApplication {
public:
    TZamborApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
