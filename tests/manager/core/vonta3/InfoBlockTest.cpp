// The information block: decoding as a table, writing one field, and the
// rule that only a block read from the device is written back.
#include "manager/core/vonta3/Vonta3Area.h"
#include "manager/core/vonta3/Vonta3InfoBlock.h"
#include "manager/core/vonta3/Vonta3Informations.h"
#include "outside/common/ZamborCommon.h"
#include "platform/text/Cp1250.h"
#include "shared/dialogs/Msgdlg.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

namespace {

using namespace Vonta3InfoBlock;

// Builds a zeroed block with one restart record: the reason byte, then day, month, year, hour,
// minute and second. The other slots stay zero and so decode as having no record.
QByteArray withRestart(int index, quint8 reason, std::array<quint8, 6> v)
{
    QByteArray block(Size, '\0');
    block[RestartOffset + index * RestartStride] = char(reason);
    for (int i = 0; i < 6; ++i)
        block[RestartOffset + index * RestartStride + 1 + i] = char(v[size_t(i)]);
    return block;
}

// Zeroed text fields give readable placeholders, except the boot version, which stays empty. Empty
// restart slots are not errors: they have no date and are not marked invalid.
TEST(Vonta3InfoBlock, AllZeroGivesTheDefaults)
{
    const TFields f = Decode(QByteArray(Size, '\0'));
    EXPECT_EQ(f.deviceName, "Neznámý VONTA03");
    for (const QString &d : f.dates)
        EXPECT_EQ(d, "??.??.???? - ??:??:??");
    EXPECT_EQ(f.company, "Firma neidentifikována");
    for (const QString &c : f.computers)
        EXPECT_EQ(c, "Neznámé PC");
    EXPECT_EQ(f.bootVersion, "");
    for (const auto &r : f.restarts) {
        EXPECT_TRUE(r.date.isEmpty());
        EXPECT_FALSE(r.invalid);
    }
}

// Reason 0 is a valid reason, so it cannot mark an empty slot; a record is missing only when the
// six time bytes are zero too. Midnight on a real date therefore still counts. An impossible date
// or hour gives empty texts and sets invalid, while an unknown reason keeps the date and only
// changes the reason text.
TEST(Vonta3InfoBlock, RestartRecords)
{
    struct Case {
        const char *name;
        quint8 reason;
        std::array<quint8, 6> v;
        QString date, reasonText;
        bool invalid;
    } cases[] = {
        {"worked example", 7, {24, 12, 9, 13, 45, 30}, "24.12.09 - 13:45:30", "Zastavení jádra uživatelem", false},
        {"reason 0", 0, {1, 2, 3, 4, 5, 6}, "01.02.03 - 04:05:06", "Ztráta napětí", false},
        {"reason 9", 9, {1, 2, 3, 4, 5, 6}, "01.02.03 - 04:05:06", "Neznámý důvod !", false},
        {"reason 255", 255, {1, 2, 3, 4, 5, 6}, "01.02.03 - 04:05:06", "Neznámý důvod !", false},
        // A zero minute or second is a real time, not the end of the record.
        {"10:00:05", 5, {3, 4, 10, 10, 0, 5}, "03.04.10 - 10:00:05", "Vyvolaný uživatelem", false},
        {"midnight", 8, {3, 4, 10, 0, 0, 0}, "03.04.10 - 00:00:00", "Spuštění jádra uživatelem", false},
        {"31 February", 1, {31, 2, 9, 10, 10, 10}, "", "", true},
        {"hour 24", 1, {1, 1, 9, 24, 0, 0}, "", "", true},
        {"no record", 0, {0, 0, 0, 0, 0, 0}, "", "", false},
    };
    for (const Case &c : cases) {
        // Slot 2 is used rather than slot 0, so that a wrong record stride shows up as well.
        const TRestartRecord r = DecodeRestartRecord(withRestart(2, c.reason, c.v), 2);
        EXPECT_EQ(r.date, c.date) << c.name;
        EXPECT_EQ(r.reason, c.reasonText) << c.name;
        EXPECT_EQ(r.invalid, c.invalid) << c.name;
    }
}

// A field is always written over its full width, and the bytes around it must survive. The filler
// 0x55 is neither a letter used here nor the padding, so a write outside the field is noticed.
TEST(Vonta3InfoBlock, PutFieldCutsPadsAndKeepsCp1250)
{
    const QString forty(40, QChar('A'));
    QByteArray b = PutField(QByteArray(Size, '\x55'), DeviceNameOffset, DeviceNameWidth, forty);
    EXPECT_EQ(b.size(), Size);
    EXPECT_EQ(b.mid(DeviceNameOffset, 32), QByteArray(32, 'A'));
    EXPECT_EQ(b[DeviceNameOffset + 32], '\x55') << "the next field is untouched";
    EXPECT_EQ(b[DeviceNameOffset - 1], '\x55');

    // The shorter text follows 32 letters on purpose: without the zero padding, 29 old letters
    // would remain behind "abc".
    b = PutField(b, DeviceNameOffset, DeviceNameWidth, QStringLiteral("abc"));
    EXPECT_EQ(b.mid(DeviceNameOffset, 32), QByteArray("abc") + QByteArray(29, '\0'));

    const QString czech = QStringLiteral("Čerpací stanice Žďár");
    b = PutField(b, DeviceNameOffset, DeviceNameWidth, czech);
    // Cp1250 uses one byte per character, so the length of the text is also its length in the
    // block. In UTF-8 the accented letters would take two bytes each and this comparison would
    // fail.
    EXPECT_EQ(b.mid(DeviceNameOffset, czech.size()), platform::cp1250::encode(czech));
    EXPECT_EQ(Decode(b).deviceName, czech);

    // A short block grows to the full size; nothing is written past its end.
    b = PutField(QByteArray(10, '\x01'), CompanyOffset, CompanyWidth, QStringLiteral("Firma"));
    EXPECT_EQ(b.size(), Size);
    EXPECT_EQ(b.left(10), QByteArray(10, '\x01'));
}

// Form 0 is the case used after words such as "mazání", form 1 the basic name. An unknown form
// leaves the caller's string as it was, which the three-argument call makes visible.
TEST(Vonta3AreaName, Forms)
{
    EXPECT_EQ(Vonta3AreaName(2, 0), "JÁDRA");
    EXPECT_EQ(Vonta3AreaName(2, 1), "JÁDRO");
    EXPECT_EQ(Vonta3AreaName(14, 0), "INFORMACÍ");
    EXPECT_EQ(Vonta3AreaName(13, 0), "ZÁLOHOVANÝCH DAT");
    EXPECT_EQ(Vonta3AreaName(3, 1), "ZÁLOHOVANÁ DATA");
    QString keep = QStringLiteral("x");
    Vonta3AreaName(2, 5, keep);
    EXPECT_EQ(keep, "x");
}

// Everything outside the class is replaced: message boxes are collected and answered with OK, both
// names are fixed, and each write to the device ends up in written.
class Informations : public ::testing::Test {
protected:
    Informations()
    {
        // The responder is shared by the whole program and this one captures the fixture, so the
        // destructor has to put the previous one back before the fixture is gone.
        previous = SetCzDialogResponder([this](const CzDialogRequest &r) {
            boxes.append(r.text);
            return CzDialogAnswer{CzMrOk, {}};
        });
        info.SetComputerNameSource([] { return QStringLiteral("technik-notebook-01.example"); });
        info.SetCompanyNameSource([] { return QStringLiteral("Servis Brno"); });
        info.SetWriteCallback([this](const QString &file) {
            // Turns the S19 file back into plain bytes, so that the tests can compare block
            // offsets directly. Returning true reports the write as successful.
            written.append(GetDataFromS19File(file));
            return true;
        });
    }
    ~Informations() override { SetCzDialogResponder(previous); }

