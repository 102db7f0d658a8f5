/*
 * Checks a reversible byte scrambler on three levels: the one-byte key made from a text, the
 * scrambling of a byte array, and the rewriting of a file in place. The key and a short vector are
 * compared with values worked out by hand; longer data is checked by round trips. The file tests
 * build on these functions and add what must survive: the mode, the folder's contents and, after a
 * failure, the old file.
 */
#include "shared/util/Scrambler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "tests/shared/util/QtPrint.h"
#include "tests/support/AsUnprivileged.h"
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Owner, group and other bits of the file mode (without Qt's "user" view).
constexpr int kModeBits = 0x7077;

// Gives the same bytes on each run: 11, 48, 85 and so on. As 37 is odd, 256 bytes in a row contain
// all byte values.
QByteArray pattern(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 37 + 11) & 0xFF);
    return b;
}

// The marker for a file that cannot be opened keeps it apart from an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed ASSERT leaves only this helper; the calling test goes on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// The key is the XOR of the code page 1250 bytes, each times 4 and cut to 8 bits. Equal letters
// therefore cancel out: "aa" gives 0, the same as an empty text, and "ab" gives 12.
TEST(ScrambleKey, Table)
{
    EXPECT_EQ(ScrambleKey(QString()), 0);
    EXPECT_EQ(ScrambleKey(QString("a")), 132);          // 97 * 4 = 388 -> 132
    EXPECT_EQ(ScrambleKey(QString("aa")), 0);
    EXPECT_EQ(ScrambleKey(QString("ab")), 132 ^ 136);   // 98 * 4 = 392 -> 136
    EXPECT_EQ(ScrambleKey(QString::fromUtf8("č")), 160); // byte 232 * 4 = 928 -> 160
    EXPECT_EQ(ScrambleKey(QByteArray("\xe8")), 160);
    quint8 k = 0;
    for (char c : QByteArray("molta3140"))
        k ^= quint8(quint8(c) * 4);
    EXPECT_EQ(ScrambleKey(QString("molta3140")), k);
}

TEST(ScrambleBytes, HandComputedVector)
{
    // Key "a" = 132, size 2:
    // n=0: ((0^65) - (0^132)) ^ 2 = (65 - 132 = 189) ^ 2 = 191
    // n=1: ((1^66) - (1^132)) ^ 2 = (67 - 133 = 190) ^ 2 = 188
    EXPECT_EQ(ScrambleBytes("AB", 132), QByteArray("\xbf\xbc"));
    // Backwards for the first byte: 191 ^ 2 = 189, 189 + 132 = 321, cut to 65, and 65 ^ 0 = 65,
    // "A". For the second: 188 ^ 2 = 190, 190 + 133 = 323, cut to 67, and 67 ^ 1 = 66, "B".
    EXPECT_EQ(UnscrambleBytes("\xbf\xbc", 132), QByteArray("AB"));
}

TEST(ScrambleBytes, RoundTripsAtEverySizeThatMatters)
{
    // The sizes around 256 are where a position or a size stops fitting into one byte.
    for (int size : {0, 1, 2, 255, 256, 257, 600}) {
        for (quint8 key : {quint8(0), quint8(160), quint8(255)}) {
            const QByteArray plain = pattern(size);
            const QByteArray scrambled = ScrambleBytes(plain, key);
            EXPECT_EQ(scrambled.size(), size);
            EXPECT_EQ(UnscrambleBytes(scrambled, key), plain) << size << " " << int(key);
            // An empty input equals its scrambled form, so a difference is asked only of the
            // longer ones.
            if (size > 8) {
                EXPECT_NE(scrambled, plain) << size;
            }
        }
    }
}

TEST(ScrambleFile, RoundTripKeepsModeAndSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Connection.DEF");
    for (int size : {0, 1, 255, 256, 257}) {
        const QByteArray plain = pattern(size);
        writeAll(path, plain);
        // Set before scrambling, so a file that takes the place of the old one must get this mode
        // too.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(ScrambleFile(path, QString::fromUtf8("molta3140č")));
        EXPECT_EQ(readAll(path), ScrambleBytes(plain, ScrambleKey(QString::fromUtf8("molta3140č"))));
        EXPECT_EQ(int(QFileInfo(path).permissions() & kModeBits), int(QFile::ReadOwner | QFile::WriteOwner));
        ASSERT_TRUE(UnscrambleFile(path, QString::fromUtf8("molta3140č")));
        EXPECT_EQ(readAll(path), plain) << size;
    }
    // Nothing is left beside the file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Connection.DEF"});
}

TEST(ScrambleFile, FailuresLeaveTheFileAsItWas)
{
    QTemporaryDir dir;
    EXPECT_FALSE(ScrambleFile(dir.filePath("missing.DEF"), "k"));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.DEF")));

    const QString readOnly = dir.filePath("ro.DEF");
    writeAll(readOnly, "[Connection]\r\nUseProxy=0\r\n");
    // The folder is still writable, so replacing the file by a rename would work; the call must
    // refuse because of the file's own mode.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup);
    EXPECT_FALSE(ScrambleFile(readOnly, "k"));
    EXPECT_EQ(readAll(readOnly), "[Connection]\r\nUseProxy=0\r\n");
    EXPECT_EQ(int(QFileInfo(readOnly).permissions() & kModeBits), int(QFile::ReadOwner | QFile::ReadGroup));

    // A folder that cannot take the temporary file: the file stays untouched,
    // although the file itself could be written. Checked without root's
    // right to write into any folder.
    const QString sub = dir.filePath("locked");
    QDir().mkpath(sub);
    const QString inLocked = sub + "/c.DEF";
    writeAll(inLocked, "abc");
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                     | QFile::ReadOther | QFile::WriteOther;
    ASSERT_TRUE(QFile::setPermissions(inLocked, all));
    const auto enter = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                       | QFile::ReadOther | QFile::ExeOther;
    // Other users need to pass through the outer folder. Without this the unprivileged call would
    // fail on the path and not on the locked folder that is being tested.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), enter | QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(sub, enter));
    // The result tells the failures apart: 1 when one of the two calls succeeded, 2 when the
    // content changed or could not be read.
    const int result = kavor::test::asUnprivileged([&] {
        if (UnscrambleFile(inLocked, "k") || ScrambleFile(inLocked, "k"))
            return 1;
        return readAll(inLocked) == "abc" ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readAll(inLocked), "abc");
    // Gives the owner the right to write again, so that the temporary folder can be removed with
    // its contents.
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
