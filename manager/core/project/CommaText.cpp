/*
 * Splits and joins comma text with one pass over the characters. The two directions fit together
 * through quoting: whatever would end or hide an unquoted item is quoted on writing and unquoted
 * on reading.
 */
#include "manager/core/project/CommaText.h"

namespace {

bool isBlankOrControl(QChar c) { return c.unicode() <= u' '; }

bool needsQuotes(const QString &item)
{
    // Unquoted, a list of one empty item would be written as an empty text and read back as no
    // items.
    if (item.isEmpty())
        return true;
    for (QChar c : item)
        if (isBlankOrControl(c) || c == u',' || c == u'"')
            return true;
    return false;
}

} // namespace

QStringList CommaTextSplit(const QString &text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlankOrControl(text[i]))
            ++i;
    };
    skipBlanks();
    if (i >= n)
        return items;
    for (;;) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    // A doubled quote is one quote of the item; a single one closes it.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // The item may be empty here: in "a,,b" the second comma is met at once and gives an
            // empty middle item.
            const qsizetype start = i;
            while (i < n && text[i] != u',' && !isBlankOrControl(text[i]))
                ++i;
            item = text.mid(start, i - start);
        }
        items.append(item);
        skipBlanks();
        if (i < n && text[i] == u',') {
            ++i;
            skipBlanks();
            // "a," ends here with two items, "a" and an empty one.
            if (i >= n) {
                items.append(QString());
                return items;
            }
            continue;
        }
        if (i >= n)
            return items;
        // Anything else after an item (text after a closing quote, or after
        // a blank that ended an unquoted item) starts the next item.
    }
}

QString CommaTextJoin(const QStringList &items)
{
    QString out;
    for (qsizetype k = 0; k < items.size(); ++k) {
        if (k)
            out += u',';
        const QString &item = items[k];
        if (needsQuotes(item)) {
            QString q = item;
            q.replace(u'"', QStringLiteral("\"\""));
            out += u'"' + q + u'"';
        } else {
            out += item;
        }
    }
    return out;
}
