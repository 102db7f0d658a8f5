/*
 * Scrambles and unscrambles bytes in memory or a whole file. transformBytes feeds a formula with
 * position, byte and size; rewriteFile reads the file, derives the key byte, applies one of the
 * two directions and passes the result to ReplaceFileContent. As the size enters the formula,
 * unscrambling needs the complete content, not a piece of it.
 */
#include "shared/util/Scrambler.h"

#include "platform/text/Cp1250.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

template <typename Transform>
QByteArray transformBytes(const QByteArray &in, Transform t)
{
    QByteArray out(in.size(), Qt::Uninitialized);
    // Size and position count modulo 256: 300 bytes give s = 44, and position 256 is treated like
    // position 0.
    const auto s = quint8(in.size());
    for (qsizetype i = 0; i < in.size(); ++i)
        out[i] = char(t(quint8(i), quint8(in[i]), s));
    return out;
}

template <typename BytesFn>
bool rewriteFile(const QString &path, const QString &key, BytesFn fn)
{
    // A missing file is not created, and a read-only file (no write bit at
    // all, whoever we run as) is refused.
    const QFileInfo info(path);
    if (!info.isFile() || !info.isWritable()
        || !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = f.size();
    const QByteArray content = f.readAll();
    // A short read must not be written back: the rest of the file would be lost, and the wrong
    // size would change every byte.
    if (content.size() != size || f.error() != QFileDevice::NoError)
        return false;
    f.close();
    return ReplaceFileContent(path, fn(content, ScrambleKey(key)));
}

} // namespace

quint8 ScrambleKey(const QByteArray &keyCp1250)
{
    quint8 k = 0;
    // For "AB", 65 * 4 = 260 is cut to 4 and 66 * 4 = 264 to 8, so the key is 4 ^ 8 = 12. The
    // order of the characters has no influence.
    for (char c : keyCp1250)
        k ^= quint8(quint8(c) * 4);
    return k;
}

quint8 ScrambleKey(const QString &key) { return ScrambleKey(platform::cp1250::encode(key)); }

QByteArray ScrambleBytes(const QByteArray &plain, quint8 key)
{
    return transformBytes(plain, [key](quint8 n, quint8 v, quint8 s) {
        // With n = 1, v = 65, key = 12 and s = 2: 64 - 13 = 51, and 51 ^ 2 = 49. A negative
        // difference wraps modulo 256.
        return quint8(quint8(quint8(n ^ v) - quint8(n ^ key)) ^ s);
    });
}

QByteArray UnscrambleBytes(const QByteArray &scrambled, quint8 key)
{
    return transformBytes(scrambled, [key](quint8 n, quint8 w, quint8 s) {
        // The same numbers backwards: 2 ^ 49 = 51, 13 + 51 = 64, and 1 ^ 64 = 65. The sum wraps
        // just as the difference did.
        return quint8(n ^ quint8(quint8(key ^ n) + quint8(s ^ w)));
    });
}

bool ReplaceFileContent(const QString &path, const QByteArray &content)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(content) != content.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool ScrambleFile(const QString &path, const QString &key) { return rewriteFile(path, key, ScrambleBytes); }

bool UnscrambleFile(const QString &path, const QString &key) { return rewriteFile(path, key, UnscrambleBytes); }
