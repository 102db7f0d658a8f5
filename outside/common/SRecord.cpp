/*
 * Turns S-record text into bytes and back. ParseS19 goes through the text once, checks the length,
 * digits and checksum of each record before using it, and appends the data to the image in file
 * order; address ranges are gathered on the way and tested for overlap after the last line. A
 * failed check throws at once, so a caller gets a whole image or none. FormatS19 chooses one
 * address width for the entire file and lets appendRecord add the count, checksum and line end of
 * each record.
 */
#include "outside/common/SRecord.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

EZamborCommon::EZamborCommon(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

// The line and the reason are also kept apart from the finished message, so that a caller can
// build a new error with more detail and the same line number.
ES19Error::ES19Error(int line, const QString &reason)
    : EZamborCommon(QStringLiteral("Chybný S-record na řádku %1: %2").arg(line).arg(reason)),
      line_(line), reason_(reason)
{
}

namespace {

// 0..15 for a hex digit of either case, 0xFF for anything else.
constexpr std::array<quint8, 256> makeHexTable()
{
    std::array<quint8, 256> t{};
    for (auto &v : t)
        v = 0xFF;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = quint8(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        t[c] = quint8(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
        t[c] = quint8(c - 'a' + 10);
    return t;
}
constexpr std::array<quint8, 256> hexValue = makeHexTable();
constexpr char hexDigit[] = "0123456789ABCDEF";

// Address bytes of each record type; 0 for the reserved S4.
constexpr int addressBytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

// A run of addresses from start up to but not including end. The ends are 64-bit because data
// reaching the top of the 32-bit space end at 0x100000000.
struct Span {
    quint64 start;
    quint64 end;
    int line;
};

} // namespace

S19Image ParseS19(const QByteArray &text)
{
    S19Image image;
    // Data records are 16 to 32 bytes a line, each line at least twice that in text.
    image.data.reserve(text.size() / 2);
    std::vector<Span> spans;
    bool ended = false;
    int lastType = -1;
    bool haveHeader = false;
    int line = 0;
    int lastLine = 0;
    quint8 rec[256];

    const char *p = text.constData();
    const char *const end = p + text.size();
    while (p < end) {
        const char *eol = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        if (!eol)
            eol = end;
        const char *le = eol;
        // Blank lines are counted too, so the numbers in errors match those of a text editor.
        ++line;
        while (le > p && (le[-1] == '\r' || le[-1] == ' ' || le[-1] == '\t'))
            --le;
        const char *s = p;
        // p moves to the next line before any continue, which keeps the loop advancing on blank
        // lines; from here on s and le bound the current record.
        p = eol < end ? eol + 1 : end;
        if (le == s)
            continue;
        lastLine = line;
        if (ended)
            throw ES19Error(line, QStringLiteral("záznam za koncovým záznamem"));
        if (*s != 'S' && *s != 's')
            throw ES19Error(line, QStringLiteral("řádek nezačíná znakem S"));
        // The type and count take the first four characters, so this must come before s[3] is
        // read.
        if (le - s < 4)
            throw ES19Error(line, QStringLiteral("neúplný záznam"));
        if (s[1] < '0' || s[1] > '9' || s[1] == '4')
            throw ES19Error(line, QStringLiteral("neznámý typ záznamu"));
        const int type = s[1] - '0';
        const quint8 hi = hexValue[quint8(s[2])], lo = hexValue[quint8(s[3])];
        // Valid digits leave the high four bits clear and the 0xFF marker sets them, so one test
        // covers both characters.
        if ((hi | lo) & 0xF0)
            throw ES19Error(line, QStringLiteral("neplatná hexadecimální číslice"));
        const int count = hi << 4 | lo;
        const qint64 digits = le - (s + 4);
        // The count byte covers address, data and checksum, two digits each. Once this holds, the
        // loop below cannot read past the line, and count is at most 255, which fits rec.
        if (digits != 2 * qint64(count))
            throw ES19Error(line, digits < 2 * qint64(count) ? QStringLiteral("zkrácený záznam (délka neodpovídá počtu bajtů)")
                                                         : QStringLiteral("záznam je delší, než udává počet bajtů"));
        const int aSize = addressBytes[type];
        if (count < aSize + 1)
            throw ES19Error(line, QStringLiteral("počet bajtů je menší než adresa a součet"));
        unsigned sum = unsigned(count);
        const char *d = s + 4;
        for (int i = 0; i < count; ++i, d += 2) {
            const quint8 h = hexValue[quint8(d[0])], l = hexValue[quint8(d[1])];
            if ((h | l) & 0xF0)
                throw ES19Error(line, QStringLiteral("neplatná hexadecimální číslice"));
            rec[i] = quint8(h << 4 | l);
            sum += rec[i];
        }
        // The checksum byte is the complement of the sum of the bytes before it, so adding it as
        // well must give 0xFF. For S9030000FC the sum is 03 + 00 + 00 + FC = FF.
        if ((sum & 0xFF) != 0xFF)
            throw ES19Error(line, QStringLiteral("chybný kontrolní součet"));
        quint32 address = 0;
        for (int i = 0; i < aSize; ++i)
            address = address << 8 | rec[i];
        const int dataLen = count - aSize - 1;
        const char *payload = reinterpret_cast<const char *>(rec + aSize);
        lastType = type;

        switch (type) {
        case 0:
            // Later S0 records are checked like the others, but their data are dropped.
            if (!haveHeader) {
                image.header = QByteArray(payload, dataLen);
                haveHeader = true;
            }
            break;
        case 1:
        case 2:
        case 3: {
            if (dataLen > 0) {
                const quint64 from = address, to = quint64(address) + quint64(dataLen);
                // The end may equal the limit: one byte at 0xFFFF in an S1 record ends at 0x10000
                // and is accepted, two bytes there are not.
                if (to > (quint64(1) << (8 * aSize)))
                    throw ES19Error(line, QStringLiteral("data přesahují adresní rozsah záznamu"));
                // Must run before the span is added, since an empty list is what marks the first
                // record with data. Data records without data bytes are counted but set no first
                // address.
                if (spans.empty())
                    image.firstAddress = address;
                // A record that continues the previous one extends its span, so a file with
                // consecutive addresses needs a single span however long it is.
                if (!spans.empty() && spans.back().end == from)
                    spans.back().end = to;
                else
                    spans.push_back({from, to, line});
                image.data.append(payload, dataLen);
            }
            image.addressSize = aSize;
            ++image.dataRecords;
            break;
        }
        case 5:
        case 6:
            if (dataLen != 0)
                throw ES19Error(line, QStringLiteral("záznam počtu nesmí nést data"));
            // Compares with the data records seen so far, cut to the width of the field: after
            // 65537 records an S5 must state 1, while an S6 can state the full number.
            if (address != quint32(image.dataRecords & (type == 5 ? 0xFFFF : 0xFFFFFF)))
                throw ES19Error(line, QStringLiteral("počet datových záznamů nesouhlasí (uvedeno %1, nalezeno %2)")
                                          .arg(address).arg(image.dataRecords));
            break;
        default: // 7, 8, 9
            if (dataLen != 0)
                throw ES19Error(line, QStringLiteral("koncový záznam nesmí nést data"));
            image.startAddress = address;
            ended = true;
            break;
        }
    }
    // A file is complete when it closes with a count or an end record; one that
    // stops after a header or a data record has lost its tail.
    if (lastType >= 0 && lastType < 5)
        throw ES19Error(lastLine, QStringLiteral("soubor nekončí záznamem S5 až S9 (je zkrácený)"));

    if (spans.size() > 1) {
        // After sorting by start it is enough to compare neighbours: if any two spans overlap,
        // some adjacent pair does. Sorting the spans leaves image.data in file order.
        std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.start < b.start; });
        for (size_t i = 1; i < spans.size(); ++i)
            if (spans[i].start < spans[i - 1].end)
                throw ES19Error(std::max(spans[i].line, spans[i - 1].line),
                                QStringLiteral("data se překrývají s dřívějším záznamem"));
    }
    image.data.squeeze();
    return image;
}

namespace {

// Appends one record; rec holds the address (big-endian) and the data.
void appendRecord(QByteArray &out, int type, const quint8 *bytes, int n)
{
    char buf[2 + 2 + 2 * 256 + 2 + 2];
    char *w = buf;
    *w++ = 'S';
    *w++ = char('0' + type);
    // The count includes the checksum byte, so n may be at most 254 to fit two hex digits. The
    // longest S0 record just reaches that: 2 address bytes and 252 of header.
    const int count = n + 1;
    unsigned sum = unsigned(count);
    *w++ = hexDigit[count >> 4];
    *w++ = hexDigit[count & 15];
    for (int i = 0; i < n; ++i) {
        sum += bytes[i];
        *w++ = hexDigit[bytes[i] >> 4];
        *w++ = hexDigit[bytes[i] & 15];
    }
    const quint8 check = quint8(~sum);
    *w++ = hexDigit[check >> 4];
    *w++ = hexDigit[check & 15];
    *w++ = '\r';
    *w++ = '\n';
    out.append(buf, w - buf);
}

int putAddress(quint8 *to, quint32 address, int size)
{
    // Fills from the last byte backwards, giving high byte first. Address 0x1234 with size 2 is
    // stored as 12 34.
    for (int i = size - 1; i >= 0; --i) {
        to[i] = quint8(address);
        address >>= 8;
    }
    return size;
}

} // namespace

QByteArray FormatS19(const QByteArray &data, const QByteArray &header, quint32 baseAddress)
{
    if (header.size() > S19MaxHeader)
        throw EZamborCommon(QStringLiteral("Hlavička S-record souboru je delší než %1 bajtů").arg(S19MaxHeader));
    // Added in 64 bits, because a 32-bit sum would wrap round and slip under the limit.
    const quint64 endAddress = quint64(baseAddress) + quint64(data.size());
    if (endAddress > (quint64(1) << 32))
        throw EZamborCommon(QStringLiteral("Data přesahují 32bitový adresní rozsah S-record souboru"));
    // The end is exclusive: 16 bytes from 0xFFF0 end at 0x10000 and still fit S1, while a 17th
    // byte would lie at 0x10000 and needs S2.
    const int type = endAddress <= 0x10000 ? 1 : endAddress <= 0x1000000 ? 2 : 3;
    const int aSize = type + 1;

    QByteArray out;
    const qint64 lines = (data.size() + S19BytesPerLine - 1) / S19BytesPerLine;
    // Per data line: 4 characters for type and count, two for each address, data and checksum
    // byte, 2 for the line end. The rest covers the S0 and end records.
    out.reserve(qsizetype(lines * (4 + 2 * (aSize + S19BytesPerLine + 1) + 2) + 2 * header.size() + 40));

    quint8 rec[4 + 256];
    rec[0] = rec[1] = 0;
    std::memcpy(rec + 2, header.constData(), size_t(header.size()));
    appendRecord(out, 0, rec, 2 + int(header.size()));

    const auto *bytes = reinterpret_cast<const quint8 *>(data.constData());
    for (qint64 off = 0; off < data.size(); off += S19BytesPerLine) {
        const int n = int(std::min<qint64>(S19BytesPerLine, data.size() - off));
        const int a = putAddress(rec, quint32(baseAddress + off), aSize);
        std::memcpy(rec + a, bytes + off, size_t(n));
        appendRecord(out, type, rec, a + n);
    }
    const int a = putAddress(rec, 0, aSize);
    // Pairs the end record with the data type: S1 with S9, S2 with S8, S3 with S7. Its start
    // address is written as 0 whatever baseAddress is.
    appendRecord(out, 10 - type, rec, a);
    return out;
}
