/*
 * Checks the rules of the program's start that can be tested without its windows. Tables of cases
 * drive the merging of include folders, the detection of changed component versions and the timed
 * wait, while shorter tests cover the QVT entry, captions, program folders, the form order and the
 * ending of the process. Clock, version reader and process terminator are passed in as functions,
 * so the tests decide what the code sees. Files and settings live in temporary program folders.
 */
#include "manager/core/startup/FormOrder.h"
#include "manager/core/startup/ProcessEnd.h"
#include "manager/core/startup/ProgramFolders.h"
#include "manager/core/startup/StartupRules.h"
#include "manager/core/startup/WaitDialog.h"
#include "platform/ini/IniFile.h"
#include "platform/version/VersionInfo.h"
#include "tests/support/TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

namespace {

const QString P = QStringLiteral("/opt/Zambor/");
// Built from P, which must stay above: constants in one source file are initialised from top to
// bottom.
const QString V = P + "PLC_INCs/Vonta3/";
const QString M = P + "PLC_INCs/Mobr3/";
const QString kSys = QStringLiteral("Registrace cesty k systémovým PLC includes pro PLC kompilér.");
const QString kMacro = QStringLiteral("Zjištěna přítomnost PLC maker firmy Kavor - registrace cesty pro PLC kompilér.");

// One row of the merge table. An empty `written` means that the stored value is good as it is and
// must not be written again.
struct MergeCase {
    const char *name;
    QString value;
    QString macro;
    std::optional<QString> written;
    QStringList log;
};

TEST(MergeIncludeDirectory, Table)
{
    // A rewritten list loses its empty items and ends in ';', but a missing final ';' alone is no
    // reason to write. For "/a" with macro "/m" both system folders are added first, then the
    // macro, giving one log line for the pair and one for the macro. A macro of blanks counts as
    // none.
    const QList<MergeCase> cases = {
        {"empty value", "", "", V + ";" + M + ";", {kSys}},
        {"second item whole", "C:\\A;/x/Bb", "", "C:\\A;/x/Bb;" + V + ";" + M + ";", {kSys}},
        {"ours present in another case", "/OPT/zambor/plc_incs/VONTA3;/opt/zambor/PLC_INCS/mobr3/", "", std::nullopt, {}},
        {"ours with backslashes", "/opt/Zambor\\PLC_INCs\\Vonta3\\;" + M, "", std::nullopt, {}},
        {"only one present: the other is added", V, "", V + ";" + M + ";", {kSys}},
        {"trailing separator and empty items dropped", "/a;;/b;" + V + ";;", "", "/a;/b;" + V + ";" + M + ";", {kSys}},
        {"macro empty", V + ";" + M + ";", "  ", std::nullopt, {}},
        {"macro new", V + ";" + M + ";", "/srv/Makra", V + ";" + M + ";/srv/Makra;", {kMacro}},
        {"macro already listed in another case", V + ";/SRV/makra;" + M, "/srv/Makra", std::nullopt, {}},
        {"both missing and macro new", "/a", "/m", "/a;" + V + ";" + M + ";/m;", {kSys, kMacro}},
        {"Czech letters compared by the Czech table", "/opt/žluť/;" + V + ";" + M, "/OPT/ŽLUŤ", std::nullopt, {}},
    };
    for (const MergeCase &c : cases) {
        const TIncludeMerge r = MergeIncludeDirectory(c.value, P, c.macro);
        EXPECT_EQ(r.newValue, c.written) << c.name;
        EXPECT_EQ(r.logLines, c.log) << c.name;
    }
}

TEST(QvtEntry, ValueAndRoundTrip)
{
    EXPECT_EQ(QvtEntryValue(P, "https://www.kavor.cz", false), P + "|https://www.kavor.cz/software/QVTDefFiles/Zambor2.QVT");
    // A slash at the end of the server address must not be doubled.
    EXPECT_EQ(QvtEntryValue(P, "https://www.kavor.cz/", true),
              P + "|https://www.kavor.cz/software/QVTDefFiles/Zambor2Beta.QVT");
    // The second folder contains the separator itself. The value is then "/home/a
    // b/Zam|bor/|https...", so splitting at the first bar would cut the folder short.
    for (const QString &folder : {P, QStringLiteral("/home/a b/Zam|bor/"), QStringLiteral("/home/ř/")}) {
        QString f, a;
        ASSERT_TRUE(ParseQvtEntryValue(QvtEntryValue(folder, DefaultWebServer(), false), &f, &a));
        EXPECT_EQ(f, folder);
        EXPECT_EQ(a, DefaultWebServer() + "/software/QVTDefFiles/Zambor2.QVT");
    }
    EXPECT_FALSE(ParseQvtEntryValue("no bar", nullptr, nullptr));
}

TEST(BaseCaption, ProductAndVersion)
{
    EXPECT_EQ(BaseCaption("Zambor", "2.1.0.1"), "Zambor - verze 2.1.0.1");
    // Milliseconds become seconds with two decimals and a decimal comma: 1234 gives "1,23".
    EXPECT_EQ(StartSecondsText(1234), "1,23");
    EXPECT_EQ(StartSecondsText(0), "0,00");
}

// One row of the version check. Both maps use the component's key, and a component left out of
// `versions` has an empty version, which counts as not installed.
struct WhatsNewCase {
    const char *name;
    QMap<QString, QString> versions; // key -> file version now
    QMap<QString, QString> stored;   // [Versions] before
    bool show = true;
    QStringList changed;
    QString last;
};

TEST(WhatsNewCheck, Table)
{
    kavor::test::TempProgramDir dir;
    const QList<TWatchedComponent> components = WatchedComponents(dir.programDir());
    const QList<WhatsNewCase> cases = {
        {"none changed", {{"Zambor.exe", "2.1"}, {"Norvik.exe", "1.0"}}, {{"Zambor.exe", "2.1"}, {"Norvik.exe", "1.0"}}, true, {}, {}},
        {"one changed", {{"Zambor.exe", "2.2"}}, {{"Zambor.exe", "2.1"}}, true, {"Zambor.exe"}, "Zambor.exe"},
        {"two changed: the later is active",
         {{"Zalbeck.dll", "3"}, {"Norvik.exe", "1.1"}},
         {{"Norvik.exe", "1.0"}},
         true,
         {"Zalbeck.dll", "Norvik.exe"},
         "Norvik.exe"},
        {"an empty version counts as none", {{"Zambor.exe", ""}}, {{"Zambor.exe", "2.1"}}, true, {}, {}},
        {"switched off: nothing stored", {{"Zambor.exe", "9"}}, {{"Zambor.exe", "2.1"}}, false, {}, {}},
    };
    for (const WhatsNewCase &c : cases) {
        const QString file = dir.programFile(QStringLiteral("Zambor.INI"));
        // Each row starts without a settings file, or the versions stored by the row before would
        // leak into it.
        QFile::remove(file);
        TIniFile ini(file);
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            ini.WriteString("Versions", it.key(), it.value());
        // Written just for the switched-off row; the others also prove that a missing setting
        // means on.
        if (!c.show)
            ini.WriteBool("General", "ShowChangesDlgAfterUpdate", false);
        // The check asks its reader by file, while the table is written by key, so the versions
        // are carried over here.
        QMap<QString, QString> byFile;
        for (const TWatchedComponent &w : components)
            byFile[w.file] = c.versions.value(w.key);
        const TWhatsNewResult r = WhatsNewCheck(components, [&](const QString &f) { return byFile.value(f); }, ini);
        // The order is that of the watched components. The row with two changes expects
        // Zalbeck.dll before Norvik.exe, though the map sorts them the other way, and the later
        // one becomes `last`.
        EXPECT_EQ(r.changed, c.changed) << c.name;
        EXPECT_EQ(r.last, c.last) << c.name;
        for (const TWatchedComponent &w : components) {
            // Only a changed component gets its new version stored. With the check switched off
            // "2.1" stays although the file is at "9", so the change is still found once it is
            // switched on.
            const QString expected = c.changed.contains(w.key) ? c.versions.value(w.key) : c.stored.value(w.key);
            EXPECT_EQ(ini.ReadString("Versions", w.key), expected) << c.name << " " << w.key.toStdString();
        }
    }
}

// The real reader over the program's own version block.
TEST(WhatsNewCheck, ReadsTheProgramsVersionBlock)
{
    kavor::test::TempProgramDir dir;
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZAMBOR_PROGRAM), dir.programFile("Zambor")));
    TIniFile ini(dir.programFile("Zambor.INI"));
    auto reader = [](const QString &f) {
        const auto info = platform::VersionInfo::fromFile(f);
        // A file without a version block gives an empty string, which the check takes as no
        // component.
        return info ? info->value("040504E2", "FileVersion") : QString();
    };
    const TWhatsNewResult first = WhatsNewCheck(WatchedComponents(dir.programDir()), reader, ini);
    // Nothing is stored yet, so the copied program counts as changed. The second run compares with
    // what this one stored and finds no difference.
    EXPECT_EQ(first.changed, QStringList{"Zambor.exe"});
    EXPECT_FALSE(ini.ReadString("Versions", "Zambor.exe").isEmpty());
    const TWhatsNewResult second = WhatsNewCheck(WatchedComponents(dir.programDir()), reader, ini);
    EXPECT_TRUE(second.changed.isEmpty());
}

