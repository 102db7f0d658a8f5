// The single variables against the simulated PLC: the analog conversions,
// the change of a variable written and read back, the watch lists in a
// desktop file, the add-variable checks and the test page's requests.
#include "debugger/plc/AddVariable.h"
#include "debugger/plc/AnalogConverter.h"
#include "debugger/plc/TestPage.h"
#include "debugger/plc/VariableChange.h"
#include "debugger/plc/ViewLst.h"
#include "debugger/plc/WatchList.h"
#include "debugger/listing/ListingPaths.h"
#include "shared/dialogs/Msgdlg.h"
#include "tests/debugger/plc/SessionFixture.h"
#include "tests/support/TempProgramDir.h"

#include <QFile>
#include <functional>
#include <cmath>

namespace norvik::test {
namespace {

// ---- the converter -------------------------------------------------------------

TEST(AnalogConverter, RawCurrentAndRealValuesAgree)
{
    struct Case {
        double raw;
        TRealLimits limits;
        double current;
        double real;
    };
    const Case cases[] = {
        {13107, {true, 0, 6}, 4.0, 0.0},
        {65535, {true, 0, 6}, 20.0, 6.0},
        {0, {true, 0, 6}, 0.0, -1.5},           // below the 4 mA point: under the minimum
        {13107, {false, 0, 6}, 4.0, 1.2},       // without 4..20 mA the zero point is raw 0
        {65535, {false, 6, 0}, 20.0, 0.0},      // inverted limits
        {0, {false, 6, 0}, 0.0, 6.0},
        {32767.5, {false, -100, 100}, 10.0, 0.0},
        {1000, {false, 5, 5}, 1000 * 20.0 / 65535, 5.0}, // equal limits: always the limit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_NEAR(TAnalogConverter::CurrentFromRaw(c.raw), c.current, 1e-9);
        EXPECT_NEAR(TAnalogConverter::RealFromRaw(c.raw, c.limits), c.real, 1e-9);
        if (c.limits.minimum != c.limits.maximum) {
            const auto back = TAnalogConverter::RawFromReal(c.real, c.limits);
            ASSERT_TRUE(back);
            EXPECT_NEAR(*back, c.raw, 1e-6);
        }
    }
    // 10 mA are 32767.5 raw, which the raw field rounds to even.
    EXPECT_DOUBLE_EQ(TAnalogConverter::RawFromCurrent(10), 32767.5);
    EXPECT_EQ(TAnalogConverter::RoundRaw(32767.5, 65535), 32768);
    EXPECT_EQ(TAnalogConverter::RoundRaw(32766.5, 65535), 32766);
}

TEST(AnalogConverter, EqualLimitsOrNoNumberGiveNoRawValue)
{
    EXPECT_FALSE(TAnalogConverter::RawFromReal(3, {false, 2, 2}));
    EXPECT_FALSE(TAnalogConverter::RawFromReal(3, {true, -7.5, -7.5}));
    EXPECT_FALSE(TAnalogConverter::RawFromReal(std::nan(""), {false, 0, 6}));
    // Rounding never leaves the range, and never reads a NaN.
    EXPECT_EQ(TAnalogConverter::RoundRaw(std::nan(""), 65535), 0);
    EXPECT_EQ(TAnalogConverter::RoundRaw(-3, 65535), 0);
    EXPECT_EQ(TAnalogConverter::RoundRaw(1e12, 65535), 65535);
    EXPECT_EQ(TAnalogConverter::RoundRaw(1e12, TAnalogConverter::DoubleWordMaximum), 4294967295LL);
}

TEST(AnalogConverter, DoubleWordTrackBarCoversTheWholeRange)
{
    const std::pair<qint64, int> cases[] = {{0, 0}, {65537, 1}, {32769, 1}, {32768, 0}, {4294967295LL, 65535}};
    for (const auto &[raw, position] : cases)
        EXPECT_EQ(TAnalogConverter::DoubleWordTrackPosition(raw), position) << raw;
    EXPECT_EQ(TAnalogConverter::DoubleWordFromTrackPosition(65535), 4294967295LL);
    EXPECT_EQ(TAnalogConverter::DoubleWordFromTrackPosition(1), 65537);
    EXPECT_EQ(TAnalogConverter::TickInterval(0, 65535), 2185);
    EXPECT_EQ(TAnalogConverter::TickInterval(0, 200), 7);
    EXPECT_EQ(TAnalogConverter::TickInterval(5, 5), 1);
}

// ---- a loaded listing ----------------------------------------------------------------

// What the loader asks of the windows: here only the watch lists.
struct WatchHost : IListingWindowHost {
    TWatchModel *watch = nullptr;
    void SetBusy(bool) override {}
    void FreeListingWindows() override {}
    IDbgWindow *NewWindow() override { return nullptr; }
    IDbgWindow *CreateWindowInSlot(int) override { return nullptr; }
    QList<IDbgWindow *> Windows() const override { return {}; }
    IDbgWindow *ActiveWindow() const override { return nullptr; }
    void BringToFront(IDbgWindow *) override {}
    bool LogPanelVisible() const override { return true; }
    int LogPanelHeight() const override { return 0; }
    void SetLogPanel(bool, int) override {}
    void RestoreWatchLists(const QStringList &lists, const QString &selected) override
    {
        watch->RestoreLists(lists, selected);
    }
    void ShowWatchListAgain() override { watch->ReloadList(); }
    void EndProgram() override {}
};

// The fixture listing loaded from a temporary folder, the simulated PLC
// behind the session, the boxes answered and recorded.
class Variables : public SessionFixture, public IAnalogEditor {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        previous = SetCzDialogResponder([this](const CzDialogRequest &r) {
            boxes.append(r.text);
            return CzDialogAnswer{boxAnswer(r), {}};
        });
        host.watch = &watch;
        model.SetHost(&host);
        Load("a", [](TIniFile &) {});
        changer.SetLog(&log);
        changer.SetEditor(this);
    }
    // The listing of a folder of its own, its desktop file prepared first.
    void Load(const QString &folder, const std::function<void(TIniFile &)> &prepare)
    {
        for (const char *ext : {".LST.DBG", ".MAP", ".MEM"}) {
            QFile f(QStringLiteral(KAVOR_SOURCE_ROOT_DIR "/tests/debugger/listing/fixtures/Kotelna") + ext);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            dir.writeFile(folder + QStringLiteral("/PLC") + ext, f.readAll());
        }
        state.listingPath = dir.programFile(folder + QStringLiteral("/PLC.LST.DBG"));
        {
            TIniFile desktop(DesktopFilePath(state.listingPath));
            prepare(desktop);
        }
        model.NactiLstExecute();
        ASSERT_TRUE(model.Desktop());
        // The load's first status request.
        ASSERT_TRUE(kavor::test::Eventually([this] { return !session.TimerAfterShow.isActive(); }));
        ASSERT_TRUE(Idle());
        plc.journal.clear();
        log.lines.clear();
    }
    void TearDown() override { SetCzDialogResponder(previous); }

