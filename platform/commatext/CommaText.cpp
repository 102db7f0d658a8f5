/*
 * Turns lists into one line of delimited text and back; reading collects the items found by
 * ScanDelimitedText, and writing quotes only where reading would otherwise split or misread an
 * item.
 */
#include "platform/commatext/CommaText.h"

namespace platform {

namespace {

bool needsQuotes(const QString &item, QChar delimiter)
{
    // An empty item needs no quotes here, so a, empty, b is written as a,,b.
    for (QChar c : item)
        if (detail::isBlank(c) || c == delimiter || c == u'"')
            return true;
    return false;
}

} // namespace

QString UnquoteItem(QStringView quotedContent)
{
    QString item = quotedContent.toString();
    // Pairs are replaced from left to right, so four quotes in a row become two.
    item.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return item;
}

QStringList SplitDelimitedText(QStringView text, QChar delimiter)
{
    QStringList items;
    ScanDelimitedText(text, delimiter, [&items](QStringView item, bool quoted) {
        items.append(quoted ? UnquoteItem(item) : item.toString());
    });
    return items;
}

QString JoinDelimitedText(const QStringList &items, QChar delimiter)
{
    // Without the quotes this list would be written as an empty text, which reads back as no
    // items.
    if (items.size() == 1 && items.front().isEmpty())
        return QStringLiteral("\"\"");
    QString out;
    for (qsizetype k = 0; k < items.size(); ++k) {
        if (k)
            out += delimiter;
        const QString &item = items[k];
        if (needsQuotes(item, delimiter)) {
            QString quoted = item;
            quoted.replace(u'"', QStringLiteral("\"\""));
            out += u'"' + quoted + u'"';
        } else {
            out += item;
        }
    }
    return out;
}

QStringList SplitCommaText(QStringView text) { return SplitDelimitedText(text, u','); }

QString JoinCommaText(const QStringList &items) { return JoinDelimitedText(items, u','); }

} // namespace platform
