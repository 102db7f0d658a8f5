// Project groups over fixture group files: loading, the order of projects in
// memory, tree, list and file, finding, saving under another name.
#include "ProjectFixture.h"

#include "manager/core/project/ProjectGroup.h"

#include <QDir>
#include <QFileInfo>

using kavor::test::ProjectFixture;

// Four small projects in folders A to D, with a group opened over the list and tree models of the
// fixture. The tests check mostly through order, which compares the group in memory with the tree,
// the list and the file in one go.
class Groups : public ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        const QStringList names{"Alfa", "příliš žluťoučký", "Cé", "Dé"};
        for (int i = 0; i < 4; ++i) {
            // Folder and file differ in case: the first project is G/A/a.PR3 with the name "Alfa".
            // Device types run 0, 1, 2 and then 0 again.
            const QString letter = QString(QChar(u'A' + i));
            writeText(QStringLiteral("G/%1/%2.PR3").arg(letter, letter.toLower()),
                      QStringLiteral("[General]\r\nProjectName=%1\r\nDeviceType=%2\r\n").arg(names[i]).arg(i % 3));
        }
    }
    std::unique_ptr<TProjectGroup> open(const QString &file)
    {
        // The models outlive the group, so a second group can be opened over the same ones after
        // the first has been destroyed and has taken its rows away.
        return std::make_unique<TProjectGroup>(path(file), log_.get(), &list_, &tree_, context());
    }
    QString project(const char *letter) const
    {
        return path(QStringLiteral("G/%1/%2.PR3").arg(QString::fromLatin1(letter), QString::fromLatin1(letter).toLower()));
    }
    // The projects' folder names in array order, after checking that the
    // tree, the list and the [Projects] keys hold the same order.
    QStringList order(const TProjectGroup &group)
    {
        QStringList out;
        // The file is read afresh from disk on each call, so the comparison is with what the group
        // has really written.
        const TIniFile file(group.FileName());
        QStandardItem *node = group.GroupNode();
        EXPECT_EQ(node->rowCount(), group.ProjectCount());
        EXPECT_EQ(list_.rowCount(), group.ProjectCount());
        for (int i = 0; i < group.ProjectCount(); ++i) {
            TProject *p = group.GetProject(i);
            EXPECT_EQ(node->child(i), p->ProjectNode()) << i;
            EXPECT_EQ(list_.item(i, 0)->text(), p->Name()) << i;
            EXPECT_EQ(list_.item(i, 1)->text(), p->FileName()) << i;
            // Keys hold paths as stored, possibly relative to the group file, and so are resolved
            // against its folder before they are compared.
            EXPECT_EQ(prjfiles::ResolveStoredPath(QFileInfo(group.FileName()).absolutePath(),
                                                  file.ReadString("Projects", QString::number(i))),
                      p->FileName())
                << i;
            out.append(p->FolderNode()->text());
        }
        // Entries of projects that were not found follow the loaded ones, and the numbering runs
        // on: two projects and two such entries take the keys 0 to 3.
        const int keys = group.ProjectCount() + int(group.DormantEntries().size());
        EXPECT_EQ(file.ReadSection("Projects").size(), keys);
        for (int k = group.ProjectCount(); k < keys; ++k)
            EXPECT_EQ(file.ReadString("Projects", QString::number(k)), group.DormantEntries()[k - group.ProjectCount()]);
        return out;
    }
    QStandardItemModel list_;
};

TEST_F(Groups, EntriesAfterAGapAreLoadedAndRenumbered)
{
    copyFixture("gap.GR3", "G/gap.GR3");
    auto group = open("G/gap.GR3");
    EXPECT_EQ(group->Name(), "Skupina s mezerou");
    // Besides the order, this checks that the keys in the file now run from 0 without the gap.
    EXPECT_EQ(order(*group), (QStringList{"A", "B", "C"}));
    // Three projects open expanded; the four of the next test stay collapsed.
    EXPECT_TRUE(group->GetProject(0)->ProjectNode()->data(ExpandedRole).toBool());
    EXPECT_EQ(tree_.item(0), group->GroupNode());
    // Loading a group makes none of its projects current.
    EXPECT_EQ(group->CurrentIndex(), -1);
    EXPECT_TRUE(asked_.isEmpty());
}

TEST_F(Groups, FourProjectsLoadCollapsedAfterAStartLine)
{
    copyFixture("four.GR3", "G/four.GR3");
    const QByteArray before = readFile("G/four.GR3");
    auto group = open("G/four.GR3");
    EXPECT_EQ(order(*group), (QStringList{"A", "B", "C", "D"}));
    EXPECT_TRUE(log().contains("Zahájeno načítání skupiny projektů ...."));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(group->GetProject(i)->ProjectNode()->data(ExpandedRole).toBool());
    EXPECT_EQ(readFile("G/four.GR3"), before); // nothing to rewrite
}

