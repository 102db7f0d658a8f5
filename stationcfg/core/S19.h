#pragma once
// Motorola S-record text of the configuration block: S1 records of 16 data
// bytes, one S5 record with the record count and the end record S9.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

// Upper-case hex text, two digits per byte.
QByteArray HexOfBytes(int count, const uint8_t *bytes);
// Value of 2 hex characters (size 1) or 4 (size 2, high byte first); -1 for any
// other size or for characters that are not hex digits.
int HexValue(const char *text, int size);
// Ones' complement of the low byte of the sum of the bytes [first, end).
uint8_t S19Checksum(const uint8_t *first, const uint8_t *end);

// The whole file text, lines ended by CR LF.
QByteArray S19Text(const uint8_t *data, int length);
// Writes the file atomically (temporary file, then rename); false with a
// Czech message in *error when it cannot be written.
bool WriteS19(const QString &file, const uint8_t *data, int length, QString *error = nullptr);

// What a reading found.
struct S19Status {
    enum Code {
        Ok,             // records read and stored
        NoRecords,      // no S1 record at all; nothing stored
        FirstNotAtZero, // the first S1 record does not start at address 0; nothing stored
        Malformed,      // a record is truncated, too long or holds non-hex text; nothing stored
        Unreadable,     // the file cannot be opened
        Incomplete,     // (whole-block reading only) records leave part of the block
                        // unfilled, or the S5 or S9 record is missing; nothing stored
        TooLarge,       // the file is larger than any configuration file; not read
    };
    Code code = NoRecords;
    int records = 0;       // S1 records read
    int bytesStored = 0;   // data bytes stored into the buffer
    int errorLine = 0;     // 1-based line of the malformed record (Malformed)
    int checksumLine = 0;  // 1-based line of the first record with a wrong checksum, 0 when none
    bool pastEnd = false;  // a record ran past the buffer; the reading ended there
    bool countRecord = false; // the file has an S5 record
    bool endRecord = false;   // the file has an S9 record
    // Address ranges [first, last] of the buffer that no record filled.
    std::vector<std::pair<int, int>> unfilled;
    qint64 fileSize = 0;   // the size of a file refused as TooLarge

    bool ok() const { return code == Ok; }
    // Czech description of what went wrong; empty when ok.
    QString message() const;
};

// Reads the S1 records of the text into buffer[0, length). Lines end in LF,
// CR LF or not at all; only lines beginning "S1" are records. The buffer is
// changed only when the result is Ok; bytes without a record keep their value.
// A wrong checksum does not stop the reading: it is reported in checksumLine.
S19Status ReadS19Text(const QByteArray &text, uint8_t *buffer, int length);
// A configuration file holds 288 bytes in a few kilobytes of text; a file
// above this size is refused before anything of it is read.
inline constexpr qint64 kMaxS19FileSize = 1 << 20;
S19Status ReadS19(const QString &file, uint8_t *buffer, int length);

// Reads a whole block, as a configuration file holds it: the same reading,
// but a file whose records do not fill every byte of the buffer, or that
// lacks its S5 or S9 record, is Incomplete (a file cut short or damaged) and
// the buffer is left as it was.
S19Status ReadS19BlockText(const QByteArray &text, uint8_t *buffer, int length);
S19Status ReadS19Block(const QString &file, uint8_t *buffer, int length);
