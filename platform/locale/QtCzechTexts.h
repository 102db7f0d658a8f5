#pragma once
// Qt's own texts in Czech: the standard buttons, the file dialogs with their
// overwrite question, and the edit menus of text fields come from Qt's
// translation "qtbase_cs" (Debian package qt6-translations-l10n). Every
// program loads it at its start, before its first window.
#include <QString>

class QCoreApplication;

namespace platform {

// Installs Qt's Czech translation from the folder of the Qt installation into
// the application (the translator is owned by it). False, with the reason in
// *error, when the translation file is missing or unreadable: the program
// then goes on with Qt's English texts.
bool LoadQtCzechTexts(QCoreApplication &app, QString *error = nullptr);
// The same from another folder.
bool LoadQtCzechTexts(QCoreApplication &app, const QString &folder, QString *error);

} // namespace platform
