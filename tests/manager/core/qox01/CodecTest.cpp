// The QOX01 codecs against byte tables written from the documented layouts.
#include "manager/core/qox01/Qox01Area.h"
#include "manager/core/qox01/Qox01Decoder.h"
#include "manager/core/qox01/Qox01InfoBlock.h"
#include "manager/core/qox01/Qox01Kernel.h"
#include "tests/manager/core/qox01/Recorders.h"

#include <gtest/gtest.h>

namespace {

using kavor::test::S1Line;

QByteArray H(const char *hex)
{
    // Adjacent literals join into one string before fromHex sees them, so the gaps inside H(...)
    // only mark field borders.
    return QByteArray::fromHex(hex);
}

TEST(Qox01InfoBlock, KernelDateAndComputerGoldenBytes)
{
    Qox01InfoBlock::TFields f;
    f.deviceName = QStringLiteral("Stanice Ořech");
    f.company = QStringLiteral("Firma");
    f.kernelDate = QStringLiteral("05.03.09 - 14:07:02");
    f.kernelComputer = QStringLiteral("PC-SERVIS-LONGNAME");
    f.cfgDate = QStringLiteral("neplatné datum");
    f.cfgComputer = QString();
    const QByteArray block = Qox01InfoBlock::Encode(f);
    ASSERT_EQ(block.size(), 100);
    // Year, month, day, hour, minute and second are plain binary bytes, with the year counted from
    // 2000: 14:07:02 gives 0e 07 02.
    EXPECT_EQ(block.mid(45, 6), H("090305" "0e0702"));
    EXPECT_EQ(block.mid(51, 12), QByteArray("PC-SERVIS-LO"));
    EXPECT_EQ(block.mid(63, 6), QByteArray(6, '\0')) << "a text that does not convert gives zeros";
    EXPECT_EQ(block.mid(81), QByteArray(19, '\0'));
    // The name starts at offset 0 and ř is its tenth letter. It takes one byte here; in UTF-8 it
    // would take two and shift the letters after it.
    EXPECT_EQ(quint8(block[9]), 0xF8) << "code page 1250";

    const Qox01InfoBlock::TFields back = Qox01InfoBlock::Decode(block);
    EXPECT_EQ(back.deviceName, f.deviceName);
    EXPECT_EQ(back.kernelDate, QStringLiteral("05.03.09 - 14:07:02"));
    EXPECT_EQ(back.kernelComputer, QStringLiteral("PC-SERVIS-LO"));
    EXPECT_EQ(back.cfgDate, QStringLiteral("??.??.???? - ??:??:??"));
    EXPECT_EQ(back.cfgComputer, QStringLiteral("Neznámé PC"));
}

TEST(Qox01InfoBlock, FieldsAreCutAndEmptyBlocksTakeDefaults)
{
    Qox01InfoBlock::TFields f;
    f.deviceName = QString(30, QChar('N'));
    EXPECT_EQ(Qox01InfoBlock::Decode(Qox01InfoBlock::Encode(f)).deviceName, QString(25, QChar('N')));
    // Both blocks end before the fields checked in the loop, which then take their defaults. The
    // ten x bytes lie where the device name does, so the default name is checked with an empty
    // block only.
    for (const QByteArray &data : {QByteArray(), QByteArray(10, 'x').append('\0')}) {
        const auto d = Qox01InfoBlock::Decode(data);
        EXPECT_EQ(d.company, QStringLiteral("Firma neidentifikována"));
        EXPECT_EQ(d.kernelDate, QStringLiteral("??.??.???? - ??:??:??"));
        EXPECT_EQ(d.cfgComputer, QStringLiteral("Neznámé PC"));
    }
    EXPECT_EQ(Qox01InfoBlock::Decode({}).deviceName, QStringLiteral("Neznámý QOX01"));
}

TEST(Qox01InfoBlock, DateTexts)
{
    // Two-digit and four-digit years give the same byte. 99 means 2099, so 1999 has no byte of its
    // own and is refused. 29.02.09 is refused because 2009 is no leap year.
    struct Row {
        const char *text;
        const char *bytes; // empty: no date
    } rows[] = {
        {"05.03.09 - 14:07:02", "0903050e0702"},
        {"5.3.2009 - 14:07:02", "0903050e0702"},
        {"31.12.99 - 23:59:59", "630c1f173b3b"},
        {"29.02.09 - 10:00:00", ""}, // no such day
        {"05.03.09 - 24:00:00", ""},
        {"05.03.1999 - 10:00:00", ""}, // before the block's years
        {"??.??.???? - ??:??:??", ""},
        {"", ""},
    };
    for (const Row &r : rows) {
        const auto bytes = Qox01InfoBlock::EncodeDate(QString::fromUtf8(r.text));
        if (*r.bytes == 0) {
            EXPECT_FALSE(bytes) << r.text;
        } else {
            ASSERT_TRUE(bytes) << r.text;
            EXPECT_EQ(*bytes, H(r.bytes)) << r.text;
        }
    }
}

TEST(Qox01Restarts, RecordsReasonsAndBcdDates)
{
    // The last two of the three head bytes are the count, high byte first: 0x0107 is 263. It is
    // reported as stored, whatever number of records follows. A record has seven bytes: the
    // reason, then hour, minute, second, day, month and year.
    QByteArray area = H("00" "0107");
    area += H("01" "140702" "050309");  // power loss, 14:07:02 5.3.2009
    area += H("09" "235959" "311299");  // unknown reason 9
    area += H("00" "000000" "000000");  // none
    area += H("07" "1a0000" "01ff20");  // not BCD: converted all the same, no crash
    const Qox01Restarts::TRestarts r = Qox01Restarts::Decode(area);
    EXPECT_EQ(r.count, 263);
    EXPECT_EQ(r.records[0].reason, QStringLiteral("Ztráta napětí"));
    EXPECT_EQ(r.records[0].date, QStringLiteral("05.03.2009 14:07:02"));
    EXPECT_EQ(r.records[1].reason, QStringLiteral("Neznámý restart (typ: 9)"));
    EXPECT_EQ(r.records[1].date, QStringLiteral("31.12.2099 23:59:59"));
    EXPECT_TRUE(r.records[2].reason.isEmpty());
    EXPECT_TRUE(r.records[2].date.isEmpty());
    EXPECT_EQ(r.records[3].reason, QStringLiteral("Uživatelem vyvolaný Reset"));
    // The text itself is left open because these bytes are not decimal digits. Qox01BcdTimeText
    // answers such bytes with a placeholder; this decoder still gives some date text.
    EXPECT_FALSE(r.records[3].date.isEmpty());
    EXPECT_EQ(Qox01Restarts::Decode(H("00")).records[0].reason, QString()) << "a short area reads as zeros";
}

// The five byte orders of device dates, each from its own table.
TEST(Qox01Dates, ByteOrdersOfTheFormats)
{
    // Area 3: y m d h n s, plain bytes.
    EXPECT_EQ(Qox01InfoBlock::DecodeDate(H("0903050e0702")), QStringLiteral("05.03.09 - 14:07:02"));
    // Area 6: reason, then h n s d m y in BCD.
    EXPECT_EQ(Qox01Restarts::Decode(H("000001" "01140702050309")).records[0].date,
              QStringLiteral("05.03.2009 14:07:02"));
    // GSM: h n s d m y in BCD.
    EXPECT_EQ(Qox01BcdTimeText(H("140702050309")), QStringLiteral("05.03.2009 14:07:02"));
    // 25 is proper BCD but no hour, and 1a in the next check is not BCD at all. Both give the
    // placeholder.
    EXPECT_EQ(Qox01BcdTimeText(H("250000050309")), QStringLiteral("??.??.?? ??:??:??"));
    EXPECT_EQ(Qox01BcdTimeText(H("1a0000050309")), QStringLiteral("??.??.?? ??:??:??"));
    // Clock 0x20: s n h dow d m y in BCD; seconds dropped.
    EXPECT_EQ(Qox01ClockDateTime(H("02071405050309")), QDateTime(QDate(2009, 3, 5), QTime(14, 7)));
    EXPECT_FALSE(Qox01ClockDateTime(H("02071405320309")).isValid());
    EXPECT_FALSE(Qox01ClockDateTime(H("0207")).isValid());
    // Times in minutes before the clock, and before any clock.
    EXPECT_EQ(Qox01MinutesBefore(QDateTime(QDate(2009, 3, 5), QTime(0, 3)), 5), QStringLiteral("04.03.2009 23:58:00"));
    EXPECT_EQ(Qox01MinutesBefore({}, 5), QStringLiteral("??.??.?? ??:??:??"));
}

TEST(Qox01Float, BothFormats)
{
    // The top four bits are the exponent e, bit 11 is the sign and the low eleven bits are the
    // mantissa m, so the size is m x 2^e x scale. For 0x37FF, e is 3 and m is 2047: 2047 x 8 x
    // 0.01 = 163.76. With three decimals, one period unit of 0.00004 shows as 0,000.
    struct Row {
        quint16 raw;
        double scale;
        const char *text;
    } rows[] = {
        {0x0000, Qox01BarScale, "0,000"},
        {0x0064, Qox01BarScale, "1,000"},      // 100 x 2^0 x 0.01
        {0x0864, Qox01BarScale, "-1,000"},     // sign bit
        {0x37FF, Qox01BarScale, "163,760"},    // 2047 x 2^3 x 0.01
        {0xF7FF, Qox01BarScale, "670760,960"}, // largest exponent and mantissa
        {0x1019, Qox01PeriodScale, "0,002"},   // 25 x 2 x 0.00004
        {0x0001, Qox01PeriodScale, "0,000"},
        {0xA7FF, Qox01PeriodScale, "83,845"},  // 2047 x 1024 x 0.00004
    };
    for (const Row &r : rows)
        EXPECT_EQ(Qox01FloatText(r.raw, r.scale), QString::fromLatin1(r.text)) << r.raw;
}

TEST(Qox01AreaName, FormsAndUnknownAreas)
{
    EXPECT_EQ(Qox01AreaName(1, 0), QStringLiteral("KALIBRACÍ"));
    EXPECT_EQ(Qox01AreaName(5, 1), QStringLiteral("ZÁLOHOVANÁ DATA"));
    EXPECT_EQ(Qox01AreaName(6, 0), QStringLiteral("DŮVODŮ RESTARTŮ"));
    EXPECT_EQ(Qox01AreaName(8, 0), QStringLiteral("NEZNÁMÉHO TYPU DAT"));
    EXPECT_EQ(Qox01AreaName(0, 1), QStringLiteral("NEZNÁMÝ TYP DAT"));
    // Forms 0 and 1 choose between two wordings of the area name; form 2 hands back the text
    // passed in.
    EXPECT_EQ(Qox01AreaName(3, 2, QStringLiteral("beze změny")), QStringLiteral("beze změny"));
}

TEST(Qox01Pages, ThreeHundredBytesGoOutAsThreePages)
{
    // The check byte is the sum of the bytes plus 0x55, modulo 256: 300 + 85 = 385 leaves 129. It
    // is appended before paging, so it travels as data and the total becomes 301.
    QByteArray data(300, '\x01');
    data += char(Qox01CheckByte(QByteArray(300, '\x01')));
    EXPECT_EQ(quint8(data.back()), quint8((300 + 0x55) % 256));
    // After 80 71 come the area, the page number counted from 1, the total length in two bytes
    // (0x012d = 301), the page size and the number of bytes in this page. 0xFF closes the page.
    // Pages 1 and 2 carry 150 bytes each, which leaves page 3 with the check byte alone.
    const QByteArray p1 = BuildQox01WriteChunk(5, 1, 150, data);
    const QByteArray p3 = BuildQox01WriteChunk(5, 3, 150, data);
    EXPECT_EQ(p1.left(8), H("80" "71" "05" "01" "012d" "96" "96"));
    EXPECT_EQ(p1.size(), 8 + 150 + 1);
    EXPECT_EQ(p3, H("80710503012d9601") + data.right(1) + H("ff"));
    // A page past the end and a page size of zero both give an empty array instead of a frame
    // without data.
    EXPECT_TRUE(BuildQox01WriteChunk(5, 4, 150, data).isEmpty());
    EXPECT_TRUE(BuildQox01WriteChunk(5, 1, 0, data).isEmpty());
    EXPECT_EQ(BuildQox01ReadRequest(3, 2), H("80700302ff"));
}

TEST(Qox01Pages, AnswerLengths)
{
    // The length leaves out the code letter. For 'q' the sixth byte is L, here 2, so six head
    // bytes and two data bytes are taken and the closing 0xFF stays for the caller. The unknown
    // letter 'x' takes all that is left.
    EXPECT_EQ(Qox01AreaAnswerLength('p', H("050100")), 3);
    EXPECT_EQ(Qox01AreaAnswerLength('s', H("0501ff")), 2);
    EXPECT_EQ(Qox01AreaAnswerLength('q', H("0701000396" "02" "aabb" "ff")), 8) << "L + 6, for any area";
    EXPECT_EQ(Qox01AreaAnswerLength('q', H("0701")), 2) << "cut short";
    EXPECT_EQ(Qox01AreaAnswerLength('x', H("010203")), 3);
}

TEST(Qox01Kernel, OneLineGivesTheExactEntry)
{
    QString why;
    const auto records = ParseQox01KernelLines({"S00600004844521B", S1Line(0x1234, H("a1b2c3")), "S9030000FC"}, &why);
    ASSERT_TRUE(records) << why.toStdString();
    ASSERT_EQ(records->size(), 1);
    // The S0 and S9 lines make no record. The entry holds the address, a byte that is 02 for three
    // data bytes, and the data, between the opening 80 a8 and the closing ff.
    EXPECT_EQ(BuildQox01KernelBatch(*records, 0, 7), H("80" "a8" "1234" "02" "a1b2c3" "ff"));
    EXPECT_TRUE(BuildQox01KernelBatch(*records, 1, 7).isEmpty());
}

TEST(Qox01Kernel, FifteenRecordsMakeBatchesOfSevenSevenOne)
{
    QList<TQox01KernelRecord> records;
    for (int i = 0; i < 15; ++i)
        records.append({quint16(0x8000 + 16 * i), QByteArray(16, char(i))});
    int taken = 0;
    QList<int> sizes;
    // The loop starts batches at 0, 7 and 14 and ends at 15, where the batch is empty. It relies
    // on each call setting taken: a value left at 0 would repeat the same batch forever.
    for (int from = 0; !BuildQox01KernelBatch(records, from, 7, &taken).isEmpty(); from += taken)
        sizes.append(taken);
    EXPECT_EQ(sizes, (QList<int>{7, 7, 1}));
}

TEST(Qox01Kernel, BadLinesRefuseTheFile)
{
    const QByteArray good = S1Line(0x1000, H("0102"));
    QByteArray badSum = good;
    badSum.back() = badSum.back() == '0' ? '1' : '0';
    // The count byte covers address, data and checksum, so 4 means one data byte. S106 promises
    // six bytes but five follow. An S2 line refuses a file that also has S1 lines; without them it
    // is passed over, which gives an accepted file with no records.
    struct Row {
        const char *name;
        QList<QByteArray> lines;
        bool accepted;
        int records;
    } rows[] = {
        {"good", {good, "", "S9030000FC"}, true, 1},
        {"bad checksum", {good, badSum}, false, 0},
        {"bad hex", {"S1050000zz00FA"}, false, 0},
        {"count below 4", {"S1030000FC"}, false, 0},
        {"length differs from count", {"S10600000102F6"}, false, 0},
        {"not an S-record", {good, "hello"}, false, 0},
        {"S2 beside S1", {good, "S2050100000102F6"}, false, 0},
        {"only S0, S2 and S9", {"S00600004844521B", "S2050100000102F6", "S9030000FC"}, true, 0},
    };
    for (const Row &r : rows) {
        QString why;
        const auto records = ParseQox01KernelLines(r.lines, &why);
        // An empty list still means accepted. A refusal is the missing value, and only then is the
        // reason text checked.
        EXPECT_EQ(bool(records), r.accepted) << r.name;
        if (records)
            EXPECT_EQ(records->size(), r.records) << r.name;
        else
            EXPECT_TRUE(why.startsWith(QStringLiteral("Chybný S- kód."))) << r.name;
    }
}

} // namespace