    std::optional<TAnalogChoice> EditAnalog(const TAnalogSetup &setup) override
    {
        seen = setup;
        ++edits;
        return choice;
    }
    std::function<int(const CzDialogRequest &)> boxAnswer = [](const CzDialogRequest &) { return CzMrOk; };
    // Runs the change and waits for the PLC's answer to come back.
    void Change(const QString &key, const QString &name)
    {
        changer.ChangeVariable(key, name);
        ASSERT_TRUE(Idle());
    }
    QString Limits(const QString &name) const { return model.Desktop()->ReadString("RealLimits", name, "<none>"); }

    kavor::test::TempProgramDir dir;
    WatchHost host;
    TFrm_ViewLst model{session, state};
    TVariableChanger changer{model};
    TWatchModel watch{model};
    CzDialogResponder previous;
    QStringList boxes;
    std::optional<TAnalogChoice> choice;
    TAnalogSetup seen;
    int edits = 0;
};

// B12.3 while word 12 holds 8: the toggle and the read-back go out at once,
// the log tells the old and new state, the image shows the PLC's new word.
TEST_F(Variables, ABitIsToggledAndReadBack)
{
    plc.SetWord(12, 8);
    session.Memory().SetWord(12, 8);
    Change("B12.3", QStringLiteral("ČERPADLO"));
    EXPECT_EQ(Journal().value(0), "A703000C0008A30B000C0001");
    EXPECT_EQ(plc.Word(12), 0);
    EXPECT_EQ(session.Memory().Word(12), 0);
    EXPECT_TRUE(log.lines.contains(QStringLiteral("0 Požadavek na změnu proměnné: \"ČERPADLO\" z TRUE na FALSE")))
        << log.lines.join('\n').toStdString();
    EXPECT_TRUE(session.ValueWasChanged.isActive());
    Change("B12.3", QStringLiteral("ČERPADLO"));
    EXPECT_TRUE(log.lines.contains(QStringLiteral("0 Požadavek na změnu proměnné: \"ČERPADLO\" z FALSE na TRUE")));
    EXPECT_EQ(session.Memory().Word(12), 8);
    EXPECT_EQ(edits, 0);
}

// A double word goes through the converter with the whole 32-bit range and
// without the other values; the top value is written as two words.
TEST_F(Variables, ADoubleWordIsWrittenInTwoWords)
{
    session.Memory().SetWord(16, 1);
    session.Memory().SetWord(17, 2);
    choice = TAnalogChoice{4294967295LL, {}, false};
    Change("D16", QStringLiteral("ČÍTAČ"));
    EXPECT_EQ(seen.caption, QStringLiteral("Nastavení proměnné: ČÍTAČ"));
    EXPECT_EQ(seen.rawMaximum, 4294967295LL);
    EXPECT_EQ(seen.raw, 65538);
    EXPECT_FALSE(seen.otherValues);
    EXPECT_EQ(Journal().value(0), "A7020010FFFFFFFFA30B00100002");
    EXPECT_EQ(session.Memory().Word(16), 0xFFFF);
    EXPECT_EQ(session.Memory().Word(17), 0xFFFF);
    EXPECT_TRUE(log.lines.contains(QStringLiteral("0 Požadavek na změnu proměnné: \"ČÍTAČ\" z 65538 na 4294967295")));
    // A value beyond the range is clamped, never wrapped.
    choice = TAnalogChoice{4294967296LL + 5, {}, false};
    Change("D16", QStringLiteral("ČÍTAČ"));
    EXPECT_EQ(Journal().value(1), "A7020010FFFFFFFFA30B00100002");
}

// A word's limits: offered from RealLimits (or 0 .. 65535 unsaved), kept,
// changed or deleted as the dialog answers; a timer has none.
TEST_F(Variables, AWordKeepsOrDropsItsLimits)
{
    struct Case {
        const char *stored; // nullptr: none
        bool offeredSave;
        TAnalogChoice answer;
        const char *kept;
    };
    const Case cases[] = {
        {nullptr, false, {100, {false, 0, 65535}, true}, "<none>"}, // the plain range is not kept
        {nullptr, false, {100, {true, 0, 6}, true}, "-1,0,6"},
        {"-1,0,6", true, {100, {true, 0, 6}, false}, "<none>"},     // not saved: deleted
        {"0,\"1,5\",6", true, {100, {false, 1.5, 7.25}, true}, "0,\"1,5\",\"7,25\""},
        {"-1,2", false, {100, {false, 0, 65535}, false}, "<none>"}, // two items are no limits
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kept);
        if (c.stored)
            model.Desktop()->WriteString("RealLimits", QStringLiteral("TEPLOTA"), c.stored);
        else
            model.Desktop()->DeleteKey("RealLimits", QStringLiteral("TEPLOTA"));
        choice = c.answer;
        Change("W10", QStringLiteral("teplota"));
        EXPECT_TRUE(seen.otherValues);
        EXPECT_EQ(seen.save, c.offeredSave);
        EXPECT_EQ(Limits("TEPLOTA"), c.kept);
        EXPECT_EQ(session.Memory().Word(10), 100);
    }
    EXPECT_EQ(Journal().value(0), "A701000A0064A30B000A0001");
    choice = TAnalogChoice{65535, {}, false};
    Change("T20", QStringLiteral("T1"));
    EXPECT_FALSE(seen.otherValues);
    EXPECT_EQ(seen.rawMaximum, 65535);
    EXPECT_EQ(plc.Word(20), 65535);
}

