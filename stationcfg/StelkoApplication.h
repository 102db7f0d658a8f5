#pragma once
// Stelko's application object: Qt's own texts in Czech, and an exception
// that escapes an event handler is shown in an error box instead of ending
// the program.
#include <QApplication>

class TStelkoApplication : public QApplication {
public:
    TStelkoApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
