// Words, packed BCD, S-record files on disk, version readers and QOX01 files.
#include "outside/common/Vonta3CfgLayout.h"
#include "outside/common/ZamborCommon.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The bytes are on disk once the QFile goes out of scope, so a reader called next finds the file
// complete. A failed ASSERT_TRUE leaves only this helper; the calling test runs on.
void put(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// googletest builds a new fixture object for each test, so no test sees files left by another.
class CommonFiles : public testing::Test {
protected:
    QString path(const char *n) const { return dir.filePath(QString::fromLatin1(n)); }
    QTemporaryDir dir;
};

} // namespace

TEST(CommonWords, RawBytesHighFirstBothWays)
{
    // The literals carry an explicit length because some hold a NUL, where the plain constructor
    // would stop: the bytes of 0x0080 would otherwise come out empty.
    const struct {
        quint16 value;
        QByteArray bytes;
    } cases[] = {{0x0000, QByteArray("\x00\x00", 2)}, {0x0080, QByteArray("\x00\x80", 2)},
                 {0x9F80, QByteArray("\x9F\x80", 2)}, {0x12FF, QByteArray("\x12\xFF", 2)},
                 {0xFFFF, QByteArray("\xFF\xFF", 2)}};
    for (const auto &c : cases) {
        EXPECT_EQ(WordToMotorolaHex(c.value), c.bytes) << c.value;
        EXPECT_EQ(HexWordToMotorolaWord(c.bytes), c.value) << c.value;
    }
    // Bytes after the second are ignored, so the third one does not shift the value; fewer than
    // two throw.
    EXPECT_EQ(HexWordToMotorolaWord(QByteArray("\x01\x02\x03", 3)), 0x0102);
    EXPECT_THROW(HexWordToMotorolaWord(QByteArray("\x01", 1)), EZamborCommon);
    EXPECT_THROW(HexWordToMotorolaWord({}), EZamborCommon);
}

TEST(CommonBcd, TableIncludingInvalidNibblesAndLargeValues)
{
    // A pair can hold in both directions only if both nibbles are decimal digits. 0x0A below
    // decodes to 10, but 10 encodes as 0x10, so such values are checked one way.
    const struct {
        quint8 bcd, value;
    } both[] = {{0x00, 0}, {0x09, 9}, {0x10, 10}, {0x59, 59}, {0x99, 99}};
    for (const auto &c : both) {
        EXPECT_EQ(BCD2Byte(c.bcd), c.value);
        EXPECT_EQ(Byte2BCD(c.value), c.bcd);
    }
    EXPECT_EQ(BCD2Byte(0x0A), 10);  // bad low nibble: 0 × 10 + 10
    EXPECT_EQ(BCD2Byte(0x80), 80);
    EXPECT_EQ(BCD2Byte(0x9F), 105); // 9 × 10 + 15
    EXPECT_EQ(BCD2Byte(0xFF), 165);
    // Byte2BCD keeps the last two decimal digits: 123 loses its hundred and gives 0x23.
    EXPECT_EQ(Byte2BCD(100), 0x00);
    EXPECT_EQ(Byte2BCD(123), 0x23);
    EXPECT_EQ(Byte2BCD(255), 0x55);
}

TEST_F(CommonFiles, S19FileMissingEmptyCorruptAndGood)
{
    // A missing file, an empty one and a folder all give empty data, so the caller cannot tell
    // them apart; only corrupt content throws.
    EXPECT_TRUE(GetDataFromS19File(path("missing.s19")).isEmpty());
    put(path("empty.s19"), {});
    EXPECT_TRUE(GetDataFromS19File(path("empty.s19")).isEmpty());
    EXPECT_TRUE(GetDataFromS19File(dir.path()).isEmpty()); // a folder

    put(path("bad.s19"), "S00600004844521B\r\nS1130000000102030405060708090A0B0C0D0E0F65\r\nS9030000FC\r\n");
    try {
        GetDataFromS19File(path("bad.s19"));
        FAIL() << "corrupt file handed on as data";
    } catch (const ES19Error &e) {
        EXPECT_EQ(e.line(), 2);
        EXPECT_TRUE(e.message().contains(path("bad.s19")));
    }
    // Filled beforehand to prove that a failure clears it. A missing file is a failure for this
    // call, unlike for GetDataFromS19File.
    QByteArray data = "stale";
    QString error;
    EXPECT_FALSE(TryGetDataFromS19File(path("bad.s19"), data, &error));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(TryGetDataFromS19File(path("missing.s19"), data, &error));
    EXPECT_THROW(ReadS19File(path("missing.s19")), EZamborCommon);

    // NUL, CR LF, 0x1A and bytes above 0x7F are the ones that text handling would cut, translate
    // or sign-extend.
    const QByteArray bytes("\x00\x80\x9F\xFF\r\n\x1A", 7);
    MakeS19FileOfData(path("a.s19"), bytes);
    EXPECT_EQ(GetDataFromS19File(path("a.s19")), bytes);
    ASSERT_TRUE(TryGetDataFromS19File(path("a.s19"), data));
    EXPECT_EQ(data, bytes);
    // Overwrites an existing file completely.
    MakeS19FileOfDataNew(path("a.s19"), "x");
    // One byte replaces seven, so any remnant of the longer file would show here.
    EXPECT_EQ(GetDataFromS19File(path("a.s19")), "x");
    EXPECT_THROW(MakeS19FileOfData(path("no/such/folder/a.s19"), "x"), EZamborCommon);
}

