/*
 * Splits the comma text of an init message into typed items, padding a short list with empty
 * strings so that the fixed indexes up to 3 stay valid.
 */
#include "debugger/link/LinkState.h"

#include "platform/commatext/CommaText.h"

#include <QStringList>

namespace norvik {

TInitItems ParseInitItems(const QString &text)
{
    QStringList items = platform::SplitCommaText(text);
    while (items.size() < 4)
        items.append(QString());
    TInitItems out;
    out.listingPath = items[0];
    out.direct = items[1] == QLatin1String("-1");
    bool ok = false;
    const int kind = items[2].toInt(&ok, 10);
    out.deviceKind = ok ? kind : -1;
    out.projectName = items[3];
    return out;
}

} // namespace norvik
