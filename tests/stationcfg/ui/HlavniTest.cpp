/*
 * Drives the main window and its companion forms inside the test process, on files in a temporary
 * folder. Start builds the forms from program arguments as a launch would, the tests find controls
 * by object name, change or click them, and then read the saved file back. RecordingDialogs
 * collects the messages, questions and save prompts and supplies the answers, so no dialog waits
 * for a user. Start has to come before any helper that looks for a control.
 */
#include "stationcfg/core/S19.h"
#include "stationcfg/ui/TFProperty.h"
#include "stationcfg/ui/TFStation.h"
#include "stationcfg/ui/TLinkLabel.h"
#include "stationcfg/ui/THlavni.h"
#include "stationcfg/ui/TMyEdit.h"
#include "stationcfg/ui/TStelkoForms.h"
#include "tests/stationcfg/StelkoTestData.h"
#include "tests/stationcfg/ui/RecordingDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using kavor::test::ReadWholeFile;
using kavor::test::StelkoDataFile;
using kavor::test::WriteWholeFile;

namespace {

class StelkoHlavni : public ::testing::Test {
protected:
    // The forms as the program starts them, on a copy of a fixture file.
    void Start(const QStringList &arguments)
    {
        // A second Start in a test replaces the forms, so control pointers found earlier are no
        // longer valid. The recorded dialogs stay and have to be cleared separately.
        forms = std::make_unique<TStelkoForms>(arguments);
        // Several tests take a hidden window as proof that it closed, so it has to be visible
        // first.
        main()->show();
    }
    QString Copy(const char *fixture, const QString &as = QStringLiteral("cfg.S19"))
    {
        const QString path = dir.filePath(as);
        // QFile::copy does not overwrite, so a copy from an earlier round has to go first.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(StelkoDataFile(QString::fromLatin1(fixture)), path));
        return path;
    }
    QString WriteBlock(const ConfigImage &b, const QString &as = QStringLiteral("block.S19"))
    {
        const QString path = dir.filePath(as);
        // Writes through the program's own writer, so the file is well formed and only the byte
        // values under test are unusual.
        EXPECT_TRUE(WriteS19(path, b.data(), int(b.size())));
        return path;
    }
    THlavni *main() const { return forms->Hlavni(); }
    template <class T> T *Find(const char *name) const
    {
        // A wrong name is reported, but the null pointer is still returned and the caller would
        // use it.
        T *w = main()->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    TMyEdit *Edit(const char *name) const { return Find<TMyEdit>(name); }
    ConfigImage Saved(const QString &path) const
    {
        ConfigImage b{};
        EXPECT_TRUE(ReadS19(path, b.data(), 288).ok());
        return b;
    }
    void ChooseModule(int slot, int tag)
    {
        auto *list = Find<QTreeWidget>("ListView3");
        // The menu acts on the current row, so the slot must be made current before the action is
        // triggered. The tag is the position in the menu, from 0 for no module to 4 for VONAO.
        list->setCurrentItem(list->topLevelItem(slot));
        main()->ModuleMenu()->actions().at(tag)->trigger();
    }

    // Members are destroyed in reverse order, so the forms go first, while the dialog recorder and
    // the folder still exist.
    QTemporaryDir dir;
    kavor::test::RecordingDialogs dialogs;
    std::unique_ptr<TStelkoForms> forms;
};

TEST_F(StelkoHlavni, LoadThenSaveGivesIdenticalBytes)
{
    for (const char *fixture : {"station-v4.S19", "station-v5.S19", "station-v5-seven.S19"}) {
        SCOPED_TRACE(fixture);
        const QString path = Copy(fixture);
        Start({path});
        EXPECT_EQ(main()->ConfigFileName(), path);
        // A real click also tests that the button is connected, which a direct call of
        // Button1Click would not.
        QTest::mouseClick(Find<QPushButton>("Button1"), Qt::LeftButton);
        EXPECT_FALSE(main()->isVisible());
        // Compares the file text, not the decoded block, so record layout, checksums and line ends
        // count as well.
        EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(StelkoDataFile(QString::fromLatin1(fixture))));
    }
    // Messages pile up over the loop, so one check covers all the fixtures.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
}

TEST_F(StelkoHlavni, ControlsShowTheBlock)
{
    Start({Copy("station-v5.S19")});
    EXPECT_EQ(main()->windowTitle(), QStringLiteral("Konfigurace VONTA3"));
    EXPECT_EQ(Edit("VerzeInfo")->text(), QStringLiteral("5"));
    EXPECT_TRUE(Find<QCheckBox>("CB_Solar")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("CB_Simulace")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("CB_Retranslace")->isChecked());
    EXPECT_EQ(Edit("StationCnt")->text(), QStringLiteral("3"));
    // MyEdit16 to MyEdit23 belong to Com0 and MyEdit24 to MyEdit31 to Com1. The first of each
    // group is the station address, the last the period.
    EXPECT_EQ(Edit("MyEdit16")->text(), QStringLiteral("10"));
    EXPECT_EQ(Edit("MyEdit23")->text(), QStringLiteral("3600"));
    EXPECT_EQ(Edit("MyEdit31")->text(), QStringLiteral("65535"));
    EXPECT_EQ(Find<QComboBox>("Paket0")->count(), 9);
    EXPECT_EQ(Find<QComboBox>("Paket0")->currentText(), QStringLiteral("TERMINAL"));
    EXPECT_EQ(Find<QComboBox>("Protocol1")->currentText(), QStringLiteral("SATEL"));
    EXPECT_EQ(Find<QComboBox>("Baud0")->currentText(), QStringLiteral("9600"));
    auto *modules = Find<QTreeWidget>("ListView3");
    ASSERT_EQ(modules->topLevelItemCount(), 15);
    EXPECT_EQ(modules->topLevelItem(0)->text(1), QStringLiteral("VONAI"));
    EXPECT_EQ(modules->topLevelItem(14)->text(1), QStringLiteral("Neznámý"));
    EXPECT_EQ(Edit("MyEdit1")->text(), QStringLiteral("24")); // the file's AI count, not recounted
    // The substation form is filled by the load itself, before anyone opens it.
    EXPECT_EQ(forms->FStation()->List()->topLevelItemCount(), 3);
}

TEST_F(StelkoHlavni, PacketListsFollowTheVersionOfEachLoad)
{
    // Going from version 5 to 4 and back makes the list shrink and grow in one window; a list that
    // was only added to would give wrong counts.
    Start({Copy("station-v5.S19")});
    EXPECT_EQ(Find<QComboBox>("Paket1")->count(), 9);
    ASSERT_TRUE(main()->LoadConfigFile(Copy("station-v4.S19", QStringLiteral("v4.S19"))));
    EXPECT_EQ(Find<QComboBox>("Paket1")->count(), 7);
    ASSERT_TRUE(main()->LoadConfigFile(Copy("station-v5.S19", QStringLiteral("v5.S19"))));
    EXPECT_EQ(Find<QComboBox>("Paket1")->count(), 9);
}

TEST_F(StelkoHlavni, ListIndexesBeyondTheListAreShownAndSavedAsTheLastEntry)
{
    ConfigImage b{};
    b[0] = 4;
    // Offsets +4, +5 and +6 of a channel are protocol, packet and baud. Each value lies beyond the
    // end of its list in version 4.
    b[34 + 5] = 8; // packet
    b[34 + 6] = 9; // baud
    b[51 + 4] = 5; // protocol
    b[287] = 0xFF;
    const QString path = WriteBlock(b);
    Start({path});
    EXPECT_EQ(Find<QComboBox>("Paket0")->currentText(), QStringLiteral("MODBUS"));
    EXPECT_EQ(Find<QComboBox>("Baud0")->currentText(), QStringLiteral("19200"));
    EXPECT_EQ(Find<QComboBox>("Protocol1")->currentText(), QStringLiteral("SATEL"));
    // No control is touched before saving, so the corrected indexes come from loading alone.
    main()->Button1Click();
    const ConfigImage saved = Saved(path);
    EXPECT_EQ(saved[34 + 5], 6);
    EXPECT_EQ(saved[34 + 6], 4);
    EXPECT_EQ(saved[51 + 4], 2);
}

TEST_F(StelkoHlavni, AnotherVersionIsRefusedAndTheFileIsNeverOverwritten)
{
    const QString path = Copy("station-v6.S19");
    const QByteArray before = ReadWholeFile(path);
    Start({path});
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("Verze konfiguračního souboru je odlišná od aktuální!\n"
                                                  "        Použijte příslušou verzi programu VONTA3."));
    EXPECT_EQ(dialogs.titles[0], QStringLiteral("Informace."));
    EXPECT_EQ(Edit("VerzeInfo")->text(), QStringLiteral("6")); // the file's version
    // The empty name is what protects the refused file: saving has no target until the user gives
    // one.
    EXPECT_EQ(main()->ConfigFileName(), QString());
    // "&OK" now asks for a file; cancelled, nothing is written and the form stays.
    main()->Button1Click();
    // No file answer was queued, so the prompt counts as cancelled.
    EXPECT_EQ(dialogs.saveCaptions.size(), 1);
    EXPECT_TRUE(main()->isVisible());
    EXPECT_EQ(ReadWholeFile(path), before);
}

