/*
 * Checks the path of a 288-byte configuration image to S19 text and back. S19Text and WriteS19
 * encode it; ReadS19Text and ReadS19 store what the records give into the caller's buffer, and
 * ReadS19BlockText also demands that the file is complete. NewBlock and kNewBlockFile are the same
 * image as bytes and as text, so they must change together. Most reading tests fill the buffer
 * with a known pattern first, which shows whether a refused file left it alone.
 */
#include "stationcfg/core/ConfigImage.h"
#include "stationcfg/core/S19.h"
#include "tests/stationcfg/StelkoTestData.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <random>

namespace {

// The file of a new block: version 4, zeros, 0xFF at 287.
const char kNewBlockFile[] =
    "S113000004000000000000000000000000000000E8\r\n"
    "S113001000000000000000000000000000000000DC\r\n"
    "S113002000000000000000000000000000000000CC\r\n"
    "S113003000000000000000000000000000000000BC\r\n"
    "S113004000000000000000000000000000000000AC\r\n"
    "S1130050000000000000000000000000000000009C\r\n"
    "S1130060000000000000000000000000000000008C\r\n"
    "S1130070000000000000000000000000000000007C\r\n"
    "S1130080000000000000000000000000000000006C\r\n"
    "S1130090000000000000000000000000000000005C\r\n"
    "S11300A0000000000000000000000000000000004C\r\n"
    "S11300B0000000000000000000000000000000003C\r\n"
    "S11300C0000000000000000000000000000000002C\r\n"
    "S11300D0000000000000000000000000000000001C\r\n"
    "S11300E0000000000000000000000000000000000C\r\n"
    "S11300F000000000000000000000000000000000FC\r\n"
    "S113010000000000000000000000000000000000EB\r\n"
    "S1130110000000000000000000000000000000FFDC\r\n"
    "S5030012EA\r\n"
    "S9030000FC\r\n";

ConfigImage NewBlock()
{
    ConfigImage b{};
    b[0] = 4;
    b[287] = 0xFF;
    return b;
}

TEST(StelkoS19, NewBlockGivesTheGoldenFile)
{
    const ConfigImage b = NewBlock();
    // 288 bytes make 18 records of 16. In the first, the count 0x13 is 19: two address bytes, 16
    // data bytes and the checksum. The checksum is the complement of the low byte of the sum: 0x13
    // + 0x04 = 0x17 gives E8. The S5 line carries the record count, 0x0012.
    EXPECT_EQ(S19Text(b.data(), int(b.size())), QByteArray(kNewBlockFile));
}

TEST(StelkoS19, WriteToFileAndReadBackGivesTheSameBytes)
{
    QTemporaryDir dir;
    // The fixed seed gives the same images in each run, so a failing round can be repeated.
    std::mt19937 rng(17);
    for (int round = 0; round < 50; ++round) {
        ConfigImage b;
        for (auto &x : b)
            x = uint8_t(rng());
        const QString file = dir.filePath(QStringLiteral("round.S19"));
        ASSERT_TRUE(WriteS19(file, b.data(), int(b.size())));
        ConfigImage back{};
        const S19Status st = ReadS19(file, back.data(), int(back.size()));
        ASSERT_TRUE(st.ok()) << st.message().toStdString();
        EXPECT_EQ(st.records, 18);
        EXPECT_EQ(st.bytesStored, 288);
        // Lines are counted from 1, so 0 means that no checksum was wrong.
        EXPECT_EQ(st.checksumLine, 0);
        EXPECT_EQ(back, b);
    }
}

TEST(StelkoS19, SavingReplacesTheFileAndFailureLeavesItUntouched)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cfg.S19"));
    ASSERT_TRUE(kavor::test::WriteWholeFile(file, "old content"));
    const ConfigImage b = NewBlock();
    ASSERT_TRUE(WriteS19(file, b.data(), int(b.size())));
    EXPECT_EQ(kavor::test::ReadWholeFile(file), QByteArray(kNewBlockFile));

