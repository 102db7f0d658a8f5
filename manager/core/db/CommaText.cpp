/*
 * Splits comma text in one forward pass over a single index. A NUL outside quotes ends the parse
 * even in the middle of the text, just as the NUL that at() returns past the end does.
 */
#include "manager/core/db/CommaText.h"

namespace kavor::db {

namespace {
bool blank(QChar c) { return c.unicode() >= 1 && c.unicode() <= u' '; }
} // namespace

QStringList SplitCommaText(const QString &text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto at = [&](qsizetype i) { return i < n ? text.at(i) : QChar(); };
    while (p < n && blank(at(p)))
        ++p;
    while (p < n && !at(p).isNull()) {
        QString item;
        if (at(p) == u'"') {
            ++p;
            while (p < n) {
                if (at(p) == u'"') {
                    if (at(p + 1) == u'"') {
                        item += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += at(p++);
            }
        } else {
            const qsizetype start = p;
            while (p < n && !blank(at(p)) && at(p) != u',' && !at(p).isNull())
                ++p;
            item = text.mid(start, p - start);
        }
        items.append(item);
        while (p < n && blank(at(p)))
            ++p;
        if (p < n && at(p) == u',') {
            // Only a comma that is the very last character adds its empty item here: "a," gives
            // "a" and "", but "a, " gives just "a". The empty middle item of "a,,b" comes from the
            // unquoted branch above.
            if (p + 1 >= n)
                items.append(QString());
            do
                ++p;
            while (p < n && blank(at(p)));
        }
    }
    return items;
}

} // namespace kavor::db
