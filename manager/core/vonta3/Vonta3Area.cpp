/*
 * Maps an area number to its Czech name in the grammatical case a message needs; the overload that
 * returns a string starts from an empty text.
 */
#include "manager/core/vonta3/Vonta3Area.h"

void Vonta3AreaName(int area, int form, QString &text)
{
    if (form != 0 && form != 1)
        return;
    // Area 10 gives KONFIGURACE for form 0 and KONFIGURACI for form 1; names equal in both forms
    // ignore gen.
    const bool gen = form == 0;
    switch (area) {
    case 1:
        text = QStringLiteral("EEPROM");
        break;
    case 2:
        text = gen ? QStringLiteral("JÁDRA") : QStringLiteral("JÁDRO");
        break;
    case 4:
        text = QStringLiteral("PLC");
        break;
    case 6:
        text = gen ? QStringLiteral("SYSTÉMU (FAT)") : QStringLiteral("SYSTÉM (FAT)");
        break;
    case 8:
        text = gen ? QStringLiteral("KALIBRAČNÍCH DAT") : QStringLiteral("KALIBRAČNÍ DATA");
        break;
    case 9:
        text = gen ? QStringLiteral("IDENTIFIKAČNÍCH DAT") : QStringLiteral("IDENTIFIKAČNÍ DATA");
        break;
    case 10:
        text = gen ? QStringLiteral("KONFIGURACE") : QStringLiteral("KONFIGURACI");
        break;
    case 14:
        text = gen ? QStringLiteral("INFORMACÍ") : QStringLiteral("INFORMACE");
        break;
    case 15:
        text = QStringLiteral("GSM KONFIGURACE");
        break;
    // Also reached by the declared areas 11, 12, 13 and 16 and by unknown numbers, so a valid form
    // always gets a name.
    default:
        text = gen ? QStringLiteral("ZÁLOHOVANÝCH DAT") : QStringLiteral("ZÁLOHOVANÁ DATA");
        break;
    }
}

QString Vonta3AreaName(int area, int form)
{
    QString text;
    Vonta3AreaName(area, form, text);
    return text;
}
