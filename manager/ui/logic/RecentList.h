#pragma once
// The recent-files lists of the main window ("RecentProjects",
// "RecentProjectGroups"): newest first, each file once, at most ten, kept in
// a section of the main settings as the keys "0", "1", ...
#include <QString>
#include <QStringList>

class TIniFile;

namespace zambor {

inline constexpr int MaxRecentItems = 10;

// The list after the file was used: at the top, without its older entry.
QStringList AddRecentItem(QStringList items, const QString &file);
// Keys "0", "1", ... of the section until the first empty value.
QStringList ReadRecentList(TIniFile &settings, const QString &section);
// The section rewritten as the list.
bool WriteRecentList(TIniFile &settings, const QString &section, const QStringList &items);

} // namespace zambor