TEST_F(StelkoHlavni, DamagedFilesAreRefusedWithAMessage)
{
    // The first record announces 0x13 = 19 bytes but only four follow. The second text has no
    // record at all. The third has a correct checksum, 0xFF - (0x13 + 0x10) = 0xDC, so only its
    // start address can be the reason for the refusal.
    struct Case {
        const char *name;
        QByteArray text;
        const char *needle;
    } cases[] = {
        {"truncated", "S113000005A0\r\n", "chybný záznam na řádku 1"},
        {"not a configuration", "hello\r\n", "žádná data"},
        {"starts at 0x0010", "S113001000000000000000000000000000000000DC\r\n", "adresou 0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder outlives each set of forms, so the count below needs an empty list.
        dialogs.messages.clear();
        const QString path = dir.filePath(QStringLiteral("bad.S19"));
        ASSERT_TRUE(WriteWholeFile(path, c.text));
        Start({path});
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].contains(QString::fromUtf8(c.needle))) << dialogs.messages[0].toStdString();
        EXPECT_EQ(main()->ConfigFileName(), QString());
        main()->Button1Click(); // the save dialog is cancelled
        EXPECT_EQ(ReadWholeFile(path), c.text);
    }
}

TEST_F(StelkoHlavni, VersionThreeShowsItsVersionAndKeepsTheRest)
{
    // A version 5 file is loaded first so that the controls hold values a version 4 or new
    // configuration would not show.
    Start({Copy("station-v5.S19")});
    // Uses the version 4 copy only as a source of bytes; the block with version 3 is then written
    // over the same file.
    ConfigImage b = Saved(Copy("station-v4.S19", QStringLiteral("v3.S19")));
    b[0] = 3;
    const QString path = WriteBlock(b, QStringLiteral("v3.S19"));
    EXPECT_FALSE(main()->LoadConfigFile(path));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.titles[0], QStringLiteral("Informace."));
    EXPECT_EQ(Edit("VerzeInfo")->text(), QStringLiteral("3"));
    // The other controls still show the version-5 file.
    EXPECT_EQ(Find<QComboBox>("Paket0")->currentText(), QStringLiteral("TERMINAL"));
    EXPECT_EQ(Edit("MyEdit23")->text(), QStringLiteral("3600"));
    // The name of the earlier, good file is dropped too, so saving after a failed load has to ask
    // for a name.
    EXPECT_EQ(main()->ConfigFileName(), QString());
}

