#pragma once
// The calibration table of a Vonta3 with its record in area 8 (28 bytes),
// and the identification record of area 9 that the calibration writes.
//
// Calibration record: byte 0 the calibrated flags (bit 7 AI0 ... bit 0
// AO1), bytes 1..16 eight constants high byte first (AI0..AI4, battery,
// AO0, AO1), bytes 17..26 the date "dd.mm.yyyy", byte 27 zero.
#include "manager/core/vonta3/Vonta3IdnRecord.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>

enum TVonta3CalibIndex : int {
    CalibAI0 = 0,
    CalibAI4 = 4,
    CalibBattery = 5,
    CalibAO0 = 6,
    CalibAO1 = 7,
    CalibEntries = 8,
};

inline constexpr int Vonta3CalibRecordSize = 28;
inline constexpr int Vonta3CalibDateOffset = 17;

struct TVonta3CalibEntry {
    bool calibrated = false;
    quint16 constant = 0;
    quint16 live = 0;       // the last raw value from the device
    bool liveKnown = false; // a live value has arrived since the last parse
    quint8 step = 0;        // calibration step 0..3
    bool operator==(const TVonta3CalibEntry &) const = default;
};

struct TVonta3CalibTable {
    std::array<TVonta3CalibEntry, CalibEntries> entries{};
    QString date;
    // The table holds a record read from the device or a file. False until
    // then, and after a failed read: nothing may be written from it.
    bool loaded = false;
    bool operator==(const TVonta3CalibTable &) const = default;
};

// Fills flags, constants and the date (the first 10 characters up to a
// zero byte) from the record, a short one padded with zero bytes; every
// step becomes 0 and the live values are kept. The table counts as loaded.
void ParseVonta3CalibRecord(const QByteArray &data, TVonta3CalibTable &table);
// The 28 bytes of the table with the date of calibration.
QByteArray BuildVonta3CalibRecord(const TVonta3CalibTable &table, const QDate &date);

// A field of the identification record: the text in code page 1250 cut to
// the width, then one LF and NUL bytes up to the width (no terminator for a
// text as long as the width).
QByteArray Vonta3IdnField(const QString &text, int width);
// "VONTA03", the company, the serial number, "Verze " + version and the
// date of that version: 73 bytes.
QByteArray BuildVonta3IdnRecord(const QString &company, const QString &serial, const QString &version,
                                const QString &versionDate);
// The longest serial number that keeps its terminator.
inline constexpr int Vonta3SerialMaxLength = Vonta3IdnSerialWidth - 1;
// The maker's name written into the identification record (a setting
// [General] "IdnCompanyName" may replace it).
inline const QString Vonta3IdnCompanyDefault = QStringLiteral("Kavor spol. s r.o.");