TEST(ProgramFolders, StoredPathsResolvedWithoutCase)
{
    kavor::test::TempProgramDir dir;
    dir.writeFile("data/VONTA3/krnlversions.ini", "[x]\r\n");
    const TProgramFolders f = TProgramFolders::Below(dir.programDir());
    EXPECT_EQ(f.data, dir.programDir() + "/data/");
    // Backslashes become slashes and each component takes the spelling found on disk: "Vonta3"
    // becomes "VONTA3".
    EXPECT_EQ(ResolveStoredPath(f.data, "Vonta3\\KrnlVersions.INI"), dir.programDir() + "/data/VONTA3/krnlversions.ini");
    // Missing components keep their spelling.
    EXPECT_EQ(ResolveStoredPath(f.data, "QOX01\\KrnlVersions.INI"), dir.programDir() + "/data/QOX01/KrnlVersions.INI");
    EXPECT_EQ(f.temp, dir.programDir() + "/Temp/");
    // Working out the folders creates nothing; the temporary folder appears only with
    // CreateTemp().
    EXPECT_FALSE(QFileInfo::exists(f.temp));
    EXPECT_TRUE(f.CreateTemp());
    EXPECT_TRUE(QFileInfo(f.temp).isDir());
    // An existing "TEMP" is used as it is.
    kavor::test::TempProgramDir other;
    QDir().mkpath(other.programFile("TEMP"));
    EXPECT_EQ(TProgramFolders::Below(other.programDir()).temp, other.programDir() + "/TEMP/");
}