TEST_F(Groups, MissingProjectsLeaveTheFileOnlyWithTheUsersWord)
{
    for (const int answerGiven : {CzMrNo, CzMrYes}) {
        SCOPED_TRACE(answerGiven);
        // The fixture is copied again in each pass, because the answer of the first pass may have
        // changed the group file.
        copyFixture("missing.GR3", "G/missing.GR3");
        answer({answerGiven});
        errorBoxes_.clear();
        auto group = open("G/missing.GR3");
        // A single box names both missing files; the user is not asked once for each.
        ASSERT_EQ(asked_.size(), 1);
        EXPECT_TRUE(asked_[0].contains("Sit\\nedostupny.PR3"));
        EXPECT_TRUE(asked_[0].contains("D:\\Projekty\\x.PR3"));
        asked_.clear();
        // "A\A.PR3" is "A\a.PR3" again and goes; the missing ones stay on "No".
        EXPECT_EQ(order(*group), (QStringList{"A", "B"}));
        // The error shows the path resolved below the group's folder, while the entry kept for
        // later stays as it was spelled in the file.
        EXPECT_TRUE(errorBoxes_.value(0).startsWith("Projekt: \"" + path("G/Sit/nedostupny.PR3") + " nebyl nalezen!"));
        const QStringList expected = answerGiven == CzMrNo ? QStringList{"Sit\\nedostupny.PR3", "D:\\Projekty\\x.PR3"}
                                                           : QStringList{};
        EXPECT_EQ(group->DormantEntries(), expected);
        // Later writes keep them after the projects.
        group->AddProject(project("C"));
        // After "No" the file now has five keys, three projects and the two kept entries behind
        // them, and order checks that sequence.
        EXPECT_EQ(order(*group), (QStringList{"A", "B", "C"}));
    }
}

TEST_F(Groups, OperationsKeepArrayTreeListAndKeysInStep)
{
    auto group = open("G/nova.GR3");
    // The file does not exist yet, so the group starts empty and with the default name.
    EXPECT_EQ(group->Name(), "Nová skupina projektů");
    for (const char *p : {"A", "B", "C"})
        ASSERT_TRUE(group->AddProject(project(p)));
    // A project may be in the group only once. The second attempt spells the same file in other
    // case and is refused too, since the paths are compared without regard to case.
    EXPECT_EQ(group->AddProject(project("B")), nullptr);
    EXPECT_EQ(group->AddProject(path("G/b/B.pr3")), nullptr);

    // Each step works on the state the one before it left, so the order of the table matters. An
    // op returns true when the outcome is as expected, which for the last two steps means that the
    // group refused.
    struct Step {
        const char *what;
        std::function<bool(TProjectGroup &)> op;
        QStringList order;
        int current;
    } steps[] = {
        {"add", [&](TProjectGroup &g) { return g.AddProject(project("D")) != nullptr; }, {"A", "B", "C", "D"}, -1},
        {"rename",
         [&](TProjectGroup &g) {
             // The new name must reach the project's own file as well, so it is read back from
             // there and not only from memory.
             g.RenameProject(1, "Bé");
             return g.GetProject(1)->Name() == "Bé" && TIniFile(project("B")).ReadString("General", "ProjectName") == "Bé";
         },
         {"A", "B", "C", "D"}, -1},
        {"last to first", [](TProjectGroup &g) { return g.MoveProject(3, 0); }, {"D", "A", "B", "C"}, 0},
        {"first to last", [](TProjectGroup &g) { return g.MoveProject(0, 3); }, {"A", "B", "C", "D"}, 3},
        {"remove middle", [](TProjectGroup &g) { return g.RemoveProject(1); }, {"A", "C", "D"}, 2},
        {"up", [](TProjectGroup &g) { return g.MoveProjectUp(2); }, {"A", "D", "C"}, 1},
        {"down", [](TProjectGroup &g) { return g.MoveProjectDown(0); }, {"D", "A", "C"}, 1},
        {"remove current", [](TProjectGroup &g) { return g.RemoveProject(1); }, {"D", "C"}, -1},
        {"move out of range", [](TProjectGroup &g) { return !g.MoveProject(0, 2); }, {"D", "C"}, -1},
        {"remove out of range", [](TProjectGroup &g) { return !g.RemoveProject(-1) && !g.RemoveProject(2); }, {"D", "C"}, -1},
    };
    // A moved project becomes current, and the index then follows it: D stands at 3 after "first
    // to last" and at 2 once B is removed. Moving D up gives 1; moving A down makes A current,
    // also at 1. Removing A, the current one, leaves -1, and refused operations change nothing.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_TRUE(s.op(*group));
        EXPECT_EQ(order(*group), s.order);
        EXPECT_EQ(group->CurrentIndex(), s.current);
    }
    // Removing a project before the current one keeps the same project current.
    group->SetCurrentIndex(1);
    // The group holds D and C with C current at 1; when D goes, C has to stay current although its
    // index drops to 0.
    EXPECT_TRUE(group->RemoveProject(0));
    EXPECT_EQ(group->GetCurrentProject()->FolderNode()->text(), "C");
    // The file holds the same order when opened again.
    group.reset();
    // Destroying the group takes its rows out of the shared tree and list, which a second group
    // over the same models relies on.
    EXPECT_EQ(tree_.rowCount(), 0);
    EXPECT_EQ(list_.rowCount(), 0);
    auto again = open("G/nova.GR3");
    EXPECT_EQ(order(*again), QStringList{"C"});
}