// A file cut short (here 3 of its 20 records) is refused with what is missing
// and never written over; the form keeps what it showed.
TEST_F(StelkoHlavni, FileCutShortIsRefusedAndNeverOverwritten)
{
    const QString good = Copy("station-v5.S19");
    Start({good});
    const QString baud1 = Find<QComboBox>("Baud1")->currentText();
    // The later check that Baud1 kept its text needs a fixture value other than 1200.
    ASSERT_NE(baud1, QStringLiteral("1200"));

    QList<QByteArray> lines = ReadWholeFile(good).split('\n');
    // Splitting at the line feed leaves the carriage return on each line, so the cut text keeps
    // its CR LF ends. Three records of 16 bytes cover 0000 to 002F, which is why the message names
    // 0030 to 011F, the last address of the 288 bytes.
    const QByteArray cut = lines[0] + '\n' + lines[1] + '\n' + lines[2] + '\n';
    const QString path = dir.filePath(QStringLiteral("cut.S19"));
    ASSERT_TRUE(WriteWholeFile(path, cut));
    EXPECT_FALSE(main()->LoadConfigFile(path));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.titles[0], QStringLiteral("Chyba!"));
    EXPECT_EQ(dialogs.messages[0],
              QStringLiteral("Konfiguraci nelze načíst ze souboru\n%1\n\nSoubor je neúplný, chybí: data na adresách "
                             "0030 až 011F, záznam S5 s počtem záznamů, koncový záznam S9.")
                  .arg(path));
    // The refusal comes before any control is changed, so the form still shows the good file.
    EXPECT_EQ(Find<QComboBox>("Baud1")->currentText(), baud1);
    EXPECT_EQ(Edit("VerzeInfo")->text(), QStringLiteral("5"));

    // Started on the cut file, the message still names it, and "&OK" asks
    // for a name; cancelled, nothing is written.
    const QString firstMessage = dialogs.messages[0];
    dialogs.messages.clear();
    Start({path});
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], firstMessage);
    // Being named on the command line does not make the file a save target once its load was
    // refused.
    EXPECT_EQ(main()->ConfigFileName(), QString());
    EXPECT_EQ(Find<QComboBox>("Baud1")->currentText(), QStringLiteral("19200")); // a new configuration's
    main()->Button1Click();
    EXPECT_EQ(dialogs.saveCaptions.size(), 1);
    EXPECT_TRUE(main()->isVisible());
    EXPECT_EQ(ReadWholeFile(path), cut);
}

