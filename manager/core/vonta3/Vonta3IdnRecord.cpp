/*
 * Cuts the serial number field at its first LF or NUL, whichever comes first, then decodes it from
 * code page 1250.
 */
#include "manager/core/vonta3/Vonta3IdnRecord.h"

#include "platform/text/Cp1250.h"

QString Vonta3SerialFromIdnRecord(const QByteArray &record)
{
    QByteArray field = record.mid(Vonta3IdnSerialOffset, Vonta3IdnSerialWidth);
    for (const char end : {'\n', '\0'}) {
        const qsizetype at = field.indexOf(end);
        if (at >= 0)
            field.truncate(at);
    }
    return platform::cp1250::decode(field);
}