TEST_F(CommonFiles, KernelVersionAndDateFromTheHeader)
{
    MakeS19FileWithHeader(path("k.s19"), QByteArray(100, 'k'), KernelS19Header("2.10", "15.03.2012"));
    EXPECT_EQ(GetKernelVersionFromS19File(path("k.s19")), "2.10");
    QString v, d;
    GetKernelVersionAndDateFromS19File(path("k.s19"), v, d);
    EXPECT_EQ(v, "2.10");
    EXPECT_EQ(d, "15.03.2012");

    // The date may be empty. The variable still holds the date of the previous file, so the check
    // also proves that it is overwritten.
    MakeS19FileWithHeader(path("nodate.s19"), "k", KernelS19Header("3.01", {}));
    GetKernelVersionAndDateFromS19File(path("nodate.s19"), v, d);
    EXPECT_EQ(v, "3.01");
    EXPECT_EQ(d, "");

    // The second semicolon is required even without a date, the version needs its dot, and the
    // date must exist in the calendar, which 31.02.2012 does not.
    const QByteArray badHeaders[] = {"", "KRNL", "KRNL;;", "KRNL;2.10", "KRNL;2;01.01.2000", "KRNL;2.10;31.02.2012",
                                     "XXXX;2.10;01.01.2000", "KRNL;1234.5;", "KRNL;2.10;01.01.2000;x",
                                     QByteArray("KRNL;2.1\x00;", 10)};
    for (const QByteArray &h : badHeaders) {
        MakeS19FileWithHeader(path("h.s19"), "k", h);
        EXPECT_THROW(GetKernelVersionFromS19File(path("h.s19")), EZamborCommon) << h.toStdString();
    }
    // Here a missing file throws, because an empty result could not stand for a version.
    EXPECT_THROW(GetKernelVersionFromS19File(path("missing.s19")), EZamborCommon);
    EXPECT_THROW(KernelS19Header("2.x", {}), EZamborCommon);
    EXPECT_THROW(KernelS19Header("2.10", "2012-03-15"), EZamborCommon);
}

TEST_F(CommonFiles, CfgAndGsmVersionsAtTheStartOfTheData)
{
    QByteArray cfg(64, '\0');
    cfg[Vonta3CfgLayout::StructVersion] = 3;
    // A value above 0x7F shows that the version is read back unsigned.
    cfg[Vonta3CfgLayout::DataVersion] = char(0x81);
    cfg[Vonta3CfgLayout::Flags] = Vonta3CfgLayout::FlagGsm;
    MakeS19FileOfData(path("cfg.s19"), cfg);
    quint8 s = 0, d = 0, f = 0;
    GetCfgVersionFromS19File(path("cfg.s19"), s, d, f);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(d, 0x81);
    EXPECT_EQ(f, 1);
    GetGSMVersionFromS19File(path("cfg.s19"), s, d, f);
    EXPECT_EQ(s, 3);

    MakeS19FileOfData(path("short.s19"), "\x03\x01\x00");
    EXPECT_THROW(GetCfgVersionFromS19File(path("short.s19"), s, d, f), EZamborCommon);
    EXPECT_THROW(GetGSMVersionFromS19File(path("missing.s19"), s, d, f), EZamborCommon);
}

TEST_F(CommonFiles, Qox01DataFilesKeepTheirBytes)
{
    const QByteArray data("\x07\x00\x80\xFF\r\n", 6);
    SaveQOX01DataToFile(data, path("cfg.dat"));
    EXPECT_EQ(LoadQOX01DataFromFile(path("cfg.dat")), data);
    // Saving no data empties the existing file. On loading, that looks the same as a missing file
    // or a folder.
    SaveQOX01DataToFile({}, path("cfg.dat"));
    EXPECT_TRUE(LoadQOX01DataFromFile(path("cfg.dat")).isEmpty());
    EXPECT_TRUE(LoadQOX01DataFromFile(path("missing.dat")).isEmpty());
    EXPECT_TRUE(LoadQOX01DataFromFile(dir.path()).isEmpty());
    EXPECT_THROW(SaveQOX01DataToFile("x", path("no/such/x.dat")), EZamborCommon);
}
