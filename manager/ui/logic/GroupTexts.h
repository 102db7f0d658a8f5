#pragma once
// The texts of the main window's project-group and project commands that are
// put together from pieces: questions, errors and log lines.
#include <QString>

namespace zambor::grouptexts {

// AskSaveChanges.
QString UnsavedGroupQuestion(const QString &groupName);
// Log lines and boxes of the commands, by the file or name they report.
QString GroupOpened(const QString &file);
QString ProjectOpened(const QString &file);
QString ProjectNotFound(const QString &file);
QString NewGroupCreated(const QString &file);
QString GroupSavedAs(const QString &oldFile, const QString &newFile);
QString GroupNotSavedAs(const QString &oldFile, const QString &newFile);
QString ProjectAdded(const QString &file);
QString ProjectAlreadyInGroup(const QString &file);
QString ProjectRemoved(const QString &name);
QString NewProjectCreated(const QString &file);
QString NewProjectCreatedAndAdded(const QString &file);
QString RegisterNewProjectQuestion(const QString &name);
// The project manager's commands.
QString ProjectAlreadyRegistered(const QString &name, int objectIndex);
QString ProjectNotRegisteredQuestion(const QString &name);

// Captions and prompts of the commands' dialogs.
inline const QString ProjectFilter = QStringLiteral("Projekt Zambor (*.PR3)");
inline const QString ProjectExtension = QStringLiteral("PR3");
inline const QString GroupFilter = QStringLiteral("Skupina projektů Zambor3 (*.GR3)");
inline const QString GroupExtension = QStringLiteral("GR3");
inline const QString OldProjectFilter = QStringLiteral("Projekt programu \"VONTA3\" (*.CFG)");
inline const QString OpenProjectTitle = QStringLiteral("Otevřít projekt ...");
inline const QString OpenGroupTitle = QStringLiteral("Otevřít skupinu projektů ...");
inline const QString NewGroupTitle = QStringLiteral("Nová skupina projektů ...");
inline const QString SaveGroupAsTitle = QStringLiteral("Uložit skupinu projektů jako ...");
inline const QString AddProjectTitle = QStringLiteral("Přidat existující projekt do skupiny projektů ...");
inline const QString ImportTitle = QStringLiteral("Import projektu z programu \"Vonta3\"  ...");
inline const QString GroupNamePrompt = QStringLiteral("Zadejte název skupiny projektů:");
inline const QString RenameProjectCaption = QStringLiteral("Změna názvu projektu");
inline const QString RenameProjectPrompt = QStringLiteral("Zadejte nový název projektu:");

} // namespace zambor::grouptexts
