#pragma once
// Qt's own texts in Czech: the standard buttons, the file dialogs with their
// overwrite question, and the edit menus of text fields come from Qt's
// translation "qtbase_cs" (Debian package qt6-translations-l10n), with the
// few texts of Qt's file dialog that it lacks; the file dialog's dates and
// file type names follow Qt's Czech locale. Every program loads it at its
// start, before its first window.
//
// The system's own formats of dates and numbers do not depend on this: they
// come from CzechFormats.h.
#include <QString>

class QCoreApplication;

namespace platform {

// Makes Czech Qt's default locale and installs Qt's Czech translation from
// the folder of the Qt installation into the application (the translators
// are owned by it). False, with the reason in *error, when the translation
// file is missing or unreadable: the program then goes on with Qt's English
// texts.
bool LoadQtCzechTexts(QCoreApplication &app, QString *error = nullptr);
// The same from another folder.
bool LoadQtCzechTexts(QCoreApplication &app, const QString &folder, QString *error);

} // namespace platform