TEST_F(Groups, FindingComparesWithCzechUpperCase)
{
    auto group = open("G/nova.GR3");
    for (const char *p : {"A", "B"})
        group->AddProject(project(p));
    // Case is ignored for Czech letters too, so the name in capitals finds the second project.
    EXPECT_EQ(group->FindProject("PŘÍLIŠ ŽLUŤOUČKÝ"), group->GetProject(1));
    EXPECT_EQ(group->FindProject("alfa"), group->GetProject(0));
    // A name has to match as a whole; its first word alone finds nothing.
    EXPECT_EQ(group->FindProject("příliš"), nullptr);
    group->GetProject(0)->SetName("ä");
    // The letter "ä" is outside the case folding used here, so "Ä" does not find it and only the
    // exact spelling does.
    EXPECT_EQ(group->FindProject("Ä"), nullptr);
    EXPECT_EQ(group->FindProject("ä"), group->GetProject(0));
    EXPECT_EQ(group->FindProjectByFile(path("G/b/B.PR3")), group->GetProject(1));
    // The path is brought to its plain form before the comparison: "b/.." falls away and the case
    // does not matter.
    EXPECT_EQ(group->FindProjectByFile(path("G/b/../a/a.PR3")), group->GetProject(0));
    // An index below or beyond the array gives null instead of failing, and with nothing selected
    // the current project is null as well.
    EXPECT_EQ(group->GetProject(-1), nullptr);
    EXPECT_EQ(group->GetProject(2), nullptr);
    EXPECT_EQ(group->GetCurrentProject(), nullptr);
}

TEST_F(Groups, SelectionHandlersMeetOnlyWholeProjects)
{
    auto group = open("G/nova.GR3");
    for (const char *p : {"A", "B", "C"})
        group->AddProject(project(p));
    group->SetCurrentIndex(1);
    int calls = 0;
    // Stands for a view that looks at the selection while rows disappear. It walks the parts of
    // the current project, so a project that is half taken down but still current would be touched
    // here.
    const auto look = [&] {
        ++calls;
        if (TProject *p = group ? group->GetCurrentProject() : nullptr)
            for (TProjectNode *node : p->Nodes())
                (void)node->GetFileName();
    };
    // Both signals are connected, because the group must be consistent before the row goes and
    // also just after.
    QObject::connect(&tree_, &QAbstractItemModel::rowsAboutToBeRemoved, look);
    QObject::connect(&tree_, &QAbstractItemModel::rowsRemoved, look);
    // The removed project is the current one, the hardest case for the handlers; the count
    // afterwards proves that they really ran.
    EXPECT_TRUE(group->RemoveProject(1));
    EXPECT_GT(calls, 0);
    group->SetCurrentIndex(1);
    // unique_ptr::reset clears its pointer before it deletes the object, so look sees no group
    // during the destruction. The raw pointer lets a handler still ask the group while its
    // destructor removes the rows.
    TProjectGroup *raw = group.get();
    QObject::connect(&tree_, &QAbstractItemModel::rowsAboutToBeRemoved, [&] { (void)raw->GetCurrentProject(); });
    group.reset();
}

