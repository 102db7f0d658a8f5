/*
 * Checks the rules behind the main window and the outside programs as plain functions, mostly from
 * tables of input and expected result. The first tests cover the report mail, the rows of the
 * about list, the jump between selections and the web addresses. The rest cover the packed file
 * age, the highlighter slot and its names, the merging of section lines, the kernel file name and
 * the message texts. The tests share no state, so each can run alone and in any order.
 */
#include "manager/ui/logic/FrameRules.h"
#include "manager/ui/logic/OutsideRules.h"

#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace zambor;

TEST(FrameRules, ReportMailIsCrLfThroughout)
{
    EXPECT_EQ(ReportTypes(), (QList<QString>{"Chyba", "Dotaz", "Připomínka"}));
    EXPECT_EQ(ReportSubject("Zambor"), "REPORT: Zambor");
    const QString rule(51, '-');
    // The user's lines, however they were broken, end in CR LF like the rest.
    const QString body = ReportBody("Zambor", "Dotaz", "Linux 6.1 (Debian 12)", "Intel Core (2400 MHz)", "7 812 MB",
                                    "první řádek\nsecond\r\nthird");
    EXPECT_EQ(body, "Hlášení od uživatele programu: Zambor\r\n"
                    "\r\n"
                    "Typ hlášení  : Dotaz\r\n"
                    "Verze Windows: Linux 6.1 (Debian 12)\r\n"
                    "Procesor     : Intel Core (2400 MHz)\r\n"
                    "Paměť        : 7 812 MB\r\n"
                    "Text hlášení : \r\n"
                        + rule + "\r\n"
                        "první řádek\r\nsecond\r\nthird\r\n"
                        + rule + "\r\n");
    // Looks for a line feed with some other character than a carriage return before it, so one
    // missed break anywhere in the body fails the test.
    EXPECT_FALSE(body.contains(QRegularExpression("[^\r]\n")));
    // An empty text still gets its own line end: the upper rule's CR LF and the empty line's CR LF
    // stand together before the lower rule.
    EXPECT_TRUE(ReportBody("Z", "Chyba", "", "", "", "").endsWith("\r\n\r\n" + rule + "\r\n"));
}

TEST(FrameRules, AboutRowsInTheirOrder)
{
    QStringList captions;
    for (const TAboutRow &row : AboutRows())
        captions << row.caption;
    EXPECT_EQ(captions, (QStringList{"Zambor.exe", "Zambor_Common.dll", "Zambor_PrjManager.dll", "Zalbeck.dll",
                                     "Vonta3_EditCfg.dll", "Vonta3_EditGSM.dll", "Vonta3_EditOldCfg.exe",
                                     "Adresář \"Data\"", "Adresář \"Help\"", "Norvik.exe", "PSPad_Components.dll",
                                     "MobrPlc.dll"}));
    // Held in one variable so that begin() and end() further down belong to the same list. The
    // positions 7, 8 and 10 rest on the order checked above; a row put in before them moves them.
    const QList<TAboutRow> rows = AboutRows();
    EXPECT_EQ(rows[7], (TAboutRow{"Adresář \"Data\"", TAboutRow::Data, "DataVersion.dll", false}));
    EXPECT_EQ(rows[8], (TAboutRow{"Adresář \"Help\"", TAboutRow::Help, "HelpVersion.dll", false}));
    EXPECT_EQ(rows[10].folder, TAboutRow::Components);
    EXPECT_TRUE(rows.last().server);
    // Together with the check before it: the last row is the only one marked as server.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const TAboutRow &r) { return r.server; }), 1);
}

