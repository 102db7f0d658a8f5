/*
 * Checks, mostly by tables, the rules that turn start-up parameters, channel timing and device
 * state into requests, bar values and status texts. These functions take and return plain values,
 * so where a sequence matters, as with the bars and the recent files, a test feeds one result into
 * the next call. The create-project steps work on files instead: one test runs them in a temporary
 * folder, another on a set of names where a chosen step fails. Their order is fixed: set aside,
 * answer, restore.
 */
#include "manager/ui/logic/ChannelStatus.h"
#include "manager/ui/logic/Parameters.h"
#include "manager/ui/logic/RecentList.h"
#include "platform/ini/IniFile.h"
#include "tests/support/TempProgramDir.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace zambor;
using K = TParameter::Kind;

TEST(Parameters, WhatATextAsksFor)
{
    // An empty TParameter means that the text asks for nothing. The two commands ignore case, but
    // the extensions count only as .PR3 and .GR3 in capitals at the very end. CREATEPROJECT must
    // be the whole text, so a trailing space spoils it. The folder command needs one separator, -
    // or |, and a folder after it. Open requests carry no path, so a caller has to keep the text.
    const struct {
        QString text;
        TParameter expected;
    } cases[] = {
        {"CREATEPROJECT", {K::CreateProject, {}}},
        {"createProject", {K::CreateProject, {}}},
        {"CREATEPROJECT ", {}},
        {"FindDirInPrjManager-/tmp/a b", {K::FindDir, "/tmp/a b"}},
        {"FINDDIRINPRJMANAGER|/x", {K::FindDir, "/x"}},
        {"finddirinprjmanager-/ž", {K::FindDir, "/ž"}},
        {"FindDirInPrjManager", {}},
        {"FindDirInPrjManager-", {}},
        {"x.PR3", {K::OpenProject, {}}},
        {"/a b/Čerpací stanice.PR3", {K::OpenProject, {}}},
        {"x.pr3", {}},
        {"x.Pr3", {}},
        {"x.GR3", {K::OpenGroup, {}}},
        {"x.gr3", {}},
        {"x.PR3.bak", {}},
        {"NoParams", {}},
        {"NoParametrs", {}},
        {"/NOLOGFILE", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClassifyParameter(c.text), c.expected) << c.text.toStdString();
}

TEST(Parameters, TheFirstStartsText)
{
    // The first parameter is taken alone unless it is the folder command ending in its separator;
    // then the second is joined on, which keeps a folder with spaces whole. With no second
    // parameter the bare command stays, and the table above shows that it asks for nothing. An
    // empty list gives "NoParams", which is ignored in the same way.
    const struct {
        QStringList parameters;
        QString expected;
    } cases[] = {
        {{}, "NoParams"},
        {{"a.PR3"}, "a.PR3"},
        {{"a.PR3", "b.PR3"}, "a.PR3"},
        // The desktop's folder command passes the folder as an argument of its own.
        {{"FindDirInPrjManager-", "/home/a b"}, "FindDirInPrjManager-/home/a b"},
        {{"finddirinprjmanager|", "/x"}, "finddirinprjmanager|/x"},
        {{"FindDirInPrjManager-/y", "/x"}, "FindDirInPrjManager-/y"},
        {{"FindDirInPrjManager-"}, "FindDirInPrjManager-"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FirstParameterText(c.parameters), c.expected) << c.parameters.join('|').toStdString();
}

// The files of a create request on the real file system: set aside, answered,
// restored byte for byte.
TEST(CreateProjectFiles, TheTemporaryGroupComesBackAsItWas)
{
    kavor::test::TempProgramDir dir;
    const QString temp = dir.programFile("Temp");
    dir.writeFile("Temp/$NewProjectGroup.GR3", "[General]\r\nName=Moje\r\n[Projects]\r\n0=/a/b.PR3\r\n");
    dir.writeFile("Temp/$NewProjectGroupWux.GR3", "stale");
    TCreateProjectFiles files(temp);
    QString error;
    ASSERT_TRUE(files.SetAside(&error)) << error.toStdString();
    // The old file under the set-aside name has to go before the group is renamed to it, so
    // "stale" is gone and the group's own name is free for the request.
    EXPECT_FALSE(QFile::exists(files.GroupFile()));
    EXPECT_EQ(dir.readFile("Temp/$NewProjectGroupWux.GR3"), "[General]\r\nName=Moje\r\n[Projects]\r\n0=/a/b.PR3\r\n");
    dir.writeFile("Temp/$NewProjectGroup.GR3", "[Projects]\r\n0=/new/p.PR3\r\n"); // the request's own group
    ASSERT_TRUE(files.WriteAnswer("/new/p.PR3", &error));
    EXPECT_EQ(TIniFile(files.AnswerFile()).ReadString("General", "CreatedProject"), "/new/p.PR3");
    // Restore removes the request's group and renames the set-aside file back, which is why no
    // set-aside file is left over. The answer file is not part of this and can be written again.
    ASSERT_TRUE(files.Restore(&error)) << error.toStdString();
    EXPECT_EQ(dir.readFile("Temp/$NewProjectGroup.GR3"), "[General]\r\nName=Moje\r\n[Projects]\r\n0=/a/b.PR3\r\n");
    EXPECT_FALSE(QFile::exists(files.SetAsideFile()));

    // A null path is answered with the word null, so a request that made no project still gets an
    // answer; it also replaces the path written before.
    ASSERT_TRUE(files.WriteAnswer(QString(), &error));
    EXPECT_EQ(TIniFile(files.AnswerFile()).ReadString("General", "CreatedProject"), "null");
}

// Each file step failing in turn: the group is either set aside whole or not
// touched at all, and what was set aside is never removed.
TEST(CreateProjectFiles, AFailedStepLosesNothing)
{
    // The first two steps belong to SetAside and the last two to Restore.
    for (const char *failing : {"remove aside", "rename away", "remove group", "rename back"}) {
        SCOPED_TRACE(failing);
        QSet<QString> files = {"/t/$NewProjectGroup.GR3", "/t/$NewProjectGroupWux.GR3"};
        const QString which = QString::fromLatin1(failing);
        // Both phases call the same remove and rename, so this flag tells the fakes which phase is
        // running. They capture it by reference; setting it to true further down changes what
        // fails without building new operations.
        bool restoring = false;
        TCreateProjectFiles::TFileOps ops;
        ops.exists = [&](const QString &f) { return files.contains(f); };
        ops.remove = [&](const QString &f) {
            const bool aside = f.endsWith("Wux.GR3");
            if ((which == "remove aside" && aside && !restoring) || (which == "remove group" && !aside && restoring))
                return false;
            files.remove(f);
            return true;
        };
        ops.rename = [&](const QString &from, const QString &to) {
            if ((which == "rename away" && !restoring) || (which == "rename back" && restoring))
                return false;
            files.remove(from);
            files.insert(to);
            return true;
        };
        TCreateProjectFiles steps("/t", ops);
        QString error;
        const bool setAside = steps.SetAside(&error);
        if (which == "remove aside" || which == "rename away") {
            EXPECT_FALSE(setAside);
            EXPECT_FALSE(error.isEmpty());
            EXPECT_TRUE(files.contains("/t/$NewProjectGroup.GR3")) << "the group was not touched";
            continue;
        }
        ASSERT_TRUE(setAside);
        // Stands for the group that the request itself writes, so that Restore has one to remove
        // before it renames the set-aside file back.
        files.insert("/t/$NewProjectGroup.GR3");
        restoring = true;
        EXPECT_FALSE(steps.Restore(&error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(files.contains("/t/$NewProjectGroupWux.GR3")) << "the set-aside group is kept";
    }
}

TEST(ChannelBars, ProgressDisplayTicks)
{
    const TChannelBars idle{{0, 100}, {0, 100}, false};
    TChannelTiming t;
    t.channelOpen = true;
    t.waiting = true;
    t.tries = 2;
    t.maxTries = 4;
    t.replyTimeoutMs = 500;
    t.sinceCurrentTryMs = 120;
    t.sinceFirstTryMs = 700;
    TChannelBars b = NextChannelBars(idle, t);
    EXPECT_EQ(b.tryBar, (TBar{120, 500}));
    // The total bar's maximum is one more than all tries together: 4 tries of 500 ms and 1 make
    // 2001. Its value is the time since the first try.
    EXPECT_EQ(b.totalBar, (TBar{700, 2001}));
    // Past the time-out the bars stay full, never beyond.
    t.sinceCurrentTryMs = 9000;
    t.sinceFirstTryMs = 9000;
    b = NextChannelBars(b, t);
    EXPECT_EQ(b.tryBar, (TBar{500, 500}));
    EXPECT_EQ(b.totalBar, (TBar{2001, 2001}));
    // No try counted yet: a full total bar is reset.
    t.tries = 0;
    EXPECT_EQ(NextChannelBars(b, t).totalBar.value, 0);
    // The reply timer stopped, channel open: the try bar resets, the label
    // is unmarked, a full total bar resets, a part-filled one stays.
    t.waiting = false;
    // The second argument says whether the last try ran out. With false the label is marked and
    // the try bar emptied, but the total bar keeps its 2001; the next tick then clears both the
    // mark and the full total bar.
    TChannelBars marked = BarsAfterTimeout(b, false);
    EXPECT_TRUE(marked.labelMarked);
    EXPECT_EQ(marked.tryBar.value, 0);
    EXPECT_EQ(marked.totalBar.value, 2001);
    TChannelBars after = NextChannelBars(marked, t);
    EXPECT_FALSE(after.labelMarked);
    EXPECT_EQ(after.totalBar.value, 0);
    EXPECT_EQ(NextChannelBars({{3, 500}, {40, 2001}, false}, t).totalBar, (TBar{40, 2001}));
    // The last try ran out: both bars start again.
    EXPECT_EQ(BarsAfterTimeout(b, true).totalBar.value, 0);
    // Channel closed: everything reset.
    t.channelOpen = false;
    // Closing the channel empties the values and keeps the maximums that follow from the timing,
    // 500 and 2001. A reply, in contrast, gives back the default bars.
    EXPECT_EQ(NextChannelBars(b, t), (TChannelBars{{0, 500}, {0, 2001}, false}));
    EXPECT_EQ(BarsAfterReply(), TChannelBars{});
    // A zero time-out cannot divide anything.
    t = {};
    t.channelOpen = t.waiting = true;
    t.replyTimeoutMs = 0;
    t.maxTries = 0;
    t.tries = 1;
    b = NextChannelBars(idle, t);
    EXPECT_GE(b.tryBar.maximum, 1);
    EXPECT_GE(b.totalBar.maximum, 1);
}

TEST(DeviceStatusPanels, TextsByFamilyAndState)
{
    // The other inputs are copies with one or two fields changed, so each row shows what that
    // change does. Only closed starts from the defaults, which stand for a closed port.
    TDeviceStatusInput v;
    v.family = TDeviceType::Vonta3;
    v.channelOpen = true;
    v.present = true;
    v.deviceName = "Stanice 1";
    v.serialNumber = "0001";
    v.version = "2.10";
    v.date = "01.01.2026";
    v.kernelRunning = true;
    v.plcRunning = false;
    TDeviceStatusInput boot = v;
    boot.kernelRunning = false;
    TDeviceStatusInput busy = v;
    busy.busy = true;
    TDeviceStatusInput closed;
    TDeviceStatusInput none = closed;
    none.channelOpen = true;
    TDeviceStatusInput mobr = v;
    mobr.family = TDeviceType::Mobr3;
    mobr.deviceName = "Mobr03";
    TDeviceStatusInput qox = v;
    qox.family = TDeviceType::QOX01;

    // The panels are the device, its details, the kernel and the PLC. An empty text blanks a
    // panel, while std::nullopt leaves what it shows: a busy device keeps the first two and still
    // updates the others. With the kernel stopped, the same version 2.10 is labelled as the
    // BootLoader's. The mobr row has a serial number and version set, yet its details stay a fixed
    // sentence.
    const struct {
        const char *name;
        TDeviceStatusInput in;
        TDeviceStatusPanels expected;
    } cases[] = {
        {"vonta3 running", v,
         {"Zařízení: Stanice 1", "Výrobní číslo: 0001; Verze jádra: 2.10, ze dne: 01.01.2026", "Jádro: Spuštěno",
          "PLC: Zastaveno"}},
        {"vonta3 bootloader", boot,
         {"Zařízení: Stanice 1", "Výrobní číslo: 0001; Verze BootLoader: 2.10, ze dne: 01.01.2026", "Jádro: Zastaveno",
          "PLC: Zastaveno"}},
        {"vonta3 busy keeps the first two", busy, {std::nullopt, std::nullopt, "Jádro: Spuštěno", "PLC: Zastaveno"}},
        {"port closed", closed, {"Zařízení: Nenalezeno", "Komunikační port je zavřen.", "", ""}},
        {"nothing found", none, {"Zařízení: Nenalezeno", "Nebylo nalezeno žádné zařízení.", "", ""}},
        {"mobr3", mobr, {"Zařízení: Mobr03", "Podrobné informace nejsou k dispozici.", "", "PLC: ?STAV?"}},
        {"qox01", qox,
         {"Zařízení: Stanice 1", "Výrobní číslo: 0001; Verze jádra: 2.10, ze dne: 01.01.2026", "Jádro: Spuštěno", ""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DeviceStatusPanels(c.in), c.expected) << c.name;
}

TEST(RecentList, NewestFirstOnceAtMostTen)
{
    QStringList list;
    for (int i = 0; i < 11; ++i)
        list = AddRecentItem(list, QString("/p/%1.PR3").arg(i));
    // A wrong size stops the test here, because first() and last() must not be called on an empty
    // list.
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list.first(), "/p/10.PR3");
    EXPECT_EQ(list.last(), "/p/1.PR3") << "the eleventh drops the oldest";
    list = AddRecentItem(list, "/p/5.PR3");
    EXPECT_EQ(list.size(), 10);
    EXPECT_EQ(list.first(), "/p/5.PR3");
    EXPECT_EQ(list.count("/p/5.PR3"), 1);

    kavor::test::TempProgramDir dir;
    TIniFile ini(dir.programFile("Zambor.INI"));
    ASSERT_TRUE(WriteRecentList(ini, "RecentProjects", {"/b.PR3", "/a.PR3"}));
    EXPECT_EQ(ReadRecentList(ini, "RecentProjects"), (QStringList{"/b.PR3", "/a.PR3"}));
    // The shorter list must not leave the second entry of the write before, or "/a.PR3" would be
    // read back after "/c.PR3".
    ASSERT_TRUE(WriteRecentList(ini, "RecentProjects", {"/c.PR3"}));
    EXPECT_EQ(ReadRecentList(ini, "RecentProjects"), QStringList{"/c.PR3"}) << "the section is rewritten";
}

} // namespace
