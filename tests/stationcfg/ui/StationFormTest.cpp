/*
 * Drives the station form through its buttons, fields and list, then checks that the visible row,
 * the edit fields, the record in the main form's station list and the saved S19 image agree. The
 * fixture builds a fresh set of forms for each test, writes substation files to import and answers
 * the dialogs through a recorder. Rows are selected by zero-based index, and -1 means no
 * selection. Edits go to the selected record, so the tests select a row before they set a field.
 */
#include "stationcfg/core/S19.h"
#include "stationcfg/ui/TFProperty.h"
#include "stationcfg/ui/TFRetran.h"
#include "stationcfg/ui/TFStation.h"
#include "stationcfg/ui/THlavni.h"
#include "stationcfg/ui/TLinkLabel.h"
#include "stationcfg/ui/TMyEdit.h"
#include "stationcfg/ui/TStelkoForms.h"
#include "tests/stationcfg/StelkoTestData.h"
#include "tests/stationcfg/ui/RecordingDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using kavor::test::StelkoDataFile;

namespace {

class StelkoStationForm : public ::testing::Test {
protected:
    // Also called again by RemovalTable to start a case from an empty list. The new forms are
    // built before the assignment destroys the old ones, and st must be fetched anew because it
    // points into them.
    void SetUp() override
    {
        forms = std::make_unique<TStelkoForms>(QStringList{});
        forms->Hlavni()->show();
        st = forms->FStation();
        st->show();
    }
    QPushButton *Button(const char *name) const
    {
        return st->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    TLinkLabel *Label1() const { return st->findChild<TLinkLabel *>(QStringLiteral("Label1")); }
    QString Address(int row) const { return st->List()->topLevelItem(row)->text(1); }
    QString Number(int row) const { return st->List()->topLevelItem(row)->text(0); }
    QString Count() const { return forms->Hlavni()->StationCnt()->text(); }
    // Adds rows with addresses 10, 11, ...
    void AddRows(int n)
    {
        for (int i = 0; i < n; ++i) {
            ASSERT_NE(st->AddStationRow(), nullptr);
            st->SelectRow(st->List()->topLevelItemCount() - 1);
            st->Field(1)->setText(QString::number(10 + st->SelectedRow()));
        }
    }
    // Builds a configuration with a different value at each place an import may read, so a wrong
    // offset shows in the result. Bytes 18 to 33 hold 50 to 65; the group from byte 34 uses 61 to
    // 63 and the one from byte 51 uses 71 to 73. Only the arguments decide which group is taken.
    QString SubstationFile(uint8_t byte1, uint8_t byte41, uint8_t byte58, uint8_t version = 4)
    {
        ConfigImage b{};
        b[0] = version;
        b[1] = byte1;
        for (int i = 0; i < 16; ++i)
            b[size_t(18 + i)] = uint8_t(50 + i);
        b[34] = 61, b[41] = byte41, b[42] = 62, b[43] = 63;
        b[51] = 71, b[58] = byte58, b[59] = 72, b[60] = 73;
        b[287] = 0xFF;
        // The counter gives each file its own name, so several can be queued before the first is
        // opened.
        const QString path = dir.filePath(QStringLiteral("sub%1.S19").arg(++files));
        EXPECT_TRUE(WriteS19(path, b.data(), int(b.size())));
        return path;
    }

    QTemporaryDir dir;
    int files = 0;
    // Must stay above forms: members are destroyed in reverse order, so the recorder is still
    // installed while the forms go down.
    kavor::test::RecordingDialogs dialogs;
    std::unique_ptr<TStelkoForms> forms;
    TFStation *st = nullptr;
};

TEST_F(StelkoStationForm, SeventhRowDisablesAdding)
{
    EXPECT_FALSE(Button("B_St_Del")->isEnabled());
    EXPECT_FALSE(Label1()->isEnabled());
    AddRows(6);
    EXPECT_TRUE(Button("B_St_Add")->isEnabled());
    AddRows(1);
    EXPECT_FALSE(Button("B_St_Add")->isEnabled());
    EXPECT_TRUE(Button("B_St_Del")->isEnabled());
    EXPECT_TRUE(Label1()->isEnabled());
    EXPECT_EQ(Count(), QStringLiteral("7"));
    // The limit holds in the method as well as on the button: an eighth row is refused with null.
    EXPECT_EQ(st->AddStationRow(), nullptr);
    st->SelectRow(2);
    st->B_St_DelClick();
    EXPECT_TRUE(Button("B_St_Add")->isEnabled());
    EXPECT_EQ(Count(), QStringLiteral("6"));
}

TEST_F(StelkoStationForm, RemovalTable)
{
    struct Case {
        const char *name;
        int rows, remove;
        // The selection stays at the removed index, where the next row has moved up: removing row
        // 1 of 10 11 12 13 selects row 1 again, now 12. If the last row was removed, the one
        // before it is selected; -1 means the list is empty.
        int selectedAfter;
        const char *addresses; // address texts after removal
    } cases[] = {
        {"middle", 4, 1, 1, "10 12 13"},
        {"last", 4, 3, 2, "10 11 12"},
        {"first", 3, 0, 0, "11 12"},
        {"only", 1, 0, -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without fresh forms the rows of the previous case would remain and shift both indexes
        // and addresses.
        SetUp();
        AddRows(c.rows);
        st->SelectRow(c.remove);
        st->B_St_DelClick();
        const int n = c.rows - 1;
        ASSERT_EQ(st->List()->topLevelItemCount(), n);
        QStringList addresses;
        for (int r = 0; r < n; ++r) {
            addresses << Address(r);
            // Displayed numbers count from 1 and are renumbered after a removal, so they keep no
            // gap.
            EXPECT_EQ(Number(r), QString::number(r + 1));
            EXPECT_EQ(forms->Hlavni()->Stations().At(r).entry.address, Address(r).toInt());
        }
        EXPECT_EQ(addresses.join(QLatin1Char(' ')), QString::fromLatin1(c.addresses));
        EXPECT_EQ(st->SelectedRow(), c.selectedAfter);
        EXPECT_EQ(Count(), QString::number(n));
        EXPECT_EQ(Button("B_St_Del")->isEnabled(), n > 0);
        EXPECT_EQ(Label1()->isEnabled(), n > 0);
        if (c.selectedAfter >= 0) {
            EXPECT_EQ(st->Field(1)->text(), Address(c.selectedAfter));
        } else {
            // With no row left, all twenty fields must be blank and the property editor must let
            // go of its field, or old values would seem to belong to a station.
            for (int f = 1; f <= 20; ++f)
                EXPECT_EQ(st->Field(f)->text(), QString()) << f;
            EXPECT_EQ(forms->FProperty()->Target(), nullptr);
            EXPECT_EQ(forms->FProperty()->windowTitle(), QStringLiteral("Obecné vlastnosti"));
        }
    }
}

TEST_F(StelkoStationForm, EditsGoIntoTheSelectedRecordOnly)
{
    AddRows(2);
    st->SelectRow(0);
    // Selects the default "1" so that the typed 5 replaces it rather than being added to it.
    QTest::keyClick(st->Field(4), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(st->Field(4), QStringLiteral("5"));
    // Fields 5 to 20 stand for io[0] to io[15], so field 20 is io[15]. A text set by code reaches
    // the record just as typed keys do.
    st->Field(20)->setText(QStringLiteral("99"));
    st->SelectRow(1);
    EXPECT_EQ(st->Field(4)->text(), QStringLiteral("1"));
    EXPECT_EQ(st->Field(20)->text(), QStringLiteral("0"));
    const TStationList &list = forms->Hlavni()->Stations();
    EXPECT_EQ(list.At(0).entry.transfers, 5);
    EXPECT_EQ(list.At(0).entry.io[15], 99);
    EXPECT_EQ(list.At(1).entry.transfers, 1);
    EXPECT_EQ(list.At(1).entry.io[15], 0);
    EXPECT_EQ(list.At(0).entry.address, 10);

    // Without a selection nothing is written.
    st->SelectRow(-1);
    st->Field(1)->setText(QStringLiteral("77"));
    EXPECT_EQ(list.At(0).entry.address, 10);
    EXPECT_EQ(list.At(1).entry.address, 11);
}

// Of the rows 10, 11 and 12 the first is removed, so row 1 is then the station with address 12.
// The file must hold the two remaining entries without a gap.
TEST_F(StelkoStationForm, SavedEntriesFollowTheListOrder)
{
    const QString path = dir.filePath(QStringLiteral("out.S19"));
    AddRows(3);
    st->SelectRow(0);
    st->B_St_DelClick();
    st->SelectRow(1);
    st->Field(2)->setText(QStringLiteral("16"));
    ASSERT_TRUE(forms->Hlavni()->SaveConfigFile(path));
    ConfigImage b{};
    ASSERT_TRUE(ReadS19(path, b.data(), 288).ok());
    // Byte 2 is the number of stations. Entries start at byte 68 and are 20 bytes long, so the
    // second is at 88 and an unused third at 108, which must be zero.
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(b[68], 11);
    EXPECT_EQ(b[68 + 3], 1);
    EXPECT_EQ(b[88], 12);
    EXPECT_EQ(b[88 + 1], 16);
    EXPECT_EQ(b[108], 0);
}

// Each outcome hangs on bit 0x10. Without it in byte 1 the new row keeps its defaults. With it,
// byte 41 is asked first: 0x11 has the bit, so address 61 and general 17 are taken, although byte
// 58 has it too. With 0x01 and 0x50 the second group gives 71 and 80. With 0x01 and 0x40 neither
// is used, yet the inputs are still copied, so io0 is 50.
TEST_F(StelkoStationForm, ImportTable)
{
    struct Case {
        const char *name;
        uint8_t byte1, byte41, byte58;
        const char *address, *general, *special, *transfers, *io0;
    } cases[] = {
        {"not a substation", 0x00, 0x10, 0x10, "0", "0", "0", "1", "0"},
        {"Com0", 0x10, 0x11, 0x10, "61", "17", "62", "63", "50"},
        {"Com1", 0x10, 0x01, 0x50, "71", "80", "72", "73", "50"},
        {"neither", 0x10, 0x01, 0x40, "0", "0", "0", "1", "50"},
    };
    // Rows pile up over the cases, so the index of the new row equals the number of cases done.
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.fileAnswers.push_back(SubstationFile(c.byte1, c.byte41, c.byte58));
        st->B_St_AddClick();
        ASSERT_EQ(st->List()->topLevelItemCount(), row + 1);
        EXPECT_EQ(st->SelectedRow(), row);
        EXPECT_EQ(Address(row), QString::fromLatin1(c.address));
        EXPECT_EQ(st->Field(1)->text(), QString::fromLatin1(c.address));
        EXPECT_EQ(st->Field(2)->text(), QString::fromLatin1(c.general));
        EXPECT_EQ(st->Field(3)->text(), QString::fromLatin1(c.special));
        EXPECT_EQ(st->Field(4)->text(), QString::fromLatin1(c.transfers));
        EXPECT_EQ(st->Field(5)->text(), QString::fromLatin1(c.io0));
        // The title uses the zero-based index, unlike the list, whose first column starts at 1.
        EXPECT_EQ(forms->FProperty()->windowTitle(), QStringLiteral("Obecné vlastnosti - Podstanice") +
                                                         QString::number(row));
        ++row;
    }
    EXPECT_EQ(dialogs.openFilters.value(0),
              QStringLiteral("Soubory Motorola S19  (*.S19 *.s19);;Všechny soubory          (*)"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(StelkoStationForm, ImportRefusesWhatIsNoConfiguration)
{
    const QString junk = dir.filePath(QStringLiteral("junk.txt"));
    ASSERT_TRUE(kavor::test::WriteWholeFile(junk, "no records here\n"));
    // A substation file without its last record and end records.
    const QString cut = SubstationFile(0x10, 0x10, 0);
    QByteArray text = kavor::test::ReadWholeFile(cut);
    // S1 is the record type, 13 the hex count of 19 bytes (2 address, 16 data, 1 checksum) and
    // 0110 the address. Cutting here removes bytes 272 to 287 and the closing records, which are
    // the three things the message names.
    text.truncate(text.indexOf("S1130110"));
    ASSERT_TRUE(kavor::test::WriteWholeFile(cut, text));
    // One answer for each click below: no records, version 6, the cut file and a cancelled dialog.
    // The last must add neither a row nor a message.
    dialogs.fileAnswers = {junk, SubstationFile(0x10, 0x10, 0, 6), cut, QString()};
    st->B_St_AddClick();
    st->B_St_AddClick();
    st->B_St_AddClick();
    st->B_St_AddClick(); // cancelled
    EXPECT_EQ(st->List()->topLevelItemCount(), 0);
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("žádná data")));
    EXPECT_TRUE(dialogs.messages[1].contains(QStringLiteral("Verze konfiguračního souboru")));
    EXPECT_TRUE(dialogs.messages[2].contains(QStringLiteral("Soubor je neúplný, chybí: data na adresách 0110 až 011F, "
                                                            "záznam S5 s počtem záznamů, koncový záznam S9.")))
        << dialogs.messages[2].toStdString();
}

TEST_F(StelkoStationForm, PropertiesEditorOnTheSubstation)
{
    TFProperty *p = forms->FProperty();
    st->Label1Click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("Vlastnosti nelze zobrazit!\nVyberte podstanici ze seznamu."));
    EXPECT_EQ(dialogs.titles[0], QStringLiteral("Informace."));
    EXPECT_EQ(dialogs.icons[0], TMsgIcon::Information);
    // The window opens even though there is no substation to edit.
    EXPECT_TRUE(p->isVisible());

    AddRows(2);
    st->SelectRow(1);
    st->Label1Click();
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Obecné vlastnosti - Podstanice1"));
    EXPECT_EQ(p->Target(), st->Field(2));
    // 0x30 is 48, the decimal text expected in the field. Saving writes to the field, and the
    // field's change then updates the record of row 1 only.
    p->FlagsToControls(0x30);
    p->SaveBtnClick();
    EXPECT_EQ(st->Field(2)->text(), QStringLiteral("48"));
    EXPECT_EQ(forms->Hlavni()->Stations().At(1).entry.general, 0x30);
    EXPECT_EQ(forms->Hlavni()->Stations().At(0).entry.general, 0);

    st->Field(2)->setText(QStringLiteral("3"));
    p->ReadBtnClick();
    EXPECT_EQ(p->ControlsToFlags(), 3);

    // After a reset "&Uložit" changes nothing.
    p->ResetProperties();
    EXPECT_EQ(p->ControlsToFlags(), 0);
    // Different from the 3 in the field, so a save that still reached the old target would show as
    // 255.
    p->FlagsToControls(0xFF);
    p->SaveBtnClick();
    EXPECT_EQ(st->Field(2)->text(), QStringLiteral("3"));
    p->CancelBtnClick();
    EXPECT_FALSE(p->isVisible());
}

// Loading replaces the two existing rows instead of adding to them, and clears the selection,
// since it would refer to a row that is gone.
TEST_F(StelkoStationForm, LoadRebuildsTheRows)
{
    AddRows(2);
    ASSERT_TRUE(forms->Hlavni()->LoadConfigFile(StelkoDataFile(QStringLiteral("station-v4.S19"))));
    ASSERT_EQ(st->List()->topLevelItemCount(), 3);
    EXPECT_EQ(Address(2), QStringLiteral("32"));
    EXPECT_EQ(Number(2), QStringLiteral("3"));
    EXPECT_EQ(st->SelectedRow(), -1);
    st->SelectRow(2);
    EXPECT_EQ(st->Field(4)->text(), QStringLiteral("3"));
    EXPECT_EQ(st->Field(20)->text(), QStringLiteral("47"));
}

TEST_F(StelkoStationForm, RetransmissionTableHoldsNothingOfTheBlock)
{
    TFRetran *r = forms->FRetran();
    EXPECT_EQ(r->Cell(1, 3, 1)->text(), QStringLiteral("0"));
    EXPECT_EQ(r->Cell(0, 0, 0)->maxLength(), 3);
    r->Cell(0, 0, 0)->setText(QStringLiteral("12"));
    const QString path = dir.filePath(QStringLiteral("r.S19"));
    ASSERT_TRUE(forms->Hlavni()->SaveConfigFile(path));
    ConfigImage b{};
    ASSERT_TRUE(ReadS19(path, b.data(), 288).ok());
    // The whole image must equal that of an untouched configuration, so the 12 typed into the
    // table has reached no byte of the file.
    EXPECT_EQ(b, EncodeConfig(NewStationConfig()));
    r->show();
    r->CancelBtnClick();
    EXPECT_FALSE(r->isVisible());
}

} // namespace
