#pragma once
// Motorola S-record reading and writing.
//
// The reader is strict: every line is a whole record with a correct count and
// checksum, hex digits in either case, LF or CR LF line ends, blank lines
// ignored. S0 is the header, S1/S2/S3 carry data, S5/S6 count the data
// records, S7/S8/S9 end the file. Anything else (unknown type, bad digit,
// wrong length, wrong checksum, a data record overlapping an earlier one,
// records after the end record, a file whose last record is a header or data
// record, so that its tail may be lost) is an ES19Error naming the line.
#include "outside/common/ZamborError.h"

#include <QByteArray>
#include <optional>

struct S19Image {
    QByteArray header;          // data bytes of the first S0 record
    QByteArray data;            // data bytes of all data records, in file order
    quint32 firstAddress = 0;   // address of the first data record
    int addressSize = 0;        // 2, 3 or 4 bytes: of the last data record (0 when none)
    qint64 dataRecords = 0;
    std::optional<quint32> startAddress; // from the end record
};

class ES19Error : public EZamborCommon {
public:
    ES19Error(int line, const QString &reason);
    int line() const { return line_; }
    QString reason() const { return reason_; }

private:
    int line_;
    QString reason_;
};

// Parses the text of an S-record file. An empty text (or only blank lines)
// gives an empty image.
S19Image ParseS19(const QByteArray &text);

// Largest header text an S0 record can carry.
constexpr int S19MaxHeader = 252;
constexpr int S19BytesPerLine = 16;

// The text of an S-record file: an S0 record with the header, data records of
// 16 bytes from baseAddress (S1 while the data ends at or below 64 KiB, S2 up to
// 16 MiB, else S3), and the matching end record S9, S8 or S7; CR LF line ends.
// Raises EZamborCommon when the header is too long or the data leave 32 bits.
QByteArray FormatS19(const QByteArray &data, const QByteArray &header = {}, quint32 baseAddress = 0);