TEST_F(StelkoHlavni, TabFollowsTheChannelFieldsAsTheyStand)
{
    Start({});
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const int base = 16 + 8 * k;
        const auto edit = [&](int n) { return QStringLiteral("MyEdit%1").arg(base + n); };
        // The third field comes before the second. For Com0 the order is MyEdit16, 18, 17, 19,
        // then the three lists, then MyEdit20 to 23.
        const QStringList expected = {edit(0), edit(2), edit(1), edit(3),
                                      QStringLiteral("Protocol%1").arg(k), QStringLiteral("Paket%1").arg(k),
                                      QStringLiteral("Baud%1").arg(k), edit(4), edit(5), edit(6), edit(7)};
        QWidget *w = main()->findChild<QWidget *>(expected[0]);
        ASSERT_NE(w, nullptr);
        QStringList order;
        while (order.size() < expected.size()) {
            // The focus chain also runs through labels, containers and hidden widgets, which the
            // Tab key skips, so they are filtered out. The chain is a ring, and the walk ends once
            // enough fields are found.
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible())
                order << w->objectName();
            w = w->nextInFocusChain();
        }
        EXPECT_EQ(order, expected);
    }
}

TEST_F(StelkoHlavni, WrongChecksumAsksBeforeLoading)
{
    QByteArray text = ReadWholeFile(StelkoDataFile(QStringLiteral("station-v4.S19")));
    // Only the checksum changes. The bytes of the record add up to 0x199, whose low byte 0x99
    // gives the correct 0x66. If the record were not found, the text would stay valid and no
    // question would be asked.
    text.replace("S113000004A0033333132343000000000000000066", "S113000004A0033333132343000000000000000067");
    const QString path = dir.filePath(QStringLiteral("sum.S19"));
    ASSERT_TRUE(WriteWholeFile(path, text));
    // Refusing the question leaves the new configuration in place.
    dialogs.askAnswer = false;
    Start({path});
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains(QStringLiteral("řádku 1")));
    // A new configuration is also version 4, so it is the address 0 in the next check, not 10,
    // that shows nothing was loaded.
    EXPECT_EQ(Edit("VerzeInfo")->text(), QStringLiteral("4"));
    EXPECT_EQ(Edit("MyEdit16")->text(), QStringLiteral("0"));
    EXPECT_EQ(main()->ConfigFileName(), QString());

    dialogs.askAnswer = true;
    EXPECT_TRUE(main()->LoadConfigFile(path));
    EXPECT_EQ(Edit("MyEdit16")->text(), QStringLiteral("10"));
}

TEST_F(StelkoHlavni, WithoutArgumentsANewConfigurationIsSavedWhereTheUserSays)
{
    Start({});
    EXPECT_EQ(Edit("VerzeInfo")->text(), QStringLiteral("4"));
    EXPECT_EQ(Find<QComboBox>("Protocol0")->currentText(), QStringLiteral("Standardní"));
    EXPECT_EQ(Find<QComboBox>("Paket1")->currentText(), QStringLiteral("SERVIS"));
    EXPECT_EQ(Find<QComboBox>("Baud1")->currentText(), QStringLiteral("19200"));
    const QString target = dir.filePath(QStringLiteral("new.S19"));
    // The queued answer stands for the file the user picks in the save dialog.
    dialogs.fileAnswers.push_back(target);
    main()->Button1Click();
    ASSERT_EQ(dialogs.saveCaptions.size(), 1);
    EXPECT_EQ(dialogs.saveCaptions[0], QStringLiteral("Uložit jako...| Konfigurace projektu (*.S19 *.s19)|S19"));
    EXPECT_FALSE(main()->isVisible());
    const ConfigImage b = Saved(target);
    // Written out by hand instead of taken from NewStationConfig, so a wrong default shows up
    // here. Index 4 is 19200 on both channels.
    ConfigImage expected{};
    expected[0] = 4;
    expected[34 + 6] = 4;
    expected[51 + 6] = 4;
    expected[287] = 0xFF;
    EXPECT_EQ(b, expected);
}

