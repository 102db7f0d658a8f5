/*
 * Names the application, loads Qt's Czech texts and guards event delivery against exceptions.
 */
#include "stationcfg/StelkoApplication.h"

#include "platform/locale/QtCzechTexts.h"

#include <QMessageBox>
#include <exception>

TStelkoApplication::TStelkoApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Set first, as the error boxes below take their title from it.
    setApplicationName(QStringLiteral("Stelko"));
    platform::LoadQtCzechTexts(*this);
}

bool TStelkoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, applicationName(), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, applicationName(), QStringLiteral("Neznámá chyba."));
    }
    // After the message the event counts as not handled and the event loop goes on.
    return false;
}
