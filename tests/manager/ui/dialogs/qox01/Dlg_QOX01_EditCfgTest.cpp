// The QOX01 configuration record as bytes and its editor: fields taken up to
// their first NUL, written back NUL-padded (longer ones cut) to exactly 50
// bytes with the version byte kept, a cancel that keeps the data, and data
// that holds no record refused with its box.
#include "manager/ui/dialogs/qox01/Dlg_QOX01_EditCfg.h"
#include "shared/dialogs/Msgdlg.h"
#include "tests/support/ModalAnswer.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using kavor::test::ModalAnswer;

// Lays out one field as the record stores it: the text padded with NUL to its length, then one
// more NUL that ends it. field("99", 4) is therefore five bytes, two digits and three NULs.
QByteArray field(const char *text, int length)
{
    return PadWithNul(QByteArray(text), length) + QByteArray(1, '\0');
}

// A record as the device keeps it: version 3, every field filled.
QByteArray deviceRecord()
{
    // The version byte and the five fields with their closing NULs add up to 1 + 14 + 14 + 5 + 9 +
    // 7 = 50 bytes, the size the next test asserts.
    return QByteArray(1, '\x03') + field("+420602909909", 13) + field("+420777123456", 13) + field("1234", 4)
           + field("87654321", 8) + field("23001", 6);
}

TEST(Qox01CfgGSM, TakesTheFieldsApartAndJoinsThemAgain)
{
    const QByteArray data = deviceRecord();
    ASSERT_EQ(data.size(), TQox01CfgGSM::Size);
    const std::optional<TQox01CfgGSM> r = TQox01CfgGSM::FromData(data);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->DataVersion, 3);
    EXPECT_EQ(r->ServiceCentre, "+420602909909");
    EXPECT_EQ(r->Phone, "+420777123456");
    EXPECT_EQ(r->Pin, "1234");
    EXPECT_EQ(r->Puk, "87654321");
    EXPECT_EQ(r->OperatorNr, "23001");
    // Joining the parsed fields has to give back the same bytes, version and padding included, or
    // saving an unchanged record would alter it.
    EXPECT_EQ(r->ToData(), data);
}

TEST(Qox01CfgGSM, PadsShortFieldsCutsLongOnesAndDropsWhatFollowsTheRecord)
{
    struct Case {
        const char *what;
        QByteArray in;
        TQox01CfgGSM edit;
        QByteArray out;
    };
    TQox01CfgGSM shortTexts{7, "1", "22", "3", "4", "5"};
    // Each text is longer than its field. The cut keeps the closing NUL: 17 digits for the service
    // centre leave 13 and the NUL after them.
    TQox01CfgGSM longTexts{7, "12345678901234567", "abcdefghijklmnop", "123456", "1234567890", "12345678"};
    const QList<Case> cases = {
        {"short texts", {}, shortTexts,
         QByteArray(1, 7) + field("1", 13) + field("22", 13) + field("3", 4) + field("4", 8) + field("5", 6)},
        {"long texts", {}, longTexts,
         QByteArray(1, 7) + field("1234567890123", 13) + field("abcdefghijklm", 13) + field("1234", 4)
             + field("12345678", 8) + field("123456", 6)},
    };
    for (const Case &c : cases) {
        const QByteArray out = c.edit.ToData();
        EXPECT_EQ(out.size(), TQox01CfgGSM::Size) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
    // A field that holds a NUL ends there; bytes after the 50th are gone.
    QByteArray longer = deviceRecord() + "trailing";
    // The phone starts at offset 15, after the version byte and the 14 bytes of the service
    // centre. The NUL at its index 3 replaces the "0" of "+420777123456", so "+42" is read.
    longer[15 + 3] = '\0';
    const std::optional<TQox01CfgGSM> r = TQox01CfgGSM::FromData(longer);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Phone, "+42");
    EXPECT_EQ(r->ToData().size(), TQox01CfgGSM::Size);
    // A short record reads its missing bytes as NUL.
    const std::optional<TQox01CfgGSM> cut = TQox01CfgGSM::FromData(deviceRecord().left(20));
    // The first 20 bytes are the version, the 14 bytes of the service centre and 5 bytes of the
    // phone, hence "+4207"; the later fields come out empty. A cut record is still accepted, and
    // data with no bytes at all gives no record.
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->ServiceCentre, "+420602909909");
    EXPECT_EQ(cut->Phone, "+4207");
    EXPECT_EQ(cut->Pin, "");
    EXPECT_FALSE(TQox01CfgGSM::FromData({}));
}

// Holds the dialog under test and replaces the message boxes: each box's text goes into boxes and
// is answered with OK at once, so a refusal cannot stop the test waiting for a user.
class EditCfgDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = SetCzDialogResponder([this](const CzDialogRequest &r) {
            boxes << r.text;
            return CzDialogAnswer{CzMrOk, {}};
        });
    }
    // The responder captured this fixture, so the one before it has to be back before the fixture
    // is destroyed.
    void TearDown() override { SetCzDialogResponder(previous); }

    TDlg_QOX01_EditCfg dialog;
    QStringList boxes;
    CzDialogResponder previous;
};

TEST_F(EditCfgDialog, OkWritesTheEditedRecordWithItsCaption)
{
    QByteArray data = deviceRecord();
    // Set up before the editor is opened, because ShowQox01CfgEditor returns only after the dialog
    // has closed.
    ModalAnswer answer([](QWidget *w) {
        EXPECT_EQ(w->findChild<QLineEdit *>("Edit_GSM_PinNr")->text(), "1234");
        EXPECT_EQ(w->findChild<QLineEdit *>("Edit_GSM_PinNr")->maxLength(), 4);
        w->findChild<QLineEdit *>("Edit_GSM_PinNr")->setText("99");
        w->findChild<QLineEdit *>("Edit_GSM_OperatorNr")->setText("");
        ModalAnswer::clickButton("&OK")(w);
    });
    ASSERT_TRUE(ShowQox01CfgEditor(dialog, data, "Připojený QOX01"));
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(answer.seenTitle(), "Editace konfigurace QOX01 - [Připojený QOX01]");
    // The shorter PIN must leave nothing of the old one: "1234" becomes "99" and NULs, not "9934".
    // The emptied operator number becomes seven NULs, and the version byte and the untouched
    // fields stay as they were.
    EXPECT_EQ(data, QByteArray(1, '\x03') + field("+420602909909", 13) + field("+420777123456", 13) + field("99", 4)
                        + field("87654321", 8) + field("", 6));
}

TEST_F(EditCfgDialog, CancelKeepsTheDataAndEmptyDataIsRefused)
{
    QByteArray data = deviceRecord();
    {
        // The block ends this answer before the call with empty data, which has to return without
        // opening the editor.
        ModalAnswer answer(ModalAnswer::clickButton("&Storno"));
        EXPECT_FALSE(ShowQox01CfgEditor(dialog, data, "P"));
        EXPECT_TRUE(answer.answered());
    }
    EXPECT_EQ(data, deviceRecord());
    QByteArray empty;
    // With no bytes there is no record to edit, so the call shows its box, returns false and
    // leaves the array empty instead of filling it with a blank record.
    EXPECT_FALSE(EditQox01CfgGSM(dialog, empty));
    EXPECT_EQ(boxes, QStringList{"Chyba při zpracování dat! Kontaktujte autora programu"});
    EXPECT_TRUE(empty.isEmpty());
}

} // namespace
