#pragma once
// The checks of the add-variable dialog: a variable named in the symbol
// table, or a word of an array of the array table taken as a bit, a word,
// a double word or a timer. Either gives the variable's key and display
// name, or the refusal to show.
#include "debugger/listing/ArrayFile.h"

#include <QString>
#include <QStringList>
#include <variant>

namespace norvik {

struct TNewVariable {
    QString key;
    QString name;
    bool operator==(const TNewVariable &) const = default;
};
struct TVariableRefused {
    QString text;
};
using TVariableCheck = std::variant<TNewVariable, TVariableRefused>;

enum class TArrayVariableType { Bit, Word, DoubleWord, Timer };

// The text (not empty, no leading "-"), upper-cased, must be a symbol name;
// the key is that symbol's.
TVariableCheck CheckSymbolVariable(const QString &text, const QStringList &symbolNames, const QStringList &symbolKeys);
// The array (compared upper-cased; of several with the name the last) at
// start s, word n: the name "A[n]" and " #BIT"-like type, the key of word
// s + n. The words the key reads must lie within 0 .. 65535 (a double
// word's second word, a timer's state word 256 above).
TVariableCheck CheckArrayVariable(const QString &array, int word, TArrayVariableType type, int bit,
                                  const TArrays &arrays);

} // namespace norvik