// What cannot be changed is not written: a letter without a dialog, a key
// that does not read, a variable whose words the image does not hold (its
// old value is unknown), a cancelled dialog.
TEST_F(Variables, NothingIsWrittenWithoutAKnownVariable)
{
    const struct {
        const char *key;
        const char *box;
    } cases[] = {
        {"X1", "Tato funkce není zatím podporována."},
        {"L20", "Tato funkce není zatím podporována."},
        {"B12", "Tato funkce není zatím podporována."},
        {"W300", "Hodnota proměnné \"V\" (W300) není známa, proměnná leží mimo paměť PLC programu. Proměnná nebyla "
                 "změněna."},
        {"D276", "Hodnota proměnné \"V\" (D276) není známa, proměnná leží mimo paměť PLC programu. Proměnná nebyla "
                 "změněna."},
    };
    for (const auto &c : cases) {
        boxes.clear();
        changer.ChangeVariable(c.key, "V");
        EXPECT_EQ(boxes, QStringList{QString::fromUtf8(c.box)}) << c.key;
    }
    choice.reset();
    changer.ChangeVariable("W10", "TEPLOTA");
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(session.Pending().IsEmpty());
    EXPECT_TRUE(plc.journal.isEmpty());
}

// ---- watch lists ---------------------------------------------------------------------

