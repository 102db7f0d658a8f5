/*
 * Holds fixed lists, text building and one small decision for the main window, all as functions of
 * their arguments with no shared state. The web address is built on SoftwarePages, and the
 * report's subject and body are separate calls that take the same program title.
 */
#include "manager/ui/logic/FrameRules.h"

#include "manager/ui/logic/OutsideRules.h"

namespace zambor {

QList<TAboutRow> AboutRows()
{
    const QString dataRow = QStringLiteral("Adresář \"Data\"");
    const QString helpRow = QStringLiteral("Adresář \"Help\"");
    QList<TAboutRow> rows;
    // Caption and file name are the same here, unlike the two folder rows below, whose captions
    // stand for a version file.
    for (const char *name : {"Zambor.exe", "Zambor_Common.dll", "Zambor_PrjManager.dll", "Zalbeck.dll",
                             "Vonta3_EditCfg.dll", "Vonta3_EditGSM.dll", "Vonta3_EditOldCfg.exe"})
        rows.append({QString::fromLatin1(name), TAboutRow::Program, QString::fromLatin1(name), false});
    rows.append({dataRow, TAboutRow::Data, QStringLiteral("DataVersion.dll"), false});
    rows.append({helpRow, TAboutRow::Help, QStringLiteral("HelpVersion.dll"), false});
    rows.append({QStringLiteral("Norvik.exe"), TAboutRow::Program, QStringLiteral("Norvik.exe"), false});
    rows.append({QStringLiteral("PSPad_Components.dll"), TAboutRow::Components, QStringLiteral("PSPad_Components.dll"),
                 false});
    rows.append({QStringLiteral("MobrPlc.dll"), TAboutRow::Program, QStringLiteral("MobrPlc.dll"), true});
    return rows;
}

QList<QString> ReportTypes()
{
    return {QStringLiteral("Chyba"), QStringLiteral("Dotaz"), QStringLiteral("Připomínka")};
}

QString ReportSubject(const QString &programTitle)
{
    return QStringLiteral("REPORT: ") + programTitle;
}

QString ReportBody(const QString &programTitle, const QString &type, const QString &system,
                   const QString &processor, const QString &memory, const QString &text)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString rule = QString(51, QLatin1Char('-'));
    QString userText = text;
    // CR LF must shrink to LF before lone CRs are replaced, or one break would turn into two.
    // After both steps only LF is left, so "a\r\nb\rc\nd" ends with exactly one CR LF between each
    // pair of letters.
    userText.replace(crlf, QStringLiteral("\n"));
    userText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    userText.replace(QLatin1Char('\n'), crlf);
    return QStringLiteral("Hlášení od uživatele programu: ") + programTitle + crlf + crlf
           + QStringLiteral("Typ hlášení  : ") + type + crlf + QStringLiteral("Verze Windows: ") + system + crlf
           + QStringLiteral("Procesor     : ") + processor + crlf + QStringLiteral("Paměť        : ") + memory
           + crlf + QStringLiteral("Text hlášení : ") + crlf + rule + crlf + userText + crlf + rule + crlf;
}

TSelectionJump SelectionJump(bool deviceHasChildren, bool selectionInDeviceBranch, bool lastProjectInGroup)
{
    // The order of the tests matters: without a device there is no branch to jump to, and only a
    // selection already inside that branch can lead back to a project.
    if (!deviceHasChildren)
        return TSelectionJump::None;
    if (!selectionInDeviceBranch)
        return TSelectionJump::ToDevice;
    return lastProjectInGroup ? TSelectionJump::ToProject : TSelectionJump::None;
}

QString ProgramWebPage(const QString &webServer)
{
    return SoftwarePages(webServer) + QStringLiteral("Zambor.htm");
}

} // namespace zambor
