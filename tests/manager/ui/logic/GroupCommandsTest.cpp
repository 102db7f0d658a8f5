// The rules of the main window's group commands as tables: the recent-files
// lists, the tree's pop-up menu by selection, drag and drop between project
// and device nodes, and the texts put together from pieces.
#include "manager/ui/logic/GroupTexts.h"
#include "manager/ui/logic/RecentList.h"
#include "manager/ui/logic/TreeCommands.h"
#include "platform/ini/IniFile.h"
#include "tests/support/TempProgramDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace zambor;

// The paths come out in the order of the numbers, so files({2, 1}) is /p/2.PR3 and then /p/1.PR3;
// the tables below put the newest entry first.
QStringList files(std::initializer_list<int> numbers)
{
    QStringList list;
    for (int n : numbers)
        list << QString("/p/%1.PR3").arg(n);
    return list;
}

TEST(RecentList, AddingByTable)
{
    // Paths are matched without regard to case, accented letters included, and a match gives way
    // to the new spelling at the top: /P/ČERPADLO.pr3 replaces /p/Čerpadlo.PR3. A list holding
    // just that one file is the exception and comes back unchanged, old spelling and all. Č and C
    // stay different letters, so both files are kept.
    const struct {
        const char *name;
        QStringList before;
        QString file;
        QStringList after;
    } cases[] = {
        {"into an empty list", {}, "/p/1.PR3", files({1})},
        {"newest first", files({1}), "/p/2.PR3", files({2, 1})},
        {"the eleventh drops the oldest", files({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}), "/p/11.PR3",
         files({11, 10, 9, 8, 7, 6, 5, 4, 3, 2})},
        {"a listed file moves to the top once", files({3, 2, 1}), "/p/1.PR3", files({1, 3, 2})},
        {"a listed file in other case replaces its entry", {"/p/Čerpadlo.PR3", "/p/b.PR3"}, "/P/ČERPADLO.pr3",
         {"/P/ČERPADLO.pr3", "/p/b.PR3"}},
        {"the only item again stays as it was", {"/p/Čerpadlo.PR3"}, "/P/čerpadlo.PR3", {"/p/Čerpadlo.PR3"}},
        {"Czech letters differ from their plain ones", {"/p/Čerpadlo.PR3"}, "/p/Cerpadlo.PR3",
         {"/p/Cerpadlo.PR3", "/p/Čerpadlo.PR3"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AddRecentItem(c.before, c.file), c.after) << c.name;
}

TEST(RecentList, CaptionsShowAmpersands)
{
    // Qt takes a single & in a menu caption as the mark of a shortcut letter and does not draw it;
    // a doubled one shows as &. Both the folder's and the file name's have to be doubled.
    EXPECT_EQ(RecentCaption("/p/Voda & plyn/A&B.PR3"), "/p/Voda && plyn/A&&B.PR3");
    EXPECT_EQ(RecentCaption("/p/a.PR3"), "/p/a.PR3");
    EXPECT_EQ(RecentPlaceholder, "Žádná historie");
}

// The section is written as the keys "0".."n-1" in code page 1250, and a
// list of more than ten (edited by hand) is read as its first ten.
TEST(RecentList, SectionBytes)
{
    kavor::test::TempProgramDir dir;
    // Key 9 is there to be cleared: writing two entries touches only keys 0 and 1, so it would
    // survive if the section were not replaced as a whole. [General] shows that other sections are
    // left alone.
    dir.writeFile("Zambor.INI", "[General]\r\nLastProjectGroupFile=x\r\n[RecentProjects]\r\n0=/stary.PR3\r\n"
                                "9=/zbyly.PR3\r\n");
    TIniFile ini(dir.programFile("Zambor.INI"));
    ASSERT_TRUE(WriteRecentList(ini, "RecentProjects", {"/p/Čerpadlo & vodárna.PR3", "/p/b.PR3"}));
    // In code page 1250 Č is the byte C8 and á is E1. The literal is broken after \xC8 because a
    // hex escape takes in every hex digit that follows, and the e of "erpadlo" is one; the r after
    // \xE1 is not. The ampersand is stored single, since doubling belongs to the caption.
    EXPECT_EQ(dir.readFile("Zambor.INI"), "[General]\r\nLastProjectGroupFile=x\r\n[RecentProjects]\r\n"
                                          "0=/p/\xC8" "erpadlo & vod\xE1rna.PR3\r\n1=/p/b.PR3\r\n");
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QString("/p/%1.PR3").arg(i);
    // Of the entries 0 to 11, 0 to 9 must come back. Only the result of the reading is checked, so
    // the test does not tell whether the write has already cut the list.
    ASSERT_TRUE(WriteRecentList(ini, "RecentProjectGroups", twelve));
    EXPECT_EQ(ReadRecentList(ini, "RecentProjectGroups"), twelve.mid(0, 10));
    // Writing an empty list has to clear the entries of the step before, or they would be read
    // back.
    ASSERT_TRUE(WriteRecentList(ini, "RecentProjectGroups", {}));
    EXPECT_EQ(ReadRecentList(ini, "RecentProjectGroups"), QStringList{});
}

// ---- Pop-up menu -------------------------------------------------------------------------

QStringList names(const QList<TPopupEntry> &entries)
{
    QStringList list;
    // A separator becomes "-" and a disabled entry gets " (off)" after its item, so one list
    // comparison covers order, separators and enabling.
    for (const TPopupEntry &e : entries)
        list << (e.separator() ? QString("-") : e.item + (e.enabled ? "" : " (off)"));
    return list;
}

TEST(TreePopup, SelectionsAndTheirEntries)
{
    using S = TPopupSelection;
    // With the first flag set the result is DeviceNode whether or not there is a current project.
    // A part or the folder node is the remaining case, where just the second flag is set.
    const struct {
        const char *name;
        TPopupSelectionFacts facts;
        S selection;
    } selections[] = {
        {"device node", {true, false, false, false}, S::DeviceNode},
        {"device node with a current project", {true, true, false, false}, S::DeviceNode},
        {"group node", {false, false, false, false}, S::NoProject},
        {"project node", {false, true, true, false}, S::ProjectNode},
        {"other folders", {false, true, false, true}, S::OtherFolder},
        {"a part or the folder node", {false, true, false, false}, S::ProjectPart},
    };
    for (const auto &c : selections)
        EXPECT_EQ(ClassifyPopupSelection(c.facts), c.selection) << c.name;

    const QString add = "Menu_Soubor_PridatNovyProjekt", addExisting = "Menu_Soubor_PridatProjekt",
                  remove = "Menu_Soubor_OdebratProjekt", newGroup = "Menu_Soubor_NovaSkupinaProjektu",
                  openGroup = "Menu_Soubor_OtevritSkupinuProjektu", write = "Popup_ZapsatDoZarizeni",
                  read = "Popup_VycistZeZarizeni", compare = "Popup_PorovnatSPripojenymZarizenim",
                  object = "Menu_PrjManager_ZobrazitObjekt";
    // An empty list means that the selection offers no entries. The vonta3 flag false leaves the
    // compare entry in the menu but disables it. The project node expects two separators in a row:
    // the entries that stand between them in the full layout are left out, and the separators are
    // not merged.
    const struct {
        S selection;
        bool vonta3;
        QStringList entries;
    } menus[] = {
        {S::DeviceNode, true, {}},
        {S::OtherFolder, true, {}},
        {S::NoProject, false, {add, addExisting, "-", newGroup, openGroup}},
        {S::ProjectNode, false, {add, addExisting, remove, "-", "-", object}},
        {S::ProjectPart, true, {write, read, "-", compare}},
        {S::ProjectPart, false, {write, read, "-", compare + " (off)"}},
    };
    for (const auto &c : menus)
        EXPECT_EQ(names(PopupEntries(c.selection, c.vonta3)), c.entries) << int(c.selection) << c.vonta3;
    // The layout is the full menu in its order, with nothing disabled. Each menu in the table
    // above is this list with entries left out and never rearranged, so moving an entry here can
    // mean revising those rows.
    EXPECT_EQ(names(PopupLayout()), (QStringList{add, addExisting, remove, "-", newGroup, openGroup, "-", write, read,
                                                 "-", compare, "-", object}));
}

// ---- Drag and drop -------------------------------------------------------------------------

TEST(TreeDrag, AcceptedNodesAndWhereTheyLead)
{
    using N = TTreeNodeFacts;
    using R = TDropRoute;
    // Only the addresses are used, one for each of the twelve nodes; the values are never set or
    // read. A distinct address as identity tells a node dropped onto itself from another node with
    // the same text.
    int ids[12];
    auto group = [&](int id, const char *text, int project, bool projectNode, bool currentFolder, bool part) {
        N n;
        n.branch = N::Group;
        n.text = QString::fromUtf8(text);
        n.projectIndex = project;
        n.projectNode = projectNode;
        n.currentProjectFolder = currentFolder;
        n.part = part;
        n.identity = &ids[id];
        return n;
    };
    auto device = [&](int id, const char *text, bool projectNode, bool part) {
        N n;
        n.branch = N::Device;
        n.text = QString::fromUtf8(text);
        n.deviceProjectNode = projectNode;
        n.part = part;
        n.identity = &ids[id];
        return n;
    };
    // The folder's text has no accent while its project node reads "Vodárna", so the two belong
    // together by project index 0 and not by text.
    const N currentFolder = group(0, "Vodarna", 0, false, true, false);
    const N otherFolder = group(1, "Cerpadlo", 1, false, false, false);
    const N projectA = group(2, "Vodárna", 0, true, false, false);
    const N projectB = group(3, "Čerpadlo", 1, true, false, false);
    const N plc = group(4, "PLC", 0, false, false, true);
    const N kernel = group(5, "Jádro", 0, false, false, true);
    const N folderNamedPlc = group(6, "PLC", 0, false, false, false); // under "Ostatní složky"
    const N deviceProject = device(7, "$Vonta3$", true, false);
    const N devicePlc = device(8, "PLC", false, true);
    const N deviceBackup = device(9, "Zálohováná data", false, true);
    const N backup = group(10, "Zálohováná data", 0, false, false, true);
    const N groupNode = [&] {
        N n;
        n.branch = N::Group;
        n.text = "Skupina";
        n.identity = &ids[11];
        return n;
    }();

    // A route holds the action, the index of the moved project and that of the target, then the
    // part and a flag for the whole project. Moving project 0 onto project 1 gives {MoveProject,
    // 0, 1}; reads and writes keep -1 for both indexes. An accepted drop can still lead nowhere,
    // as when a folder lands on its own project node. The deviceProject flag bars only reads and
    // writes: the first two rows are accepted without it.
    const struct {
        const char *name;
        N dragged, target;
        bool deviceProject;
        bool accepted;
        R route;
    } cases[] = {
        {"current folder onto another project moves it", currentFolder, projectB, false, true,
         {R::MoveProject, 0, 1}},
        {"current folder onto its own project node moves nothing", currentFolder, projectA, false, true, {}},
        {"a folder that is not current", otherFolder, projectA, true, false, {}},
        {"current folder onto the group node", currentFolder, groupNode, true, false, {}},
        {"a node onto itself", currentFolder, currentFolder, true, false, {}},
        {"device PLC onto the project's PLC reads into the PLC view", devicePlc, plc, true, true,
         {R::ReadIntoView, -1, -1, TTreePart::PLC}},
        {"device PLC onto another part", devicePlc, kernel, true, false, {}},
        {"device PLC onto a folder of that name", devicePlc, folderNamedPlc, true, false, {}},
        {"device backed-up data", deviceBackup, backup, true, true, {R::ReadIntoView, -1, -1, TTreePart::BckData}},
        {"device project onto a project reads the whole project", deviceProject, projectB, true, true,
         {R::ReadIntoView, -1, -1, TTreePart::Other, true}},
        {"device project onto a part", deviceProject, plc, true, false, {}},
        {"project PLC onto the device's PLC writes from the PLC view", plc, devicePlc, true, true,
         {R::WriteFromView, -1, -1, TTreePart::PLC}},
        {"current folder onto the device project writes the whole project", currentFolder, deviceProject, true, true,
         {R::WriteFromView, -1, -1, TTreePart::Other, true}},
        {"without the device's project nothing goes to or from it", plc, devicePlc, false, false, {}},
        {"without the device's project no read", devicePlc, plc, false, false, {}},
        {"device node onto a device node", devicePlc, devicePlc, true, false, {}},
    };
    for (const auto &c : cases) {
        // Acceptance and route are worked out from the same three facts and must agree: every
        // refused row also expects an empty route, so dropping there does nothing.
        EXPECT_EQ(DragAccept(c.dragged, c.target, c.deviceProject), c.accepted) << c.name;
        EXPECT_EQ(DropRoute(c.dragged, c.target, c.deviceProject), c.route) << c.name;
    }
}

// ---- Texts ---------------------------------------------------------------------------------

TEST(GroupTexts, ByteForByte)
{
    namespace t = grouptexts;
    const QString f = "/p/Vodárna.PR3", g = "/g/Skupina.GR3";
    // Some texts take a full path and others a bare name, as f and "Vodárna" show; swapping them
    // gives a wrong sentence and no error. Line breaks inside a text are \r\n.
    const struct {
        QString text;
        const char *expected;
    } cases[] = {
        {t::UnsavedGroupQuestion("Sklad"), "Skupina projektů \"Sklad\" není uložena.\r\nPřejete si ji uložit nyní ?\r\n"
                                           "Pokud ne, budou změněné informace nenávratně ztraceny !"},
        {t::GroupOpened(g), "Skupina projektů: \"/g/Skupina.GR3\" byla otevřena"},
        {t::ProjectOpened(f), "Projekt: \"/p/Vodárna.PR3\" byl otevřen"},
        {t::ProjectNotFound(f), "Projekt: \"/p/Vodárna.PR3\" nebyl nalezen!"},
        {t::NewGroupCreated(g), "Nová skupina projektů: \"/g/Skupina.GR3\" byla vytvořena"},
        {t::GroupSavedAs(g, "/h/Jina.GR3"), "Skupina projektů: \"/g/Skupina.GR3\" byla uložena jako: \"/h/Jina.GR3\""},
        {t::GroupNotSavedAs(g, "/h/Jina.GR3"),
         "Skupinu projektů: \"/g/Skupina.GR3\" se nepodařilo uložit jako: \"/h/Jina.GR3\""},
        {t::ProjectAdded(f), "Projekt: \"/p/Vodárna.PR3\" byl přidán do skupiny projektů"},
        {t::ProjectAlreadyInGroup(f), "Projekt: \"/p/Vodárna.PR3\" je již ve skupině projektů otevřen !"},
        {t::ProjectRemoved("Vodárna"), "Projekt Vodárna byl odebrán"},
        {t::NewProjectCreated(f), "Nový projekt /p/Vodárna.PR3 byl vytvořen"},
        {t::NewProjectCreatedAndAdded(f), "Nový projekt /p/Vodárna.PR3 byl vytvořen a přidán do skupiny projektů"},
        {t::RegisterNewProjectQuestion("Vodárna"),
         "Přejete si nově vytvořený projekt: \"Vodárna\" zaregistrovat do databáze ?"},
        {t::ProjectAlreadyRegistered("Vodárna", 12), "Projekt:\r\n   Vodárna\r\nje již přiřazen k objektu č.:\r\n   12"},
        {t::ProjectNotRegisteredQuestion("Vodárna"),
         "Projekt:\r\n   Vodárna\r\nnení přiřazen žádnému objektu v databázi.\r\n\r\nPřejete si projekt zaregistrovat do "
         "databáze ?"},
        {t::ImportTitle, "Import projektu z programu \"Vonta3\"  ..."},
        {t::GroupFilter, "Skupina projektů Zambor3 (*.GR3)"},
    };
    // Comparing UTF-8 bytes makes a lost accent, a bare \n or a missing space fail, the double
    // space before the dots of ImportTitle included.
    for (const auto &c : cases)
        EXPECT_EQ(c.text.toUtf8(), QByteArray(c.expected));
}

} // namespace