QStringList Keys(const TWatchModel &w)
{
    QStringList out;
    for (const TWatchRow &r : w.List().Rows())
        out.append(r.key + u'=' + r.name);
    return out;
}

TEST_F(Variables, WatchRowsAreWrittenAtOnce)
{
    EXPECT_EQ(watch.ListNames(), QStringList{UnnamedWatchList});
    EXPECT_EQ(Keys(watch), QStringList{"="});
    ASSERT_TRUE(watch.Add("W10", "TEPLOTA"));
    ASSERT_TRUE(watch.Add("B12.3", "ČERPADLO"));
    EXPECT_FALSE(watch.Add("W10", "jinak"));
    EXPECT_EQ(boxes, QStringList{"Tato proměnná je již ve sledovacím okně obsažena!"});
    EXPECT_EQ(model.Desktop()->ReadSection("WatchWin_Values"), QStringList({"W10", "B12.3"}));
    // Swapping past the last row does nothing; a swap is written.
    EXPECT_FALSE(watch.Swap(1, 2));
    ASSERT_TRUE(watch.Swap(1, 0));
    EXPECT_EQ(model.Desktop()->ReadSection("WatchWin_Values"), QStringList({"B12.3", "W10"}));
    // The only row removed leaves the empty row, which the next add fills.
    watch.Remove(0);
    watch.Remove(0);
    EXPECT_EQ(Keys(watch), QStringList{"="});
    EXPECT_TRUE(model.Desktop()->ReadSection("WatchWin_Values").isEmpty());
    ASSERT_TRUE(watch.Add("D16", "ČÍTAČ"));
    EXPECT_EQ(Keys(watch), QStringList{QStringLiteral("D16=ČÍTAČ")});
}

// A key whose words lie outside the memory image cannot be watched.
TEST_F(Variables, AWatchedKeyMustLieInTheImage)
{
    ASSERT_EQ(session.Memory().Size(), 277);
    EXPECT_TRUE(watch.Add("T20", "T1")); // its state word is 276
    for (const char *key : {"W277", "D276", "T21", "B65535.1", "Q1x"}) {
        boxes.clear();
        EXPECT_FALSE(watch.Add(key, "X")) << key;
        EXPECT_EQ(boxes.size(), 1);
    }
    EXPECT_EQ(model.Desktop()->ReadSection("WatchWin_Values"), QStringList({"T20"}));
}

