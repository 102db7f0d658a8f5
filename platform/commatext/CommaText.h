#pragma once
// Comma text and its tab-delimited sibling: a list of strings in one line,
// as settings files, project files and the debugger link keep lists, and as
// the PLC compiler writes its listing, symbol and array files.
//
// Reading (SplitDelimitedText with a delimiter; SplitCommaText is ","):
//  - every character up to the blank (U+0000 .. U+0020) counts as a blank;
//  - blanks before an item are skipped, so an empty or all-blank text has
//    no items;
//  - an unquoted item ends at the delimiter or at a blank (so "a b" is two
//    items);
//  - an item that starts with a double quote runs to its closing quote,
//    with "" inside read as one quote; an unterminated quote runs to the end
//    of the text; what follows a closing quote directly starts a new item;
//  - items are separated by the delimiter; a delimiter that is the very last
//    character of the text gives an empty last item ("a," is "a" and "").
//  A delimiter that is itself a blank (the tab) is swallowed with the blanks
//  around it: any run of tabs and blanks is one separator, an empty column
//  vanishes (the later fields move up) and a trailing tab adds nothing.
//
// Writing (JoinDelimitedText; JoinCommaText is ","): the items joined by the
// delimiter; an item holding a blank, a control character, the delimiter or
// a quote is put in double quotes with its quotes doubled. An empty item
// stays empty, except that a list of one empty item is written "\"\"" (so
// that it differs from the empty list).
//
// Every comma list survives a round trip: SplitCommaText(JoinCommaText(l)) == l.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace platform {

QStringList SplitCommaText(QStringView text);
QString JoinCommaText(const QStringList &items);

QStringList SplitDelimitedText(QStringView text, QChar delimiter);
QString JoinDelimitedText(const QStringList &items, QChar delimiter);

// The reading above, one item at a time and without copying, for readers
// of large files: item(view, quoted) gets the text of each item; for a
// quoted item the text between the quotes, in which "" still stands for one
// quote (UnquoteItem makes the item of it).
template <class Item>
void ScanDelimitedText(QStringView text, QChar delimiter, Item &&item);
QString UnquoteItem(QStringView quotedContent);

// ---------------------------------------------------------------------------

namespace detail {
inline bool isBlank(QChar c) { return c.unicode() <= u' '; }
} // namespace detail

template <class Item>
void ScanDelimitedText(QStringView text, QChar delimiter, Item &&item)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && detail::isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    // Every pass takes at least one character, so the loop always ends.
    while (i < n) {
        if (text[i] == u'"') {
            const qsizetype start = ++i;
            qsizetype end = n;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        i += 2;
                        continue;
                    }
                    end = i++; // the closing quote
                    break;
                }
                ++i;
            }
            item(text.mid(start, end - start), true);
        } else {
            const qsizetype start = i;
            while (i < n && !detail::isBlank(text[i]) && text[i] != delimiter)
                ++i;
            item(text.mid(start, i - start), false);
        }
        skipBlanks();
        if (i < n && text[i] == delimiter) {
            if (i + 1 == n)
                item(QStringView(), false);
            ++i;
            skipBlanks();
        }
    }
}

} // namespace platform
