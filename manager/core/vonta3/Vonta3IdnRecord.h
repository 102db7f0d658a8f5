#pragma once
// The layout of the identification record of a Vonta3 (area 9): five text
// fields, each its text followed by one LF and NUL bytes up to the field's
// width; a text as long as the width gets no terminator.
#include <QByteArray>
#include <QString>

inline constexpr int Vonta3IdnDeviceOffset = 0, Vonta3IdnDeviceWidth = 20;
inline constexpr int Vonta3IdnCompanyOffset = 20, Vonta3IdnCompanyWidth = 20;
inline constexpr int Vonta3IdnSerialOffset = 40, Vonta3IdnSerialWidth = 11;
inline constexpr int Vonta3IdnVersionOffset = 51, Vonta3IdnVersionWidth = 11;
inline constexpr int Vonta3IdnDateOffset = 62, Vonta3IdnDateWidth = 11;
inline constexpr int Vonta3IdnRecordSize = 73;

// The serial number of an identification record: the text of its field up
// to the first LF (or NUL), never beyond the field's width. Empty when the
// record is too short to reach the field.
QString Vonta3SerialFromIdnRecord(const QByteArray &record);