// Stored keys are resolved through the symbol table as the list is shown,
// and the section is written back resolved.
TEST_F(Variables, StoredKeysFollowTheSymbolTable)
{
    Load("b", [](TIniFile &desk) {
        desk.WriteString("WatchWin_Values_Kotel", "D20", QStringLiteral("čítač"));  // W16 in the table: D16
        desk.WriteString("WatchWin_Values_Kotel", "W99", QStringLiteral("TEPLOTA")); // W10
        desk.WriteString("WatchWin_Values_Kotel", "B1.1", QStringLiteral("neznámá")); // stays
        desk.WriteString("WatchWin_Values_Akumulace", "W10", QStringLiteral("TEPLOTA"));
        desk.WriteString("WatchWin", "LastListName", "Kotel");
    });
    EXPECT_EQ(watch.ListNames(), QStringList({UnnamedWatchList, "Akumulace", "Kotel"}));
    EXPECT_EQ(watch.CurrentList(), "Kotel");
    EXPECT_EQ(Keys(watch), QStringList({QStringLiteral("D16=čítač"), "W10=TEPLOTA", QStringLiteral("B1.1=neznámá")}));
    TIniFile &desk = *model.Desktop();
    EXPECT_EQ(desk.ReadSection("WatchWin_Values_Kotel"), QStringList({"D16", "W10", "B1.1"}));
    // A list that is gone falls back to the unnamed one.
    Load("c", [](TIniFile &desk) { desk.WriteString("WatchWin", "LastListName", QStringLiteral("Pryč")); });
    EXPECT_EQ(watch.CurrentList(), UnnamedWatchList);
    EXPECT_EQ(model.Desktop()->ReadString("WatchWin", "LastListName"), UnnamedWatchList);
}

TEST_F(Variables, NewListsStartWithTheRowsShown)
{
    watch.Add("W10", "TEPLOTA");
    watch.Add("W14", QStringLiteral("VÝSTUP"));
    ASSERT_TRUE(watch.NewList("Kotel"));
    EXPECT_EQ(watch.CurrentList(), "Kotel");
    EXPECT_EQ(model.Desktop()->ReadSection("WatchWin_Values_Kotel"), QStringList({"W10", "W14"}));
    // Names that exist (upper-cased) or would not read back are refused.
    for (const char *name : {"kotel", "_nepojmenovaný seznam", "", " A", "A ", "A]B"}) {
        boxes.clear();
        EXPECT_FALSE(watch.NewList(QString::fromUtf8(name))) << name;
        EXPECT_EQ(boxes.size(), 1) << name;
    }
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Název seznamu nesmí být prázdný, začínat ani končit mezerou a "
                                                "obsahovat znak \"]\".")});
    ASSERT_TRUE(watch.NewList("Zkouška"));
    watch.Remove(0);
    // The last list removed: the one before it is shown.
    ASSERT_TRUE(watch.RemoveCurrentList());
    EXPECT_EQ(watch.CurrentList(), "Kotel");
    EXPECT_FALSE(model.Desktop()->SectionExists(QStringLiteral("WatchWin_Values_Zkouška")));
    ASSERT_TRUE(watch.RemoveCurrentList());
    EXPECT_EQ(watch.CurrentList(), UnnamedWatchList);
    EXPECT_FALSE(watch.RemoveCurrentList());
    EXPECT_EQ(Keys(watch), QStringList({"W10=TEPLOTA", QStringLiteral("W14=VÝSTUP")}));
}

