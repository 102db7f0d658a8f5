#pragma once
// Comma text as the legacy project files hold it: items separated by ",";
// an unquoted item ends at a "," or at any character up to a blank;
// blanks before an item are skipped; a quoted item ("...") doubles its inner
// quotes; a "," at the very end gives an empty last item.
#include <QString>
#include <QStringList>

namespace kavor::db {

QStringList SplitCommaText(const QString &text);

} // namespace kavor::db
