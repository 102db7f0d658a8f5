#pragma once
// The calibration record of a QOX01 (data area 1, and the file
// "Kalibrace_<serial number>.RXC"), and the calibration table that the
// calibration window works on: six entries (AI0 .. AI4 and the battery),
// the serial number and the date of calibration.
//
// Record, 30 bytes: flags (bit 0 AI0 ... bit 4 AI4, bit 5 battery), the
// serial number in 6 bytes padded with zeros, the date "dd.mm.yyyy" and one
// zero byte, then the six constants high byte first.
#include <QByteArray>
#include <QString>
#include <array>

inline constexpr int Qox01CalRecordSize = 30;
inline constexpr int Qox01CalEntries = 6;
inline constexpr int Qox01CalBattery = 5;
// The longest serial number the record holds (its field keeps a zero after it).
inline constexpr int Qox01CalSerialLength = 5;

struct TQox01CalEntry {
    bool calibrated = false;
    quint16 constant = 0;
    quint16 live = 0; // the last 10-bit reading
    quint8 step = 0;  // 0..3
    bool operator==(const TQox01CalEntry &) const = default;
};

struct TQox01CalTable {
    std::array<TQox01CalEntry, Qox01CalEntries> entries{};
    QString serialNumber;
    QString date;
    bool operator==(const TQox01CalTable &) const = default;
};

// The record's bytes into a table (a shorter record reads as if padded with
// zeros): the flags, the serial number and the date (each up to its first
// zero byte), the constants; the steps and live values start at 0.
TQox01CalTable ParseQox01CalRecord(const QByteArray &record);
// The 30 bytes of a table (a longer serial number is cut to 5 characters).
QByteArray BuildQox01CalRecord(const TQox01CalTable &table);

// "Kalibrace_" + serial number + ".RXC" ("/" and "\" left out of the number).
QString Qox01CalFileName(const QString &serialNumber);
// The date of calibration as the record writes it.
QString Qox01CalDateText(int day, int month, int year);
