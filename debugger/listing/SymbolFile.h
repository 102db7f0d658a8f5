#pragma once
// The compiler's symbol table (".MAP"): a title line, then one symbol a
// line: its name, its type ("T" a timer, else a word or, with a fourth
// field, a bit) and its word index (and bit). A name beginning with "-"
// continues with field 1 of the next line and takes the next line's key
// (the next line is also an entry of its own); on the last line it stays
// as it is, without a key.
//
// The names and the keys are parallel lists, one entry per line from the
// second on. A word index outside 0 .. 65535 (a timer's state word
// included) or a bit outside 0 .. 15 gives an empty key; the first such
// line is named.
#include <QList>
#include <QStringList>
#include <QStringView>

namespace norvik {

struct TSymbols {
    QStringList names;
    QStringList keys;
    int errorLine = 0; // 1-based line of the file, 0 when none
    QString errorText;
};

TSymbols ReadSymbols(const QList<QStringView> &lines);

} // namespace norvik
