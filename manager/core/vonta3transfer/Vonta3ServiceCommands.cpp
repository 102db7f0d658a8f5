/*
 * Builds the payloads of the Vonta3 service commands and takes S-record files and device replies
 * apart. A write starts with ParseS19Lines(), whose line list feeds either BuildLineBatch(), with
 * ReadLineAcknowledgements() telling where the next batch starts, or BuildAreaChunk(), whose
 * returned position is the start of the next chunk. Line reads pair BuildLineRequests() with
 * ParseLineEntries(). No state is kept between calls: the caller holds the line number or position
 * and passes it back.
 */
#include "manager/core/vonta3transfer/Vonta3ServiceCommands.h"

#include "manager/core/link/DeviceFrames.h"
#include "outside/common/SRecord.h"

#include <QFile>
#include <cmath>

namespace {

// A position outside the array reads as 0, so the parsers need no length test per byte. The cast
// keeps bytes from 0x80 up from turning negative where char is signed.
quint8 at(const QByteArray &b, qsizetype i)
{
    return i >= 0 && i < b.size() ? static_cast<quint8>(b[i]) : 0;
}

// High byte first; bits above the low 16 are dropped, so 65536 would go out as 00 00.
void appendWord(QByteArray &b, int value)
{
    b += char((value >> 8) & 0xFF);
    b += char(value & 0xFF);
}

QByteArray command(char code, int area)
{
    QByteArray c(1, code);
    c += char(area);
    return c;
}

} // namespace

QByteArray Vonta3OpenCommand(int area, quint8 mode)
{
    return command('o', area) + char(mode);
}

QByteArray Vonta3CheckCommand(int area, quint16 crc)
{
    QByteArray c = command('y', area);
    appendWord(c, crc);
    return c;
}

QByteArray Vonta3EraseCommand(int area)
{
    // The zero must be a char: a string literal holding just a zero byte would add nothing.
    return command('m', area) + '\0';
}

QByteArray Vonta3LineReadCommand(int area, int line)
{
    QByteArray c = command('j', area);
    appendWord(c, line);
    return c;
}

QByteArray Vonta3BlockReadCommand(int area, int block)
{
    QByteArray c = command('z', area);
    appendWord(c, block);
    return c;
}

quint16 Vonta3DataCrc(const QByteArray &data)
{
    if (data.size() >= 4)
        return *DataCrc16(data);
    // Three bytes gain one zero here, and empty data becomes four zeros.
    QByteArray padded = data;
    padded.append(QByteArray(4 - data.size(), '\0'));
    return *DataCrc16(padded);
}

// --- S-record lines ---------------------------------------------------------

std::optional<TS19Lines> ParseS19Lines(const QByteArray &text, QString *error)
{
    try {
        ParseS19(text); // the whole text is checked first
    } catch (const EZamborCommon &e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
    TS19Lines out;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        TS19Line l;
        l.type = line[1];
        l.record = QByteArray::fromHex(line.mid(2));
        // The count covers address, data and checksum but not itself, so each case takes off its
        // address bytes and one more: an S1 count of 19 leaves 16 data bytes from offset 3.
        const int count = at(l.record, 0);
        switch (l.type) {
        case '1':
            l.addressBytes = 2;
            l.address = quint32(at(l.record, 1)) << 8 | at(l.record, 2);
            l.data = l.record.mid(3, count - 3);
            break;
        case '2':
            l.addressBytes = 2;
            l.page = at(l.record, 1);
            l.address = quint32(at(l.record, 2)) << 8 | at(l.record, 3);
            l.data = l.record.mid(4, count - 4);
            break;
        case '3':
            l.addressBytes = 4;
            l.address = quint32(at(l.record, 1)) << 24 | quint32(at(l.record, 2)) << 16 |
                        quint32(at(l.record, 3)) << 8 | at(l.record, 4);
            l.data = l.record.mid(5, count - 5);
            break;
        default:
            break;
        }
        // Other records stay in the list too, because the index in it is the line number sent to
        // the device; they just add no data.
        if (l.IsData()) {
            out.hasData = true;
            out.data += l.data;
        }
        out.lines.append(l);
    }
    // Blank lines do not count. The highest line number is then 65535, the last that appendWord()
    // can carry.
    if (out.lines.size() > Vonta3MaxLines) {
        if (error)
            *error = QStringLiteral("Soubor má více než %1 řádků.").arg(Vonta3MaxLines);
        return std::nullopt;
    }
    return out;
}

std::optional<TS19Lines> LoadS19Lines(const QString &fileName, QString *error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return ParseS19Lines(f.readAll(), error);
}

quint8 Vonta3WriteModeOffset(const QList<TS19Line> &lines)
{
    for (const TS19Line &l : lines) {
        if (l.IsData())
            return l.type == '1' && l.address == 0 ? Vonta3ModeS1AtZero : Vonta3ModeOther;
    }
    return Vonta3ModeOther;
}

