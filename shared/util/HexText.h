#pragma once
// Hexadecimal text: every byte as two hex digits, upper case when written,
// either case when read. The form in which frames travel between the programs
// and into the logs.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Upper-case digits without leading zeros, then one "0" in front when the
// number of digits is odd: 0 -> "00", 255 -> "FF", 256 -> "0100".
QString IntToHexText(quint64 value);

// Reads hex digits (either case), the last one least significant. An empty
// text gives 0. Any other character, or more than 16 significant digits (a
// value that does not fit in 64 bits), gives -1. Note that "FFFFFFFFFFFFFFFF"
// also reads as -1; callers that must tell these apart pass ok.
qint64 HexToInt64(const QString &text, bool *ok = nullptr);

// Reads pairs of hex digits, first pair first. With zeroToBlank a zero byte is
// stored as a blank (32). A text of odd length or a pair that is not hex gives
// an empty result; ok (when given) tells such a malformed text from an empty one.
QByteArray HexToBytes(const QString &text, bool zeroToBlank = false, bool *ok = nullptr);

// Two upper-case digits per byte, no separator: {10, 27} -> "0A1B".
QString BytesToHex(const QByteArray &bytes);

// The same with one blank between the pairs: "0A 1B"; empty for no bytes.
QString BytesToHexSpaced(const QByteArray &bytes);
