/*
 * Converts the calibration table to and from its record and assembles the identification record
 * from fixed-width text fields. Parser and builder follow the same layout, so a changed offset in
 * one needs the same change in the other.
 */
#include "manager/core/vonta3service/Vonta3CalibRecord.h"

#include "manager/core/vonta3service/Vonta3Bytes.h"
#include "platform/text/Cp1250.h"

void ParseVonta3CalibRecord(const QByteArray &data, TVonta3CalibTable &table)
{
    const quint8 flags = Vonta3ByteAt(data, 0);
    for (int i = 0; i < CalibEntries; ++i) {
        TVonta3CalibEntry &e = table.entries[i];
        // Entry 0 takes bit 7 and entry 7 bit 0: flags 0x84 mark entries 0 and 5 as calibrated.
        e.calibrated = flags & (0x80 >> i);
        e.constant = quint16(Vonta3ByteAt(data, 1 + 2 * i) << 8 | Vonta3ByteAt(data, 2 + 2 * i));
        e.step = 0;
    }
    // For a short record mid() returns fewer bytes or none, so the date comes out cut or empty.
    QByteArray date = data.mid(Vonta3CalibDateOffset, 10);
    const qsizetype zero = date.indexOf('\0');
    if (zero >= 0)
        date.truncate(zero);
    table.date = platform::cp1250::decode(date);
    table.loaded = true;
}

QByteArray BuildVonta3CalibRecord(const TVonta3CalibTable &table, const QDate &date)
{
    QByteArray r(Vonta3CalibRecordSize, '\0');
    quint8 flags = 0;
    for (int i = 0; i < CalibEntries; ++i) {
        const TVonta3CalibEntry &e = table.entries[i];
        if (e.calibrated)
            flags |= quint8(0x80 >> i);
        r[1 + 2 * i] = char(e.constant >> 8);
        r[2 + 2 * i] = char(e.constant & 0xFF);
    }
    r[0] = char(flags);
    // An invalid date gives an empty text, and the date bytes then stay zero.
    const QByteArray text = date.toString(QStringLiteral("dd.MM.yyyy")).toLatin1().left(10);
    r.replace(Vonta3CalibDateOffset, text.size(), text);
    return r;
}

QByteArray Vonta3IdnField(const QString &text, int width)
{
    QByteArray field = platform::cp1250::encode(text).left(width);
    // With width 5, "AB" becomes "AB", LF and two NULs; "ABCD" gets its LF but no NUL; "ABCDE"
    // fills the field and gets neither.
    if (field.size() < width)
        field.append('\n');
    field.append(QByteArray(width - field.size(), '\0'));
    return field;
}

QByteArray BuildVonta3IdnRecord(const QString &company, const QString &serial, const QString &version,
                                const QString &versionDate)
{
    return Vonta3IdnField(QStringLiteral("VONTA03"), Vonta3IdnDeviceWidth) +
           Vonta3IdnField(company, Vonta3IdnCompanyWidth) + Vonta3IdnField(serial, Vonta3IdnSerialWidth) +
           Vonta3IdnField(QStringLiteral("Verze ") + version, Vonta3IdnVersionWidth) +
           Vonta3IdnField(versionDate, Vonta3IdnDateWidth);
}
