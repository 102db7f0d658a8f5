#pragma once
// Test-side S-record text: records built from type, address and data with
// their own checksum, independently of the code under test, and the memory
// image the records describe (from the lowest address, gaps 0xFF).
#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace kavor::test {

struct Rec {
    int type;         // 0..9
    quint32 address;  // S2: page in the top byte
    QByteArray data;
};

inline int addressSize(int type)
{
    static const int sizes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
    return sizes[type];
}

inline QByteArray recordLine(const Rec &r)
{
    const int a = addressSize(r.type);
    QByteArray bytes(1, char(a + r.data.size() + 1));
    for (int i = a - 1; i >= 0; --i)
        bytes += char((r.address >> (8 * i)) & 0xFF);
    bytes += r.data;
    quint8 sum = 0;
    for (char c : bytes)
        sum = quint8(sum + quint8(c));
    bytes += char(~sum);
    return "S" + QByteArray::number(r.type) + bytes.toHex().toUpper();
}

// S0 "TEST", the records, and the end record of the last data type.
inline QByteArray s19Text(const QList<Rec> &records)
{
    QByteArray text = recordLine({0, 0, "TEST"}) + "\r\n";
    int last = 1;
    for (const Rec &r : records) {
        text += recordLine(r) + "\r\n";
        if (r.type >= 1 && r.type <= 3)
            last = r.type;
    }
    text += recordLine({10 - last, 0, {}}) + "\r\n";
    return text;
}

inline QByteArray pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 16);
    }
    return b;
}

// 16-byte data records of one type from address, covering data.
inline QList<Rec> records(int type, quint32 address, const QByteArray &data, int perLine = 16)
{
    QList<Rec> out;
    for (qsizetype i = 0; i < data.size(); i += perLine)
        out.append({type, address + quint32(i), data.mid(i, perLine)});
    return out;
}

struct Image {
    quint32 base = 0;
    QByteArray bytes;
};

inline Image imageOf(const QList<Rec> &records)
{
    Image img;
    bool first = true;
    for (const Rec &r : records) {
        if (r.type < 1 || r.type > 3 || r.data.isEmpty())
            continue;
        if (first) {
            img.base = r.address;
            first = false;
        }
        if (r.address < img.base) {
            img.bytes.prepend(QByteArray(img.base - r.address, char(0xFF)));
            img.base = r.address;
        }
        const qsizetype off = r.address - img.base;
        if (off + r.data.size() > img.bytes.size())
            img.bytes.append(QByteArray(off + r.data.size() - img.bytes.size(), char(0xFF)));
        img.bytes.replace(off, r.data.size(), r.data);
    }
    return img;
}

} // namespace kavor::test
