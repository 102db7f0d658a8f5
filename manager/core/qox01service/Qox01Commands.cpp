/*
 * Builds the payloads for the QOX01 as plain byte arrays and converts the clock between edit texts
 * and packed BCD. Most commands pass through block, which frames them with 0x80 and, unless told
 * otherwise, a closing 0xFF; the clock command has its own layout in clockBytes. Nothing here
 * sends or keeps state.
 */
#include "manager/core/qox01service/Qox01Commands.h"

#include "outside/common/ZamborCommon.h"

#include <QTime>

namespace {

QByteArray block(std::initializer_list<quint8> bytes, bool close = true)
{
    QByteArray r(1, char(0x80));
    for (quint8 b : bytes)
        r += char(b);
    if (close)
        r += char(0xFF);
    return r;
}

// Surrounding spaces are allowed and the base is ten, so " 07 " gives 7; an empty text gives
// nothing.
std::optional<int> integer(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QByteArray clockBytes(int second, int minute, int hour, const QDate &date)
{
    QByteArray r(1, char(0x20));
    for (int v : {second, minute, hour, Qox01DayOfWeek(date), date.day(), date.month(), date.year() - 2000})
        r += char(Byte2BCD(quint8(v)));
    return r;
}

// Each half must be a decimal digit: 0x59 gives 59, while 0x5A gives nothing.
std::optional<int> bcd(quint8 b)
{
    if ((b >> 4) > 9 || (b & 0x0F) > 9)
        return std::nullopt;
    return (b >> 4) * 10 + (b & 0x0F);
}

} // namespace

QByteArray Qox01CalibOpenCommand()
{
    return block({'S', '!'});
}

QByteArray Qox01CalibWrittenCommand()
{
    return block({'S'});
}

// The same bytes as Qox01SupplyCommand gives for a lit AI lamp: 0x80 0x20 0xFF.
QByteArray Qox01CalibHiddenCommand()
{
    return block({0x20});
}

QByteArray Qox01CalibStatCommand(bool calibrated)
{
    return block({quint8(calibrated ? 'Q' : 'R')}, false);
}

QByteArray Qox01SupplyCommand(TQox01Supply supply, bool lit)
{
    quint8 off = 0x20;
    switch (supply) {
    case TQox01Supply::AI:
        off = 0x20;
        break;
    case TQox01Supply::BI:
        off = 0x10;
        break;
    case TQox01Supply::HH:
        off = 0x40;
        break;
    }
    // The code for on is one above the code for off: a lit BI lamp sends 0x10, a dark one 0x11.
    return block({quint8(lit ? off : off + 1)});
}

QByteArray Qox01OutputCommand(quint8 outputs, int bit, bool lit)
{
    // With outputs 0x05, a lit lamp 2 sends 0x01 and a dark lamp 1 sends 0x07. The other bits are
    // repeated as given, so a stale outputs byte would switch them back.
    const quint8 mask = quint8(1 << (bit & 7));
    return block({0x17, quint8(lit ? outputs & ~mask : outputs | mask)});
}

QByteArray Qox01LowPowerCommand()
{
    return block({'P'});
}

int Qox01DayOfWeek(const QDate &date)
{
    // Qt counts 1 Monday .. 7 Sunday.
    return date.dayOfWeek() % 7 + 1;
}

std::optional<QByteArray> Qox01ClockPayload(const TQox01ClockTexts &t)
{
    const std::optional<int> day = integer(t.day), month = integer(t.month), year = integer(t.year),
                             hour = integer(t.hour), minute = integer(t.minute), second = integer(t.second);
    if (!day || !month || !year || !hour || !minute || !second)
        return std::nullopt;
    if (*year < 2000 || *year > 2099 || *day < 1 || *month < 1 || *hour < 0 || *minute < 0 || *second < 0)
        return std::nullopt;
    // The month is clamped first because the length of the month needs a valid one. Day 31 of
    // month 2 becomes 29 in a leap year and 28 otherwise.
    const int m = qMin(*month, 12);
    const int d = qMin(*day, QDate(*year, m, 1).daysInMonth());
    return clockBytes(qMin(*second, 59), qMin(*minute, 59), qMin(*hour, 23), QDate(*year, m, d));
}

std::optional<TQox01Clock> DecodeQox01Clock(const QByteArray &r)
{
    if (r.size() < 7)
        return std::nullopt;
    std::optional<int> v[7];
    // The day of week at index 3 must be valid BCD too, but it is then dropped and not compared
    // with the date.
    for (int i = 0; i < 7; ++i) {
        v[i] = bcd(quint8(r[i]));
        if (!v[i])
            return std::nullopt;
    }
    TQox01Clock c{*v[0], *v[1], *v[2], *v[4], *v[5], 2000 + *v[6]};
    if (!QDate(c.year, c.month, c.day).isValid() || !QTime(c.hour, c.minute, c.second).isValid())
        return std::nullopt;
    return c;
}
