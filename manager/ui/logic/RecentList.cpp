/*
 * Keeps a bounded, newest-first file list and moves it between memory and numbered settings keys;
 * adding changes a copy, so the caller must write the returned list for it to last.
 */
#include "manager/ui/logic/RecentList.h"

#include "platform/ini/IniFile.h"
#include "platform/text/UpperCaseCz.h"

namespace zambor {

QStringList AddRecentItem(QStringList items, const QString &file)
{
    auto same = [&file](const QString &item) { return platform::EqualsCz(item, file); };
    // A sole entry keeps its stored spelling, while a longer list takes the spelling just used.
    if (items.size() == 1 && same(items.first()))
        return items;
    items.removeIf(same);
    items.prepend(file);
    while (items.size() > MaxRecentItems)
        items.removeLast();
    return items;
}

QStringList ReadRecentList(TIniFile &settings, const QString &section)
{
    QStringList items;
    // An empty value ends the list: with "1" empty, a file under "2" is not reached.
    for (int i = 0; items.size() < MaxRecentItems; ++i) {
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

QString RecentCaption(const QString &file)
{
    QString caption = file;
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

} // namespace zambor
