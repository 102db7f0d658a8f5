#pragma once
// The recent-files lists of the main window ("RecentProjects",
// "RecentProjectGroups"): newest first, each file once, at most ten, kept in
// a section of the main settings as the keys "0", "1", ... File names are
// compared through UpperCaseCz.
#include <QString>
#include <QStringList>

class TIniFile;

namespace zambor {

inline constexpr int MaxRecentItems = 10;

// The placeholder item of an empty menu (disabled).
inline const QString RecentPlaceholder = QStringLiteral("Žádná historie");

// The list after the file was used: at the top, without its older entry.
// When the file is already the only entry the list stays as it is.
QStringList AddRecentItem(QStringList items, const QString &file);
// Keys "0", "1", ... of the section until the first empty value (the first
// ten of them).
QStringList ReadRecentList(TIniFile &settings, const QString &section);
// The section rewritten as the list.
bool WriteRecentList(TIniFile &settings, const QString &section, const QStringList &items);
// A file name as a menu caption: "&" is doubled, so that it is shown and
// not taken as the item's mnemonic.
QString RecentCaption(const QString &file);

} // namespace zambor
