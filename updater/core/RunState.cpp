/*
 * Composes the closing summary of an update of all applications; the new versions found are the
 * sum of both outcomes, so 3 updated and 1 failed show 4.
 */
#include "updater/core/RunState.h"

QString UpdateAllSummary(int rows, int updated, int failed)
{
    return QStringLiteral("Aktualizace všech aplikací dokončena:\r\n\r\nKontrolováno aplikací: ") + QString::number(rows)
           + QStringLiteral("\r\n") + QStringLiteral("Nalezeno nových verzí: ") + QString::number(updated + failed)
           + QStringLiteral("\r\n") + QStringLiteral("Úspěšně aktualizováno: ") + QString::number(updated)
           + QStringLiteral("\r\n") + QStringLiteral("Neúspěšně aktualizováno: ") + QString::number(failed);
}