TEST_F(StelkoHlavni, PathSplitOverArgumentsIsJoinedWithBlanks)
{
    // The folder has to exist before the copy, since QFile::copy does not create one.
    QDir(dir.path()).mkpath(QStringLiteral("moje konfigurace"));
    const QString path = Copy("station-v4.S19", QStringLiteral("moje konfigurace/stanice 1.S19"));
    QStringList parts = path.split(QLatin1Char(' '));
    // Two blanks give three parts. This also fails if the temporary folder itself has a blank in
    // its path.
    ASSERT_EQ(parts.size(), 3);
    Start(parts);
    EXPECT_EQ(main()->ConfigFileName(), path);
    EXPECT_EQ(Edit("MyEdit16")->text(), QStringLiteral("10"));
}

TEST_F(StelkoHlavni, MissingFileIsNotLoadedButSavedTo)
{
    const QString path = dir.filePath(QStringLiteral("later.S19"));
    Start({path});
    // A missing file is not an error: the form starts with a new configuration and keeps the name,
    // so saving writes there without asking.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    main()->Button1Click();
    EXPECT_TRUE(dialogs.saveCaptions.isEmpty());
    EXPECT_EQ(Saved(path)[0], 4);
}

TEST_F(StelkoHlavni, ModuleChoicesRecountAiAndBi)
{
    Start({});
    for (int slot : {2, 5, 9})
        ChooseModule(slot, 3);
    // 8 without modules plus three times 8 gives 32.
    EXPECT_EQ(Edit("MyEdit1")->text(), QStringLiteral("32"));
    EXPECT_EQ(Find<QTreeWidget>("ListView3")->topLevelItem(5)->text(1), QStringLiteral("VONAI"));
    // Tag 1 is VONBI, which raises BI from 2 to 4 and leaves AI alone.
    ChooseModule(7, 1);
    EXPECT_EQ(Edit("MyEdit3")->text(), QStringLiteral("4"));
    for (int slot : {2, 5, 9})
        ChooseModule(slot, 0);
    // Clearing the three AI slots brings the count back to 8, while the module in slot 7 stays.
    EXPECT_EQ(Edit("MyEdit1")->text(), QStringLiteral("8"));
    EXPECT_EQ(main()->Modules()[7], 0x13);
    EXPECT_EQ(main()->Modules()[2], 0x00);

    // A choice without a selected slot changes nothing.
    Find<QTreeWidget>("ListView3")->clearSelection();
    // Clearing the selection leaves the current row set, so that has to be removed as well.
    Find<QTreeWidget>("ListView3")->setCurrentItem(nullptr);
    main()->ModuleMenu()->actions().at(4)->trigger();
    // Tag 4 would have added a VONAO, so a count of zero shows that no slot was changed.
    EXPECT_EQ(CountModules(main()->Modules()).ao, 0);
}

TEST_F(StelkoHlavni, UnknownModuleCodeSurvivesSaving)
{
    const QString path = Copy("station-v4.S19");
    Start({path});
    // Another slot is changed so that the module table really differs when it is saved.
    ChooseModule(1, 4);
    main()->Button1Click();
    const ConfigImage b = Saved(path);
    // The slots start at byte 3. Slot 14 is shown as unknown but must keep its own code, not
    // become 0x00.
    EXPECT_EQ(b[3 + 14], 0x99);
    EXPECT_EQ(b[3 + 1], 0x43);
}

TEST_F(StelkoHlavni, SubstationCountAboveSevenGivesSevenRows)
{
    ConfigImage b{};
    ASSERT_TRUE(ReadS19(StelkoDataFile(QStringLiteral("station-v5-seven.S19")), b.data(), 288).ok());
    b[2] = 9;
    const QString path = WriteBlock(b);
    Start({path});
    EXPECT_EQ(forms->FStation()->List()->topLevelItemCount(), 7);
    // The field shows the number of rows kept, not the 9 in the file.
    EXPECT_EQ(Edit("StationCnt")->text(), QStringLiteral("7"));
    main()->Button1Click();
    EXPECT_EQ(Saved(path)[2], 7);
}