    kavor::test::TempProgramDir dir;
    CzDialogResponder previous;
    QStringList boxes;
    TVonta3_Informations info;
    QList<QByteArray> written;
};

// Changing the configuration date also stamps the company and computer names, and the whole block
// is sent, not just these fields. The 100 bytes read end inside the kernel date at 82 to 102; the
// missing rest is filled with zeros.
TEST_F(Informations, ShortBlockThenCfgDateWritesTheWholeBlock)
{
    QByteArray hundred(100, '\0');
    hundred.replace(50, 8, "Stanice1");
    info.Supported = true;
    info.Decode(hundred);
    EXPECT_EQ(info.DeviceName, "Stanice1");
    ASSERT_TRUE(info.SetCfgDate(QStringLiteral("21.12.26 - 10:00:00")));
    ASSERT_EQ(written.size(), 1);
    const QByteArray &b = written[0];
    ASSERT_EQ(b.size(), Size);
    // The text has 19 characters in a field of 21, so two zeros follow.
    EXPECT_EQ(b.mid(103, 21), QByteArray("21.12.26 - 10:00:00") + QByteArray(2, '\0'));
    EXPECT_EQ(b.mid(187, 20), QByteArray("Servis Brno") + QByteArray(9, '\0'));
    // The computer name is cut to its field of 10 characters, and the copy in memory below shows
    // the same cut name.
    EXPECT_EQ(b.mid(217, 10), QByteArray("technik-no"));
    EXPECT_EQ(b.mid(50, 8), QByteArray("Stanice1"));
    EXPECT_EQ(b.mid(82, 21), QByteArray(21, '\0')) << "the kernel date is kept";
    EXPECT_EQ(info.Computers[1], "technik-no");
}

// Two separate conditions block a write. First a block was passed in but the device does not
// support the area; then the area is supported but, after Reset, no block has been read.
TEST_F(Informations, NotSupportedOrNeverReadWritesNothing)
{
    info.Supported = false;
    info.Decode(QByteArray(Size, '\0'));
    EXPECT_FALSE(info.SetDeviceName(QStringLiteral("X")));
    info.Supported = true;
    info.Reset();
    EXPECT_FALSE(info.SetDeviceName(QStringLiteral("X"))) << "a block never read is not written over the device's";
    EXPECT_TRUE(written.isEmpty());
}

// An empty array from the read callback means failure. Load then returns false and changes neither
// the fields nor the raw block, so a later write still starts from the last good data.
TEST_F(Informations, FailedReadKeepsThePreviousBlock)
{
    info.Supported = true;
    QByteArray first(Size, '\0');
    first.replace(50, 4, "Prvn");
    info.SetReadCallback([&](const QString &) { return first; });
    ASSERT_TRUE(info.Load());
    info.SetReadCallback([](const QString &) { return QByteArray(); });
    EXPECT_FALSE(info.Load());
    EXPECT_TRUE(info.IsLoaded());
    EXPECT_EQ(info.DeviceName, "Prvn");
    EXPECT_EQ(info.Block(), first);
}

// One bad record must not stop the decoding of those after it: slot 0 holds 31 February, slot 1 a
// valid time. Exactly one box is expected.
TEST_F(Informations, InvalidRestartShowsTheBoxAndGoesOn)
{
    QByteArray b = withRestart(0, 1, {31, 2, 9, 1, 1, 1});
    // The second record is written by hand, since withRestart starts a new block and would lose
    // the first.
    b[RestartOffset + RestartStride] = 7;
    const char ok[6] = {24, 12, 9, 13, 45, 30};
    b.replace(RestartOffset + RestartStride + 1, 6, QByteArray(ok, 6));
    info.Decode(b);
    EXPECT_EQ(boxes, QStringList{"Chyba při dekódování informací o restartu zařízení! Proces bude normálně pokračovat."});
    EXPECT_EQ(info.RestartDates[0], "");
    EXPECT_EQ(info.RestartDates[1], "24.12.09 - 13:45:30");
    EXPECT_EQ(info.RestartReasons[1], "Zastavení jádra uživatelem");
}

// Unlike decoding a zeroed block, which leaves the boot version empty, Reset gives it a text
// saying that the kernel does not support the function.
TEST_F(Informations, ResetDefaults)
{
    info.Reset();
    EXPECT_EQ(info.BootVersion, "Tuto funkci jádro nepodporuje");
    EXPECT_EQ(info.DeviceName, "Neznámý VONTA03");
    EXPECT_EQ(info.Block(), QByteArray(Size, '\0'));
}

} // namespace