TEST(FrameRules, SelectionJumpAndAddresses)
{
    using J = TSelectionJump;
    // Without a device nothing jumps. With one, a selection outside the device goes to it, whether
    // or not it is the last in its group; a selection inside goes to the project only when it is
    // the last.
    const struct {
        bool device, inDevice, lastInGroup;
        J jump;
    } cases[] = {
        {false, false, true, J::None},  {false, true, true, J::None},  {true, false, false, J::ToDevice},
        {true, false, true, J::ToDevice}, {true, true, true, J::ToProject}, {true, true, false, J::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SelectionJump(c.device, c.inDevice, c.lastInGroup), c.jump) << c.device << c.inDevice << c.lastInGroup;
    // The address may come with or without a slash at its end, or with spaces around it; the
    // result has exactly one slash before "software".
    EXPECT_EQ(ProgramWebPage("https://www.kavor.cz/"), "https://www.kavor.cz/software/Zambor.htm");
    EXPECT_EQ(SoftwarePages(" http://x.cz "), "http://x.cz/software/");
    EXPECT_EQ(EditorQvtEntryValue("/opt/PSPad/", "https://www.kavor.cz"),
              "/opt/PSPad/|https://www.kavor.cz/software/QVTDefFiles/PSPad.QVT");
}

// The date fills the upper 16 bits as year - 1980, month and day, the time the lower 16 as hour,
// minute and half the seconds: both 58 / 2 and 59 / 2 give 29. Seven bits for the year reach 1980
// + 127 = 2107, and a time outside that range or an invalid one gives -1.
TEST(OutsideRules, PackedFileAgeOfLocalTimes)
{
    const struct {
        QDateTime time;
        qint32 age;
    } cases[] = {
        // 2004-05-10 11:03:58: date (24 << 9 | 5 << 5 | 10), time (11 << 11 | 3 << 5 | 29)
        {QDateTime(QDate(2004, 5, 10), QTime(11, 3, 58)), qint32((24u << 9 | 5u << 5 | 10u) << 16 | (11u << 11 | 3u << 5 | 29u))},
        // Odd seconds fall to the even step below.
        {QDateTime(QDate(2004, 5, 10), QTime(11, 3, 59)), qint32((24u << 9 | 5u << 5 | 10u) << 16 | (11u << 11 | 3u << 5 | 29u))},
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)), qint32(1u << 5 | 1u) << 16},
        // From 2044 the number is negative, as a signed 32-bit value.
        {QDateTime(QDate(2044, 1, 1), QTime(0, 0, 0)), qint32(quint32(64u << 9 | 1u << 5 | 1u) << 16)},
        {QDateTime(QDate(1979, 12, 31), QTime(23, 59, 59)), -1},
        {QDateTime(QDate(2108, 1, 1), QTime(0, 0, 0)), -1},
        {QDateTime(), -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PackedFileAge(c.time), c.age) << c.time.toString().toStdString();
    // 2044 - 1980 = 64 sets the top bit of the year and with it the sign. A negative result is
    // therefore not a failure in itself; only -1 is.
    EXPECT_LT(PackedFileAge(QDateTime(QDate(2044, 1, 1), QTime(0, 0))), 0);
    // A UTC time counts by its local clock.
    const QDateTime local(QDate(2020, 6, 1), QTime(12, 0, 0));
    // Both are the same moment, but their clock readings differ wherever local time is not UTC, so
    // packing the UTC reading as it stands would give another number there.
    EXPECT_EQ(PackedFileAge(local.toUTC()), PackedFileAge(local));
}

