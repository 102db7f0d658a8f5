/*
 * Checks the rules behind the project view without opening a window. One table feeds a device
 * family, three facts about the row and device and the kind of connection into ProjectActionState,
 * then compares the five resulting permissions as one value. The other table compares the Czech
 * message builders with their complete wording, line breaks included. The two tests share no
 * state, and their EXPECT checks let the remaining rows run after one has failed.
 */
#include "manager/ui/logic/ProjectViewRules.h"

#include <gtest/gtest.h>

using namespace zambor;

TEST(ProjectViewRules, ActionsByFamilyRowAndChannel)
{
    using F = TDeviceType;
    struct Case {
        F family;
        bool row, live, present, serial;
        TProjectActionState expected; // Zapsat, Vycist, MakeArchive, EditComment, DeleteArchive
    };
    // Neighbouring rows mostly differ in one flag, which shows what it governs. With present
    // false, Vonta3 loses write and read but keeps the archive and the comment. With serial false
    // it loses only the write, while QOX01 keeps its write without serial. Mobr3 gets neither
    // write nor read even with every flag set.
    const Case cases[] = {
        {F::Vonta3, true, true, true, true, {true, true, true, true, false}},
        // An archive row: no read and no new archive, but the write.
        {F::Vonta3, true, false, true, true, {true, false, false, true, false}},
        // Over another transport than the serial port the whole write is not offered.
        {F::Vonta3, true, true, true, false, {false, true, true, true, false}},
        {F::Vonta3, true, true, false, true, {false, false, true, true, false}},
        {F::Vonta3, false, false, true, true, {false, false, false, false, false}},
        {F::Mobr3, true, true, true, true, {false, false, true, true, false}},
        {F::QOX01, true, false, true, false, {true, false, false, true, false}},
        {F::QOX01, true, true, false, true, {false, false, true, true, false}},
    };
    for (const Case &c : cases) {
        // The four flags are matched by position alone, so swapping two of them would still
        // compile.
        const TProjectActionState s = ProjectActionState({c.family, c.row, c.live, c.present, c.serial});
        // googletest prints a bool as a word: a failing row with only present false reads as the
        // family's number followed by truetruefalsetrue.
        EXPECT_EQ(s, c.expected) << int(c.family) << c.row << c.live << c.present << c.serial;
    }
}

TEST(ProjectViewRules, TextsStandAsTheProgramShowsThem)
{
    // All builders run while this table is being filled, before the first comparison. OneLineName
    // shows the rule for line breaks: they are dropped and the blank after them stays, so the two
    // words do not run together.
    const struct {
        QString built, expected;
    } cases[] = {
        {ProjectCfgIncompatibleText("2.00", "nejnovější", "2.10"),
         "Verze KONFIGURACE a JÁDRA v tomto projektu nejsou kompatibilní.\r\nNení možné pokračovat v nahrávání "
         "projektu.\r\nKONFIGURACE v tomto projektu je kompatibilní s verzí JÁDRA od: 2.00 do verze: nejnovější\r\n"
         "Verze JÁDRA v tomto projektu: 2.10"},
        {SameKernelQuestion("QOX01"),
         "Verze Jádra v QOX01 a v projektu je stejná.\r\nPravděpodobně není potřeba zapisovat celý projekt včetně "
         "Jádra.\r\n\r\nPřejete si přesto zapsat celý projekt včetně Jádra ?"},
        {WriteWarningText(true, "Kotelna", "VONTA03 - Stanice 1"),
         "Opravdu si přejete zapsat celý projekt: \"Kotelna\" do \"VONTA03 - Stanice 1\" ?\r\n"
         "Tímto se přepíší veškerá data v VONTA03 - Stanice 1\r\nPokračovat ?"},
        {WriteWarningText(false, "Kotelna", "QOX01 - Q"),
         "Opravdu si přejete zapsat celý projekt (mimo Jádra): \"Kotelna\" do \"QOX01 - Q\" ?\r\n"
         "Tímto se přepíší veškerá data v QOX01 - Q\r\nPokračovat ?"},
        {WriteStartedLog("Kotelna", "VONTA3"), "Nahrávání projektu \"Kotelna\" do VONTA3 bylo zahájeno."},
        {WriteCaption("VONTA3"), "Probíhá zápis projektu do VONTA3 ..."},
        {WriteDoneLog("Kotelna", "VONTA3", "Uplynulý čas: 12 sec"),
         "Nahrávání projektu \"Kotelna\" do VONTA3 bylo úspěšně ukončeno. Uplynulý čas: 12 sec"},
        {ReadWarningText("Stanice", "Kotelna"),
         "Opravdu si přejete vyčíst vybrané části \"VONTA03 - Stanice\" do projektu: \"Kotelna\" ?\r\n"
         "Tímto se přepíší všchny vybrané části v projektu: \"Kotelna\" daty z VONTA03 - Stanice\r\nPokračovat ?"},
        {ReadStartedLog("Kotelna"), "Vyčítání VONTA03 do projektu:\"Kotelna\" bylo zahájeno."},
        {ReadDoneLog("Kotelna"), "Vyčtení VONTA03 do projektu \"Kotelna\" bylo úspěšně ukončeno."},
        {ElapsedTimeText(0), "Uplynulý čas: 0 sec"},
        {SystemFileMissingText("2.10", ""),
         "Seznam verzí jader neuvádí soubor se SYSTÉMEM (FAT) pro JÁDRO verze 2.10. Pro nahrávání projektu je tato "
         "část nezbytná! \r\nNahrávání nemůže začít."},
        {SystemFileMissingText("2.10", "/d/FAT.S19"),
         "Nebyl nalezen soubor se SYSTÉMEM (FAT): \"/d/FAT.S19\". Pro nahrávání projektu je tato část nezbytná! "
         "\r\nNahrávání nemůže začít."},
        {OneLineName("Nový\r\n projekt\n"), "Nový projekt"},
    };
    // Comparing as std::string makes a failure print readable UTF-8 text.
    for (const auto &c : cases)
        EXPECT_EQ(c.built.toStdString(), c.expected.toStdString());
    // The refusal names the service cable in COM1 and the switch in the ON position.
    EXPECT_TRUE(ServiceCableRefusal().contains("servisní kabel zapojen do COM1"));
    EXPECT_TRUE(ServiceCableRefusal().contains("v poloze ON"));
}
