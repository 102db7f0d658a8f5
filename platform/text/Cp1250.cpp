/*
 * Converts between code page 1250 bytes and UTF-16 with two tables, an array for decoding and a
 * hash for encoding. Both are filled from iconv on first use and only read after that; all the
 * public functions reach them through tables(). Decoding is one array lookup per byte. encode,
 * encodeChar and representable look up one UTF-16 unit at a time and differ in how they report a
 * miss: "?", -1 or false.
 */
#include "platform/text/Cp1250.h"

#include <QHash>
#include <QtGlobal>
#include <array>
#include <cerrno>
#include <iconv.h>

namespace platform::cp1250 {

namespace {

struct Tables {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, unsigned char> fromUnicode;
};

// The table is built once from iconv, byte by byte; the bytes iconv leaves
// undefined keep their own value as a C1 control.
Tables buildTables()
{
    Tables t;
    iconv_t cd = iconv_open("UTF-16LE", "CP1250");
    if (cd == reinterpret_cast<iconv_t>(-1))
        cd = iconv_open("UTF-16LE", "WINDOWS-1250");
    if (cd == reinterpret_cast<iconv_t>(-1))
        qFatal("iconv has no code page 1250 converter");
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char out[8] = {};
        char *inp = &in;
        char *outp = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        // The call with null buffers puts the converter back into its initial state, so that a
        // byte that failed cannot affect the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        char16_t u = static_cast<char16_t>(b);
        // Only a complete conversion to exactly one 16-bit unit is taken; otherwise u keeps the
        // byte's own value. For byte 0x8A, out holds 60 01, which gives 0x0160.
        if (r != static_cast<size_t>(-1) && inLeft == 0 && sizeof out - outLeft == 2)
            u = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                      (static_cast<unsigned char>(out[1]) << 8));
        t.toUnicode[b] = u;
    }
    iconv_close(cd);
    // Runs downwards because insert replaces an existing entry: if two bytes shared a character,
    // the lower byte would win.
    for (int b = 255; b >= 0; --b)
        t.fromUnicode.insert(t.toUnicode[b], static_cast<unsigned char>(b));
    return t;
}

const Tables &tables()
{
    static const Tables t = buildTables();
    return t;
}

} // namespace

QChar decodeByte(unsigned char byte) { return QChar(tables().toUnicode[byte]); }

int encodeChar(QChar ch)
{
    const auto &m = tables().fromUnicode;
    auto it = m.constFind(ch.unicode());
    return it == m.constEnd() ? -1 : int(*it);
}

QString decode(QByteArrayView bytes)
{
    const auto &t = tables().toUnicode;
    QString s(bytes.size(), Qt::Uninitialized);
    QChar *d = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(t[static_cast<unsigned char>(bytes[i])]);
    return s;
}

QByteArray encode(QStringView text, bool *ok)
{
    const auto &m = tables().fromUnicode;
    QByteArray out;
    out.reserve(text.size());
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair is consumed as a whole, so the result can be shorter than the text.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            out.append('?');
            all = false;
            continue;
        }
        auto it = m.constFind(c.unicode());
        if (it == m.constEnd()) {
            out.append('?');
            all = false;
        } else {
            out.append(static_cast<char>(*it));
        }
    }
    if (ok)
        *ok = all;
    return out;
}

bool representable(QStringView text)
{
    const auto &m = tables().fromUnicode;
    for (QChar c : text)
        if (!m.contains(c.unicode()))
            return false;
    return true;
}

} // namespace platform::cp1250
