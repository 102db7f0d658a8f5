#pragma once
// Comma text: a list of strings in one line, as settings files, project
// files and the debugger link keep lists.
//
// Reading (SplitCommaText):
//  - every character up to the blank (U+0000 .. U+0020) counts as a blank;
//  - blanks before an item are skipped, so an empty or all-blank text has
//    no items;
//  - an unquoted item ends at "," or at a blank (so "a b" is two items);
//  - an item that starts with a double quote runs to its closing quote,
//    with "" inside read as one quote; an unterminated quote runs to the end
//    of the text; what follows a closing quote directly starts a new item;
//  - items are separated by ","; a "," that is the very last character of
//    the text gives an empty last item ("a," is "a" and "").
//
// Writing (JoinCommaText): the items joined by ","; an item holding a blank,
// a control character, a comma or a quote is put in double quotes with its
// quotes doubled. An empty item stays empty, except that a list of one empty
// item is written "\"\"" (so that it differs from the empty list).
//
// Every list survives a round trip: SplitCommaText(JoinCommaText(l)) == l.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace platform {

QStringList SplitCommaText(QStringView text);
QString JoinCommaText(const QStringList &items);

} // namespace platform
