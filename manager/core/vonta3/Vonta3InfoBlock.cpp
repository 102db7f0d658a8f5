/*
 * Turns the raw information block into texts and puts single texts back into it. Decode first
 * brings the data to the full size, so that each field offset lies inside the block, then reads
 * the fields and replaces empty ones by their defaults, except the bootloader texts. PutField
 * works on a copy and returns the whole block, so the caller must keep the result.
 */
#include "manager/core/vonta3/Vonta3InfoBlock.h"

#include "platform/locale/CzechFormats.h"
#include "platform/text/Cp1250.h"

namespace Vonta3InfoBlock {

QString DefaultDeviceName()
{
    return QStringLiteral("Neznámý VONTA03");
}
QString DefaultDate()
{
    return QStringLiteral("??.??.???? - ??:??:??");
}
QString DefaultCompany()
{
    return QStringLiteral("Firma neidentifikována");
}
QString DefaultComputer()
{
    return QStringLiteral("Neznámé PC");
}
QString NotSupportedText()
{
    return QStringLiteral("Tuto funkci jádro nepodporuje");
}

QString RestartReasonText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("Ztráta napětí");
    case 1:
        return QStringLiteral("Zakázané přerušení");
    case 2:
        return QStringLiteral("Vyvolání na ext. pinu");
    case 3:
        return QStringLiteral("SW přerušení");
    case 4:
        return QStringLiteral("Chybný OP kód");
    case 5:
        return QStringLiteral("Vyvolaný uživatelem");
    case 6:
        return QStringLiteral("Chybná frekvence procesoru");
    case 7:
        return QStringLiteral("Zastavení jádra uživatelem");
    case 8:
        return QStringLiteral("Spuštění jádra uživatelem");
    default:
        return QStringLiteral("Neznámý důvod !");
    }
}

QString FormatShortDateTime(const QDateTime &value)
{
    return platform::FormatDateTime(u"dd.mm.yy - hh:nn:ss", value);
}

QByteArray Normalized(const QByteArray &data)
{
    QByteArray block = data.left(Size);
    if (block.size() < Size)
        block.append(QByteArray(Size - block.size(), '\0'));
    return block;
}

QString ReadText(const QByteArray &block, int offset, int width)
{
    if (offset >= block.size())
        return {};
    QByteArray field = block.mid(offset, width);
    const qsizetype zero = field.indexOf('\0');
    if (zero >= 0)
        field.truncate(zero);
    return platform::cp1250::decode(field);
}

TRestartRecord DecodeRestartRecord(const QByteArray &block, int index)
{
    TRestartRecord r;
    // The last record, index 3, starts at 14 + 3 * 7 = 35 and ends before byte 42. A block too
    // short for the record gives the empty result, the same as no record.
    const int at = RestartOffset + index * RestartStride;
    if (at + RestartStride > block.size())
        return r;
    quint8 v[6];
    bool allZero = true;
    for (int i = 0; i < 6; ++i) {
        v[i] = static_cast<quint8>(block[at + 1 + i]);
        allZero = allZero && v[i] == 0;
    }
    // The reason byte is left out of this test: code 0 is a real reason, so only the date and time
    // bytes can mark an unused record.
    if (allZero)
        return r;
    const QDate date(2000 + v[2], v[1], v[0]);
    const bool timeOk = v[3] < 24 && v[4] < 60 && v[5] < 60;
    // The year needs its own check, since 100 would give the valid year 2100 and be shown as "00".
    if (v[2] > 99 || !date.isValid() || !timeOk) {
        r.invalid = true;
        return r;
    }
    // The bytes 5, 31, 12, 24, 23, 59, 58 give "31.12.24 - 23:59:58" with the reason "Vyvolaný
    // uživatelem".
    r.date = FormatShortDateTime(QDateTime(date, QTime(v[3], v[4], v[5])));
    r.reason = RestartReasonText(static_cast<quint8>(block[at]));
    return r;
}

namespace {
QString orDefault(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}
} // namespace

TFields Decode(const QByteArray &data)
{
    const QByteArray block = Normalized(data);
    TFields f;
    f.bootVersion = ReadText(block, BootVersionOffset, BootVersionWidth);
    f.bootDate = ReadText(block, BootDateOffset, BootDateWidth);
    for (int i = 0; i < RestartCount; ++i)
        f.restarts[size_t(i)] = DecodeRestartRecord(block, i);
    f.deviceName = orDefault(ReadText(block, DeviceNameOffset, DeviceNameWidth), DefaultDeviceName());
    for (size_t i = 0; i < DateOffsets.size(); ++i)
        f.dates[i] = orDefault(ReadText(block, DateOffsets[i], DateWidth), DefaultDate());
    f.company = orDefault(ReadText(block, CompanyOffset, CompanyWidth), DefaultCompany());
    for (size_t i = 0; i < ComputerOffsets.size(); ++i)
        f.computers[i] = orDefault(ReadText(block, ComputerOffsets[i], ComputerWidth), DefaultComputer());
    return f;
}

QByteArray PutField(const QByteArray &data, int offset, int width, const QString &text)
{
    QByteArray block = Normalized(data);
    // A field that does not fit inside the block is not written; the caller gets the normalised
    // block without the text.
    if (offset < 0 || width <= 0 || offset + width > Size)
        return block;
    // The cut comes after encoding because the width counts bytes. A text that fills the width
    // gets no zero byte, and ReadText then stops at the width.
    QByteArray bytes = platform::cp1250::encode(text).left(width);
    bytes.append(QByteArray(width - bytes.size(), '\0'));
    // The bytes are exactly as long as the range they replace, so the block keeps its size and
    // later fields stay at their offsets.
    block.replace(offset, width, bytes);
    return block;
}

} // namespace Vonta3InfoBlock
