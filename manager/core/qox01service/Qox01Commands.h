#pragma once
// The payloads that the QOX01 calibration and hardware-test windows send in
// 'F' frames, and the device clock both ways (packed BCD).
#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

// The calibration window: after reading the record (the analog sensor
// supply goes on), after writing it, and when it is hidden (supply off).
QByteArray Qox01CalibOpenCommand();
QByteArray Qox01CalibWrittenCommand();
QByteArray Qox01CalibHiddenCommand();
// CB_CalibStat checked or cleared by the user: 0x80 'Q' / 0x80 'R'.
QByteArray Qox01CalibStatCommand(bool calibrated);

// The supply lamps of the test window.
enum class TQox01Supply { AI, BI, HH };
// The command of a supply lamp: a lit lamp switches the supply off, a dark
// one on.
QByteArray Qox01SupplyCommand(TQox01Supply supply, bool lit);
// The command of output lamp `bit` (0..3) over the last reported output
// byte: a lit lamp clears its bit, a dark one sets it.
QByteArray Qox01OutputCommand(quint8 outputs, int bit, bool lit);
// "Aktivovat režim nízké spotřeby".
QByteArray Qox01LowPowerCommand();

// The six clock edits as the user left them.
struct TQox01ClockTexts {
    QString day, month, year, hour, minute, second;
};
// The clock command: 0x20, then second, minute, hour, day of week
// (1 Sunday .. 7 Saturday), day, month and year - 2000, each packed BCD.
// Values above their range are clamped (the day to the length of its
// month); nothing when a text is no integer, a value is below its range,
// or the year is outside 2000..2099 (one BCD byte).
std::optional<QByteArray> Qox01ClockPayload(const TQox01ClockTexts &texts);

// A clock record (seven packed BCD bytes: second, minute, hour, day of
// week, day, month, year - 2000) as the values of the edits; nothing when
// the bytes form no valid date and time.
struct TQox01Clock {
    int second = 0, minute = 0, hour = 0, day = 1, month = 1, year = 2000;
    bool operator==(const TQox01Clock &) const = default;
};
std::optional<TQox01Clock> DecodeQox01Clock(const QByteArray &sevenBytes);

// The device's day of week (1 Sunday .. 7 Saturday) of a date.
int Qox01DayOfWeek(const QDate &date);
