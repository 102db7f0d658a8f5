/*
 * Checks what the user entered in the dialog and turns it into a variable's key and display name,
 * or into the refusal text to show. The symbol check looks the whole text up in two parallel
 * lists. The array check computes a word address from the array's start and formats it by type.
 * Both compare names upper-cased and keep no state.
 */
#include "debugger/plc/AddVariable.h"

#include "debugger/listing/VariableKey.h"
#include "platform/text/UpperCaseCz.h"

namespace norvik {

TVariableCheck CheckSymbolVariable(const QString &text, const QStringList &symbolNames, const QStringList &symbolKeys)
{
    const TVariableRefused refused{QStringLiteral("Zadaná proměnná neexistuje !")};
    if (text.isEmpty() || text.startsWith(u'-'))
        return refused;
    // The first symbol that matches wins. Its key is read by the same position, and value() gives
    // an empty key when the key list is shorter than the name list.
    const QString upper = platform::UpperCaseCzText(text);
    for (qsizetype i = 0; i < symbolNames.size(); ++i)
        if (platform::UpperCaseCzText(symbolNames[i]) == upper)
            return TNewVariable{symbolKeys.value(i), upper};
    return refused;
}

TVariableCheck CheckArrayVariable(const QString &array, int word, TArrayVariableType type, int bit,
                                  const TArrays &arrays)
{
    const QString upper = platform::UpperCaseCzText(array);
    const TArrayRecord *found = nullptr;
    for (const TArrayRecord &r : arrays.records)
        if (platform::UpperCaseCzText(r.name) == upper)
            found = &r;
    if (!found || upper.isEmpty())
        return TVariableRefused{QStringLiteral("Zadané pole neexistuje !")};
    // The sum is taken in 64 bits, so a large start plus a large word cannot overflow before the
    // range check.
    const qint64 index = qint64(found->start) + word;
    // The highest word the variable touches, which is what the limit applies to. With start 100
    // and word 5, a double word has index 105 and last 106, giving key D105 and a name ending in
    // "[5] #DWORD".
    const qint64 last = index + (type == TArrayVariableType::DoubleWord ? 1
                                 : type == TArrayVariableType::Timer    ? TimerStateOffset
                                                                        : 0);
    const QString name = QStringLiteral("%1[%2]").arg(upper).arg(word);
    if (word < 0 || last > 65535)
        return TVariableRefused{
            QStringLiteral("Proměnná %1 leží za koncem paměti PLC (slovo %2, nejvýše 65535).").arg(name).arg(last)};
    switch (type) {
    case TArrayVariableType::Bit:
        return TNewVariable{QStringLiteral("B%1.%2").arg(index).arg(bit), name + QStringLiteral(".%1 #BIT").arg(bit)};
    case TArrayVariableType::Word:
        return TNewVariable{QStringLiteral("W%1").arg(index), name + QStringLiteral(" #WORD")};
    case TArrayVariableType::DoubleWord:
        return TNewVariable{QStringLiteral("D%1").arg(index), name + QStringLiteral(" #DWORD")};
    case TArrayVariableType::Timer:
        return TNewVariable{QStringLiteral("T%1").arg(index), name + QStringLiteral(" #TIMER")};
    }
    // Reached only with a type value outside the enumeration.
    return TVariableRefused{QStringLiteral("Zadané pole neexistuje !")};
}

} // namespace norvik
