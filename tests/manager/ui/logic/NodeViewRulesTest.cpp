// The node views' rules and the tree's routes as tables.
#include "manager/ui/logic/NodeViewRules.h"
#include "manager/ui/logic/TreeRoutes.h"

#include <gtest/gtest.h>

namespace {

using namespace zambor;
using V = TNodeViewKind;
using F = TDeviceType;

// The enabling of the actions, by the views' table: each case gives the
// facts and the enabled set as a word of letters (Z write, R read, E erase,
// D edit, U kernel update, L debug, A new archive, C comment, P file choice).
QString Enabled(const TNodeActionState &s)
{
    // The letters come out in the order of the array below, whatever the view, so an expected word
    // has to keep the order Z R E D U L A C P: "ZRED" can match, "ZERD" never does.
    QString out;
    const std::pair<bool, char> bits[] = {{s.Zapsat, 'Z'},      {s.Vycist, 'R'},       {s.Vymazat, 'E'},
                                          {s.Editovat, 'D'},    {s.UpdateKernel, 'U'}, {s.LaditPLC, 'L'},
                                          {s.MakeArchive, 'A'}, {s.EditComment, 'C'},  {s.FileChoice, 'P'}};
    for (const auto &[on, letter] : bits)
        if (on)
            out += QLatin1Char(letter);
    // DeleteArchive has no letter, so it is checked here for every case: none of these inputs may
    // enable it. The failure is recorded and the word is still returned.
    EXPECT_FALSE(s.DeleteArchive);
    return out;
}

TEST(NodeActionState, FollowsTheViewsTable)
{
    enum Row { NoRow, Live, Archive };
    struct Case {
        V view;
        F family;
        Row row;
        bool present, running, serial, debug;
        const char *enabled;
    };
    // The row sets the end of each word: a live row ends in ACP, an archive in C and no row in A.
    // What stands before that depends on the view, the family and the device. For the PLC of a
    // Vonta3 the full word is ZREDLACP; with no device present the letters Z, R, E and L go and
    // DACP is left. An archive row loses R, D, A and P instead, giving ZELC. For its configuration
    // the QOX01 must also be running, otherwise it gets the same DACP as if it could not be
    // written.
    const Case cases[] = {
        // PLC, Vonta3: debugging needs the kernel version's permission.
        {V::PLC, F::Vonta3, Live, true, false, false, true, "ZREDLACP"},
        {V::PLC, F::Vonta3, Live, true, false, false, false, "ZREDACP"},
        {V::PLC, F::Vonta3, Archive, true, false, false, true, "ZELC"},
        {V::PLC, F::Vonta3, Live, false, false, false, true, "DACP"},
        {V::PLC, F::Vonta3, NoRow, true, false, false, true, "EDA"},
        // PLC, Mobr3: no read, no erase; debugging without the version check.
        {V::PLC, F::Mobr3, Live, true, false, false, false, "ZDLACP"},
        {V::PLC, F::Mobr3, Archive, true, false, false, false, "ZLC"},
        {V::PLC, F::Mobr3, NoRow, true, false, false, false, "DA"},
        // Configuration.
        {V::Cfg, F::Vonta3, Live, true, false, false, false, "ZREDACP"},
        {V::Cfg, F::Vonta3, Archive, true, false, false, false, "ZEDC"},
        {V::Cfg, F::Vonta3, NoRow, true, false, false, false, "EA"},
        {V::Cfg, F::Mobr3, Live, true, false, false, false, "DACP"},
        {V::Cfg, F::QOX01, Live, true, true, false, false, "ZREDACP"},
        {V::Cfg, F::QOX01, Live, true, false, false, false, "DACP"},
        {V::Cfg, F::QOX01, Archive, true, true, false, false, "ZEDC"},
        // GSM.
        {V::GSM, F::Vonta3, Live, true, false, false, false, "ZREDACP"},
        {V::GSM, F::QOX01, Live, true, true, false, false, "DACP"},
        {V::GSM, F::Mobr3, NoRow, true, false, false, false, "A"},
        // Kernel: erase only over the serial port; the QOX01 writes without a row.
        {V::Jadro, F::Vonta3, Live, true, false, true, false, "ZREUACP"},
        {V::Jadro, F::Vonta3, Live, true, false, false, false, "ZRUACP"},
        {V::Jadro, F::Vonta3, Archive, true, false, true, false, "ZEC"},
        {V::Jadro, F::Mobr3, Live, true, false, true, false, "ACP"},
        {V::Jadro, F::QOX01, NoRow, true, false, false, false, "ZUA"},
        {V::Jadro, F::QOX01, Archive, false, false, false, false, "C"},
        // Backed-up data: editing follows the content list.
        {V::BckData, F::Vonta3, Live, true, false, false, false, "ZREACP"},
        {V::BckData, F::QOX01, Live, true, false, false, false, "ACP"},
        {V::BckData, F::QOX01, Live, true, true, false, false, "ZREACP"},
        {V::BckData, F::Mobr3, Archive, true, true, false, false, "C"},
    };
    for (const Case &c : cases) {
        TNodeActionInput in;
        in.view = c.view;
        in.family = c.family;
        // The three row kinds become two flags: NoRow clears both, Archive sets row alone and Live
        // sets both. An archive is thus a row that is not live.
        in.row = c.row != NoRow;
        in.live = c.row == Live;
        in.present = c.present;
        in.running = c.running;
        in.serial = c.serial;
        in.debuggingSupported = c.debug;
        EXPECT_EQ(Enabled(NodeActionState(in)), QString::fromLatin1(c.enabled))
            << NodeViewCaption(c.view).toStdString() << " family " << int(c.family) << " row " << c.row;
    }
    // Editing backed-up data takes a row of the content list; the file
    // choice also an open group.
    TNodeActionInput bck;
    // Fields not set here keep their defaults. The backed-up data rows of the table never set
    // contentRow, so none of them shows a D; with it set the letter appears. Closing the group
    // then takes away P alone.
    bck.view = V::BckData;
    bck.row = true;
    bck.contentRow = true;
    EXPECT_EQ(Enabled(NodeActionState(bck)), "DACP");
    bck.groupOpen = false;
    EXPECT_EQ(Enabled(NodeActionState(bck)), "DAC");
}

TEST(NodeFiles, FiltersTitlesAndStartFolders)
{
    // The extension is matched without regard to case, and each filter is a caption and a pattern
    // parted by |. An unknown extension gives an empty filter and no error.
    EXPECT_EQ(FileFilterOfExtension("hex"), "Soubory ve formátu Motorola HEX (*.HEX)|*.HEX");
    EXPECT_EQ(FileFilterOfExtension("S19"), "Soubory ve formátu Motorola S19 (*.S19)|*.S19");
    EXPECT_EQ(FileFilterOfExtension("Bin"), "Soubory obsahující binární data (*.BIN)|*.BIN");
    EXPECT_EQ(FileFilterOfExtension("RXC"), "Kalibrační data pro QOX01 (*.RXC)|*.RXC");
    EXPECT_EQ(FileFilterOfExtension("bdt"), "Zálohovaná data BDT (*.BDT)|*.BDT");
    EXPECT_EQ(FileFilterOfExtension("DAT"), "Datový soubor (*.DAT)|*.DAT");
    EXPECT_EQ(FileFilterOfExtension("TXT"), "");

    // The flag after the path says whether the file exists. If it does, the dialog starts in the
    // file's folder, /p/PLC, with the file chosen; if not, it starts in the project folder /p with
    // no name, as the Mobr3 request shows. The extension follows view and family: HEX for the PLC
    // of a Vonta3, BIN for that of a Mobr3, S19 for GSM.
    const TFileDialogRequest plc = NodeFileChoice(V::PLC, F::Vonta3, "/p/PLC/S.HEX", true, "/p");
    EXPECT_EQ(plc, (TFileDialogRequest{false, "Otevřít soubor PLC", FileFilterOfExtension("HEX"), "", "/p/PLC",
                                       "/p/PLC/S.HEX"}));
    const TFileDialogRequest mobr = NodeFileChoice(V::PLC, F::Mobr3, "/p/PLC/S.BIN", false, "/p");
    EXPECT_EQ(mobr, (TFileDialogRequest{false, "Otevřít soubor PLC", FileFilterOfExtension("BIN"), "", "/p", ""}));
    EXPECT_EQ(NodeFileChoice(V::BckData, F::Vonta3, "", false, "/p").title, "Otevřít soubor se ZÁLOHOVANÝMY DATY");
    EXPECT_EQ(NodeFileChoice(V::Jadro, F::Vonta3, "", false, "/p").title, "Otevřít soubor s Jádrem VONTA03");
    EXPECT_EQ(NodeFileChoice(V::GSM, F::Vonta3, "", false, "/p").filter, FileFilterOfExtension("S19"));
}

// Where a read goes: the answer, whether the part's file is there, and
// what the dialog gave.
TEST(ReadTarget, ByAnswerFileAndDialog)
{
    using S = TReadTargetStep;
    // Two stages are checked in one row. The answer and the file's existence give the step; the
    // step and the dialog's result then give the target. Yes with a missing file asks for a new
    // one, and /p/PLC/Novy.HEX becomes a target whose flag is true, unlike a file chosen after No.
    // An empty choice, a dismissed dialog, gives an empty target. After Cancel a chosen path is
    // ignored.
    const struct {
        TReadAnswer answer;
        bool exists;
        QString chosen;
        S step;
        TReadTarget target;
    } cases[] = {
        {TReadAnswer::Yes, true, "", S::UseCurrent, {"/p/PLC/S.HEX", false}},
        {TReadAnswer::Yes, false, "/p/PLC/Novy.HEX", S::AskNewInProject, {"/p/PLC/Novy.HEX", true}},
        {TReadAnswer::Yes, false, "", S::AskNewInProject, {}},
        {TReadAnswer::No, true, "/tmp/jinam.HEX", S::AskAny, {"/tmp/jinam.HEX", false}},
        {TReadAnswer::No, false, "", S::AskAny, {}},
        {TReadAnswer::Cancel, true, "/x", S::None, {}},
    };
    for (const auto &c : cases) {
        const S step = ReadTargetStep(c.answer, c.exists);
        EXPECT_EQ(step, c.step) << int(c.answer) << c.exists;
        EXPECT_EQ(ResolveReadTarget(step, "/p/PLC/S.HEX", c.chosen), c.target) << int(c.answer) << c.exists;
    }
    // A new file in the project is looked for from the project folder /p, any other from the
    // folder of the current file, /p/PLC. Both leave the name empty, so the user has to enter one.
    EXPECT_EQ(ReadTargetDialog(S::AskNewInProject, "PLC", "PLC", "HEX", "/p", "/p/PLC/S.HEX"),
              (TFileDialogRequest{true, "PLC v projektu neexistuje, zadejte nový soubor", FileFilterOfExtension("HEX"),
                                  "HEX", "/p", ""}));
    EXPECT_EQ(ReadTargetDialog(S::AskAny, "PLC", "PLC", "HEX", "/p", "/p/PLC/S.HEX"),
              (TFileDialogRequest{true, "Zadejte soubor, do kterého se má vyčíst PLC.", FileFilterOfExtension("HEX"),
                                  "HEX", "/p/PLC", ""}));
}

TEST(NodeTexts, ByteForByte)
{
    // The device's name, date and computer go into the first block, the project's name, file date
    // and computer into the second. Mixing them up would show the two versions the wrong way round
    // in the question before a write.
    TWriteConfirmation c;
    c.partWord = "PLC (za letu)";
    c.familyName = "Vonta03";
    c.deviceName = "Čerpací stanice";
    c.deviceDate = "01.02.09 - 10:11:12";
    c.devicePc = "DILNA";
    c.projectName = "Kotelna";
    c.fileDate = "03.04.09 - 05:06:07";
    c.computerName = "TECHNIK";
    const QString base = "Opravdu si přejete zapsat PLC (za letu) do Vonta03 ?\r\n\r\n"
                         "Stávající verze v Vonta03 - \"Čerpací stanice\":\r\n    01.02.09 - 10:11:12, DILNA\r\n"
                         "Zapisovaná verze z projektu: \"Kotelna\":\r\n    03.04.09 - 05:06:07, TECHNIK";
    EXPECT_EQ(WriteConfirmationText(c), base);
    // The warning is a field of its own: empty, it adds nothing; set, it follows the same base
    // text after a blank line and ends with a line break.
    c.warning = NameMismatchWarning();
    EXPECT_EQ(WriteConfirmationText(c),
              base + "\r\n\r\nUPOZORNĚNÍ:\r\n    Název projektu a připojeného zařízení není stejný !!\r\n");
    // A Mobr3 shows its name in the place of the date and no computer.
    TWriteConfirmation m;
    // With devicePc left empty, the comma and space after the date remain, so the line reads
    // "Neznámý MOBR03, ".
    m.partWord = "PLC";
    m.familyName = "Mobr03";
    m.deviceName = "Neznámý MOBR03";
    m.deviceDate = "Neznámý MOBR03";
    m.projectName = "Vrt";
    m.fileDate = "Není";
    m.computerName = "PC";
    EXPECT_EQ(WriteConfirmationText(m), "Opravdu si přejete zapsat PLC do Mobr03 ?\r\n\r\nStávající verze v Mobr03 - "
                                        "\"Neznámý MOBR03\":\r\n    Neznámý MOBR03, \r\nZapisovaná verze z projektu: "
                                        "\"Vrt\":\r\n    Není, PC");

    EXPECT_EQ(ReadOverwriteQuestion("PLC", "Vonta03"),
              "Přejete si přepsat aktuální PLC na PC vyčtenými daty z Vonta03 ?\r\n"
              "Pokud ne, program Vám nabídne možnost zvolit vlastní umístění.");
    EXPECT_EQ(MissingFileQuestion("/p/a b.HEX"), "Soubor: /p/a b.HEX nebyl nalezen. Přejete si otevřít nyní jiný?");
    // These texts end in " - " and are only the beginning of a question; the caller has to add the
    // rest.
    EXPECT_EQ(EraseQuestionStart(V::PLC, F::Vonta3), "Opravdu si přejete vymazat PLC z VONTA03 - ");
    EXPECT_EQ(EraseQuestionStart(V::Jadro, F::Vonta3), "Opravdu si přejete vymazat JÁDRO z VONTA03 - ");
    EXPECT_EQ(EraseQuestionStart(V::Cfg, F::Vonta3), "Opravdu si přejete vymazat KONFIGURACI z VONTA03 - ");
    EXPECT_EQ(EraseQuestionStart(V::Cfg, F::QOX01), "Opravdu si přejete vymazat KONFIGURACI z QOX01 - ");
    EXPECT_EQ(EraseQuestionStart(V::GSM, F::Vonta3), "Opravdu si přejete vymazat KONFIGURACI GSM z VONTA03 - ");
    EXPECT_EQ(OnTheFlyQuestion(),
              "Přejete si PLC zapsat \"za letu\" ?\r\nPři zápisu tímto způsobem nebude PLC restartováno.\r\n"
              "PLC bude plynule pokračovat bez vynulování nezálohovaných proměnných!\r\n"
              "Tento způsob můžete použít v případě, že v novém PLC není zásadní změna.\r\n"
              "(Ano=Za letu ; Ne=PLC bude restartováno)");
    EXPECT_EQ(SourceProjectMissingText("/p/S.PPR"), "Projekt: \"/p/S.PPR\" nebyl nalezen. PLC nelze editovat.");
    EXPECT_EQ(ListingMissingText("/p/S.LST"), "Nenalezen soubor: \"/p/S.LST\", ladění nemůže být spuštěno.");
    EXPECT_EQ(DebugCopyMissingText("/p/S.LST.DBG"), "Soubor: \"/p/S.LST.DBG\" nebyl nalezen. PLC nelze ladit.");
    // The time-out is passed in milliseconds and shown in seconds: 20000 becomes 20 s.
    EXPECT_EQ(DebuggerSilentText("/bin/Norvik", 20000),
              "Program ladění PLC \"/bin/Norvik\" se do 20 s nepřihlásil, ladění nebylo spuštěno.");
    EXPECT_EQ(DebuggerArgument(), "MrOrvald");
}

TEST(NodeTexts, DeviceNameComparedAsTheDeviceStoresIt)
{
    // The project's name is cut to the device's limit before the comparison. Of the 44 characters
    // 32 are compared, so left(32) is equal and left(31) is one short and differs; with a limit of
    // 25, left(25) is equal. Case counts, and a short name gets no allowance: "Kotelna 2" differs
    // from "Kotelna".
    const QString forty = "Čerpací stanice Příbram - přečerpávací nádrž"; // 44 characters
    EXPECT_FALSE(DeviceNameDiffers(forty, forty.left(32), 32));
    EXPECT_TRUE(DeviceNameDiffers(forty, forty.left(31), 32));
    EXPECT_FALSE(DeviceNameDiffers(forty, forty.left(25), 25));
    EXPECT_FALSE(DeviceNameDiffers("Kotelna", "Kotelna", 32));
    EXPECT_TRUE(DeviceNameDiffers("Kotelna", "Kotelna 2", 32));
    EXPECT_TRUE(DeviceNameDiffers("Kotelna", "kotelna", 32));
}

TEST(NodeTexts, DatesAndHeadings)
{
    // Only the first " - " is replaced by a space, so "a - b - c" keeps its second one. A text
    // without it passes unchanged.
    EXPECT_EQ(ShortDateTimeToText("10.05.04 - 11:03:00"), "10.05.04 11:03:00");
    EXPECT_EQ(ShortDateTimeToText("10.05.04 11:03:00"), "10.05.04 11:03:00");
    EXPECT_EQ(ShortDateTimeToText("a - b - c"), "a b - c");
    EXPECT_EQ(ShortDateTimeToText(""), "");
    // The spaces go between the letters and not at the ends, so one letter or an empty text stays
    // as it is.
    EXPECT_EQ(SpaceOutText("Jádro"), "J á d r o");
    EXPECT_EQ(SpaceOutText("PLC"), "P L C");
    EXPECT_EQ(SpaceOutText("X"), "X");
    EXPECT_EQ(SpaceOutText(""), "");
}

TEST(PlcRules, FilesBesideTheProgram)
{
    // The listing and the source project replace the program's extension, while the debug copy
    // adds .DBG to the listing's full name, giving Stanice.LST.DBG.
    EXPECT_EQ(PlcFilesOf("/p/PLC/Stanice.HEX"),
              (TPlcFiles{"/p/PLC/Stanice.LST", "/p/PLC/Stanice.LST.DBG", "/p/PLC/Stanice.PPR"}));
    // Only the last extension goes.
    EXPECT_EQ(PlcFilesOf("/p/a.b/St.v2.bin").listing, "/p/a.b/St.v2.LST");
    // A name without an extension has nothing to lose and simply gets the new one.
    EXPECT_EQ(PlcFilesOf("/p/PLC/Bez").sourceProject, "/p/PLC/Bez.PPR");
}

TEST(PlcRules, StopAndStartAfterAWrite)
{
    // restart, kernel running, PLC running before -> stop; PLC running after the stop -> start.
    const struct {
        // The PLC is stopped when a restart is wanted, the kernel runs and the PLC was running.
        // Starting looks at the state after that stop: for a restart, a PLC that still runs is not
        // started, so the second row gives false. On the fly the start follows whether the PLC
        // runs or not, as long as the kernel does. The running column serves the first function
        // only and runningAfter the second.
        bool restart, kernel, running, stop, runningAfter, start;
    } cases[] = {
        {true, true, true, true, false, true},    // restart: stopped, then started
        {true, true, true, true, true, false},    // the stop failed: not started again
        {true, true, false, false, false, true},  // not running: started
        {false, true, true, false, true, true},   // on the fly into a running PLC: still started
        {false, true, false, false, false, true}, // on the fly into a stopped PLC
        {true, false, true, false, true, false},  // no kernel: nothing
        {false, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PlcStopsBeforeStart(c.restart, c.kernel, c.running), c.stop) << c.restart << c.kernel << c.running;
        EXPECT_EQ(PlcStartsAfterWrite(c.restart, c.kernel, c.runningAfter), c.start)
            << c.restart << c.kernel << c.runningAfter;
    }
}

TEST(TreeRoutes, DeviceViewsByFamily)
{
    // View names are put together from the family and the part, but only for pairs that have a
    // view. The Mobr3's GSM, the QOX01's PLC and the part Other give an empty name, which a caller
    // has to take as no view.
    EXPECT_EQ(DeviceInfoViewName(F::Vonta3), "TMDI_Vonta3Info");
    EXPECT_EQ(DeviceInfoViewName(F::Mobr3), "TMDI_Mobr3Info");
    EXPECT_EQ(DeviceInfoViewName(F::QOX01), "TMDI_QOX01Info");
    EXPECT_EQ(DevicePartViewName(F::Vonta3, TTreePart::GSM), "TMDI_Vonta3_GSM");
    EXPECT_EQ(DevicePartViewName(F::Mobr3, TTreePart::GSM), "");
    EXPECT_EQ(DevicePartViewName(F::QOX01, TTreePart::PLC), "");
    EXPECT_EQ(DevicePartViewName(F::QOX01, TTreePart::BckData), "TMDI_QOX01_BckData");
    EXPECT_EQ(DevicePartViewName(F::Mobr3, TTreePart::Other), "");
    // Texts exactly; the node is "Zálohováná data", the view "Zálohovaná data".
    EXPECT_EQ(TreePartOfText("Zálohováná data"), TTreePart::BckData);
    EXPECT_EQ(TreePartOfText("Zálohovaná data"), TTreePart::Other);
    EXPECT_EQ(TreePartOfText("plc"), TTreePart::Other);
    EXPECT_EQ(TreePartOfText("Jádro"), TTreePart::Jadro);
}

TEST(TreeRoutes, TheEmptyDeviceRootSendsTheSelectionBack)
{
    using B = TTreeBounce;
    // group open, device root has children, T is the device root, current project
    EXPECT_EQ(TreeBounce(true, false, true, true), B::ToCurrentProject);
    // Without a current project the group root is the place to go back to. The selection is sent
    // back only if a group is open, the device root is empty and the selection lies under it; each
    // of the next three calls breaks one of these conditions and gets None.
    EXPECT_EQ(TreeBounce(true, false, true, false), B::ToGroupRoot);
    EXPECT_EQ(TreeBounce(true, true, true, true), B::None);
    EXPECT_EQ(TreeBounce(false, false, true, false), B::None);
    EXPECT_EQ(TreeBounce(true, false, false, true), B::None);
}

TEST(TreeRoutes, WhatASelectionShows)
{
    using M = TTreeMenu;
    struct Case {
        const char *what;
        TTreeSelection s;
        TTreeTarget expected;
    };
    // A current project is set before the case's own changes run, so a case can still clear it, as
    // the group root does.
    auto sel = [](auto &&set) {
        TTreeSelection s;
        s.hasCurrentProject = true;
        set(s);
        return s;
    };
    // The target holds whether it is a device view, the view's name, the menu and two flags. The
    // first flag is set for project and folder nodes alone. The last is set outside the device
    // branch when there is a current project that is not loaded. The node image comes before the
    // text: "PLC" with image 4 leads to TMDI_PLC, while the same text with image 22 is a plain
    // folder and shows TMDI_ViewFiles. An empty name means that no view is shown.
    const Case cases[] = {
        {"group root", sel([](TTreeSelection &s) { s.nodeIsGroupRoot = true; s.hasCurrentProject = false; }),
         {false, "TMDI_ProjectGroupInfo", M::Group, false, false}},
        {"project node of another project", sel([](TTreeSelection &s) { s.nodeIsProjectOrFolder = true; }),
         {false, "TMDI_ProjectInfo", M::Group, true, true}},
        {"folder node, loaded", sel([](TTreeSelection &s) { s.nodeIsProjectOrFolder = true; s.currentIsLoaded = true; }),
         {false, "TMDI_ProjectInfo", M::Group, true, false}},
        {"PLC", sel([](TTreeSelection &s) { s.nodeText = "PLC"; s.nodeImage = 4; }),
         {false, "TMDI_PLC", M::ViewArchive, false, true}},
        {"GSM, loaded", sel([](TTreeSelection &s) { s.nodeText = "GSM"; s.currentIsLoaded = true; }),
         {false, "TMDI_GSM", M::ViewArchive, false, false}},
        {"Zálohováná data", sel([](TTreeSelection &s) { s.nodeText = "Zálohováná data"; }),
         {false, "TMDI_BckData", M::ViewArchive, false, true}},
        {"an unknown node", sel([](TTreeSelection &s) { s.nodeText = "Jiný"; }), {false, "", M::Group, false, true}},
        {"other folders", sel([](TTreeSelection &s) { s.nodeText = "Ostatní složky"; s.nodeIsOtherFolders = true; s.nodeImage = 21; }),
         {false, "TMDI_ViewFiles", M::Group, false, true}},
        {"a folder", sel([](TTreeSelection &s) { s.nodeText = "PLC"; s.nodeImage = 22; }),
         {false, "TMDI_ViewFiles", M::Group, false, true}},
        {"device root", sel([](TTreeSelection &s) {
             // The root itself shows the info view of the family on the channel, whatever the
             // node's text.
             s.deviceRootHasChildren = s.topIsDeviceRoot = s.nodeIsDeviceRoot = true;
             s.channelFamily = F::QOX01;
         }),
         {true, "TMDI_QOX01Info", M::Group, false, false}},
        {"device folder", sel([](TTreeSelection &s) {
             // No family is set here, so the default one, Vonta3, chooses the info view; the text
             // "Kotelna" plays no part.
             s.deviceRootHasChildren = s.topIsDeviceRoot = s.nodeIsDeviceFolder = true;
             s.nodeText = "Kotelna";
         }),
         {true, "TMDI_Vonta3Info", M::Group, false, false}},
        {"device PLC", sel([](TTreeSelection &s) {
             // Neither the root nor the folder flag is set, so the node counts as a part and its
             // text picks the view.
             s.deviceRootHasChildren = s.topIsDeviceRoot = true;
             s.nodeText = "PLC";
         }),
         {true, "TMDI_Vonta3_PLC", M::Group, false, false}},
        {"QOX01's PLC", sel([](TTreeSelection &s) {
             // The text is a known part, but the QOX01 has no PLC view, so the name stays empty,
             // as DevicePartViewName gives it.
             s.deviceRootHasChildren = s.topIsDeviceRoot = true;
             s.nodeText = "PLC";
             s.channelFamily = F::QOX01;
         }),
         {true, "", M::Group, false, false}},
        {"Mobr3's GSM", sel([](TTreeSelection &s) {
             s.deviceRootHasChildren = s.topIsDeviceRoot = true;
             s.nodeText = "GSM";
             s.channelFamily = F::Mobr3;
         }),
         {true, "", M::Group, false, false}},
        {"empty device root without a group",
         sel([](TTreeSelection &s) { s.topIsDeviceRoot = s.nodeIsDeviceRoot = true; s.nodeText = "Připojené zařízení"; s.hasCurrentProject = false; }),
         {false, "", M::Group, false, false}},
    };
    // TreeTarget works from the facts in TTreeSelection alone, so a new kind of node can be
    // covered by one more row without building a tree.
    for (const Case &c : cases)
        EXPECT_EQ(TreeTarget(c.s), c.expected) << c.what;
}

} // namespace
