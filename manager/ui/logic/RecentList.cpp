#include "manager/ui/logic/RecentList.h"

#include "platform/ini/IniFile.h"

namespace zambor {

QStringList AddRecentItem(QStringList items, const QString &file)
{
    items.removeAll(file);
    items.prepend(file);
    while (items.size() > MaxRecentItems)
        items.removeLast();
    return items;
}

QStringList ReadRecentList(TIniFile &settings, const QString &section)
{
    QStringList items;
    for (int i = 0;; ++i) {
        const QString file = settings.ReadString(section, QString::number(i));
        if (file.isEmpty())
            break;
        items.append(file);
    }
    return items;
}

bool WriteRecentList(TIniFile &settings, const QString &section, const QStringList &items)
{
    QStringList lines;
    for (int i = 0; i < items.size(); ++i)
        lines.append(QString::number(i) + QLatin1Char('=') + items[i]);
    return settings.WriteSection(section, lines);
}

} // namespace zambor
