/*
 * Computes packed file ages, editor setting names and merged setting lines, file names, addresses
 * and message texts purely from its arguments. No function here opens a file or keeps changing
 * state, so callers do the reading and writing around them. For the highlighter, HighlighterSlot
 * picks a number that HighlighterNames turns into the keys to write. Both address functions go
 * through serverAddress, and the message functions join fixed Czech pieces with the caller's
 * paths.
 */
#include "manager/ui/logic/OutsideRules.h"

#include <QRegularExpression>

namespace zambor {

namespace {
const QString crlf = QStringLiteral("\r\n");
const QString reinstall = QStringLiteral("Stáhněte si prosím z internetu aktuální instalaci programu Zambor.");
} // namespace

// An invalid time also gives -1. No valid time packs to -1, because that would need a month of 15.
qint32 PackedFileAge(const QDateTime &modified)
{
    const QDateTime local = modified.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    if (!d.isValid() || d.year() < 1980 || d.year() > 2107)
        return -1;
    // Day takes bits 0-4, month bits 5-8, years since 1980 the bits above: 15 March 2024 gives
    // 44*512 + 3*32 + 15 = 22639.
    const quint32 date = quint32(d.year() - 1980) << 9 | quint32(d.month()) << 5 | quint32(d.day());
    // Halving the seconds makes them fit five bits; 12:34:57 packs as 57/2 = 28 and reads back as
    // 56 seconds.
    const quint32 time = quint32(t.hour()) << 11 | quint32(t.minute()) << 5 | quint32(t.second() / 2);
    // From 2044 on the year offset reaches 64 and sets the top bit, so the result is negative. A
    // test for failure must compare with -1, not with "below zero".
    return qint32(date << 16 | time);
}

// The search for the own name must finish before a free slot is considered. With slot 2 empty and
// "VERBA" in slot 0 the result is 0; a single combined pass would take slot 2 and enter the
// highlighter twice. The name must match exactly, including case.
int HighlighterSlot(const QString &name2, const QString &name1, const QString &name0)
{
    const QString names[] = {name0, name1, name2};
    for (int slot : {2, 1, 0})
        if (names[slot] == HighlighterName)
            return slot;
    // A slot that holds the user's own highlighter is never taken.
    for (int slot : {2, 1, 0})
        if (names[slot].trimmed().isEmpty())
            return slot;
    // Callers have to stop here, since HighlighterNames does not check its argument and would
    // build keys ending in "-1".
    return -1;
}

// For slot 2 the key is "General2" but the section is "General 2"; the blank belongs to the
// section alone.
THighlighterNames HighlighterNames(int slot)
{
    const QString n = slot == 0 ? QString() : QString::number(slot);
    return {QStringLiteral("UserHighLighterName") + n, QStringLiteral("General") + n,
            slot == 0 ? QStringLiteral("General") : QStringLiteral("General ") + n};
}

// Lines split at their first '=', so "a=b=c" has key "a" and value "b=c". Keys are trimmed, values
// keep their blanks.
QStringList MergeSectionLines(const QStringList &target, const QStringList &source)
{
    auto keyOf = [](const QString &line) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        return (eq < 0 ? line : line.left(eq)).trimmed();
    };
    auto valueOf = [](const QString &line) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        return eq < 0 ? QString() : line.mid(eq + 1);
    };
    QStringList merged = target;
    for (const QString &line : source) {
        const QString key = keyOf(line);
        // Blank lines and lines such as "=x" carry no key and are dropped.
        if (key.isEmpty())
            continue;
        bool found = false;
        // The search covers lines appended earlier in this loop too, so a key repeated in the
        // source ends up once with its last value: "b=2" then "B=3" gives "b=3".
        for (QString &existing : merged) {
            if (keyOf(existing).compare(key, Qt::CaseInsensitive) == 0) {
                // A source line without '=' leaves the key with an empty value.
                existing = keyOf(existing) + QLatin1Char('=') + valueOf(line);
                found = true;
                break;
            }
        }
        if (!found)
            merged << key + QLatin1Char('=') + valueOf(line);
    }
    return merged;
}

QString ConvertedKernelFileName(const QString &version)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+\\.[0-9]+")));
    if (!pattern.match(version).hasMatch())
        return {};
    // The copy is needed because replace changes the string in place and version is const.
    return QStringLiteral("Jadro_") + QString(version).replace(QLatin1Char('.'), QLatin1Char('_')) + QStringLiteral(".S19");
}

namespace {
// Blanks around the address and all slashes at its end go, so the appended "/software/" does not
// produce a double slash.
QString serverAddress(const QString &webServer)
{
    QString address = webServer.trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}
} // namespace

QString SoftwarePages(const QString &webServer)
{
    return serverAddress(webServer) + QStringLiteral("/software/");
}

QString EditorQvtEntryValue(const QString &editorFolder, const QString &webServer)
{
    return editorFolder + QLatin1Char('|') + serverAddress(webServer) + QStringLiteral("/software/QVTDefFiles/PSPad.QVT");
}

namespace outsidetexts {

QString MissingServerFile(const QString &path)
{
    return QStringLiteral("Nebyl nalezen soubor: ") + path + QStringLiteral(" !") + crlf
           + QStringLiteral("Pravděpodobně nebude fungovat kompilace PLC!") + crlf + reinstall;
}

// The folder must already end with its separator, as the program name is appended directly.
QString MissingEditor(const QString &editorFolder)
{
    return QStringLiteral("Nebyl nalezen soubor: ") + editorFolder + QStringLiteral("PSPad.exe !") + crlf
           + QStringLiteral("Tento soubor je nezbytný pro editaci PLC!") + crlf + reinstall;
}

QString MissingConverter(const QString &converter)
{
    return QStringLiteral("Nenalezen program pro konverzi: ") + converter + QStringLiteral(" !!");
}

QString ConversionStarted(const QString &file)
{
    return QStringLiteral("Zahájena konverze souboru: \"") + file + QStringLiteral("\" do odkládacího adresáře.");
}

QString ConversionFailed(const QString &file, const QString &target)
{
    return QStringLiteral("Konverze souboru: \r\n") + file + crlf + QStringLiteral("na ABS soubor: ") + crlf + target
           + crlf + QStringLiteral(" selhala!!");
}

// Yes means the current project, no means the kernel store, where the file of this version is
// replaced.
QString ConvertIntoProjectQuestion(const QString &projectName, const QString &version)
{
    return QStringLiteral("Přejete si Jádro konvertovat do aktuálního projektu \"") + projectName + QStringLiteral("\"?")
           + crlf + QStringLiteral("V opačném případě bude konvertováno do úložiště Jader, kde přepíše verzi: ")
           + version;
}

QString OverwriteQuestion(const QString &target, const QString &file)
{
    return QStringLiteral("Soubor: \r\n") + target + crlf
           + QStringLiteral("existuje, přejete si jej přepsat konvertovaným souborem:") + crlf + file;
}

QString ConversionDone(const QString &file, const QString &target)
{
    return QStringLiteral("Provedena konverze souboru: ") + file + QStringLiteral(" na ABS soubor: ") + target;
}

QString QvtMissing(const QString &softwarePages)
{
    return QStringLiteral("Aplikace \"Felmora\" není pravděpodobně korektně naistalována.") + crlf
           + QStringLiteral("Aktualizace nemůže pokračovat.") + crlf
           + QStringLiteral("Pro získání programu \"Felmora\" navštivte stránky \"") + softwarePages
           + QStringLiteral("\"");
}

} // namespace outsidetexts

} // namespace zambor
