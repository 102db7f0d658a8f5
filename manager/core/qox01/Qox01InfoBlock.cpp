/*
 * Converts QOX01 memory areas to and from readable fields and supplies the Czech names of the
 * areas. The info block has fixed offsets: Decode fills missing texts and dates with defaults, and
 * Encode writes the fields back into a zero-filled block. Its dates are six plain binary bytes,
 * year first, whereas the restart records decoded at the end hold packed BCD with the hour first,
 * so the two date readers cannot be exchanged.
 */
#include "manager/core/qox01/Qox01InfoBlock.h"

#include "manager/core/vonta3/Vonta3InfoBlock.h"
#include "outside/common/ZamborCommon.h"
#include "platform/text/Cp1250.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

// Forms 0 and 1 pick a grammatical case for the area; with any other form the caller's text comes
// back unchanged.
QString Qox01AreaName(int area, int form, const QString &text)
{
    struct Names {
        const char16_t *genitive;
        const char16_t *accusative;
    };
    static constexpr Names names[] = {
        {u"KALIBRACÍ", u"KALIBRACE"},
        {u"PARAMETRIZACE", u"PARAMETRIZACE"},
        {u"INFORMACÍ", u"INFORMACE"},
        {u"KONFIGURACE GSM", u"KONFIGURACE GSM"},
        {u"ZÁLOHOVANÝCH DAT", u"ZÁLOHOVANÁ DATA"},
        {u"DŮVODŮ RESTARTŮ", u"DŮVODY RESTARTŮ"},
        {u"KONFIGURACE Z PELVAK", u"KONFIGURACE Z PELVAK"},
    };
    static constexpr Names unknown{u"NEZNÁMÉHO TYPU DAT", u"NEZNÁMÝ TYP DAT"};
    // Areas count from 1, so area 3 is names[2]. Numbers outside 1 to 7 get the unknown entry and
    // never index the table.
    const Names &n = area >= 1 && area <= 7 ? names[area - 1] : unknown;
    switch (form) {
    case 0:
        return QString::fromUtf16(n.genitive);
    case 1:
        return QString::fromUtf16(n.accusative);
    default:
        return text;
    }
}