TLineBatch BuildLineBatch(const QList<TS19Line> &lines, int area, int first, int maxLines, int maxPayload)
{
    TLineBatch batch;
    for (int i = qMax(0, first); i < lines.size() && batch.lines < maxLines; ++i) {
        QByteArray c = command('k', area);
        appendWord(c, i);
        c += 'S';
        c += lines[i].type;
        c += lines[i].record;
        // The limit is tested only from the second line on, so a line longer than maxPayload still
        // goes out alone. With 20-byte records each command takes 26 bytes, so 255 bytes hold nine
        // lines (234) and the tenth (260) waits for the next batch.
        if (batch.lines > 0 && batch.payload.size() + c.size() > maxPayload)
            break;
        batch.payload += c;
        ++batch.lines;
    }
    return batch;
}

int ReadLineAcknowledgements(const QByteArray &record, int lastAcknowledged)
{
    for (qsizetype pos = 0; pos + 4 <= record.size(); pos += 4) {
        const int line = at(record, pos + 2) << 8 | at(record, pos + 3);
        if (at(record, pos) != 'k' || line != lastAcknowledged + 1)
            break;
        lastAcknowledged = line;
    }
    return lastAcknowledged;
}

std::optional<TAreaChunk> BuildAreaChunk(const QList<TS19Line> &lines, int area, int chunkNumber,
                                         TChunkPosition from, int limit)
{
    // Moves a position past lines that carry no data.
    auto settle = [&lines](TChunkPosition p) {
        // A used-up line counts as carrying no data, so the position moves to offset 0 of the next
        // data line, or to lines.size() at the end of the file.
        while (p.line < lines.size() && (!lines[p.line].IsData() || p.offset >= lines[p.line].data.size())) {
            ++p.line;
            p.offset = 0;
        }
        return p;
    };
    TChunkPosition p = settle(from);
    if (p.line >= lines.size() || limit <= 0)
        return std::nullopt;
    const TS19Line &head = lines[p.line];
    const int page = head.page;
    const int addressBytes = head.addressBytes;
    const quint32 address = head.address + quint32(p.offset);
    QByteArray data;
    while (p.line < lines.size() && data.size() < limit) {
        const TS19Line &l = lines[p.line];
        // The sums are in 64 bits so that data ending at FFFFFFFF does not seem to continue at
        // address 0. After 16 bytes from 1000 (hex) a record at 1010 is joined, while one at 1020
        // starts the next chunk.
        if (!data.isEmpty() &&
            (l.page != page || l.addressBytes != addressBytes ||
             quint64(l.address) + quint64(p.offset) != quint64(address) + quint64(data.size())))
            break; // a gap, a jump back, another page or address size
        // With a limit of 64 and adjoining records of 48 bytes, the chunk takes 48 and then 16,
        // and the next one starts at offset 16 of the second record.
        const int take = int(qMin<qsizetype>(limit - data.size(), l.data.size() - p.offset));
        data += l.data.mid(p.offset, take);
        p.offset += take;
        p = settle(p);
    }
    TAreaChunk chunk;
    chunk.length = int(data.size());
    chunk.next = p;
    QByteArray &c = chunk.command;
    c = command('{', area);
    appendWord(c, chunkNumber);
    // Records without a page (-1) send 0 here. The address follows in two or four bytes, so the
    // length of the header depends on the record type.
    c += char(page < 0 ? 0 : page);
    for (int i = addressBytes - 1; i >= 0; --i)
        c += char((address >> (8 * i)) & 0xFF);
    appendWord(c, chunk.length);
    c += data;
    return chunk;
}

QByteArray BuildLineRequests(int area, int first, int count, int lastLine)
{
    QByteArray out;
    for (int line = first; line < first + count && line <= lastLine; ++line)
        out += Vonta3LineReadCommand(area, line);
    return out;
}

QList<TLineEntry> ParseLineEntries(const QByteArray &record)
{
    QList<TLineEntry> out;
    qsizetype pos = 0;
    while (pos + 7 <= record.size() && at(record, pos) == 'j' && at(record, pos + 4) == 'S') {
        const int count = at(record, pos + 6);
        // An entry whose count reaches past the end of the record is dropped whole.
        if (pos + 7 + count > record.size())
            break;
        TLineEntry e;
        e.line = at(record, pos + 2) << 8 | at(record, pos + 3);
        e.type = char(at(record, pos + 5));
        e.text = QByteArray("S") + e.type + record.mid(pos + 6, count + 1).toHex().toUpper();
        if (e.type >= '1' && e.type <= '3') {
            const int addressBytes = e.type - '0' + 1;
            // The test keeps the length below from going negative, which mid() would not treat as
            // empty. Type 2 has three address bytes here, the page included; a type 1 entry with
            // count 19 gives 16 data bytes.
            if (count > addressBytes)
                e.data = record.mid(pos + 7 + addressBytes, count - addressBytes - 1);
        }
        out.append(e);
        pos += count + 7;
    }
    return out;
}

int Vonta3Percent(qint64 position, qint64 maximum)
{
    if (maximum <= 0)
        return 0;
    // In the default rounding mode 1 of 8 (12.5) gives 12 and 3 of 8 (37.5) gives 38.
    return int(std::nearbyint(100.0 * double(position) / double(maximum)));
}
