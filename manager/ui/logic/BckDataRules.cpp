/*
 * Turns the text entries that describe backed-up data areas into checked rows, area lists and read
 * plans, and builds the question and message texts around them. An area number from 1 to 255 and a
 * plain file name are demanded before an entry is used. Bad entries are skipped one by one, so the
 * rest still come through. The functions keep no state; problems are returned as texts for the
 * caller to show.
 */
#include "manager/ui/logic/BckDataRules.h"

#include "platform/commatext/CommaText.h"

#include <QFileInfo>

namespace zambor {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Accepts one to three ASCII digits with a value from 1 to 255: "007" gives 7, while "0", "256"
// and "+5" give nothing. The length limit keeps the sum at 999 at most, so it can't overflow.
std::optional<int> areaNumber(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 3)
        return std::nullopt;
    int area = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        area = area * 10 + (c.unicode() - u'0');
    }
    if (area < 1 || area > 255)
        return std::nullopt;
    return area;
}

QString captionList(const QStringList &captions)
{
    QString out;
    for (const QString &c : captions)
        out += c + kCrLf;
    return out;
}

} // namespace

std::optional<int> BdtAreaOfKey(const QString &key) { return areaNumber(key); }

// Keeps a name inside the folder it is later joined to: separators, a drive colon, the dot entries
// and control characters are refused.
bool IsPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

TBdtContent BdtContent(const QList<TBdtEntry> &files, const QString &bdtFile,
                       const std::function<QString(const QString &name)> &locate,
                       const QStringList &uncheckedCaptions)
{
    TBdtContent out;
    for (const TBdtEntry &e : files) {
        const auto area = BdtAreaOfKey(e.key);
        if (!area) {
            out.problems << QStringLiteral("Zálohovaná data \"%1\": \"%2\" není číslo oblasti (1 až 255), položka se nezobrazí.")
                                .arg(bdtFile, e.key);
            continue;
        }
        // The value lists the file name first and the caption second. An empty value gives an
        // empty name, which the next check refuses.
        const QStringList items = platform::SplitCommaText(e.value);
        const QString name = items.value(0);
        if (!IsPlainFileName(name)) {
            out.problems << QStringLiteral("Zálohovaná data \"%1\": soubor \"%2\" oblasti %3 neleží v adresáři "
                                           "zálohovaných dat, položka se nezobrazí.")
                                .arg(bdtFile, name)
                                .arg(*area);
            continue;
        }
        // An entry whose file isn't found becomes a key to delete instead of a problem. Without a
        // locate function that happens to each entry that gets this far.
        const QString file = locate ? locate(name) : QString();
        if (file.isEmpty()) {
            out.keysToDelete << e.key;
            continue;
        }
        TBdtRow row;
        row.area = *area;
        row.caption = items.size() < 2 ? BdtUnknownCaption : items[1];
        row.file = file;
        // Matched by caption, not by area, so rows with the same caption share their state.
        row.checked = !uncheckedCaptions.contains(row.caption);
        out.rows << row;
    }
    return out;
}

QList<TBdtArea> BdtAreasOfSection(const QList<TBdtEntry> &sectionKeys)
{
    QList<TBdtArea> out;
    for (const TBdtEntry &e : sectionKeys) {
        if (!e.key.startsWith(QLatin1String("BDT_"), Qt::CaseInsensitive))
            continue;
        // Skips the four characters of the prefix: "bdt_12" gives 12. The first entry of an area
        // wins, so "BDT_005" after "BDT_5" is dropped.
        const auto area = areaNumber(QStringView(e.key).mid(4));
        if (area && !IsBdtArea(out, *area))
            out << TBdtArea{*area, e.value};
    }
    return out;
}

bool IsBdtArea(const QList<TBdtArea> &areas, int area)
{
    for (const TBdtArea &a : areas)
        if (a.area == area)
            return true;
    return false;
}

QList<TBdtReadItem> BdtReadPlan(const QList<TBdtArea> &areas, const QList<int> &uncheckedAreas,
                                const QString &targetBdt, QStringList *problems)
{
    const QFileInfo target(targetBdt);
    QList<TBdtReadItem> out;
    for (const TBdtArea &a : areas) {
        if (uncheckedAreas.contains(a.area))
            continue;
        QStringList items = platform::SplitCommaText(a.value);
        // The area's file name is appended to the target's base name: target "D:/P/Zal.bdt" with
        // "_1.dat" gives "Zal_1.dat" in "D:/P".
        const QString name = target.completeBaseName() + items.value(0);
        // The list is tested as well, because with no items the base name alone would pass as a
        // name and items[0] below would be out of range.
        if (items.isEmpty() || !IsPlainFileName(name)) {
            if (problems)
                *problems << QStringLiteral("Oblast %1 nelze vyčíst: název souboru \"%2\" není platný.").arg(a.area).arg(name);
            continue;
        }
        items[0] = name;
        TBdtReadItem item;
        item.area = a.area;
        item.dataFile = target.absolutePath() + u'/' + name;
        item.filesValue = u'"' + platform::JoinCommaText(items) + u'"';
        out << item;
    }
    return out;
}

// ---- Texts ---------------------------------------------------------------------------

QString BdtWriteQuestion(const QString &familyText, const QString &deviceName, const QStringList &captions)
{
    return QStringLiteral("Opravdu si přejete zapsat vybraná ZÁLOHOVANÁ DATA do ") + familyText + QStringLiteral(" - ")
           + deviceName + QStringLiteral(" ?") + kCrLf + kCrLf + captionList(captions);
}

QString BdtEraseQuestion(const QString &familyText, const QString &deviceName, const QStringList &captions)
{
    return QStringLiteral("Opravdu si přejete vymazat vybraná ZÁLOHOVANÁ DATA v ") + familyText + QStringLiteral(" - ")
           + deviceName + QStringLiteral(" ?") + kCrLf + kCrLf + captionList(captions);
}

// A fragment for a longer question, so it ends in a word without punctuation.
QString BdtReadQuestionWord(const QStringList &captions)
{
    return QStringLiteral("ZÁLOHOVANÁ DATA:\r\n") + kCrLf + captionList(captions) + kCrLf + QStringLiteral("uložená");
}

QString BdtProgressText(int k, int n) { return QString::number(k) + u'/' + QString::number(n) + u' '; }

QString BdtAreaRefusedText(int area, const QString &caption, const QString &kernelVersion, bool erase)
{
    // The texts go in with a single arg call, so a percent sign and digit inside a caption aren't
    // taken for a placeholder.
    return QStringLiteral("Oblast %1 (\"%2\") není zálohovanou oblastí JÁDRA verze: %3, %4.")
        .arg(area)
        .arg(caption, kernelVersion,
             erase ? QStringLiteral("nebude vymazána") : QStringLiteral("nebude zapsána"));
}

} // namespace zambor
