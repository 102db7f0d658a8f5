/*
 * Answers a request payload by running the commands packed in it, one after another, against
 * memory areas, kernel and PLC state and plain public fields. The payload is cut by command
 * length, each piece is executed, and the answers are joined until one fails or is empty; the same
 * path serves service frames and datagrams that wrap a service payload. Reading and writing an
 * area share one open-area state: an open must come first, a write can pass on to verification,
 * and a check ends a read or a verification. Test settings bend single answers to play refusals,
 * stalls and lost replies.
 */
#include "tests/sim/Vonta3Device.h"

namespace sim {

namespace {

// The record starts with the command code 'e', so it can be sent as the answer to 'e' without
// further wrapping. The last text is ended by a newline too.
QByteArray lines(const QList<QByteArray> &texts)
{
    QByteArray record("e");
    for (const QByteArray &line : texts)
        record += line + '\n';
    return record;
}

// Reading past the end gives 0, which lets the command parsers look at fixed positions without a
// length test of their own. The index must not be negative.
quint8 at(const QByteArray &b, int i)
{
    return i < b.size() ? static_cast<quint8>(b[i]) : 0;
}

} // namespace

Vonta3Device::Vonta3Device(QObject *parent) : Device(parent)
{
    clock_.start();
    SetIdentification({"VONTA3", "SIM", "0001", "Verze 2.10", "01.01.2026"});
    SetBootIdentification({"VONTA3", "SIM", "0001", "Verze 1.05", "01.06.2024"});
    // A datagram that carries no service payload and has no scripted answer comes back with its
    // own payload by default.
    datagram_ = [](const QByteArray &payload) { return payload; };
    areas[14] = QByteArray(256, '\0');
    // A configuration, which the device change reads from a running kernel.
    areas[10] = QByteArray(64, '\x5A');
    SetInfoText(0, 4, "1.05");
    SetInfoText(4, 10, "01.06.2024");
    SetInfoText(50, 32, "Stanice SIM");
}

void Vonta3Device::SetIdentification(const QList<QByteArray> &texts)
{
    kernelIdn_ = lines(texts);
}

void Vonta3Device::SetBootIdentification(const QList<QByteArray> &texts)
{
    bootIdn_ = lines(texts);
}

void Vonta3Device::SetInfoText(int offset, int width, const QByteArray &text)
{
    QByteArray &block = InfoBlock();
    if (block.size() < 256)
        block.append(QByteArray(256 - block.size(), '\0'));
    // The field is made exactly width bytes long, so that the replace cannot shift what follows
    // it. "Stanice SIM" with width 32 is 11 characters and 21 zero bytes; a longer text is cut.
    QByteArray field = text.left(width);
    field.append(QByteArray(width - field.size(), '\0'));
    block.replace(offset, width, field);
}

void Vonta3Device::SetRestartRecord(int index, quint8 reason, const QList<int> &dateTime)
{
    QByteArray record(1, char(reason));
    for (int i = 0; i < 6; ++i)
        record += char(i < dateTime.size() ? dateTime[i] : 0);
    QByteArray &block = InfoBlock();
    // Records of 7 bytes follow each other from offset 14: index 2 starts at 28. Indexes 0 to 4
    // end before offset 50, where the constructor puts a text.
    block.replace(14 + index * 7, 7, record);
}

// Commands follow each other without separators, so a wrong length here would make the rest of the
// payload be read as other commands. The result counts the code byte itself; -1 means that the
// length fields do not fit.
int Vonta3Device::commandLength(const QByteArray &request, int pos) const
{
    switch (request[pos]) {
    case 'V': case 'm': case 'o': case 0x19: case 0x1A:
        return 3;
    case 0x12: case 'Y': case 'Z': // output mask, module mode, module slot
        return 2;
    case ',': case '-': // "hh:mm:ss", "dd.mm.yy"
        return 9;
    case '[': // slot and 32 bytes
        return 34;
    case 'y': case 'j': case 'z':
        return 4;
    case 'k': // 'k' area line(2) 'S' digit count, then count bytes
        return 7 + at(request, pos + 6);
    case '{': {
        // The chunk runs to the end of the payload; its address has 2 bytes
        // (S1, S2 after the page) or 4 (S3): the length field tells which.
        const int rest = int(request.size()) - pos;
        // With a 2-byte address the data start at byte 9, with a 4-byte address at byte 11. A
        // chunk of 16 bytes in the short form leaves 25 bytes and has 16 at bytes 7 and 8. The
        // short form is tried first, and writeChunk must choose in the same order.
        const int len2 = at(request, pos + 7) * 256 + at(request, pos + 8);
        if (rest == 9 + len2)
            return rest;
        const int len4 = at(request, pos + 9) * 256 + at(request, pos + 10);
        return rest == 11 + len4 ? rest : -1;
    }
    default:
        return 1;
    }
}

// The CRC runs over all but the last four bytes, and the first two of those four are XORed onto
// it; the final two take no part. For 01 12 34 00 00 it is 0x1021 XOR 0x1234 = 0x0215. Shorter
// data are filled up with zeros, so no data at all give 0.
quint16 Vonta3Device::CheckCrc(const QByteArray &bytes)
{
    QByteArray b = bytes;
    if (b.size() < 4)
        b.append(QByteArray(4 - b.size(), '\0'));
    const qsizetype n = b.size();
    const quint16 word = quint16(at(b, int(n - 4)) << 8 | at(b, int(n - 3)));
    return quint16(Crc16Xmodem(b.left(n - 4)) ^ word);
}

quint8 Vonta3Device::ByteAt(int area, quint32 address) const
{
    const quint32 base = areaBase.value(area, 0);
    const QByteArray image = areas.value(area);
    // The address is compared with the base first, because the unsigned difference would wrap
    // below it. Outside the image the answer is 0xFF, the same value that store puts into gaps.
    if (address < base || address - base >= quint32(image.size()))
        return 0xFF;
    return at(image, int(address - base));
}

// Grows the image in either direction until the data fit. With 16 bytes held at 0x100, data for
// 0xF8 put 8 filler bytes in front and move the base to 0xF8; 16 bytes for 0x120 instead extend it
// to 48 bytes, with 0x110 to 0x11F left at 0xFF.
void Vonta3Device::store(int area, quint32 address, const QByteArray &data)
{
    if (data.isEmpty())
        return;
    QByteArray &image = areas[area];
    quint32 base = areaBase.value(area, address);
    // An empty image takes its base from the first data, even when a base from earlier contents is
    // still on record.
    if (image.isEmpty())
        base = address;
    if (address < base) {
        image.prepend(QByteArray(qsizetype(base - address), char(0xFF)));
        base = address;
    }
    const qsizetype offset = qsizetype(address - base);
    if (offset + data.size() > image.size())
        image.append(QByteArray(offset + data.size() - image.size(), char(0xFF)));
    image.replace(offset, data.size(), data);
    areaBase[area] = base;
}

void Vonta3Device::closeArea()
{
    open_ = Open::None;
    openArea_ = -1;
    openMode_ = 0;
    written_.clear();
}

// Opening for reading or writing drops whatever was open before. Verification instead continues
// the write, and a commit or a size request leaves the open state alone. The positive answer is
// 'o' with a size of two bytes, high byte first.
QByteArray Vonta3Device::open(int area, quint8 mode)
{
    auto size = [](int s) { return QByteArray(1, 'o') + char((s >> 8) & 0xFF) + char(s & 0xFF); };
    if (area == 14 && !informationSupported)
        return QByteArray("n\x28", 2); // 40: no such area
    if (refusedAreas.contains(area))
        return QByteArray("n\x24", 2); // 36: access not allowed
    const int capacity = areaCapacity.value(area, 0xFFFF);
    switch (mode) {
    case 0x01:
        closeArea();
        openArea_ = area;
        openMode_ = mode;
        open_ = Open::Read;
        return size(qMin<int>(0xFFFF, int(areas.value(area).size())));
    case 0x02:
    case 0x0A:
        closeArea();
        openArea_ = area;
        openMode_ = mode;
        open_ = Open::Write;
        // The old contents are gone as soon as the area is opened for writing, not with the first
        // line. The line and chunk counters restart, so the host has to begin at 0.
        areas[area] = QByteArray();
        areaBase.remove(area);
        storedLines[area].clear();
        nextLine_ = 0;
        nextChunk_ = 0;
        return size(capacity);
    case 0xA0:
    case 0xA8:
        // The verify mode has to belong to the write mode: 0xA0 - 0x9E = 0x02 and 0xA8 - 0x9E =
        // 0x0A. closeArea is not called on this way, since it would clear the written data that
        // the check needs.
        if (open_ != Open::Write || openArea_ != area || openMode_ != quint8(mode - 0x9E))
            return QByteArray("n\x21", 2); // 33: not open for verification
        open_ = Open::Verify;
        // Makes that many of the following 'g' answers report the device as busy.
        busyReplies += checkBusyPolls;
        return size(capacity);
    case 0x40: // commit: the area goes to EEPROM while the device is busy
        if (refusedCommits.contains(area))
            return QByteArray("n\x24", 2);
        eeprom[area] = areas.value(area);
        busyReplies += checkBusyPolls;
        return size(qMin<int>(0xFFFF, int(areas.value(area).size())));
    default: // anything else: the area's size
        return size(qMin<int>(0xFFFF, int(areas.value(area).size())));
    }
}

// Takes one S-record whose "S" and type digit are characters and whose rest is binary. State,
// form, length and checksum are tested before the line number, and nothing is stored unless all of
// them pass.
QByteArray Vonta3Device::writeLine(const QByteArray &c)
{
    const int area = at(c, 1);
    const int line = at(c, 2) * 256 + at(c, 3);
    if ((open_ != Open::Write) || openArea_ != area)
        return QByteArray("n\x20", 2); // 32: not open for writing
    if (at(c, 4) != 'S' || at(c, 5) < '0' || at(c, 5) > '9')
        return QByteArray("n\x27", 2); // 39: bad S-record
    const int type = at(c, 5) - '0';
    const QByteArray record = c.mid(6); // count, address, data, checksum
    const int count = at(record, 0);
    // The count covers address, data and checksum but not itself, hence the one byte more.
    if (record.size() != count + 1 || count < 1)
        return QByteArray("n\x27", 2);
    quint8 sum = 0;
    for (int i = 0; i < count; ++i)
        sum = quint8(sum + at(record, i));
    // The checksum is the complement of the sum from the count on: an end record 03 00 00 sums to
    // 03 and must close with FC.
    if (quint8(~sum) != at(record, count))
        return QByteArray("n\x23", 2); // 35: bad checksum of the S-record
    auto ack = [&](int n) { return QByteArray(1, 'k') + char(area) + char((n >> 8) & 0xFF) + char(n & 0xFF); };
    if (line == refuseLine)
        return QByteArray("n\x27", 2);
    if (stallAtLine >= 0 && line >= stallAtLine)
        return ack(qMax(0, stallAtLine - 1));
    // A line already taken may come again, as after a lost acknowledgement, and replaces what it
    // stored; skipping ahead is refused.
    if (line > nextLine_)
        return QByteArray("n\x27", 2); // a line out of order
    QList<QByteArray> &lines = storedLines[area];
    const QByteArray text = QByteArray(1, 'S') + char('0' + type) + record.toHex().toUpper();
    if (line < lines.size())
        lines[line] = text;
    else
        lines.append(text);
    static const int addressBytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
    // Other types, such as the header and end records, are kept as text and counted as lines but
    // put no bytes into the image.
    if (type >= 1 && type <= 3) {
        const int a = addressBytes[type];
        quint32 address = 0;
        for (int i = 0; i < a; ++i)
            address = address << 8 | at(record, 1 + i);
        // A type 2 record with count 20 has 3 address bytes and 1 checksum byte, which leaves 16
        // bytes of data.
        const QByteArray data = record.mid(1 + a, count - 1 - a);
        store(area, address, data);
        // Kept by line number, so that a repeated line replaces its data instead of entering the
        // later check twice.
        written_[line] = data;
    }
    if (line == nextLine_)
        ++nextLine_;
    if (line == skipAckOfLine) {
        // Works once. The line is already stored by now, so the host misses the acknowledgement of
        // a write that did take place.
        skipAckOfLine = -1;
        return QByteArray(1, '\x7F'); // left out of the reply (see execute)
    }
    return ack(line);
}

QByteArray Vonta3Device::writeChunk(const QByteArray &c)
{
    const int area = at(c, 1);
    const int chunk = at(c, 2) * 256 + at(c, 3);
    if (open_ != Open::Write || openArea_ != area)
        return QByteArray("n\x20", 2);
    const quint32 page = at(c, 4);
    const int len2 = at(c, 7) * 256 + at(c, 8);
    quint32 address;
    QByteArray data;
    if (c.size() == 9 + len2) {
        // In the short form the page supplies the bits above 16: page 01 with 20 00 is 0x012000.
        // The long form carries the whole address, and the page is not used.
        address = page << 16 | quint32(at(c, 5) << 8 | at(c, 6));
        data = c.mid(9);
    } else {
        address = quint32(at(c, 5)) << 24 | quint32(at(c, 6)) << 16 | quint32(at(c, 7)) << 8 | at(c, 8);
        data = c.mid(11);
    }
    auto echo = [&](int n) { return QByteArray(1, '{') + char(area) + char((n >> 8) & 0xFF) + char(n & 0xFF); };
    if (chunk == refuseChunk)
        return QByteArray("n\x27", 2);
    if (stallAtChunk >= 0 && chunk >= stallAtChunk)
        return echo(qMax(0, stallAtChunk - 1));
    if (chunk > nextChunk_)
        return QByteArray("n\x27", 2); // a chunk out of order
    store(area, address, data);
    written_[chunk] = data;
    if (chunk == nextChunk_)
        ++nextChunk_;
    if (chunk == skipReplyOfChunk) {
        skipReplyOfChunk = -1;
        // The chunk is stored, but this one answer names the chunk before it; chunk 0 can only
        // name itself.
        return echo(qMax(0, chunk - 1));
    }
    return echo(chunk);
}

QByteArray Vonta3Device::lineRecord(int area, int line) const
{
    // S0, the data lines, the end record; the address size by the image's end.
    const QByteArray image = areas.value(area);
    const quint32 base = areaBase.value(area, 0);
    const int dataLines = int((image.size() + 15) / 16);
    // This is the address one past the last byte, in 64 bits so that it cannot wrap. An image that
    // ends at 0xFFFF gives 0x10000 and still fits 2-byte addresses; one byte more needs 3.
    const quint64 end = quint64(base) + quint64(image.size());
    const int type = end <= 0x10000 ? 1 : end <= 0x1000000 ? 2 : 3;
    const int a = type + 1;
    int recordType;
    quint32 address = 0;
    QByteArray data;
    if (line == 0) {
        recordType = 0;
        data = "SIM";
    } else if (line <= dataLines) {
        recordType = type;
        address = base + quint32(line - 1) * 16;
        data = image.mid(qsizetype(line - 1) * 16, 16);
    } else {
        recordType = 10 - type; // S9, S8, S7
    }
    // An end record uses the same address width as the data lines: 11 - 9 = 2, 11 - 8 = 3, 11 - 7
    // = 4. The header has 2 bytes in any case.
    const int addressSize = recordType == 0 ? 2 : (recordType <= 3 ? a : 11 - recordType);
    // The count includes the checksum that is added last: the header has 2 + 3 + 1 = 6.
    QByteArray record(1, char(addressSize + data.size() + 1));
    for (int i = addressSize - 1; i >= 0; --i)
        record += char((address >> (8 * i)) & 0xFF);
    record += data;
    quint8 sum = 0;
    for (char ch : record)
        sum = quint8(sum + quint8(ch));
    record += char(~sum);
    return QByteArray(1, 'S') + char('0' + recordType) + record;
}

QByteArray Vonta3Device::readLine(const QByteArray &c)
{
    const int area = at(c, 1);
    const int line = at(c, 2) * 256 + at(c, 3);
    if (open_ != Open::Read || openArea_ != area)
        return QByteArray("n\x1F", 2); // 31: not open for reading
    const int dataLines = int((areas.value(area).size() + 15) / 16);
    int asked = line;
    if (line > dataLines + 1) {
        switch (pastEnd) {
        case PastEnd::EndAgain:
            asked = dataLines + 1;
            break;
        case PastEnd::Error41:
            return QByteArray("n\x29", 2); // 41: empty area
        case PastEnd::NoEntry:
            return QByteArray(1, '\x7F');
        }
    }
    // The entry repeats the line number that was asked for, even when the end record is given in
    // place of a line beyond it.
    QByteArray entry = c.left(4) + lineRecord(area, asked);
    if (duplicateNextEntry) {
        duplicateNextEntry = false;
        entry += entry;
    }
    return entry;
}

QByteArray Vonta3Device::check(const QByteArray &c)
{
    const int area = at(c, 1);
    const quint16 crc = quint16(at(c, 2) << 8 | at(c, 3));
    if (openArea_ != area || open_ == Open::None)
        return QByteArray("y1"); // a check without an open (the information request) is not examined
    QByteArray data;
    // A read is checked against the area's contents; a write or verification is checked against
    // the data received since the area was opened.
    if (open_ == Open::Read) {
        data = areas.value(area);
    } else {
        for (const QByteArray &d : std::as_const(written_))
            data += d;
    }
    bool ok = CheckCrc(data) == crc;
    // A check during writing neither uses up the scripted failure nor closes the area, so that the
    // verification can still follow. In the other states both happen, and a further access needs a
    // new open.
    if (open_ != Open::Write && failNextCheck) {
        failNextCheck = false;
        ok = false;
    }
    if (open_ != Open::Write)
        closeArea();
    return QByteArray(1, 'y') + (ok ? '1' : '0');
}

void Vonta3Device::SetModule(int slot, quint8 type)
{
    if (slot < 0 || slot >= int(modules.size()))
        return;
    // The slot gets a fresh module, so values and write count of the one before are lost. A slot
    // out of range is ignored.
    SpiModule m;
    m.type = type;
    m.scale.fill(4095);
    modules[slot] = m;
}

// Reports state without changing it, with the command code in front. An empty result means that
// the code is not known here either.
QByteArray Vonta3Device::query(char code) const
{
    auto flag = [code](bool on) { return QByteArray(1, code) + (on ? '1' : '0'); };
    auto word = [code](quint16 v) { return QByteArray(1, code) + char(v >> 8) + char(v & 0xFF); };
    switch (code) {
    case 0x11:
        return QByteArray(1, code) + char((binaryInputs >> 8) & 0x0F) + char(binaryInputs & 0xFF);
    case 0x13: case 0x14: case 0x15: case 0x16: case 0x17: case 0x18:
        return word(analogInputs[code - 0x13]);
    case 'H':
        return QByteArray(1, code) + char(binaryOutputs);
    case 'Q':
        return flag(jumperJ1);
    case 'R':
        return flag(jumperJ2);
    case 'S':
        return flag(jumperJ3);
    case 'T':
        return flag(switchSW0);
    case 'U':
        return flag(switchSW1);
    case '6':
        // Padding first and then cutting gives exactly 3 bytes whatever the test has set; the
        // clock and date below are held to 8 in the same way.
        return QByteArray(1, code) + (idkCode + QByteArray(3, '\0')).left(3);
    case '9':
        return flag(supplyBI);
    case ':':
        return flag(supplyAI);
    case ';':
        return flag(supplyIDK);
    case '<':
        return flag(lampIDK);
    case '=':
        return flag(lampRun);
    case '>':
        return flag(lampPI0);
    case '?':
        return flag(lampPI1);
    case '@':
        return flag(com0Dtr);
    case 'A':
        return flag(com0Rts);
    case 'B':
        return flag(com0Cts);
    case 'C':
        return flag(com1Dtr);
    case 'D':
        return flag(com1Rts);
    case 'E':
        return flag(com1Cts);
    case 'F': case 'G':
        // The read-back is the set value plus an offset, kept within 16 bits: 65530 with an offset
        // of 10 is reported as 65535.
        return word(quint16(qBound(0, analogOutputs[code - 'F'] + analogReadbackOffset, 65535)));
    case '7':
        return QByteArray(1, code) + (clockTime + QByteArray(8, '0')).left(8);
    case '8':
        return QByteArray(1, code) + (clockDate + QByteArray(8, '0')).left(8);
    case 'N':
        return flag(calibrated);
    case '\\': {
        // GSM status: signal 20 of 31, modem on, PIN right, registered, not
        // restarting, at home; 30 s SMS delay; the last incoming and outgoing
        // call; operator and the two numbers, each ended by a zero byte.
        QByteArray r(1, code);
        r += char(20);
        r += char(0xD0);
        r += char(0x08);
        r += char(1);
        r += char(0);
        r += char(30);
        r += QByteArray("\x0C\x1E\x00\x0F\x03\x1A", 6);
        r += QByteArray("\x0D\x05\x09\x0F\x03\x1A", 6);
        // The length is given because the zero bytes inside would otherwise end the text at the
        // operator: 13 + 14 + 14 = 41 bytes with their terminators.
        return r + QByteArray("SIM Operator\0+420600000001\0+420600000002\0", 41);
    }
    case '/':
        return QByteArray(1, code) + char(flowMeters);
    case 'X': {
        QByteArray r(1, 'X');
        for (const SpiModule &m : modules)
            r += char(m.type);
        return r;
    }
    default:
        return {};
    }
}

// The answer is 35 bytes whatever the type: code, slot, type, a block of 16 and 16 zeros. A slot
// that does not exist is answered like a default module.
QByteArray Vonta3Device::moduleData(int slot) const
{
    const SpiModule m = slot >= 0 && slot < int(modules.size()) ? modules[slot] : SpiModule();
    QByteArray block(16, '\0');
    switch (m.type) {
    case 0x13:
        block[0] = char(m.inputs & 0xFF);
        block[1] = char(m.inputs >> 8);
        break;
    case 0x23:
        block[0] = char(m.outputs >> 8);
        block[1] = char(m.outputs & 0xFF);
        break;
    case 0x33:
    case 0x43: {
        const int channels = m.type == 0x33 ? 8 : 4;
        for (int k = 0; k < channels; ++k) {
            // The top bit marks a calibration entry and the next three bits hold the channel:
            // channel 3 has 0xB0, and with a scale of 4095 its entry is BF FF. Currents are sent
            // without the marker. The mode comes from the last 'Y' command.
            const quint8 marker = quint8(0x80 + 0x10 * k);
            if (moduleMode == 0x03) {
                block[2 * k] = char(marker);
                block[2 * k + 1] = char(m.offset[k]);
            } else if (moduleMode == 0x01) {
                block[2 * k] = char(marker | ((m.scale[k] >> 8) & 0x0F));
                block[2 * k + 1] = char(m.scale[k] & 0xFF);
            } else {
                block[2 * k] = char((m.current[k] >> 8) & 0x0F);
                block[2 * k + 1] = char(m.current[k] & 0xFF);
            }
        }
        break;
    }
    default:
        break;
    }
    return QByteArray(1, 'Z') + char(slot) + char(m.type) + block + QByteArray(16, '\0');
}

QByteArray Vonta3Device::moduleWrite(const QByteArray &c)
{
    const int slot = at(c, 1);
    const QByteArray block = c.mid(2, 16);
    // The block is sent twice, and nothing is changed unless both copies agree.
    if (slot >= int(modules.size()) || block != c.mid(18, 16))
        return QByteArray("n\x27", 2); // the two copies of the block differ
    SpiModule &m = modules[slot];
    switch (m.type) {
    case 0x23:
        m.outputs = quint16(at(block, 0) << 8 | at(block, 1));
        break;
    case 0x33:
    case 0x43: {
        const int channels = m.type == 0x33 ? 8 : 4;
        for (int k = 0; k < channels; ++k) {
            const quint8 first = at(block, 2 * k), second = at(block, 2 * k + 1);
            if (first & 0x80) {
                if ((first & 0x70) != 0x10 * k)
                    continue; // not this channel's entry
                // The low four bits tell the two calibration values apart. For channel 2, A0 05
                // sets the offset to 5 and AF FF the scale to 4095.
                if ((first & 0x0F) == 0)
                    m.offset[k] = second;
                else
                    m.scale[k] = (first & 0x0F) << 8 | second;
            } else if (m.type == 0x43) {
                // An entry without the top bit is a current to put out, taken by type 0x43 alone;
                // type 0x33 ignores it.
                m.current[k] = (first & 0x0F) << 8 | second;
            }
        }
        break;
    }
    default:
        break;
    }
    ++m.writes;
    return QByteArray("[1");
}

// Carries out the commands that change a field and acknowledges them with '1'. An empty result
// tells execute that the code is no action and should be tried as a query.
QByteArray Vonta3Device::action(const QByteArray &c)
{
    const char code = c[0];
    // Of each pair of commands the first switches on, the second off.
    struct Pair {
        char on, off;
        bool Vonta3Device::*state;
    };
    static const Pair pairs[] = {
        {'0', '1', &Vonta3Device::lampRun},   {'$', '%', &Vonta3Device::com0Dtr},
        {'&', '\'', &Vonta3Device::com0Rts}, {'(', ')', &Vonta3Device::com1Dtr},
        {'*', '+', &Vonta3Device::com1Rts},   {'2', '3', &Vonta3Device::lampPI0},
        {'4', '5', &Vonta3Device::lampPI1},   {0x1B, 0x1C, &Vonta3Device::supplyBI},
        {0x1D, 0x1E, &Vonta3Device::supplyAI}, {0x1F, '!', &Vonta3Device::supplyIDK},
        {'"', '#', &Vonta3Device::lampIDK},
    };
    for (const Pair &p : pairs) {
        if (code == p.on || code == p.off) {
            // The query codes read these same fields, so a switched output shows in the next
            // query.
            this->*p.state = code == p.on;
            return QByteArray(1, code) + '1';
        }
    }
    switch (code) {
    case 0x12:
        binaryOutputs = at(c, 1);
        break;
    case 0x19:
    case 0x1A:
        analogOutputs[code - 0x19] = quint16(at(c, 1) << 8 | at(c, 2));
        break;
    case ',':
        clockTime = c.mid(1, 8);
        break;
    case '-':
        clockDate = c.mid(1, 8);
        break;
    case 'L':
        calibrated = true;
        break;
    case 'M':
        calibrated = false;
        break;
    default:
        return {};
    }
    return QByteArray(1, code) + '1';
}

QByteArray Vonta3Device::execute(const QByteArray &c)
{
    // Logged before anything is decided, so that refused commands are on record with their time
    // too.
    commands_.append(c);
    commandTimes_.append(clock_.elapsed());
    const char code = c[0];
    const int area = at(c, 1);
    switch (code) {
    case 'i':
        if (!refuseKernelStart)
            kernelRunning = true;
        return QByteArray("i1");
    case 'r':
        // A refused stop is acknowledged all the same; the host can notice it by asking 's', which
        // still gives 2. A stop that works halts the PLC as well.
        if (!refuseKernelStop) {
            kernelRunning = false;
            plcRunning = false;
        }
        return QByteArray("r1");
    case 'f':
        ++restarts;
        kernelRunning = true;
        return QByteArray("f1");
    case 's':
        if (records_.contains('s'))
            return records_['s'];
        return QByteArray(1, 's') + char(kernelRunning ? 2 : 1);
    case 'e':
        if (withholdIdentification)
            return {};
        if (records_.contains('e'))
            return records_['e'];
        return kernelRunning ? kernelIdn_ : bootIdn_;
    case 'g': {
        if (records_.contains('g'))
            return records_['g'];
        quint8 st1 = 0;
        // The busy count goes down with each status answer built here, so the host has to poll
        // that often before the device is free.
        if (busyReplies > 0) {
            --busyReplies;
            st1 = 0x01;
        }
        const quint8 st4 = quint8(st4Extra | (plcRunning ? 0x20 : 0) | (plcLoaded ? 0x04 : 0));
        return QByteArray(1, 'g') + char(st1) + char(st2) + char(st3) + char(st4);
    }
    case 'V':
        // The start is acknowledged even when the PLC stays stopped for want of a program or a
        // running kernel; the 0x20 bit of the fourth status byte tells the outcome.
        if (at(c, 2) == 0x20)
            plcRunning = plcLoaded && kernelRunning && !refusePlcStart;
        else
            plcRunning = false;
        return QByteArray("V1");
    case 'p':
        return QByteArray(1, 'p') + (jumperJ1 ? '1' : '0');
    case 'm':
        if (eraseFails)
            return QByteArray("m0");
        areas[area] = QByteArray();
        areaBase.remove(area);
        return QByteArray("m1");
    case 'o':
        return open(area, at(c, 2));
    case 'y':
        return check(c);
    case 'k':
        return writeLine(c);
    case '{':
        return writeChunk(c);
    case 'j':
        return readLine(c);
    case 'z': {
        if (open_ != Open::Read || openArea_ != area)
            return QByteArray("n\x1F", 2);
        const int block = at(c, 2) * 256 + at(c, 3);
        if (block == refuseBlock)
            return QByteArray("n\x2B", 2); // 43: wrong length of a read
        // A block that reaches past the end is shortened, and one wholly behind it is empty; the
        // length field then says 0 and no error is given.
        const QByteArray data = areas.value(area).mid(qsizetype(block) * rawBlockSize, rawBlockSize);
        QByteArray r = c.left(4) + QByteArray(3, '\0');
        r += char(data.size() >> 8);
        r += char(data.size() & 0xFF);
        return r + data;
    }
    case ']':
        return QByteArray("]1");
    case 'Y':
        moduleMode = at(c, 1);
        return QByteArray("Y");
    case 'Z':
        return records_.contains(code) ? records_[code] : moduleData(at(c, 1));
    case '[':
        return moduleWrite(c);
    case 'S':
        if (withholdJ3)
            return {};
        [[fallthrough]];
    default:
        // A record set by the test goes before the action and the query, so a command answered by
        // one changes no field.
        if (records_.contains(code))
            return records_.value(code);
        if (QByteArray r = action(c); !r.isEmpty())
            return r;
        return query(code);
    }
}

// With a running kernel and default settings, "rs" is cut into 'r' and 's'. The stop takes effect
// first, so the joined answer is "r1" followed by 's' and 01.
QByteArray Vonta3Device::ServicePayload(const QByteArray &request)
{
    QByteArray reply;
    int pos = 0;
    while (pos < request.size()) {
        const int length = commandLength(request, pos);
        if (length < 0 || pos + length > request.size()) {
            // Answers collected so far are sent without an error; the error is given only if there
            // are none.
            if (reply.isEmpty())
                reply = QByteArray("n\x27", 2); // a command cut short
            break;
        }
        const QByteArray record = execute(request.mid(pos, length));
        pos += length;
        // The marker is dropped but the commands after it still run, whereas an empty answer below
        // ends the run.
        if (record == QByteArray(1, '\x7F'))
            continue; // an answer left out
        if (record.isEmpty())
            break;
        reply += record;
        if (record[0] == 'n')
            break; // an error ends the reply
    }
    if (reply.isEmpty())
        reply = QByteArray("n\x15", 2); // unknown command
    return reply;
}

QList<QByteArray> Vonta3Device::Answer(const Request &request)
{
    switch (request.kind) {
    case Request::Kind::Service: {
        const QByteArray reply = ServiceReply(ServicePayload(request.payload));
        // Ten bits are counted for each byte, both ways together: 20 bytes asked and 76 answered
        // at 9600 baud give 96 * 10 * 1000 / 9600 = 100 ms.
        if (pacedBaud > 0)
            faults().replyDelayMs = int((request.frame.size() + reply.size()) * 10 * 1000 / pacedBaud);
        return {reply};
    }
    case Request::Kind::Datagram:
        // A service payload behind 0xA8 is run like one from a service frame, and the answer
        // carries 0xA8 in front. This comes before the scripted datagram answers, which therefore
        // do not see it.
        if (!request.payload.isEmpty() && static_cast<quint8>(request.payload[0]) == 0xA8)
            return {DatagramReply(request.address, request.sequence,
                                  QByteArray(1, '\xA8') + ServicePayload(request.payload.mid(1)))};
        if (datagramAnswer_) {
            const DatagramAnswer answer = datagramAnswer_(request);
            QList<QByteArray> frames;
            for (const QByteArray &payload : answer.payloads)
                frames.append(DatagramReply(request.address, request.sequence, payload));
            if (answer.delayMs <= 0)
                return frames;
            // The delay is put on the first frame alone. The list returned is empty because the
            // frames have already been passed to WriteRaw.
            for (qsizetype i = 0; i < frames.size(); ++i)
                WriteRaw(frames[i], i == 0 ? answer.delayMs : 0);
            return {};
        }
        return {DatagramReply(request.address, request.sequence, datagram_(request.payload))};
    case Request::Kind::Qox01:
        return {};
    }
    return {};
}

} // namespace sim