TEST(ProgramFolders, MissingSettingsReadAsDefaultsAndCreateNothing)
{
    kavor::test::TempProgramDir dir;
    const TProgramFolders f = TProgramFolders::Below(dir.programDir());
    TIniFile ini(f.settingsFile);
    EXPECT_EQ(ini.ReadInteger("General", "LOGPanelHeigth", 154), 154);
    EXPECT_TRUE(ini.ReadBool("General", "ShowChangesDlgAfterUpdate", true));
    EXPECT_FALSE(QFileInfo::exists(f.settingsFile));
}

TEST(FormOrder, OneListWithTheSplashPositions)
{
    const QList<TFormStep> &order = ZamborFormOrder();
    // An ASSERT, because the accesses by index below need a list of the full length.
    ASSERT_EQ(order.size(), 49);
    EXPECT_EQ(order.first().name, "THlavni");
    EXPECT_EQ(order[5].name, "TDM_ZamborDB");
    EXPECT_EQ(order.last().name, "TDlg_Material_Edit");
    QList<int> positions;
    QStringList processedAfter;
    QStringList names;
    for (const TFormStep &s : order) {
        // Zero means that the form does not move the splash progress.
        if (s.progressAfter)
            positions << s.progressAfter;
        if (s.processEventsAfter)
            processedAfter << s.name;
        EXPECT_FALSE(names.contains(s.name)) << s.name.toStdString();
        names << s.name;
    }
    // The positions must come in this rising order, so the progress never runs backwards.
    EXPECT_EQ(positions, (QList<int>{6, 16, 22, 32, 42, 52, 62, 70}));
    EXPECT_EQ(processedAfter, QStringList{"TMDI_ProjectGroupInfo"});
}

TEST(TimedWait, EndsOnTheClockNotOnTicks)
{
    struct Case {
        int maximum;
        QList<qint64> looks; // times at which a tick looks
        int finishedAt;      // index of the first look that finds it over (-1: none)
    };
    // With a maximum of 150 the looks at 100 and 149 find the wait running and the one at 150
    // finds it over, index 2. The limit itself counts as over, so a maximum of 0 ends at the first
    // look.
    const QList<Case> cases = {
        {40000, {100, 39999, 40000}, 2},
        {150, {100, 149, 150, 5000}, 2},
        {150, {10000}, 0}, // a late tick ends it at once
        {0, {0}, 0},
    };
    for (const Case &c : cases) {
        qint64 now = 0;
        // The clock is the local `now`, captured by reference, so time moves only when the loop
        // sets it.
        TTimedWait wait([&] { return now; });
        wait.Start(c.maximum);
        int finished = -1;
        for (int i = 0; i < c.looks.size(); ++i) {
            now = c.looks[i];
            // The position is capped: a look at 10000 with a maximum of 150 must not report more
            // than 150.
            EXPECT_LE(wait.Position(), c.maximum);
            if (wait.Finished() && finished < 0)
                finished = i;
        }
        EXPECT_EQ(finished, c.finishedAt) << c.maximum;
    }
}

TEST(ProcessEnd, TerminatorIsInjectable)
{
    QList<int> codes;
    // The replacement only records the code and returns, so the test survives both calls.
    TProcessTerminator previous = SetProcessTerminator([&](int code) { codes << code; });
    EndProcess(0);
    EndProcess(3);
    // Restored before the test ends, because the replacement refers to the local list.
    SetProcessTerminator(previous);
    EXPECT_EQ(codes, (QList<int>{0, 3}));
}

} // namespace
