/*
 * Wraps FindFrom for callers needing only yes or no; first and last go unread.
 */
#include "debugger/util/NorvikText.h"

#include "shared/util/CzechText.h"

namespace norvik {

bool ContainsFrom(int position, const QString &text, const QString &part, bool exactCase)
{
    int first = 0;
    int last = 0;
    return FindFrom(position, text, part, exactCase, first, last);
}

} // namespace norvik