TEST_F(Variables, WatchValuesShowAsTheListingShowsThem)
{
    TMemoryImage &m = session.Memory();
    m.SetWord(10, 65535);
    m.SetWord(12, 8);
    m.SetWord(20, 7);
    m.SetWord(276, 1);
    const TRealLimits limits{true, 0, 6};
    const struct {
        TWatchRow row;
        bool real;
        const char *text;
    } cases[] = {
        {{"B12.3", "A"}, false, "TRUE"},  {{"B12.2", "A"}, false, "FALSE"}, {{"W10", "A"}, false, "65535"},
        {{"W10", "A"}, true, "6 "},       {{"T20", "A"}, true, "T. 7"},     {{"D10", "A"}, true, "4294901760"},
        {{"W300", "A"}, false, "????"},   {{"", ""}, false, ""},
    };
    for (const auto &c : cases) {
        std::set<int> indexes;
        EXPECT_EQ(WatchValueText(c.row, m, limits, c.real, &indexes), c.text) << c.row.key.toStdString();
    }
    std::set<int> indexes;
    WatchValueText({"T20", "A"}, m, std::nullopt, false, &indexes);
    EXPECT_EQ(indexes, (std::set<int>{20, 276}));
    EXPECT_EQ(WatchValueHint({"W10", "A"}, m, limits), "6");
    m.SetWord(10, 100);
    EXPECT_EQ(WatchValueHint({"W10", "A"}, m, limits), "0");
    EXPECT_EQ(WatchValueHint({"B12.3", "A"}, m, limits), "");
    EXPECT_EQ(WatchValueHint({"W10", "A"}, m, std::nullopt), "");
}

// ---- the add-variable checks ---------------------------------------------------------

TEST_F(Variables, AddVariableChecks)
{
    const QStringList names = model.SymbolNames();
    const QStringList keys = model.SymbolKeys();
    const struct {
        const char *text;
        const char *key; // nullptr: refused
        const char *name;
    } symbols[] = {
        {"teplota", "W10", "TEPLOTA"},
        {"čerpadlo", "B12.3", "ČERPADLO"},
        {"-X", nullptr, nullptr}, // listed, but begins with a minus
        {"", nullptr, nullptr},
        {"TEPLOTAX", nullptr, nullptr},
    };
    for (const auto &c : symbols) {
        const TVariableCheck r = CheckSymbolVariable(QString::fromUtf8(c.text), names, keys);
        if (!c.key) {
            ASSERT_TRUE(std::holds_alternative<TVariableRefused>(r)) << c.text;
            EXPECT_EQ(std::get<TVariableRefused>(r).text, QStringLiteral("Zadaná proměnná neexistuje !"));
        } else {
            EXPECT_EQ(std::get<TNewVariable>(r), (TNewVariable{c.key, QString::fromUtf8(c.name)})) << c.text;
        }
    }
    TArrays arrays = model.Arrays();
    arrays.records.append({"mem1", 65000, 1}); // the last of the name counts
    const struct {
        const char *array;
        int word;
        TArrayVariableType type;
        int bit;
        const char *key; // nullptr: refused
        const char *name;
    } words[] = {
        {"mem1", 5, TArrayVariableType::DoubleWord, 0, "D65005", "MEM1[5] #DWORD"},
        {"Teploty", 3, TArrayVariableType::Bit, 15, "B203.15", "TEPLOTY[3].15 #BIT"},
        {"TEPLOTY", 40, TArrayVariableType::Word, 0, "W240", "TEPLOTY[40] #WORD"}, // the length does not limit
        {"TEPLOTY", 1, TArrayVariableType::Timer, 0, "T201", "TEPLOTY[1] #TIMER"},
        {"mem1", 535, TArrayVariableType::Word, 0, "W65535", "MEM1[535] #WORD"},
        {"mem1", 535, TArrayVariableType::DoubleWord, 0, nullptr, nullptr}, // second word past 65535
        {"mem1", 536, TArrayVariableType::Word, 0, nullptr, nullptr},       // would wrap to word 0
        {"mem1", 280, TArrayVariableType::Timer, 0, nullptr, nullptr},      // state word past 65535
        {"POLE", 0, TArrayVariableType::Word, 0, nullptr, nullptr},
    };
    for (const auto &c : words) {
        const TVariableCheck r = CheckArrayVariable(QString::fromUtf8(c.array), c.word, c.type, c.bit, arrays);
        if (c.key)
            EXPECT_EQ(std::get<TNewVariable>(r), (TNewVariable{c.key, c.name})) << c.array << c.word;
        else
            EXPECT_TRUE(std::holds_alternative<TVariableRefused>(r)) << c.array << c.word;
    }
    arrays.records.removeLast();
    EXPECT_EQ(std::get<TNewVariable>(CheckArrayVariable("MEM1", 5, TArrayVariableType::DoubleWord, 0, arrays)),
              (TNewVariable{"D105", "MEM1[5] #DWORD"}));
    EXPECT_EQ(std::get<TVariableRefused>(CheckArrayVariable("X", 0, TArrayVariableType::Word, 0, arrays)).text,
              QStringLiteral("Zadané pole neexistuje !"));
}

