/*
 * Turns the lines of the array table into records; a line that does not fit is skipped and reading
 * goes on, so one bad line does not cost the rest.
 */
#include "debugger/listing/ArrayFile.h"

#include "debugger/listing/TextLines.h"
#include "platform/commatext/CommaText.h"

namespace norvik {

TArrays ReadArrays(const QList<QStringView> &lines)
{
    TArrays arrays;
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const QStringList f = platform::SplitDelimitedText(lines[i], u'\t');
        if (f.isEmpty())
            continue;
        const auto start = f.size() >= 3 ? DecimalUpTo(f[1], 65535) : std::nullopt;
        // The limit shrinks with the start: an array at 65000 may hold at most 536 words, which
        // ends it exactly at 65536.
        const auto length = start ? DecimalUpTo(f[2], 65536 - *start) : std::nullopt;
        if (!length) {
            if (arrays.errorLine == 0) {
                arrays.errorLine = int(i) + 1;
                arrays.errorText = QStringLiteral("pole \"%1\" neleží v paměti PLC").arg(f[0]);
            }
            continue;
        }
        arrays.records.append({f[0], *start, *length});
    }
    return arrays;
}

} // namespace norvik
