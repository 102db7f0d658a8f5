/*
 * Writes a block of bytes as S-record text and reads such text back. S19Text cuts the data into S1
 * records and closes them with a count record and an end record. ReadS19Text collects the S1
 * records in a copy and notes gaps, a wrong checksum and absent closing records in the status;
 * ReadS19BlockText builds on it and refuses an incomplete block. The two file readers share
 * ReadFileWith and differ only in the parser they pass. The caller's buffer is written only when
 * the reading succeeds.
 */
#include "stationcfg/core/S19.h"

#include <QFile>
#include <QStringList>
#include <QSaveFile>
#include <algorithm>
#include <vector>

namespace {

const char kDigits[] = "0123456789ABCDEF";
constexpr int kBytesPerRecord = 16;

int DigitOf(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void AppendRecord(QByteArray &out, char type, int address, const uint8_t *data, int count)
{
    std::vector<uint8_t> body;
    body.reserve(size_t(count) + 3);
    // The count covers the two address bytes, the data and the checksum, but not itself: 16 data
    // bytes give 0x13.
    body.push_back(uint8_t(count + 3));
    body.push_back(uint8_t(address >> 8));
    body.push_back(uint8_t(address & 0xFF));
    body.insert(body.end(), data, data + count);
    // Taken before the checksum is appended, over the count, address and data bytes.
    const uint8_t sum = S19Checksum(body.data(), body.data() + body.size());
    out += 'S';
    out += type;
    out += HexOfBytes(int(body.size()), body.data());
    out += HexOfBytes(1, &sum);
    out += "\r\n";
}

} // namespace

QByteArray HexOfBytes(int count, const uint8_t *bytes)
{
    QByteArray out;
    out.reserve(count * 2);
    for (int i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

// Size is in bytes, each being two characters, so text must hold size * 2 of them. The result is
// -1 for a character that is no hex digit or for a size other than 1 or 2, and never negative
// otherwise.
int HexValue(const char *text, int size)
{
    if (size != 1 && size != 2)
        return -1;
    int value = 0;
    for (int i = 0; i < size * 2; ++i) {
        const int d = DigitOf(text[i]);
        if (d < 0)
            return -1;
        value = value * 16 + d;
    }
    return value;
}

// The complement of the sum's low byte. For 03 00 00 the sum is 3 and the result FC, as in the
// fixed S9 line of S19Text.
uint8_t S19Checksum(const uint8_t *first, const uint8_t *end)
{
    unsigned sum = 0;
    for (const uint8_t *p = first; p != end; ++p)
        sum += *p;
    return uint8_t(~sum & 0xFF);
}

QByteArray S19Text(const uint8_t *data, int length)
{
    QByteArray out;
    int records = 0;
    for (int at = 0; at < length; at += kBytesPerRecord) {
        // The last record takes what is left: 20 bytes give one record of 16 and one of 4.
        AppendRecord(out, '1', at, data + at, std::min(kBytesPerRecord, length - at));
        ++records;
    }
    // The number of S1 records stands in the address field and no data follows. A block of 288
    // bytes has 18 records, which gives "S5030012EA".
    AppendRecord(out, '5', records, nullptr, 0);
    out += "S9030000FC\r\n";
    return out;
}

bool WriteS19(const QString &file, const uint8_t *data, int length, QString *error)
{
    QSaveFile out(file);
    const QByteArray text = S19Text(data, length);
    // QSaveFile replaces the target only in commit, so a failed or short write leaves an existing
    // file as it was.
    if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit())
        return true;
    if (error)
        *error = QStringLiteral("Soubor \"%1\" nelze uložit: %2").arg(file, out.errorString());
    return false;
}

QString S19Status::message() const
{
    switch (code) {
    case Ok:
        return {};
    case NoRecords:
        return QStringLiteral("Soubor neobsahuje žádná data konfigurace.");
    case FirstNotAtZero:
        return QStringLiteral("Soubor neobsahuje konfiguraci: první záznam nezačíná adresou 0000.");
    case Malformed:
        return QStringLiteral("Soubor je poškozen: chybný záznam na řádku %1.").arg(errorLine);
    case Unreadable:
        return QStringLiteral("Soubor nelze přečíst.");
    case TooLarge:
        return QStringLiteral("Soubor je pro konfiguraci příliš velký (%1 bajtů).").arg(fileSize);
    case Incomplete: {
        QStringList missing;
        // Four upper-case hex digits, as in the records: 287 becomes "011F".
        const auto address = [](int a) { return QStringLiteral("%1").arg(a, 4, 16, QLatin1Char('0')).toUpper(); };
        for (const auto &[first, last] : unfilled)
            missing << (first == last ? QStringLiteral("data na adrese %1").arg(address(first))
                                      : QStringLiteral("data na adresách %1 až %2").arg(address(first), address(last)));
        if (!countRecord)
            missing << QStringLiteral("záznam S5 s počtem záznamů");
        if (!endRecord)
            missing << QStringLiteral("koncový záznam S9");
        return QStringLiteral("Soubor je neúplný, chybí: %1.").arg(missing.join(QStringLiteral(", ")));
    }
    }
    return {};
}

S19Status ReadS19Text(const QByteArray &text, uint8_t *buffer, int length)
{
    S19Status status;
    // Reading goes into a copy, so that a damaged file changes nothing.
    std::vector<uint8_t> copy(buffer, buffer + std::max(length, 0));
    // Marks the bytes that came from a record, since the copy starts with the buffer's old content
    // and its values alone cannot show a gap.
    std::vector<bool> filled(copy.size(), false);
    bool first = true;
    int lineNo = 0;
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size && !status.pastEnd) {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = size;
        ++lineNo;
        const char *line = text.constData() + pos;
        qsizetype len = end - pos;
        pos = end + 1;
        // Line ends and trailing blanks must go first, because the record length is compared
        // exactly below.
        while (len > 0 && (line[len - 1] == '\r' || line[len - 1] == ' ' || line[len - 1] == '\t'))
            --len;
        // Only S1 lines are parsed; others are passed over without a check, but still count in
        // lineNo.
        if (len < 2 || line[0] != 'S' || line[1] != '1')
            continue;

        const auto malformed = [&]() {
            status.code = S19Status::Malformed;
            status.errorLine = lineNo;
            return status;
        };
        if (len < 4)
            return malformed();
        const int count = HexValue(line + 2, 1);
        // A count of 3 is a record without data. Four characters come before the counted bytes, so
        // a record with 16 data bytes has a count of 19 and 4 + 38 = 42 characters.
        if (count < 3 || len != 4 + 2 * qsizetype(count))
            return malformed();
        // The count byte is kept in front because the checksum includes it.
        std::vector<uint8_t> body(size_t(count) + 1);
        body[0] = uint8_t(count);
        for (int i = 1; i <= count; ++i) {
            const int v = HexValue(line + 2 + 2 * i, 1);
            if (v < 0)
                return malformed();
            body[size_t(i)] = uint8_t(v);
        }
        ++status.records;
        const uint8_t *sumAt = body.data() + count; // the last byte
        // A wrong checksum does not stop the reading: the first such line is noted and the
        // record's bytes are still stored.
        if (S19Checksum(body.data(), sumAt) != *sumAt && status.checksumLine == 0)
            status.checksumLine = lineNo;

        const int address = body[1] << 8 | body[2];
        // Only the first S1 record is tied to address 0. Later ones may come in any order, and
        // where they overlap the last one wins.
        if (first && address != 0) {
            status.code = S19Status::FirstNotAtZero;
            return status;
        }
        first = false;
        for (int i = 0; i < count - 3; ++i) {
            const int at = address + i;
            // The bytes of this record that still fit are kept; the rest of it and the S1 records
            // after it are not read.
            if (at >= length) {
                status.pastEnd = true;
                break;
            }
            copy[size_t(at)] = body[size_t(3 + i)];
            filled[size_t(at)] = true;
            ++status.bytesStored;
        }
    }
    if (status.records == 0) {
        status.code = S19Status::NoRecords;
        return status;
    }
    for (size_t at = 0; at < filled.size(); ++at) {
        if (filled[at])
            continue;
        // Neighbouring gaps grow into one range: with bytes 4, 5, 6 and 9 unfilled the list holds
        // 4 to 6 and 9 to 9.
        if (!status.unfilled.empty() && status.unfilled.back().second == int(at) - 1)
            status.unfilled.back().second = int(at);
        else
            status.unfilled.emplace_back(int(at), int(at));
    }
    // The S5 and S9 records count wherever they stand, also after a record
    // that ended the reading.
    for (const QByteArray &line : text.split('\n')) {
        const QByteArray l = line.trimmed();
        status.countRecord = status.countRecord || l.startsWith("S5");
        status.endRecord = status.endRecord || l.startsWith("S9");
    }
    status.code = S19Status::Ok;
    // The error returns above all come before this copy, so they leave the buffer alone. Unfilled
    // bytes keep their old values.
    std::copy(copy.begin(), copy.end(), buffer);
    return status;
}

namespace {

S19Status ReadFileWith(const QString &file, uint8_t *buffer, int length,
                       S19Status (*read)(const QByteArray &, uint8_t *, int))
{
    QFile in(file);
    S19Status status;
    if (!in.open(QIODevice::ReadOnly)) {
        status.code = S19Status::Unreadable;
        return status;
    }
    // The size first; the read is bounded too, for files whose size says
    // nothing (devices) or that grow meanwhile.
    QByteArray text;
    // One byte more than the limit is asked for, so that a text over the limit can be told from
    // one that just reaches it.
    if (in.size() <= kMaxS19FileSize)
        text = in.read(kMaxS19FileSize + 1);
    if (in.size() > kMaxS19FileSize || text.size() > kMaxS19FileSize) {
        status.code = S19Status::TooLarge;
        // The larger of the two, as the reported size may be smaller than what was read.
        status.fileSize = std::max<qint64>(in.size(), text.size());
        return status;
    }
    return read(text, buffer, length);
}

} // namespace

S19Status ReadS19(const QString &file, uint8_t *buffer, int length)
{
    return ReadFileWith(file, buffer, length, &ReadS19Text);
}

S19Status ReadS19BlockText(const QByteArray &text, uint8_t *buffer, int length)
{
    // ReadS19Text also succeeds on a text with gaps and would then fill its buffer, so it gets a
    // copy of its own here.
    std::vector<uint8_t> copy(buffer, buffer + std::max(length, 0));
    S19Status status = ReadS19Text(text, copy.data(), length);
    // Any gap or an absent S5 or S9 record turns success into Incomplete, and the caller's buffer
    // then stays unchanged. Errors found earlier keep their own code.
    if (status.ok() && (!status.unfilled.empty() || !status.countRecord || !status.endRecord))
        status.code = S19Status::Incomplete;
    if (status.ok())
        std::copy(copy.begin(), copy.end(), buffer);
    return status;
}

S19Status ReadS19Block(const QString &file, uint8_t *buffer, int length)
{
    return ReadFileWith(file, buffer, length, &ReadS19BlockText);
}
