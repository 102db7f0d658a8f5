/*
 * Decides what a kernel update offers and what it entails, and supplies the texts around it.
 * Versions are compared through ParseVersionNumber and CompareVersionNumbers, with a fallback for
 * texts that do not parse. ReadKernelFormats is called once for the old and once for the new
 * kernel, and KernelUpdatePlan compares the two results; its conversion flags correspond to the
 * two text sets of ConversionTexts.
 */
#include "manager/ui/logic/KernelUpdateRules.h"

#include "platform/ini/IniFile.h"

namespace zambor {

QStringList KernelCandidates(const QStringList &carried, const QString &current)
{
    const auto c = ParseVersionNumber(current);
    QStringList out;
    for (const QString &version : carried) {
        const auto v = ParseVersionNumber(version);
        // An equal version is kept too, so the current kernel can be offered again. Once the
        // current version parses, a carried name that does not parse is dropped; when it does not
        // parse, even such names stay. With current "2.10", the list "2.05", "2.10", "2.12" gives
        // the last two.
        if (!c || (v && CompareVersionNumbers(*v, *c) >= 0))
            out.append(version);
    }
    return out;
}

bool SameKernelVersion(const QString &a, const QString &b)
{
    const auto x = ParseVersionNumber(a), y = ParseVersionNumber(b);
    // Comparing by value needs both numbers; if only one text parses, the two are compared as
    // plain text.
    if (x && y)
        return CompareVersionNumbers(*x, *y) == 0;
    return a == b;
}

QString CarriedKernelFileName(const QString &version)
{
    QString name = version;
    // The name follows the spelling, not the value: "2.1" gives "Jadro_2_1.S19" and "2.10" gives
    // "Jadro_2_10.S19", although SameKernelVersion treats them as equal. Pass the version as the
    // carried file spells it.
    name.replace(u'.', u'_').replace(u',', u'_');
    return QStringLiteral("Jadro_") + name + QStringLiteral(".S19");
}

bool SameFileTime(const QDateTime &a, const QDateTime &b)
{
    // Two missing files, both with invalid times, must not count as the same kernel.
    if (!a.isValid() || !b.isValid())
        return false;
    // Milliseconds are cut off, not rounded: 5000 and 5999 fall in the same second, 5999 and 6000
    // do not. Counting from the epoch keeps time zones out of the comparison.
    return a.toMSecsSinceEpoch() / 1000 == b.toMSecsSinceEpoch() / 1000;
}

TKernelFormats ReadKernelFormats(const TIniFile &list, const QString &section)
{
    TKernelFormats f;
    // A missing number reads as 0, which KernelUpdatePlan compares like any other value: 0 against
    // 3 asks for a conversion, 0 against 0 does not.
    f.cfgStruct = list.ReadInteger(section, QStringLiteral("CFG_StructVersion"), 0);
    f.cfgData = list.ReadInteger(section, QStringLiteral("CFG_DataVersion"), 0);
    f.gsmStruct = list.ReadInteger(section, QStringLiteral("GSM_StructVersion"), 0);
    f.gsmData = list.ReadInteger(section, QStringLiteral("GSM_DataVersion"), 0);
    f.system = list.ReadString(section, QStringLiteral("System"));
    return f;
}

TKernelUpdatePlan KernelUpdatePlan(const TKernelFormats &from, const TKernelFormats &to, bool gsmFileExists)
{
    TKernelUpdatePlan p;
    // The test is for difference, not for growth, so a step to lower numbers asks for a conversion
    // as well. Going from structure 3, data 1 to structure 3, data 2 sets convertCfg.
    p.convertCfg = from.cfgStruct != to.cfgStruct || from.cfgData != to.cfgData;
    p.convertGsm = gsmFileExists && (from.gsmStruct != to.gsmStruct || from.gsmData != to.gsmData);
    p.systemChanged = from.system != to.system;
    return p;
}

// ---- Texts ---------------------------------------------------------------------------

QString UpdateNotAvailableText(const QString &familyName)
{
    return QStringLiteral("Pro zařízení: \"") + familyName + QStringLiteral("\" není tato funkce k dispozici.");
}

QString NoNewerKernelText()
{
    return QStringLiteral("Novější verze jádra není v tuto chvíli k dispozici.\r\nAktualizaci nelze provést.");
}

QString UpdateKernelQuestion(const QString &from, const QString &to)
{
    return QStringLiteral("Opravdu si přejete aktualizovat stávající Jádro verze: \r\n    ") + from
           + QStringLiteral("\r\n") + QStringLiteral("novou verzí: ") + QStringLiteral("\r\n") + QStringLiteral("    ")
           + to;
}

QString UpdateKernelStartedText(const QString &from, const QString &to)
{
    return QStringLiteral("Zahájena aktualizace Jádra z verze: ") + from + QStringLiteral(" na verzi: ") + to;
}

TConversionTexts ConversionTexts(TCfgPart part)
{
    // The strings fill TConversionTexts by position, so their order must stay question, refusal,
    // started, failed, done. Any part other than Cfg gets the GSM texts.
    if (part == TCfgPart::Cfg)
        return {QStringLiteral("Pro nové Jádro byla také inovována konfigurace.\r\n"
                               "Nové Jádro neumí používat konfiguraci vytvořenou pro stávající Jádro.\r\n"
                               "Program umožňuje inovovat Vaši starou konfiguraci na novou.\r\n"
                               "Tato inovace je nenávratný proces, nová konfigurace nepůjde použít pro starší Jádra !\r\n"
                               "Přejete si Vaši konfiguraci inovovat pro použití s novým Jádrem ?"),
                QStringLiteral("Aktualizace Jádra nemůže pokračovat bez inovace konfigurace !"),
                QStringLiteral("Zahájena inovace konfigurace"),
                QStringLiteral("Inovace konfigurace nebyla provedena, aktualizace Jádra nemůže pokračovat !"),
                QStringLiteral("Inovace konfigurace byla úspěšně dokončena")};
    return {QStringLiteral("Pro nové Jádro byla také inovována konfigurace GSM.\r\n"
                           "Nové Jádro neumí používat konfiguraci GSM vytvořenou pro stávající Jádro.\r\n"
                           "Program umožňuje inovovat Vaši starou konfiguraci GSM na novou.\r\n"
                           "Tato inovace je nenávratný proces, nová konfigurace GSM nepůjde použít pro starší Jádra !\r\n"
                           "Přejete si Vaši konfiguraci GSM inovovat pro použití s novým Jádrem ?"),
            QStringLiteral("Aktualizace Jádra nemůže pokračovat bez inovace konfigurace GSM!"),
            QStringLiteral("Zahájena inovace konfigurace GSM"),
            QStringLiteral("Inovace konfigurace GSM nebyla provedena, aktualizace Jádra nemůže pokračovat !"),
            QStringLiteral("Inovace konfigurace GSM byla úspěšně dokončena")};
}

QString SystemChangedWarning()
{
    // Tells the user that copying the kernel alone is not enough and the whole project must be
    // written, and advises reading the backed-up data first; it belongs to the plan's
    // systemChanged.
    return QStringLiteral("Pro nové Jádro byl vyvinut nový systém FAT, z tohoto důvodu je potřeba do \r\n"
                          "zařízení s původním Jádrem nahrát celý projekt -> nestačí nahrát pouze Jádro!\r\n"
                          "Pro zachování informací v zařízení Vonta03 doporučujeme vyčíst zálohovaná data.");
}

QString KernelUpdatedText() { return QStringLiteral("Aktualizace Jádra byla úspěšně dokončena."); }

QString KernelCopyFailedText() { return QStringLiteral("Při kopírování Jádra nastala chyba !"); }

QString ProjectUnchangedText()
{
    return QStringLiteral("Aktualizace Jádra byla ukončena, soubory projektu zůstaly beze změny.");
}

} // namespace zambor
