// S-record reader and writer: round trips, strictness, and files of the
// independent srec_cat tool read back byte for byte.
#include "outside/common/ZamborCommon.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fixed seed makes a failure repeatable. The array may start uninitialized because the loop
// sets each byte.
QByteArray pattern(qsizetype n, quint32 seed = 1)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator g(seed);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(g.generate());
    return b;
}

// Splits at LF only, so a CR stays at the end of its line, and expected lines must include it. The
// empty piece after the final LF is dropped; other blank lines remain.
QList<QByteArray> lines(const QByteArray &text)
{
    QList<QByteArray> l = text.split('\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// A record with the right count and checksum from its address and data in hex.
QByteArray rec(const char *type, const QByteArray &addressAndDataHex)
{
    // For S1 with 00004142 the body is four bytes, so the count is 05 with the checksum byte
    // included. The sum 05+41+42 is 88, its complement 77, and the result is S1050000414277. The
    // count has to be in front before summing, since the checksum covers it.
    QByteArray body = QByteArray::fromHex(addressAndDataHex);
    body.prepend(char(body.size() + 1));
    unsigned sum = 0;
    for (char c : body)
        sum += quint8(c);
    return QByteArray(type) + body.toHex().toUpper() + QByteArray(1, char(~sum)).toHex().toUpper();
}

} // namespace

// The two digits are the expected record types for this size. They go together by address width: 1
// with 9 for two bytes, 2 with 8 for three, 3 with 7 for four.
struct RoundTrip {
    qsizetype size;
    char dataType;
    char endType;
};

class CommonS19RoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(CommonS19RoundTrip, WritesRecordKindByRangeAndReadsBack)
{
    const RoundTrip c = GetParam();
    const QByteArray data = pattern(c.size, quint32(c.size));
    const QByteArray text = FormatS19(data);
    const QList<QByteArray> l = lines(text);
    // Rounds up to full records of 16 bytes: 17 bytes take two lines and no data takes none. The
    // header and the end record add the other two.
    const qsizetype dataLines = (c.size + 15) / 16;
    ASSERT_EQ(l.size(), dataLines + 2);
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_EQ(l.first(), "S0030000FC\r");
    EXPECT_EQ(l.last().left(2), QByteArray("S") + c.endType);
    for (qsizetype i = 1; i <= dataLines; ++i) {
        ASSERT_EQ(l[i].left(2), QByteArray("S") + c.dataType) << i;
        // The longest line has 4 characters for type and count, 42 for four address bytes, 16 data
        // bytes and the checksum, and one for the CR that lines() leaves in place.
        ASSERT_LE(l[i].size(), 4 + 2 * (4 + 16 + 1) + 1);
    }
    const S19Image image = ParseS19(text);
    EXPECT_EQ(image.data.size(), data.size());
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of data.
    EXPECT_TRUE(image.data == data);
    EXPECT_EQ(image.dataRecords, dataLines);
    EXPECT_EQ(image.firstAddress, 0u);
    // The start address is optional; 99 makes the check fail if the end record gave none.
    EXPECT_EQ(image.startAddress.value_or(99), 0u);
}

// The sizes sit on both sides of each address limit. Byte 65536 is still at 0xFFFF, while the next
// one is at 0x10000 and needs three address bytes; after 16 MiB a fourth is needed.
INSTANTIATE_TEST_SUITE_P(Sizes, CommonS19RoundTrip,
                         testing::Values(RoundTrip{0, '1', '9'}, RoundTrip{1, '1', '9'}, RoundTrip{16, '1', '9'},
                                         RoundTrip{17, '1', '9'}, RoundTrip{1024, '1', '9'},
                                         RoundTrip{65536, '1', '9'}, RoundTrip{65537, '2', '8'},
                                         RoundTrip{16 * 1024 * 1024, '2', '8'},
                                         RoundTrip{16 * 1024 * 1024 + 1, '3', '7'}));

TEST(CommonS19Writer, KnownLinesAndHeaderAndBase)
{
    // Worked by hand: count 13 = 2 address + 16 data + 1 sum.
    const QByteArray text = FormatS19(QByteArray::fromHex("000102030405060708090A0B0C0D0E0F10"), "HDR");
    // The 17th byte starts a new record at address 0x10. Its count 04, address 00 10 and data 10
    // add up to 24, whose complement is DB.
    EXPECT_EQ(text, "S00600004844521B\r\n"
                    "S1130000000102030405060708090A0B0C0D0E0F74\r\n"
                    "S104001010DB\r\n"
                    "S9030000FC\r\n");
    EXPECT_EQ(ParseS19(text).header, "HDR");

    // The second byte lies at 0x10000, so the record type follows from the last address, not from
    // the first one or from the length.
    const S19Image based = ParseS19(FormatS19("ab", {}, 0xFFFF));
    EXPECT_EQ(based.firstAddress, 0xFFFFu);
    EXPECT_EQ(based.addressSize, 3); // ends above 64 KiB: S2
    EXPECT_THROW(FormatS19("x", QByteArray(S19MaxHeader + 1, 'h')), EZamborCommon);
    // The second byte would need address 0x100000000, which no S-record can hold.
    EXPECT_THROW(FormatS19("xy", {}, 0xFFFFFFFF), EZamborCommon);
}

TEST(CommonS19Reader, AcceptsCaseLineEndsBlankLinesAndAllRecordKinds)
{
    const QByteArray s1 = rec("S1", "00004142");  // "AB" at 0
    const QByteArray s2 = rec("S2", "000002434445"); // "CDE" at 2
    const QByteArray s3 = rec("S3", "00000005464748"); // "FGH" at 5
    // The count covers the data records alone, three here; header and end record are left out.
    const QByteArray s5 = rec("S5", "0003");
    const QByteArray s7 = rec("S7", "00000000");
    // One text mixes lower case, LF and CR LF, blanks after a record, blank lines and three
    // address widths, which the reader has to take together.
    const QByteArray text = rec("S0", "00006869") + "\n\n" + s1.toLower() + "\r\n" + s2 + "  \r\n" + s3 + "\n" + s5
                            + "\n" + s7 + "\r\n\r\n";
    const S19Image image = ParseS19(text);
    EXPECT_EQ(image.header, "hi");
    EXPECT_EQ(image.data, "ABCDEFGH");
    EXPECT_EQ(image.dataRecords, 3);

    // Only a header and an end: no data. Nothing at all: no data.
    EXPECT_TRUE(ParseS19(rec("S0", "0000") + "\n" + rec("S9", "0000") + "\n").data.isEmpty());
    EXPECT_TRUE(ParseS19("").data.isEmpty());
    EXPECT_TRUE(ParseS19("\r\n\n  \n").data.isEmpty());
    // Gaps are allowed: data in file order.
    const S19Image gap = ParseS19(rec("S1", "00104142") + "\n" + rec("S1", "00004344") + "\n" + rec("S9", "0000"));
    // The record at 0x10 stands first, so its bytes come first and firstAddress is 0x10, although
    // a later record begins at 0. Neither sorting nor filling takes place.
    EXPECT_EQ(gap.data, "ABCD");
    EXPECT_EQ(gap.firstAddress, 0x10u);
    // Without an end record a count record closes the file, as srec_cat writes it.
    EXPECT_EQ(ParseS19(rec("S0", "0000") + "\n" + rec("S1", "00004142") + "\n" + rec("S5", "0001") + "\n").data, "AB");
    // S6 counts with 24 bits.
    EXPECT_NO_THROW(ParseS19(rec("S1", "00004142") + "\n" + rec("S6", "000001") + "\n" + rec("S9", "0000")));
}

// The line is the one the error must name, counted from 1. Where an end record is missing it is
// the last line with a record, not the blank ones after it.
struct BadInput {
    const char *name;
    QByteArray text;
    int line;
};

class CommonS19Bad : public testing::TestWithParam<BadInput> {};

// FAIL is reached only if ParseS19 returns. Just ES19Error is caught, so an exception of another
// type also fails the test.
TEST_P(CommonS19Bad, IsAnErrorNamingTheLine)
{
    const BadInput c = GetParam();
    try {
        const S19Image image = ParseS19(c.text);
        FAIL() << c.name << " accepted, " << image.data.size() << " bytes";
    } catch (const ES19Error &e) {
        EXPECT_EQ(e.line(), c.line) << c.name << ": " << e.what();
        EXPECT_FALSE(e.reason().isEmpty());
    }
}

// Sixteen bytes at addresses 0 to 0x0F. The overlap cases rely on this range: a record at 0x0008
// lies inside it, and one at 0x000F shares its last byte.
const QByteArray goodS1 = "S1130000000102030405060708090A0B0C0D0E0F74";
const QByteArray end9 = "S9030000FC";

// Records made by rec() have a matching count and checksum, so only the fault in the case's name
// can cause the error. In the hand-written lines the digits themselves are altered. The NUL case
// gives its length because the literal would otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, CommonS19Bad,
    testing::Values(
        BadInput{"bad checksum", "S1130000000102030405060708090A0B0C0D0E0F75\n" + end9, 1},
        BadInput{"short count", "S1120000000102030405060708090A0B0C0D0E0F74\n" + end9, 1},
        BadInput{"count too large", "S1140000000102030405060708090A0B0C0D0E0F74\n" + end9, 1},
        BadInput{"odd digits", "S1130000000102030405060708090A0B0C0D0E0F6\n" + end9, 1},
        BadInput{"truncated line", goodS1 + "\nS1130010000102\n" + end9, 2},
        BadInput{"non-hex digit", "S11300000001020304050607080G0A0B0C0D0E0F74\n" + end9, 1},
        BadInput{"not an S", "X1130000000102030405060708090A0B0C0D0E0F74\n" + end9, 1},
        BadInput{"reserved S4", rec("S4", "000000") + "\n" + end9, 1},
        BadInput{"type letter", "SX030000FC\n" + end9, 1},
        BadInput{"header only", "S1", 1},
        BadInput{"count below address", rec("S3", "0000") + "\n" + end9, 1},
        BadInput{"overlap", goodS1 + "\n" + rec("S1", "00084142") + "\n" + end9, 2},
        BadInput{"overlap later", rec("S1", "000F4142") + "\n" + goodS1 + "\n" + end9, 2},
        BadInput{"beyond 64 KiB in S1", rec("S1", "FFFF4142") + "\n" + end9, 1},
        BadInput{"missing end record", goodS1 + "\n\n", 1},
        BadInput{"ends with a data record", goodS1 + "\n" + rec("S5", "0001") + "\n" + goodS1, 3},
        BadInput{"only a header", rec("S0", "0000"), 1},
        BadInput{"record after end", goodS1 + "\n" + end9 + "\n" + goodS1, 3},
        BadInput{"wrong record count", goodS1 + "\n" + rec("S5", "0002") + "\n" + end9, 2},
        BadInput{"end record with data", goodS1 + "\n" + rec("S9", "000041"), 2},
        BadInput{"bare CR line ends", goodS1 + "\r" + end9, 1},
        BadInput{"leading blank", " " + goodS1 + "\n" + end9, 1},
        BadInput{"NUL byte", goodS1 + "\n" + QByteArray("S9\0", 3) + "30000FC", 2}),
    [](const testing::TestParamInfo<BadInput> &i) {
        // Test names may hold only letters, digits and underscores, so "non-hex digit" becomes
        // non_hex_digit. Two case names must not become equal through this.
        std::string n = i.param.name;
        for (char &ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// ---- the independent srec_cat tool

class CommonSrecCat : public testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so the tests pass over quietly on a
    // machine without the tool.
    void SetUp() override
    {
        tool = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
        if (tool.isEmpty())
            GTEST_SKIP() << "srec_cat (Debian package srecord) is not installed";
        ASSERT_TRUE(dir.isValid());
    }
    void run(const QStringList &args)
    {
        QProcess p;
        p.start(tool, args);
        // False both when the tool could not start and when it takes longer than a minute. As in
        // put(), a failed assertion ends only the helper.
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    QString path(const QString &n) const { return dir.filePath(n); }
    static void put(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString tool;
    QTemporaryDir dir;
};

TEST_F(CommonSrecCat, FilesItWritesReadBackByteIdentical)
{
    struct Case {
        qsizetype size;
        QStringList options;
    };
    // The options force forms that FormatS19 would not choose itself, such as four address bytes
    // for 300000 bytes, where it takes three, or a file without a header.
    const QList<Case> cases = {
        {1, {}},
        {17, {QStringLiteral("-address-length=2")}},
        {65537, {}},
        {300000, {QStringLiteral("-address-length=4"), QStringLiteral("-line-length=76")}},
        {4096, {QStringLiteral("-address-length=3"), QStringLiteral("-obs=250")}},
        {70000, {QStringLiteral("-enable=data-count")}},
        {1024, {QStringLiteral("-disable=header")}},
        {16 * 1024 * 1024, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray data = pattern(c.size, 7);
        put(path("in.bin"), data);
        run(QStringList{path("in.bin"), "-binary", "-o", path("out.s19"), "-motorola"} + c.options);
        const QByteArray back = GetDataFromS19File(path("out.s19"));
        ASSERT_EQ(back.size(), data.size());
        EXPECT_TRUE(back == data);
    }
}

// This catches what reading back with ParseS19 cannot: srec_cat places bytes by their address,
// while ParseS19 joins them in file order, so a wrong address would show only here.
TEST_F(CommonSrecCat, ReadsOurFilesBackByteIdentical)
{
    for (qsizetype size : {qsizetype(1), qsizetype(17), qsizetype(65536), qsizetype(65537), qsizetype(3000000)}) {
        SCOPED_TRACE(size);
        const QByteArray data = pattern(size, 11);
        MakeS19FileOfDataNew(path("ours.s19"), data);
        run({path("ours.s19"), "-motorola", "-o", path("back.bin"), "-binary"});
        QFile f(path("back.bin"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == data);
    }
}
