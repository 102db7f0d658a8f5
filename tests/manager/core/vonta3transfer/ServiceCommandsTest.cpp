// The pure pieces of the area transfers as tables: the open mode, the line
// batches and their acknowledgements, the raw chunks, the line requests and
// their reply entries, the check and the percentages.
#include "manager/core/vonta3transfer/Vonta3ServiceCommands.h"
#include "tests/manager/core/vonta3transfer/SRecordText.h"
#include "tests/sim/Vonta3Device.h"

#include <gtest/gtest.h>

namespace {

using namespace kavor::test;

// Tests the building and reading of transfer commands without a channel, apart from the
// simulator's check function used as a second opinion. Test records become S-record text, which is
// parsed into lines; the line batches and raw chunks are then built from those lines. Both
// builders are called in a loop, where each result tells where the next call starts, until nothing
// is left. The reply readers get hand-made bytes, including cut ones. A failed parse is reported
// here and gives an empty list, so the calling test carries on.
QList<TS19Line> linesOf(const QList<Rec> &recs)
{
    auto parsed = ParseS19Lines(s19Text(recs));
    EXPECT_TRUE(parsed.has_value());
    return parsed ? parsed->lines : QList<TS19Line>{};
}

TEST(Vonta3Commands, Bytes)
{
    EXPECT_EQ(Vonta3OpenCommand(4, 0x0A), QByteArray("o\x04\x0A", 3));
    EXPECT_EQ(Vonta3CheckCommand(2, 0x31C3), QByteArray("y\x02\x31\xC3", 4));
    EXPECT_EQ(Vonta3EraseCommand(2), QByteArray("m\x02\x00", 3));
    EXPECT_EQ(Vonta3LineReadCommand(10, 0x0102), QByteArray("j\x0A\x01\x02", 4));
    EXPECT_EQ(Vonta3BlockReadCommand(10, 7), QByteArray("z\x0A\x00\x07", 4));
}

// Fixed results pin the algorithm itself, since the two implementations could agree and both be
// wrong. 0x31C3 is the well-known CRC-16/XMODEM value of "123456789", reached here with four zero
// bytes appended. The sizes around four cover data shorter than that tail.
TEST(Vonta3Commands, CheckMatchesTheWorkedExamplesAndTheSimulator)
{
    EXPECT_EQ(Vonta3DataCrc("abcd"), 0x6162);
    EXPECT_EQ(Vonta3DataCrc(QByteArray("123456789") + QByteArray(4, '\0')), 0x31C3);
    EXPECT_EQ(sim::Vonta3Device::CheckCrc("abcd"), 0x6162);
    EXPECT_EQ(sim::Vonta3Device::CheckCrc(QByteArray("123456789") + QByteArray(4, '\0')), 0x31C3);
    for (int size : {0, 1, 3, 4, 5, 17, 240, 1000}) {
        const QByteArray data = pattern(size, size);
        EXPECT_EQ(Vonta3DataCrc(data), sim::Vonta3Device::CheckCrc(data)) << size;
    }
}

// The offset is 0 for data starting with S1 at address 0 and 8 for the other starts. It is added
// to both the open and the close mode: 0x02 becomes 0x0A and 0xA0 becomes 0xA8. A second header
// before the data, or a later S1 at 0100, does not change it.
TEST(Vonta3Commands, OpenMode)
{
    struct Case {
        const char *name;
        QList<Rec> recs;
        quint8 offset;
    } cases[] = {
        {"S1 at 0000", {{1, 0x0000, pattern(16, 1)}}, 0x00},
        {"S1 at 0100", {{1, 0x0100, pattern(16, 1)}}, 0x08},
        {"S2", {{2, 0x000000, pattern(16, 1)}}, 0x08},
        {"S3", {{3, 0x00000000, pattern(16, 1)}}, 0x08},
        {"S1 at 0000 behind a second header", {{0, 0, "X"}, {1, 0x0000, pattern(16, 1)}, {1, 0x0100, pattern(4, 2)}},
         0x00},
    };
    for (const Case &c : cases) {
        const quint8 offset = Vonta3WriteModeOffset(linesOf(c.recs));
        EXPECT_EQ(offset, c.offset) << c.name;
        EXPECT_EQ(quint8(Vonta3OpenWrite + offset), c.offset ? 0x0A : 0x02) << c.name;
        EXPECT_EQ(quint8(Vonta3OpenCloseCheck + offset), c.offset ? 0xA8 : 0xA0) << c.name;
    }
}

TEST(Vonta3Commands, BadFilesGiveNoLines)
{
    QString why;
    // The count 0x13 promises 19 bytes, but only four follow it.
    EXPECT_FALSE(ParseS19Lines("S1130000FFFF\r\n", &why));
    EXPECT_FALSE(why.isEmpty());
    QByteArray bad = s19Text({{1, 0, pattern(16, 1)}});
    // Eight characters past "S1" lies the first data digit, after two count and four address
    // digits. Swapping it for another valid digit leaves the checksum as the only error.
    bad[bad.indexOf("S1") + 8] = bad[bad.indexOf("S1") + 8] == '0' ? '1' : '0'; // checksum no longer fits
    EXPECT_FALSE(ParseS19Lines(bad));
    EXPECT_FALSE(LoadS19Lines(QStringLiteral("/nonexistent/x.s19")));
    // A file with just a header and an end record parses, so callers have to look at hasData and
    // not only at success.
    auto onlyHeader = ParseS19Lines(s19Text({}));
    ASSERT_TRUE(onlyHeader);
    EXPECT_FALSE(onlyHeader->hasData);
}

TEST(Vonta3Commands, LineBatchesUnderTheBootloader)
{
    // Ten lines: S0, eight data lines, S9.
    const QList<TS19Line> lines = linesOf(records(1, 0, pattern(128, 3)));
    ASSERT_EQ(lines.size(), 10);
    QList<int> sizes;
    int first = 0;
    while (true) {
        // Asks for at most four lines from first on; zero lines back means the end was passed.
        const TLineBatch b = BuildLineBatch(lines, 4, first, 4);
        if (b.lines == 0)
            break;
        sizes.append(b.lines);
        // Each command is 'k', area, line number, 'S', type digit and the record.
        EXPECT_EQ(b.payload.left(6), QByteArray("k\x04") + char(0) + char(first) + 'S' + lines[first].type);
        first += b.lines;
    }
    EXPECT_EQ(sizes, (QList<int>{4, 4, 2}));
    // The record goes out as binary bytes, count to checksum, not as the hex text of the file.
    const TLineBatch b = BuildLineBatch(lines, 4, 1, 1);
    EXPECT_EQ(b.payload, QByteArray("k\x04\x00\x01S1", 6) + lines[1].record);
}

TEST(Vonta3Commands, LineBatchesStayWithinAFrame)
{
    // 32-byte S3 lines: 44 bytes a command, so five fit where nine were asked.
    const QList<TS19Line> lines = linesOf(records(3, 0x10000, pattern(32 * 20, 4), 32));
    // 20 data lines plus header and end record make 22 lines, which batches of nine would cover in
    // three. Five commands take 5 * 44 = 220 bytes and a sixth would reach 264, over the 255
    // limit, hence more than three batches.
    int first = 0, batches = 0;
    while (true) {
        const TLineBatch b = BuildLineBatch(lines, 2, first, 9);
        if (b.lines == 0)
            break;
        EXPECT_LE(b.payload.size(), 255);
        EXPECT_GE(b.lines, 1);
        first += b.lines;
        ++batches;
    }
    EXPECT_EQ(first, lines.size());
    EXPECT_GT(batches, 3);
}

TEST(Vonta3Commands, Acknowledgements)
{
    auto ack = [](int line) { return QByteArray("k\x04") + char(line >> 8) + char(line & 0xFF); };
    EXPECT_EQ(ReadLineAcknowledgements(ack(5) + ack(6) + ack(8), 4), 6);
    EXPECT_EQ(ReadLineAcknowledgements(ack(0) + ack(1) + ack(2), -1), 2);
    EXPECT_EQ(ReadLineAcknowledgements(ack(3), 3), 3) << "nothing new";
    EXPECT_EQ(ReadLineAcknowledgements(ack(5) + QByteArray("k\x04\x00", 3), 4), 5) << "a cut step is not read";
    EXPECT_EQ(ReadLineAcknowledgements(ack(256), 255), 256);
}

struct ChunkRun {
    QList<QByteArray> commands;
    QList<int> lengths;
};

// Collects the chunks of a record list. The position returned with each chunk has to be passed to
// the next call, while n becomes the chunk number in the command.
ChunkRun chunks(const QList<Rec> &recs, int limit)
{
    const QList<TS19Line> lines = linesOf(recs);
    ChunkRun run;
    TChunkPosition at;
    for (int n = 0;; ++n) {
        auto c = BuildAreaChunk(lines, 4, n, at, limit);
        if (!c)
            break;
        run.commands.append(c->command);
        run.lengths.append(c->length);
        at = c->next;
        // Ends the run if the position should ever stop advancing, so a failure cannot hang the
        // test.
        if (n > 1000)
            break;
    }
    return run;
}

// A chunk grows across records while addresses follow on, and ends at the limit, a gap, a step
// back or a new S2 page. Chunks need not match records: with 200 + 40 bytes and a limit of 112,
// the second chunk takes the last 88 bytes of the first record and 24 of the next, leaving 16.
TEST(Vonta3Commands, ChunksFollowConsecutiveAddresses)
{
    struct Case {
        const char *name;
        QList<Rec> recs;
        int limit;
        QList<int> lengths;
    } cases[] = {
        {"7 x 16 bytes at 112", records(1, 0, pattern(16 * 15, 5)), 112, {112, 112, 16}},
        {"page change after 3 records",
         records(2, 0x01FFD0, pattern(48, 6)) + records(2, 0x020000, pattern(32, 7)), 240, {48, 32}},
        {"S1 gap", {{1, 0x0000, pattern(16, 8)}, {1, 0x0020, pattern(16, 9)}}, 240, {16, 16}},
        {"lower address", {{1, 0x0100, pattern(16, 8)}, {1, 0x0000, pattern(16, 9)}}, 240, {16, 16}},
        {"short S2 record then the next address", {{2, 0x000000, pattern(4, 8)}, {2, 0x000004, pattern(16, 9)}},
         240, {20}},
        {"short S2 record then a gap of 12", {{2, 0x000000, pattern(4, 8)}, {2, 0x000010, pattern(16, 9)}},
         240, {4, 16}},
        {"oversize record split", {{1, 0x0000, pattern(200, 10)}, {1, 200, pattern(40, 11)}}, 112, {112, 112, 16}},
        {"S3", records(3, 0x00200000, pattern(64, 12)), 240, {64}},
    };
    for (const Case &c : cases) {
        const ChunkRun run = chunks(c.recs, c.limit);
        EXPECT_EQ(run.lengths, c.lengths) << c.name;
    }
}

// The header is the letter, area, two-byte chunk number, address and two-byte length: nine bytes
// for S1 and S2, eleven for S3.
TEST(Vonta3Commands, ChunkBytes)
{
    // S2: page byte, two address bytes; S1: page 0; S3: four address bytes.
    ChunkRun s2 = chunks(records(2, 0x01FFD0, pattern(48, 6)) + records(2, 0x020000, pattern(32, 7)), 240);
    ASSERT_EQ(s2.commands.size(), 2);
    EXPECT_EQ(s2.commands[0].left(9), QByteArray("{\x04\x00\x00\x01\xFF\xD0\x00\x30", 9));
    EXPECT_EQ(s2.commands[1].left(9), QByteArray("{\x04\x00\x01\x02\x00\x00\x00\x20", 9));
    EXPECT_EQ(s2.commands[1].mid(9), pattern(32, 7));
    ChunkRun s1 = chunks({{1, 0x1234, pattern(16, 1)}}, 240);
    EXPECT_EQ(s1.commands[0].left(9), QByteArray("{\x04\x00\x00\x00\x12\x34\x00\x10", 9));
    ChunkRun s3 = chunks({{3, 0x12345678, pattern(16, 1)}}, 240);
    EXPECT_EQ(s3.commands[0].left(11), QByteArray("{\x04\x00\x00\x00\x12\x34\x56\x78\x00\x10", 11));
    // The largest raw request fits a frame with the open in front of it.
    ChunkRun big = chunks(records(3, 0, pattern(480, 2), 32), 240);
    // An S3 chunk of 240 bytes makes 11 + 240 = 251, and the three-byte open brings it to 254.
    EXPECT_LE(3 + big.commands[0].size(), 255);
    EXPECT_TRUE(chunks({}, 240).commands.isEmpty());
}

// 1024 bytes give 64 data lines, plus two for header and end record. Requests run up to and
// including number 66, so nine asked from 63 become four, and from 67 there is nothing to ask.
TEST(Vonta3Commands, LineRequestsStopAtTheExpectedLines)
{
    const int expected = 1024 / 16 + 2;
    EXPECT_EQ(expected, 66);
    EXPECT_EQ(BuildLineRequests(4, 63, 9, expected),
              Vonta3LineReadCommand(4, 63) + Vonta3LineReadCommand(4, 64) + Vonta3LineReadCommand(4, 65) +
                  Vonta3LineReadCommand(4, 66));
    EXPECT_TRUE(BuildLineRequests(4, 67, 9, expected).isEmpty());
    EXPECT_EQ(BuildLineRequests(4, 0, 4, expected).size(), 16);
}

// The helper builds an entry from the record's text: the "S" and type digit stay characters, the
// rest becomes binary. The parser has to restore the text and also give the data without address
// and checksum. The trailing "n" reply is not an entry and must be left out.
TEST(Vonta3Commands, LineEntries)
{
    auto entry = [](int line, const Rec &r) {
        const QByteArray text = recordLine(r);
        return QByteArray("j\x04") + char(line >> 8) + char(line & 0xFF) + 'S' + text[1] +
               QByteArray::fromHex(text.mid(2));
    };
    const QByteArray reply = entry(0, {0, 0, "SIM"}) + entry(1, {1, 0, pattern(16, 1)}) +
                             entry(2, {2, 0x010010, pattern(16, 2)}) + QByteArray("n\x29", 2);
    const QList<TLineEntry> e = ParseLineEntries(reply);
    ASSERT_EQ(e.size(), 3);
    EXPECT_EQ(e[0].text, recordLine({0, 0, "SIM"}));
    EXPECT_TRUE(e[0].data.isEmpty());
    EXPECT_EQ(e[1].data, pattern(16, 1));
    EXPECT_EQ(e[2].line, 2);
    EXPECT_EQ(e[2].data, pattern(16, 2));
    EXPECT_EQ(e[2].text, recordLine({2, 0x010010, pattern(16, 2)}));
    // Five bytes less removes the two-byte "n" reply and the last three bytes of the third entry.
    EXPECT_EQ(ParseLineEntries(reply.left(reply.size() - 5)).size(), 2) << "a cut entry is not taken";
}

// Two halves are needed to tell this from plain rounding: 12.5 goes down to 12 and 37.5 up to 38.
// A total of zero gives 0 instead of a division.
TEST(Vonta3Commands, PercentRoundsHalvesToEven)
{
    EXPECT_EQ(Vonta3Percent(1, 8), 12);  // 12.5
    EXPECT_EQ(Vonta3Percent(3, 8), 38);  // 37.5
    EXPECT_EQ(Vonta3Percent(5, 0), 0);
    EXPECT_EQ(Vonta3Percent(65, 66), 98);
}

} // namespace