TEST_F(StelkoHlavni, EmptyChannelFieldStopsSavingWithAMessage)
{
    const QString path = Copy("station-v4.S19");
    const QByteArray before = ReadWholeFile(path);
    Start({path});
    // MyEdit30 is the seventh field of Com1, counted from MyEdit24, so the message has to name
    // both the field and the channel.
    Edit("MyEdit30")->clear();
    main()->Button1Click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("Pole \"Počet přenosů\" kanálu Com1 není vyplněno.\n"
                                                  "Konfigurace nebyla uložena."));
    EXPECT_TRUE(main()->isVisible());
    // The fields are checked before anything is written, so the old file stays whole.
    EXPECT_EQ(ReadWholeFile(path), before);
}

TEST_F(StelkoHlavni, UnwritableTargetKeepsTheFormOpen)
{
    Start({dir.filePath(QStringLiteral("no/such/folder/x.S19"))});
    main()->Button1Click();
    // The missing folder gives no message at the start; the only one comes from the failed write.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("Soubor")));
    // The window stays open so that the user's entries are not lost and another attempt is
    // possible.
    EXPECT_TRUE(main()->isVisible());
}

TEST_F(StelkoHlavni, StornoClosesWithoutSaving)
{
    const QString path = Copy("station-v4.S19");
    const QByteArray before = ReadWholeFile(path);
    Start({path});
    // The edit makes sure that an unwanted save would change the file.
    Edit("MyEdit16")->setText(QStringLiteral("99"));
    QTest::mouseClick(Find<QPushButton>("Button2"), Qt::LeftButton);
    EXPECT_FALSE(main()->isVisible());
    EXPECT_EQ(ReadWholeFile(path), before);
}

TEST_F(StelkoHlavni, GeneralPropertiesOfTheChannelsReachTheirBytes)
{
    const QString path = Copy("station-v4.S19");
    Start({path});
    TFProperty *p = forms->FProperty();
    // One property form serves both channels. Each link loads it with that channel's value and
    // sets the title, and saving puts the value into the channel's field.
    main()->Label33Click();
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Obecné vlastnosti - Com0"));
    EXPECT_EQ(p->ControlsToFlags(), 0x11);
    p->FlagsToControls(0xA5);
    p->SaveBtnClick();
    // 0xA5 is 165. The value is now only in the main form; the file gets it with the save below.
    EXPECT_EQ(Edit("MyEdit20")->text(), QStringLiteral("165"));
    main()->Label34Click();
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Obecné vlastnosti - Com1"));
    // The flags of Com1 from the file, not the 0xA5 just entered for Com0, so the form was loaded
    // again.
    EXPECT_EQ(p->ControlsToFlags(), 0x90);
    p->FlagsToControls(0x42);
    QTest::mouseClick(p->findChild<QPushButton *>(QStringLiteral("SaveBtn")), Qt::LeftButton);
    main()->Button1Click();
    const ConfigImage b = Saved(path);
    // General properties are at +7 of each channel: 34 + 7 = 41 and 51 + 7 = 58.
    EXPECT_EQ(b[41], 0xA5);
    EXPECT_EQ(b[58], 0x42);
}

TEST_F(StelkoHlavni, LinksOpenTheirForms)
{
    Start({});
    main()->L_KonfigSTClick();
    EXPECT_TRUE(forms->FStation()->isVisible());
    // The form opens at a fixed offset from the main window, so it follows wherever that stands.
    EXPECT_EQ(forms->FStation()->pos(), main()->pos() + QPoint(368, 95));
    main()->L_KonfigRetrClick();
    QWidget *retran = main()->findChild<QWidget *>(QStringLiteral("FRetran"));
    ASSERT_NE(retran, nullptr);
    EXPECT_TRUE(retran->isVisible());
    EXPECT_EQ(retran->windowTitle(), QStringLiteral("Retranslační tabulka"));
    // Links turn red under the mouse and blue again when it leaves.
    auto *link = Find<TLinkLabel>("L_KonfigRetr");
    // The events are sent directly, so the result does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::red));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // Closing the main window has to take the two open forms with it, or they would be left on the
    // screen alone.
    main()->close();
    EXPECT_FALSE(forms->FStation()->isVisible());
    EXPECT_FALSE(retran->isVisible());
}

} // namespace
