/*
 * Holds the decisions of the start as functions that get their inputs as arguments. The include
 * merge and the update entry work on plain strings, and their callers do the registry access. The
 * what's-new check is the one with a side effect: it reads and updates the settings passed to it,
 * and gets file versions through a callback, so it can run without real files.
 */
#include "manager/core/startup/StartupRules.h"

#include "platform/ini/IniFile.h"
#include "platform/text/UpperCaseCz.h"

namespace {

// Makes a key for comparison only, never for writing back: "c:\inc\" and "C:/INC" both become
// "C:/INC". A lone "/" is kept, so the root does not turn into an empty text.
QString comparable(const QString &item)
{
    QString s = platform::UpperCaseCzText(item);
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (s.size() > 1 && s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

bool listed(const QStringList &items, const QString &item)
{
    const QString key = comparable(item);
    for (const QString &i : items)
        if (comparable(i) == key)
            return true;
    return false;
}

} // namespace

QStringList SystemIncludeFolders(const QString &programFolder)
{
    QString base = programFolder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return {base + QStringLiteral("PLC_INCs/Vonta3/"), base + QStringLiteral("PLC_INCs/Mobr3/")};
}

// With value "/a;;", program folder "/z" and no macro folder, the new value is
// "/a;/z/PLC_INCs/Vonta3/;/z/PLC_INCs/Mobr3/;". Merging that result again adds nothing and gives
// no new value, so repeated starts do not let the list grow.
TIncludeMerge MergeIncludeDirectory(const QString &value, const QString &programFolder, const QString &macroValue)
{
    TIncludeMerge result;
    QStringList items;
    for (const QString &item : value.split(QLatin1Char(';'))) {
        if (!item.trimmed().isEmpty())
            items << item;
    }
    // Only an added folder sets this. Dropped empty items alone do not cause a write, and
    // duplicates already in the list stay.
    bool added = false;
    QStringList missing;
    for (const QString &folder : SystemIncludeFolders(programFolder))
        if (!listed(items, folder))
            missing << folder;
    if (!missing.isEmpty()) {
        result.logLines << QStringLiteral("Registrace cesty k systémovým PLC includes pro PLC kompilér.");
        items += missing;
        added = true;
    }
    const QString macro = macroValue.trimmed();
    // The items already include the system folders added above, so a macro folder equal to one of
    // them is not entered twice.
    if (!macro.isEmpty() && !listed(items, macro)) {
        result.logLines << QStringLiteral("Zjištěna přítomnost PLC maker firmy Kavor - registrace cesty pro PLC kompilér.");
        items << macro;
        added = true;
    }
    if (added) {
        QString text;
        for (const QString &item : items)
            text += item + QLatin1Char(';');
        result.newValue = text;
    }
    return result;
}

QString DefaultWebServer()
{
    return QStringLiteral("https://www.kavor.cz");
}

QString QvtDefinitionPath(bool beta)
{
    return beta ? QStringLiteral("/software/QVTDefFiles/Zambor2Beta.QVT") : QStringLiteral("/software/QVTDefFiles/Zambor2.QVT");
}

QString QvtEntryValue(const QString &programFolder, const QString &server, bool beta)
{
    QString address = server;
    // The definition path begins with "/", so slashes at the end of the server would be doubled.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return programFolder + QLatin1Char('|') + address + QvtDefinitionPath(beta);
}

bool ParseQvtEntryValue(const QString &value, QString *folder, QString *address)
{
    // The folder may itself hold "|" on Linux: the address is after the last one.
    const qsizetype bar = value.lastIndexOf(QLatin1Char('|'));
    // Without a bar the outputs are left untouched. Either pointer may be null when the caller
    // needs only one half; "/a|b|host/p" splits into "/a|b" and "host/p".
    if (bar < 0)
        return false;
    if (folder)
        *folder = value.left(bar);
    if (address)
        *address = value.mid(bar + 1);
    return true;
}

QString BaseCaption(const QString &productName, const QString &version)
{
    return productName + QStringLiteral(" - verze ") + version;
}

QList<TWatchedComponent> WatchedComponents(const QString &programFolder)
{
    QString base = programFolder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // The keys keep the names the settings have always used; the files are
    // the shared libraries and programs of this system.
    return {
        {QStringLiteral("Zalbeck.dll"), base + QStringLiteral("libZalbeck.so")},
        {QStringLiteral("Zambor_PrjManager.dll"), base + QStringLiteral("libZambor_PrjManager.so")},
        {QStringLiteral("Vonta3_EditGSM.dll"), base + QStringLiteral("libVonta3_EditGSM.so")},
        {QStringLiteral("Vonta3_EditCfg.dll"), base + QStringLiteral("libVonta3_EditCfg.so")},
        {QStringLiteral("Norvik.exe"), base + QStringLiteral("Norvik")},
        {QStringLiteral("Zambor.exe"), base + QStringLiteral("Zambor")},
    };
}

// The key must match in letter case too: "norvik.exe" finds nothing.
QString ComponentFile(const QString &programFolder, const QString &key)
{
    for (const TWatchedComponent &c : WatchedComponents(programFolder))
        if (c.key == key)
            return c.file;
    return {};
}

TWhatsNewResult WhatsNewCheck(const QList<TWatchedComponent> &components,
                              const std::function<QString(const QString &file)> &fileVersion, TIniFile &settings)
{
    TWhatsNewResult result;
    // Leaving here also keeps the stored versions as they are, so changes made while the setting
    // is off are reported once it is on again.
    if (!settings.ReadBool(QStringLiteral("General"), QStringLiteral("ShowChangesDlgAfterUpdate"), true))
        return result;
    for (const TWatchedComponent &c : components) {
        const QString version = fileVersion(c.file);
        // An unreadable or missing version must not overwrite the stored one, or the component
        // would count as changed when its version is readable again.
        if (version.isEmpty())
            continue;
        // Tests for difference, not for a higher number, so going back to an older version counts
        // as a change too.
        if (version == settings.ReadString(QStringLiteral("Versions"), c.key))
            continue;
        // Stored at once, so the same version is not reported at the next check.
        settings.WriteString(QStringLiteral("Versions"), c.key, version);
        result.changed << c.key;
        result.last = c.key;
    }
    return result;
}

QString StartSecondsText(qint64 elapsedMs)
{
    // QString::number writes a point whatever the locale, which makes the replacement reliable:
    // 1234 ms gives "1.23" and then "1,23".
    return QString::number(double(elapsedMs) / 1000.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}
