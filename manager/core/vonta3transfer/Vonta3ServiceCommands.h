#pragma once
// The Vonta3 service commands of the area transfers, byte for byte, and the
// pure pieces of the transfer tasks: an S-record file taken apart into its
// lines, the batches of 'k' lines with their acknowledgements, the raw '{'
// chunks, the 'j' line requests with their reply entries. Numbers are
// big-endian; area numbers are those of TVonta3Area.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Request kind of every service command (a ServiceFrame).
inline constexpr quint8 Vonta3ServiceKind = 'E';

// Modes of the open command 'o'.
inline constexpr quint8 Vonta3OpenRead = 0x01;
inline constexpr quint8 Vonta3OpenWrite = 0x02;      // + the file's mode offset (0x00 or 0x08)
inline constexpr quint8 Vonta3OpenCommit = 0x40;
inline constexpr quint8 Vonta3OpenCloseCheck = 0xA0; // + the same offset as the write
inline constexpr quint8 Vonta3ModeS1AtZero = 0x00;
inline constexpr quint8 Vonta3ModeOther = 0x08;

// The largest service payload a frame carries.
inline constexpr int Vonta3MaxServicePayload = 255;
// Line and chunk numbers travel in 16 bits.
inline constexpr int Vonta3MaxLines = 65536;

QByteArray Vonta3OpenCommand(int area, quint8 mode);
QByteArray Vonta3CheckCommand(int area, quint16 crc);
QByteArray Vonta3EraseCommand(int area);
QByteArray Vonta3LineReadCommand(int area, int line);
QByteArray Vonta3BlockReadCommand(int area, int block);

// The check of an area: DataCrc16 over the data, padded with zero bytes to
// the four bytes the check needs.
quint16 Vonta3DataCrc(const QByteArray &data);

// One line of an S-record file.
struct TS19Line {
    char type = '0';    // the type digit
    QByteArray record;  // count byte, address, data and checksum as bytes
    quint32 address = 0; // S1/S3: the whole address; S2: the two bytes after the page
    int page = -1;      // S2: the first address byte; none otherwise
    int addressBytes = 0; // S1 2, S2 2 (after the page), S3 4
    QByteArray data;    // data records only

    bool IsData() const { return type >= '1' && type <= '3'; }
};

struct TS19Lines {
    QList<TS19Line> lines;
    QByteArray data;     // the data bytes of all data records, in file order
    bool hasData = false; // at least one S1, S2 or S3 record
};

// Takes the text of an S-record file apart. The text is first checked as a
// whole (counts, checksums, digits, overlaps, end record); a bad text, or one
// of more lines than line numbers can carry, gives none and the reason.
std::optional<TS19Lines> ParseS19Lines(const QByteArray &text, QString *error = nullptr);
// The same for a file; a missing or unreadable file gives none.
std::optional<TS19Lines> LoadS19Lines(const QString &fileName, QString *error = nullptr);

// The mode offset of a write: 0x00 when the first data record is an S1
// record at address 0000, else 0x08.
quint8 Vonta3WriteModeOffset(const QList<TS19Line> &lines);

// A batch of 'k' commands from line `first`: at most maxLines lines, and no
// more than fit into maxPayload bytes (always at least one line when one is
// left). Lines beyond the file are dropped.
struct TLineBatch {
    QByteArray payload;
    int lines = 0;
};
TLineBatch BuildLineBatch(const QList<TS19Line> &lines, int area, int first, int maxLines,
                          int maxPayload = Vonta3MaxServicePayload);

// Reads the acknowledgements of a 'k' reply (from the 'k' record to the end
// of the payload, in steps of 4 bytes): each must name the line after the
// last acknowledged one, which it then becomes; the first that does not ends
// the reading. Returns the new last acknowledged line.
int ReadLineAcknowledgements(const QByteArray &record, int lastAcknowledged);

// A place in the data of a file: a data line and a byte offset inside it.
struct TChunkPosition {
    int line = 0;
    int offset = 0;
    bool operator==(const TChunkPosition &) const = default;
};

// A raw chunk '{' from a position: data of consecutive addresses on one page
// with one address size, at most limit bytes (a record longer than the limit
// is split at consecutive addresses). None when no data is left.
struct TAreaChunk {
    QByteArray command;
    int length = 0;
    TChunkPosition next; // where the following chunk starts
};
std::optional<TAreaChunk> BuildAreaChunk(const QList<TS19Line> &lines, int area, int chunkNumber,
                                         TChunkPosition from, int limit);

// 'j' requests for the lines first .. first + count - 1 that do not exceed
// lastLine; empty when there are none.
QByteArray BuildLineRequests(int area, int first, int count, int lastLine);

// One line entry of a 'j' reply: 'j', area, line (2 bytes), 'S', type digit,
// count byte and count bytes.
struct TLineEntry {
    int line = 0;
    char type = '0';
    QByteArray text; // "S" + type + the count byte and the bytes as upper-case hex
    QByteArray data; // S1/S2/S3: the bytes after the address, without the checksum
};
// The entries of a 'j' reply, to the end of the payload or to the first
// bytes that are no whole entry.
QList<TLineEntry> ParseLineEntries(const QByteArray &record);

// The percentage of position in maximum, rounded half to even; 0 without a
// maximum.
int Vonta3Percent(qint64 position, qint64 maximum);