    QString error;
    // The folders in this path do not exist, so the write must fail and explain itself through
    // error.
    EXPECT_FALSE(WriteS19(dir.filePath(QStringLiteral("no/such/folder/x.S19")), b.data(), int(b.size()), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Soubor"))) << error.toStdString();
}

TEST(StelkoS19, ShortDataEndsWithAShorterRecord)
{
    // The other 17 bytes are zero. Sixteen bytes fill the first record and four remain, so the
    // second has the count 4 + 3 = 7 and the address 0x0010. Splitting at the line feed leaves the
    // carriage return on each line.
    const uint8_t data[20] = {1, 2, 3};
    const QByteArray text = S19Text(data, 20);
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[1], QByteArray("S107001000000000E8\r"));
    EXPECT_EQ(lines[2], QByteArray("S5030002FA\r"));
}

TEST(StelkoS19, HexRoutines)
{
    const uint8_t bytes[] = {0x00, 0x0A, 0xFF, 0x5C};
    EXPECT_EQ(HexOfBytes(4, bytes), QByteArray("000AFF5C"));
    EXPECT_EQ(HexValue("fF", 1), 255);
    EXPECT_EQ(HexValue("0110", 2), 0x0110);
    EXPECT_EQ(HexValue("abcd", 2), 0xABCD);
    // The second argument counts bytes, each of two digits: three bytes need six digits and only
    // four are there. Too little text, a count of zero and a non-hex digit all give -1.
    EXPECT_EQ(HexValue("0110", 3), -1);
    EXPECT_EQ(HexValue("01", 0), -1);
    EXPECT_EQ(HexValue("0G", 1), -1);
    const uint8_t rec[] = {0x03, 0x00, 0x12};
    // The end pointer is exclusive. 0x03 + 0x00 + 0x12 = 0x15, and its complement is 0xEA.
    EXPECT_EQ(S19Checksum(rec, rec + 3), 0xEA);
}

// A record line with a correct checksum.
QByteArray Record(int address, const QByteArray &hexData)
{
    const QByteArray data = QByteArray::fromHex(hexData);
    QByteArray body;
    // The count covers the two address bytes, the data and the checksum, but not itself.
    // Record(0x20, "AA") sums 04 + 00 + 20 + AA to CE, whose complement is 31, and gives
    // S1040020AA31.
    body += char(data.size() + 3);
    body += char(address >> 8);
    body += char(address & 0xFF);
    body += data;
    const auto *p = reinterpret_cast<const uint8_t *>(body.constData());
    const uint8_t sum = S19Checksum(p, p + body.size());
    return "S1" + body.toHex().toUpper() + HexOfBytes(1, &sum);
}

struct ReadCase {
    const char *name;
    QByteArray text;
    S19Status::Code code;
    std::map<int, uint8_t> expect; // bytes that differ from the 0xEE fill
    // The defaults let the rows for clean files end after expect.
    int errorLine = 0;
    int checksumLine = 0;
    bool pastEnd = false;
};

TEST(StelkoS19, ReaderTable)
{
    const QByteArray r0 = Record(0, "0102");
    // The record at 0x118 would fill bytes 280 to 295: its first eight land at 280 to 287, the
    // rest are dropped, and the valid record at 0x40 after it is not stored. A wrong checksum only
    // sets checksumLine: 04 + 00 + 20 + 01 = 25 calls for DA, the line says DB, and its byte is
    // stored all the same. A malformed record is stricter: even the bytes of the good record
    // before it must not reach the buffer.
    const std::vector<ReadCase> cases = {
        {"in order", r0 + "\r\n" + Record(0x20, "AA") + "\r\n", S19Status::Ok, {{0, 1}, {1, 2}, {0x20, 0xAA}}},
        {"out of order after the first", r0 + "\r\n" + Record(0x100, "BB") + "\r\n" + Record(0x20, "AA") + "\r\n",
         S19Status::Ok, {{0, 1}, {1, 2}, {0x20, 0xAA}, {0x100, 0xBB}}},
        {"first record at 0x0010 stores nothing", Record(0x10, "01") + "\r\n" + r0 + "\r\n",
         S19Status::FirstNotAtZero, {}},
        {"lower-case digits", Record(0, "ABCD").toLower().replace("s1", "S1") + "\n", S19Status::Ok,
         {{0, 0xAB}, {1, 0xCD}}},
        {"LF only and no final line end", r0 + "\n" + Record(0x30, "05"), S19Status::Ok,
         {{0, 1}, {1, 2}, {0x30, 5}}},
        {"other record types are skipped",
         "S00600004844521B\r\n" + r0 + "\r\nS2080000100102030405C0\r\nS5030001FB\r\nS9030000FC\r\n" +
             "garbage line\r\n",
         S19Status::Ok, {{0, 1}, {1, 2}}},
        {"record past byte 287 stores up to 287 and ends the reading",
         r0 + "\r\n" + Record(0x118, "0102030405060708090A0B0C0D0E0F10") + "\r\n" + Record(0x40, "77") + "\r\n",
         S19Status::Ok,
         {{0, 1}, {1, 2}, {0x118, 1}, {0x119, 2}, {0x11A, 3}, {0x11B, 4}, {0x11C, 5}, {0x11D, 6}, {0x11E, 7},
          {0x11F, 8}},
         0, 0, true},
        {"wrong checksum is read and reported", r0 + "\r\nS104002001DB\r\n", S19Status::Ok,
         {{0, 1}, {1, 2}, {0x20, 1}}, 0, 2},
        {"truncated record refuses the whole file", r0 + "\r\nS1130010000000\r\n", S19Status::Malformed, {}, 2},
        {"record longer than its count", r0 + "\r\nS104002001DA00\r\n", S19Status::Malformed, {}, 2},
        {"non-hex data", r0 + "\r\nS1040020G1DA\r\n", S19Status::Malformed, {}, 2},
        {"non-hex count", "S1XX0000\r\n", S19Status::Malformed, {}, 1},
        {"count below three", "S1020000FD\r\n", S19Status::Malformed, {}, 1},
        {"bare S1", "S1\r\n", S19Status::Malformed, {}, 1},
        {"no records", "S9030000FC\r\n", S19Status::NoRecords, {}},
        {"empty text", "", S19Status::NoRecords, {}},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        ConfigImage buffer;
        // No row stores 0xEE, so a byte written where none is expected shows up in the comparison
        // of the whole buffer below.
        buffer.fill(0xEE);
        const S19Status st = ReadS19Text(c.text, buffer.data(), int(buffer.size()));
        EXPECT_EQ(st.code, c.code);
        EXPECT_EQ(st.errorLine, c.errorLine);
        EXPECT_EQ(st.checksumLine, c.checksumLine);
        EXPECT_EQ(st.pastEnd, c.pastEnd);
        // A wrong checksum and data past the end leave the status ok, so they give no message; the
        // caller has to look at checksumLine and pastEnd.
        EXPECT_EQ(st.ok(), st.message().isEmpty());
        ConfigImage expected;
        expected.fill(0xEE);
        for (auto [at, v] : c.expect)
            expected[size_t(at)] = v;
        EXPECT_EQ(buffer, expected);
    }
}

// What a whole configuration file must hold: records over every byte, S5 and
// S9. Anything less is refused with what is missing, and the buffer stays.
TEST(StelkoS19, WholeBlockReadingRefusesAFileCutShort)
{
    const QList<QByteArray> lines = QByteArray(kNewBlockFile).split('\n');
    ASSERT_EQ(lines.size(), 21); // 18 S1, S5, S9 and the empty rest after the last line end
    const auto joined = [&](std::initializer_list<int> drop, const QByteArray &replaced17 = {}) {
        QByteArray out;
        for (int i = 0; i < 20; ++i) {
            if (std::find(drop.begin(), drop.end(), i) != drop.end())
                continue;
            out += (i == 17 && !replaced17.isEmpty() ? replaced17 + '\r' : lines[i]) + '\n';
        }
        return out;
    };
    struct Case {
        const char *name;
        QByteArray text;
        const char *message; // empty: the file is complete
    } cases[] = {
        {"complete", joined({}), ""},
        {"three records, no S5 and no S9", joined({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}),
         "Soubor je neúplný, chybí: data na adresách 0030 až 011F, záznam S5 s počtem záznamů, "
         "koncový záznam S9."},
        {"a record missing in the middle", joined({5}), "Soubor je neúplný, chybí: data na adresách 0050 až 005F."},
        {"two gaps", joined({1, 16}),
         "Soubor je neúplný, chybí: data na adresách 0010 až 001F, data na adresách 0100 až 010F."},
        {"the last byte", joined({}, Record(0x110, "000000000000000000000000000000")),
         "Soubor je neúplný, chybí: data na adrese 011F."},
        {"no S5", joined({18}), "Soubor je neúplný, chybí: záznam S5 s počtem záznamů."},
        {"no S9", joined({19}), "Soubor je neúplný, chybí: koncový záznam S9."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConfigImage buffer;
        buffer.fill(0xEE);
        const S19Status st = ReadS19BlockText(c.text, buffer.data(), int(buffer.size()));
        EXPECT_EQ(st.message(), QString::fromUtf8(c.message));
        if (*c.message) {
            EXPECT_EQ(st.code, S19Status::Incomplete);
            ConfigImage untouched;
            untouched.fill(0xEE);
            EXPECT_EQ(buffer, untouched);
            // The plain reader still fills what the records give.
            EXPECT_TRUE(ReadS19Text(c.text, buffer.data(), int(buffer.size())).ok());
        } else {
            EXPECT_EQ(st.code, S19Status::Ok);
            EXPECT_EQ(buffer[0], 4);
            EXPECT_EQ(buffer[287], 0xFF);
        }
    }
    // Damage found by the plain reader is reported as such.
    ConfigImage b{};
    EXPECT_EQ(ReadS19BlockText("S1130010000000\r\n", b.data(), 288).code, S19Status::Malformed);
    EXPECT_EQ(ReadS19BlockText("", b.data(), 288).code, S19Status::NoRecords);
}

TEST(StelkoS19, MalformedMessageNamesTheLine)
{
    ConfigImage b{};
    const S19Status st = ReadS19Text("S00600004844521B\nS1130010000000\n", b.data(), 288);
    EXPECT_EQ(st.message(), QStringLiteral("Soubor je poškozen: chybný záznam na řádku 2."));
}

TEST(StelkoS19, MissingFileIsUnreadable)
{
    ConfigImage b{};
    const S19Status st = ReadS19(QStringLiteral("/nonexistent/stelko.S19"), b.data(), 288);
    EXPECT_EQ(st.code, S19Status::Unreadable);
    EXPECT_FALSE(st.message().isEmpty());
}

// A file larger than any configuration file is refused by its size, before
// its content is read (a 3 GB file would need 3 GB), and so is a device
// whose size says nothing; the buffer keeps its bytes.
TEST(StelkoS19, OversizedFileIsRefusedBeforeItIsRead)
{
    QTemporaryDir dir;
    const QByteArray record = "S113000004000000000000000000000000000000E8\r\n";
    auto fileOf = [&](const char *name, qint64 size) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
        // returns the path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(record);
        // The rest a comment line of blanks, or a hole of the file system.
        if (size < (qint64(1) << 24)) {
            // The 2 leaves room for the line end, so the file has exactly the wanted size; the
            // rows at the limit and one byte over depend on that.
            f.write(QByteArray(size - record.size() - 2, ' '));
            f.write("\r\n");
        } else {
            EXPECT_TRUE(f.resize(size));
        }
        return path;
    };
    // /dev/zero has no end, so the size reported for it is the limit plus one, the smallest that
    // proves it too large. The shift is done in qint64 because 3 << 30 does not fit a 32-bit int.
    // The 0 in the accepted row is not compared.
    const struct {
        const char *what;
        QString file;
        S19Status::Code code;
        qint64 size;
    } cases[] = {
        {"at the limit", fileOf("limit.S19", kMaxS19FileSize), S19Status::Ok, 0},
        {"one byte over", fileOf("over.S19", kMaxS19FileSize + 1), S19Status::TooLarge, kMaxS19FileSize + 1},
        {"3 GB", fileOf("huge.S19", qint64(3) << 30), S19Status::TooLarge, qint64(3) << 30},
        {"a device without end", QStringLiteral("/dev/zero"), S19Status::TooLarge, kMaxS19FileSize + 1},
    };
    for (const auto &c : cases) {
        ConfigImage b{};
        // The record at the head of each file would set byte 0 to 4 and byte 5 to 0, so finding 0
        // and 0x77 afterwards proves that nothing was stored.
        b[5] = 0x77;
        const S19Status st = ReadS19(c.file, b.data(), 288);
        EXPECT_EQ(st.code, c.code) << c.what;
        if (c.code == S19Status::TooLarge) {
            EXPECT_EQ(st.fileSize, c.size) << c.what;
            EXPECT_EQ(st.message(), QStringLiteral("Soubor je pro konfiguraci příliš velký (%1 bajtů).").arg(c.size))
                << c.what;
            EXPECT_EQ(b[0], 0) << c.what;
            EXPECT_EQ(b[5], 0x77) << c.what;
        } else {
            EXPECT_EQ(b[0], 4) << c.what;
        }
    }
}

TEST(StelkoS19, CallPeriodIsStoredHighByteFirst)
{
    ConfigImage b{};
    ChannelBlock c;
    c.period = 3600;
    c.Write(b, cfg::kChannel[0]);
    // 3600 is 0x0E10. The offset is written out as 34 + 10 so that a moved channel block fails
    // here, and the bytes are checked singly because a write and a read that both swapped them
    // would still agree.
    EXPECT_EQ(b[34 + 10], 0x0E);
    EXPECT_EQ(b[34 + 11], 0x10);
    EXPECT_EQ(ChannelBlock::Read(b, cfg::kChannel[0]).period, 3600);
}

} // namespace