TEST_F(Groups, SaveAsMovesOnlyAfterACopy)
{
    copyFixture("gap.GR3", "G/gap.GR3");
    auto group = open("G/gap.GR3");
    const QByteArray before = readFile("G/gap.GR3");
    // "Soubor" is a file, so no copy can be made below it and the save has to fail; the group then
    // keeps its old name and file.
    writeFile("Soubor", "x");
    EXPECT_FALSE(group->SaveAs(path("Soubor/Kopie.GR3")));
    EXPECT_EQ(group->FileName(), path("G/gap.GR3"));
    EXPECT_EQ(readFile("G/gap.GR3"), before);

    QDir().mkpath(path("Jinde/Skupiny"));
    ASSERT_TRUE(group->SaveAs(path("Jinde/Skupiny/Kopie.GR3")));
    EXPECT_EQ(group->FileName(), path("Jinde/Skupiny/Kopie.GR3"));
    const TIniFile copy(path("Jinde/Skupiny/Kopie.GR3"));
    // The entry is rewritten for the new place: two levels up from Jinde/Skupiny to the temporary
    // folder, then down into G.
    EXPECT_EQ(copy.ReadString("Projects", "0"), "..\\..\\G\\A\\a.PR3");
    EXPECT_EQ(copy.ReadString("General", "ProjectGroupName"), "Skupina s mezerou");
    EXPECT_EQ(order(*group), (QStringList{"A", "B", "C"}));
    // The original file stays byte for byte, as changes now go to the copy.
    EXPECT_EQ(readFile("G/gap.GR3"), before);
}

TEST_F(Groups, SaveProjectAsAsksForTheNameAndMovesTheEntry)
{
    auto group = open("G/nova.GR3");
    group->AddProject(project("A"));
    group->AddProject(project("B"));
    // A remnant beside the old project file, which must be gone once the project has been saved
    // under its new name.
    writeFile("G/A/a.PR3.TMP", "zbytek");
    EXPECT_FALSE(group->SaveProjectAs(project("C"), path("G/A/kopie.PR3"))); // not in the group
    EXPECT_FALSE(group->SaveProjectAs(project("A"), project("B")));         // the new one is
    ASSERT_TRUE(group->SaveProjectAs(project("A"), path("G/A/kopie.PR3")));
    // The name is asked for in an input box, which the fixture cancels without a queued answer.
    EXPECT_TRUE(asked_.contains("Zadejte název projektu:"));
    EXPECT_FALSE(QFileInfo::exists(path("G/A/a.PR3.TMP")));
    TProject *p = group->GetProject(0);
    EXPECT_EQ(p->FileName(), path("G/A/kopie.PR3"));
    EXPECT_EQ(p->Name(), "Alfa"); // the dialog was cancelled: the old name
    EXPECT_EQ(order(*group), (QStringList{"A", "B"}));
    // The entry keeps its place at key 0 and is stored relative to the folder of the group file.
    EXPECT_EQ(TIniFile(path("G/nova.GR3")).ReadString("Projects", "0"), "A\\kopie.PR3");
}

// A file that cannot be a group is refused before anything reaches the
// tree or the list; a missing file is a new group.
TEST_F(Groups, UnreadableGroupFilesAreRefusedUntouched)
{
    // The length is given because a plain C string would end at the zero byte. The 30 bytes are 11
    // for the section line, 18 for the key with its value, and the zero byte itself; the last line
    // end is left out.
    writeFile("G/poskozena.GR3", QByteArray("[General]\r\nProjectGroupName=X\0\r\n", 30));
    // A folder with the name of a group file is the second unreadable case.
    QDir().mkpath(path("G/slozka.GR3"));
    writeText("G/dobra.GR3", "[General]\r\nProjectGroupName=Dobrá\r\n");
    const struct {
        const char *file;
        bool readable;
    } cases[] = {{"G/chybi.GR3", true}, {"G/dobra.GR3", true}, {"G/poskozena.GR3", false}, {"G/slozka.GR3", false}};
    for (const auto &c : cases) {
        // Readable returns the reason for a refusal, so an empty text means that the file can be
        // opened as a group.
        EXPECT_EQ(TProjectGroup::Readable(path(c.file)).isEmpty(), c.readable) << c.file;
        if (c.readable)
            continue;
        // The constructor throws before it adds a row, so the tree has to be as empty as before.
        EXPECT_THROW(open(c.file), EProjectError) << c.file;
        EXPECT_EQ(tree_.rowCount(), 0) << c.file;
    }
    // A refused file is neither rewritten nor set aside under another name.
    EXPECT_EQ(readFile("G/poskozena.GR3"), QByteArray("[General]\r\nProjectGroupName=X\0\r\n", 30));
    EXPECT_FALSE(QFileInfo::exists(path("G/poskozena.GR3.damaged")));
}