namespace Qox01InfoBlock {

QString DefaultDeviceName()
{
    return QStringLiteral("Neznámý QOX01");
}

std::optional<QByteArray> EncodeDate(const QString &text)
{
    // The dash between date and time is optional, and the year must have two or four digits.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})\\s*-?\\s*(\\d{1,2}):(\\d{1,2}):(\\d{1,2})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += 2000; // no century window: the block holds years from 2000
    const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The year is stored as one byte counted from 2000, which sets the upper limit: 2000 + 255 =
    // 2255.
    if (!date.isValid() || !time.isValid() || year < 2000 || year > 2255)
        return std::nullopt;
    QByteArray out;
    // The order is the one DecodeDate reads: "5.3.24 14:07:09" becomes the bytes 24, 3, 5, 14, 7,
    // 9.
    for (int v : {year - 2000, date.month(), date.day(), time.hour(), time.minute(), time.second()})
        out.append(char(v));
    return out;
}

QString DecodeDate(const QByteArray &six)
{
    if (six.size() < DateWidth)
        return Vonta3InfoBlock::DefaultDate();
    auto v = [&](int i) { return int(quint8(six[i])); };
    const QDate date(2000 + v(0), v(1), v(2));
    const QTime time(v(3), v(4), v(5));
    // A zero-filled field has month 0 and day 0, so it ends here and gives the default date.
    if (!date.isValid() || !time.isValid())
        return Vonta3InfoBlock::DefaultDate();
    return Vonta3InfoBlock::FormatShortDateTime(QDateTime(date, time));
}

namespace {
QString orDefault(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

void put(QByteArray &block, int offset, int width, const QString &text)
{
    // The text is cut after encoding, so the width counts bytes. A shorter text leaves the zeros
    // behind it in place, and one that fills the width has no closing zero.
    const QByteArray bytes = platform::cp1250::encode(text).left(width);
    block.replace(offset, bytes.size(), bytes);
}
} // namespace

TFields Decode(const QByteArray &data)
{
    // Cutting or zero-filling to the exact size keeps the fixed offsets valid for data of any
    // length.
    QByteArray block = data.left(Size);
    block.append(QByteArray(Size - block.size(), '\0'));
    const bool empty = data.isEmpty();
    TFields f;
    f.deviceName = orDefault(Vonta3InfoBlock::ReadText(block, DeviceNameOffset, DeviceNameWidth), DefaultDeviceName());
    f.company = orDefault(Vonta3InfoBlock::ReadText(block, CompanyOffset, CompanyWidth),
                          Vonta3InfoBlock::DefaultCompany());
    f.kernelComputer = orDefault(Vonta3InfoBlock::ReadText(block, KernelComputerOffset, ComputerWidth),
                                 Vonta3InfoBlock::DefaultComputer());
    f.cfgComputer = orDefault(Vonta3InfoBlock::ReadText(block, CfgComputerOffset, ComputerWidth),
                              Vonta3InfoBlock::DefaultComputer());
    f.kernelDate = empty ? Vonta3InfoBlock::DefaultDate() : DecodeDate(block.mid(KernelDateOffset, DateWidth));
    f.cfgDate = empty ? Vonta3InfoBlock::DefaultDate() : DecodeDate(block.mid(CfgDateOffset, DateWidth));
    return f;
}

QByteArray Encode(const TFields &f)
{
    QByteArray block(Size, '\0');
    put(block, DeviceNameOffset, DeviceNameWidth, f.deviceName);
    put(block, CompanyOffset, CompanyWidth, f.company);
    // A date that does not parse leaves its bytes at zero, which Decode reads back as the default
    // date.
    if (const auto d = EncodeDate(f.kernelDate))
        block.replace(KernelDateOffset, DateWidth, *d);
    put(block, KernelComputerOffset, ComputerWidth, f.kernelComputer);
    if (const auto d = EncodeDate(f.cfgDate))
        block.replace(CfgDateOffset, DateWidth, *d);
    put(block, CfgComputerOffset, ComputerWidth, f.cfgComputer);
    return block;
}

} // namespace Qox01InfoBlock

namespace Qox01Restarts {

// The empty text for code 0 is also a signal: Decode takes it as an unused record.
QString ReasonText(int code)
{
    switch (code) {
    case 0:
        return {};
    case 1:
        return QStringLiteral("Ztráta napětí");
    case 2:
        return QStringLiteral("Externí reset");
    case 3:
        return QStringLiteral("Reset Watch dogem");
    case 4:
        return QStringLiteral("Neznámý operační kód");
    case 5:
        return QStringLiteral("Chyba gen. systémových hodin");
    case 6:
        return QStringLiteral("Pokles napětí pod krit. úroveň");
    case 7:
        return QStringLiteral("Uživatelem vyvolaný Reset");
    default:
        return QStringLiteral("Neznámý restart (typ: ") + QString::number(code) + QStringLiteral(")");
    }
}

TRestarts Decode(const QByteArray &area)
{
    // Bytes past the end read as 0, so records missing from a short area come out as unused.
    auto b = [&](int i) { return i < area.size() ? quint8(area[i]) : quint8(0); };
    TRestarts r;
    // High byte first: 0x01 0x2C is 300. The count is independent of how many records the area
    // keeps.
    r.count = (b(1) << 8) | b(2);
    for (int i = 0; i < RecordCount; ++i) {
        const int at = FirstRecordOffset + i * RecordSize;
        TRecord &rec = r.records[size_t(i)];
        rec.reason = ReasonText(b(at));
        if (rec.reason.isEmpty())
            continue;
        // Byte 0 of a record is the reason, followed by hour, minute, second, day, month and year:
        // 0x14 0x05 0x09 0x31 0x12 0x23 gives "31.12.2023 14:05:09".
        auto bcd = [&](int k) { return int(BCD2Byte(b(at + k))); };
        rec.date = QString::asprintf("%.2d.%.2d.%.4d %.2d:%.2d:%.2d", bcd(4), bcd(5), bcd(6) + 2000, bcd(1), bcd(2),
                                     bcd(3));
    }
    return r;
}

} // namespace Qox01Restarts