// ---- the test page -------------------------------------------------------------------

TEST(TestPageRequests, FramesAsTheFieldsGiveThem)
{
    const std::pair<QByteArray, const char *> cases[] = {
        {testpage::MemoryRead(11, 256, 2), "A30B01000002"},
        {testpage::MemoryRead(0x1FF, 65535, 0), "A3FFFFFF0000"},
        {testpage::DebugFunction(0x0B), "A60B"},
        {testpage::Goto(0x1234), "A60C1234"},
        {testpage::SetData(2, 5, 1, 2), "A702000500010002"},
        {testpage::SetData(1, 5, 1, 2), "A70100050001"},
        {testpage::SetData(3, 5, 8, 2), "A70300050008"},
        {testpage::Custom(u"a6 11"), ""},
        {testpage::Custom(u"0A1"), ""},
        {testpage::Custom(u"0a00FF"), "0A00FF"},
    };
    for (const auto &[bytes, hex] : cases)
        EXPECT_EQ(bytes.toHex().toUpper(), QByteArray(hex)) << hex;
    EXPECT_EQ(testpage::TableWithEntry({-1, 4, -1}, 2, 10), (QList<int>{-1, 4, 10}));
    EXPECT_EQ(testpage::TableWithEntry({-1, 4, -1}, 1, -1), (QList<int>{-1, -1, -1}));
    EXPECT_FALSE(testpage::TableWithEntry({-1, 4, -1}, 3, 10));
    EXPECT_FALSE(testpage::TableWithEntry({}, 0, 10));
}

TEST(TestPageRequests, RepliesShowInTheirFields)
{
    using R = testpage::TReplyShown;
    const R a3 = testpage::ShowTestReply(H("A30B0100000200ABCD1234"));
    EXPECT_EQ(a3.field, R::A3Answer);
    EXPECT_EQ(a3.hex, "ABCD1234");
    EXPECT_EQ(testpage::ShowTestReply(H("A30B01")).hex, "");
    const R status = testpage::ShowTestReply(H("A61106010700A23F0C"));
    EXPECT_EQ(status.field, R::A6Answer);
    EXPECT_TRUE(status.isStatus);
    EXPECT_EQ(status.pc, 0x0107);
    EXPECT_EQ(status.status, 0x00A2);
    EXPECT_EQ(status.hex, "A61106010700A23F0C");
    // A status cut short shows its hex only.
    const R cut = testpage::ShowTestReply(H("A61106"));
    EXPECT_FALSE(cut.pc);
    EXPECT_FALSE(cut.status);
    EXPECT_EQ(testpage::ShowTestReply(H("A60A")).field, R::A6Answer);
    EXPECT_EQ(testpage::ShowTestReply(H("A7")).field, R::A7Answer);
    EXPECT_EQ(testpage::ShowTestReply(H("5A01")).field, R::CustomAnswer);
    EXPECT_EQ(testpage::ShowTestReply(H("5A01")).hex, "5A01");
}

} // namespace
} // namespace norvik::test