// The names are given from slot 2 down to 0. A slot that already holds "VERBA" wins even over a
// free higher one, as in {"", "VERBA", ""} giving 1; otherwise the highest free slot is taken, and
// -1 says there is none. Spaces count as free, but "verba" in small letters counts as the user's
// own.
TEST(OutsideRules, HighlighterSlotNeverTakesTheUsersOwn)
{
    const struct {
        const char *name2, *name1, *name0;
        int slot;
    } cases[] = {
        {"VERBA", "", "", 2},        {"", "VERBA", "", 1},          {"", "", "VERBA", 0},
        {"VERBA", "VERBA", "", 2},   {"", "", "", 2},               {"Pascal", "", "", 1},
        {"Pascal", "Basic", "", 0},  {"Pascal", "Basic", "C", -1},  {"Pascal", "VERBA", "C", 1},
        {"verba", "", "", 1},        {"  ", "", "", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HighlighterSlot(c.name2, c.name1, c.name0), c.slot) << c.name2 << "|" << c.name1 << "|" << c.name0;
    // Slot 0 carries no number in its names; in the others the second name has the number attached
    // and the third has it after a space.
    EXPECT_EQ(HighlighterNames(0), (THighlighterNames{"UserHighLighterName", "General", "General"}));
    EXPECT_EQ(HighlighterNames(1), (THighlighterNames{"UserHighLighterName1", "General1", "General 1"}));
    EXPECT_EQ(HighlighterNames(2), (THighlighterNames{"UserHighLighterName2", "General2", "General 2"}));
}

// Keys match without regard to case; a matched line keeps its place and the spelling of its key
// and takes the new value. Unmatched lines go to the end. A line is split at its first "=", so
// "New=x=y" has the value "x=y", an empty value is kept and a line without a key is left out.
TEST(OutsideRules, MergeSectionLines)
{
    EXPECT_EQ(MergeSectionLines({"Name=Old", "Keep=1", "case=a"}, {"name=VERBA", "New=x=y", "CASE=b", "=bad"}),
              (QStringList{"Name=VERBA", "Keep=1", "case=b", "New=x=y"}));
    EXPECT_EQ(MergeSectionLines({}, {"A=1", "B="}), (QStringList{"A=1", "B="}));
    EXPECT_EQ(MergeSectionLines({"A=1"}, {}), QStringList{"A=1"});
}

// The whole text has to be digits, one dot and digits, and the dot becomes an underscore.
// Everything else gives an empty name, also a trailing line break, which a pattern ending in "$"
// would let through.
TEST(OutsideRules, ConvertedKernelFileNameTakesOnlyAVersion)
{
    const struct {
        const char *version, *name;
    } cases[] = {
        {"2.10", "Jadro_2_10.S19"}, {"10.05", "Jadro_10_05.S19"}, {"0.0", "Jadro_0_0.S19"},
        {"../x", ""},               {"2.10/../../x", ""},         {"2", ""},
        {"2.1.0", ""},              {"", ""},                     {" 2.10", ""},
        {"2.10\n", ""},             {"2,10", ""},                 {"a.b", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConvertedKernelFileName(QString::fromLatin1(c.version)), QString::fromLatin1(c.name)) << c.version;
}

TEST(OutsideRules, TextsPutTogether)
{
    namespace t = outsidetexts;
    EXPECT_EQ(t::MissingServerFile("/p/libMobrPlc.so"),
              "Nebyl nalezen soubor: /p/libMobrPlc.so !\r\nPravděpodobně nebude fungovat kompilace PLC!\r\n"
              "Stáhněte si prosím z internetu aktuální instalaci programu Zambor.");
    // The program's file name is put straight after the folder, so the folder has to come with its
    // closing slash.
    EXPECT_EQ(t::MissingEditor("/opt/PSPad/"), "Nebyl nalezen soubor: /opt/PSPad/PSPad.exe !\r\nTento soubor je nezbytný "
                                               "pro editaci PLC!\r\nStáhněte si prosím z internetu aktuální instalaci "
                                               "programu Zambor.");
    EXPECT_EQ(t::MissingConverter("/p/Convert2Abs.exe"), "Nenalezen program pro konverzi: /p/Convert2Abs.exe !!");
    EXPECT_EQ(t::ConversionStarted("/k/_Main.S19"), "Zahájena konverze souboru: \"/k/_Main.S19\" do odkládacího adresáře.");
    EXPECT_EQ(t::ConversionFailed("F", "T"), "Konverze souboru: \r\nF\r\nna ABS soubor: \r\nT\r\n selhala!!");
    // The version is shown as passed in, here already with the underscore of the file name.
    EXPECT_EQ(t::ConvertIntoProjectQuestion("Kotelna", "2_10"),
              "Přejete si Jádro konvertovat do aktuálního projektu \"Kotelna\"?\r\nV opačném případě bude konvertováno "
              "do úložiště Jader, kde přepíše verzi: 2_10");
    EXPECT_EQ(t::OverwriteQuestion("T", "F"), "Soubor: \r\nT\r\nexistuje, přejete si jej přepsat konvertovaným souborem:\r\nF");
    EXPECT_EQ(t::ConversionDone("F", "T"), "Provedena konverze souboru: F na ABS soubor: T");
    EXPECT_EQ(t::QvtMissing("https://www.kavor.cz/software/"),
              "Aplikace \"Felmora\" není pravděpodobně korektně naistalována.\r\nAktualizace nemůže pokračovat.\r\n"
              "Pro získání programu \"Felmora\" navštivte stránky \"https://www.kavor.cz/software/\"");
}

} // namespace
