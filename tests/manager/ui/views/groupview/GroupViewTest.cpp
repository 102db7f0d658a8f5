// The project group view offscreen over a real group file of three
// projects: which actions may run, moves, renaming, removal, double click.
#include "manager/ui/views/groupview/MDI_ProjectGroupInfo.h"
#include "manager/core/log/Log.h"
#include "manager/core/project/ProjectGroup.h"
#include "platform/text/Cp1250.h"
#include "shared/dialogs/Msgdlg.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <deque>
#include <gtest/gtest.h>

#include <ostream>

// Lets GoogleTest print strings readably in failure messages. It stands in the global namespace
// because QString does, and GoogleTest finds PrintTo through the argument's namespace.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Checks the rule without a window. Removing and renaming need a row inside the group, moving up
// needs a row above and moving down a row below: row 2 of 3 may go up but not down, since 2 is the
// last index.
TEST(GroupViewActions, EnableRules)
{
    struct Case {
        int row, count;
        // Field order as in shown(): remove, rename, up, down.
        TGroupViewActionStates states;
    };
    const Case cases[] = {
        {-1, 3, {false, false, false, false}}, // none selected
        {0, 3, {true, true, false, true}},     // first
        {1, 3, {true, true, true, true}},      // middle
        {2, 3, {true, true, true, false}},     // last
        {0, 1, {true, true, false, false}},    // the only one
        {-1, 0, {false, false, false, false}}, // empty group
        {3, 3, {false, false, false, false}},  // beyond the last
    };
    for (const Case &c : cases)
        EXPECT_EQ(GroupViewActionStates(c.row, c.count), c.states) << c.row << "/" << c.count;
}

// Fixture with a real group file of three projects in a temporary directory, and the view over it.
// Message boxes are answered from a queue and logs are kept in memory, so the tests run without a
// user.
class GroupView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        log_ = std::make_unique<TLog>(&messages_, &trace_);
        log_->SetTraceFile(QString());
        // Errors are collected instead of being shown, so a test can assert that there were none.
        log_->SetErrorBox([this](const QString &t) { errors_.append(t); });
        // Each box is recorded as title|text|value and takes the next prepared answer. With none
        // left the test fails, but the box is still cancelled, so the calling code can go on.
        SetCzDialogResponder([this](const CzDialogRequest &r) {
            asked_.append(r.title + u'|' + r.text + u'|' + r.value);
            if (inputs_.empty()) {
                ADD_FAILURE() << "unexpected box: " << r.text.toStdString();
                return CzDialogAnswer{CzMrCancel, {}};
            }
            CzDialogAnswer a = inputs_.front();
            inputs_.pop_front();
            return a;
        });
        QString keys;
        const QStringList names{"Alfa", "Beta", "Gama"};
        for (int i = 0; i < 3; ++i) {
            // Both %1 marks take the same name, giving G/Alfa/Alfa.PR3. The device types are 0, 1
            // and 2 in turn.
            write(QStringLiteral("G/%1/%1.PR3").arg(names[i]),
                  QStringLiteral("[General]\r\nProjectName=%1\r\nDeviceType=%2\r\n").arg(names[i]).arg(i));
            // The first arg fills %1 with the index and the second fills both %2 marks, so the
            // first key is 0=Alfa\Alfa.PR3. The paths are relative to the group file's folder.
            keys += QStringLiteral("%1=%2\\%2.PR3\r\n").arg(i).arg(names[i]);
        }
        write("G/Skupina.GR3", "[General]\r\nProjectGroupName=Skupina\r\n[Projects]\r\n" + keys);
        TProjectContext context;
        context.DataDir = dir_.filePath("Data");
        context.OpenDatabase = false;
        // The group receives plain pointers to the log and the two models, so these have to
        // outlive it.
        group_ = std::make_unique<TProjectGroup>(dir_.filePath("G/Skupina.GR3"), log_.get(), &list_, &tree_, context);
        view_ = std::make_unique<TMDI_ProjectGroupInfo>(log_.get());
        view_->SetProjectGroup(group_.get());
        view_->resize(700, 400);
        // The view is really shown, because isVisible() of a child is false while its parent
        // window is hidden.
        view_->show();
    }
    // The view goes before the group it points to. The responder is reset because it refers to
    // this fixture. An answer still in the queue means that an expected box did not appear.
    void TearDown() override
    {
        view_.reset();
        group_.reset();
        SetCzDialogResponder({});
        EXPECT_TRUE(inputs_.empty());
    }
    // Creates the folders on the way and writes the text in CP1250. The file is closed when the
    // function returns, so the next reader sees it whole. A failed assertion leaves just this
    // helper.
    void write(const QString &relative, const QString &text)
    {
        const QString p = dir_.filePath(relative);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(platform::cp1250::encode(text));
    }
    // The names in array order, after checking that the tree, the rows and
    // the [Projects] keys hold the same order.
    QStringList order()
    {
        QStringList out;
        // Opened anew on each call, so the comparison is with what has reached the disk.
        const TIniFile file(group_->FileName());
        EXPECT_EQ(group_->GroupNode()->rowCount(), group_->ProjectCount());
        EXPECT_EQ(list_.rowCount(), group_->ProjectCount());
        // An equal number of keys rules out a leftover key after a removal, which the loop by
        // index would not notice.
        EXPECT_EQ(file.ReadSection("Projects").size(), group_->ProjectCount());
        for (int i = 0; i < group_->ProjectCount(); ++i) {
            TProject *p = group_->GetProject(i);
            EXPECT_EQ(group_->GroupNode()->child(i), p->ProjectNode()) << i;
            EXPECT_EQ(list_.item(i, 0)->text(), p->Name()) << i;
            EXPECT_EQ(list_.item(i, 1)->text(), p->FileName()) << i;
            // The folder's name identifies a project, because it stays the same when the displayed
            // name is changed.
            const QString folder = QFileInfo(p->FileName()).dir().dirName();
            // The keys have to run from 0 without gaps: with Beta removed, Gama moves from key 2
            // to key 1.
            EXPECT_EQ(file.ReadString("Projects", QString::number(i)), folder + "\\" + folder + ".PR3") << i;
            out.append(folder);
        }
        return out;
    }
    // Puts the four actions into the order of the rule's result, so the view can be compared with
    // GroupViewActionStates directly.
    TGroupViewActionStates shown() const
    {
        return {view_->OdebratProjekt->isEnabled(), view_->RenameProject->isEnabled(),
                view_->MoveProjectUP->isEnabled(), view_->MoveProjectDown->isEnabled()};
    }

    // Declared first and so destroyed last, after the objects that work with files in the
    // directory.
    QTemporaryDir dir_;
    TMemoryLogPane messages_;
    TMemoryLogPane trace_;
    std::unique_ptr<TLog> log_;
    QStandardItemModel list_;
    QStandardItemModel tree_;
    std::unique_ptr<TProjectGroup> group_;
    std::unique_ptr<TMDI_ProjectGroupInfo> view_;
    std::deque<CzDialogAnswer> inputs_;
    QStringList asked_;
    QStringList errors_;
};

TEST_F(GroupView, ShowsTheGroupAndEnablesActionsBySelection)
{
    EXPECT_EQ(view_->windowTitle(), "Skupina projektů");
    EXPECT_EQ(view_->FileName->text(), dir_.filePath("G/Skupina.GR3"));
    EXPECT_EQ(view_->Projects_LV->model()->headerData(0, Qt::Horizontal).toString(), "Název projektu");
    EXPECT_EQ(view_->Projects_LV->model()->headerData(1, Qt::Horizontal).toString(), "Umístění projektu");
    EXPECT_EQ(view_->Projects_LV->model()->rowCount(), 3);
    // A freshly filled view has no row selected, hence -1.
    EXPECT_EQ(shown(), GroupViewActionStates(-1, 3));
    for (int row = 0; row < 3; ++row) {
        view_->SelectRow(row);
        EXPECT_EQ(shown(), GroupViewActionStates(row, 3)) << row;
    }
    view_->SelectRow(1);
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    EXPECT_TRUE(view_->grab().save(QStringLiteral(SCREENSHOT_DIR "/groupview.png")));
    EXPECT_FALSE(TMDI_ProjectGroupInfo::SubWindowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(TMDI_ProjectGroupInfo::SubWindowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(GroupView, MovesFollowTheSelectedProject)
{
    // Created before the first selection, so the final count of four shows that the four moves
    // signalled and that neither selecting a row nor the disabled command did.
    QSignalSpy changed(view_.get(), &TMDI_ProjectGroupInfo::CommandsChanged);
    view_->SelectRow(0);
    view_->MoveProjectDown->trigger();
    EXPECT_EQ(order(), (QStringList{"Beta", "Alfa", "Gama"}));
    EXPECT_EQ(view_->SelectedRow(), 1);
    // The group's current index has to move along with the selection, so a second trigger carries
    // the same project further and not its neighbour.
    EXPECT_EQ(group_->CurrentIndex(), 1);
    view_->MoveProjectDown->trigger();
    EXPECT_EQ(order(), (QStringList{"Beta", "Gama", "Alfa"}));
    EXPECT_EQ(view_->SelectedRow(), 2);
    EXPECT_EQ(shown(), GroupViewActionStates(2, 3)); // down is off at the last row
    view_->MoveProjectUP->trigger();
    view_->MoveProjectUP->trigger();
    EXPECT_EQ(order(), (QStringList{"Alfa", "Beta", "Gama"}));
    EXPECT_EQ(view_->SelectedRow(), 0);
    EXPECT_FALSE(view_->MoveProjectUP->isEnabled());
    view_->MoveProjectUP->trigger(); // disabled: nothing
    EXPECT_EQ(order(), (QStringList{"Alfa", "Beta", "Gama"}));
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(GroupView, RenamingChangesRowNodeAndFile)
{
    view_->SelectRow(1);
    // The answer must be queued before the trigger, because the box is answered within it.
    inputs_ = {CzDialogAnswer{CzMrOk, QStringLiteral("Beta – čerpadla")}};
    view_->RenameProject->trigger();
    ASSERT_EQ(asked_.size(), 1);
    // The last part is the value offered for editing, here the project's current name.
    EXPECT_EQ(asked_[0], "Změna názvu projektu|Zadejte nový název projektu:|Beta");
    EXPECT_EQ(list_.item(1, 0)->text(), "Beta – čerpadla");
    EXPECT_EQ(group_->GetProject(1)->ProjectNode()->text(), "Beta – čerpadla");
    // A new TIniFile reads the name back from the project's file, so the change is proved on disk
    // as well as in the row and the node.
    EXPECT_EQ(TIniFile(group_->GetProject(1)->FileName()).ReadString("General", "ProjectName"), "Beta – čerpadla");

    // A cancelled box must leave the name from the first renaming in place.
    inputs_ = {CzDialogAnswer{CzMrCancel, {}}};
    view_->RenameProject->trigger();
    EXPECT_EQ(list_.item(1, 0)->text(), "Beta – čerpadla");

    inputs_ = {CzDialogAnswer{CzMrOk, QStringLiteral("Jižní větev")}};
    view_->Butt_RenameGroup->click();
    EXPECT_EQ(asked_.last(), "Změna názvu skupiny projektů|Zadejte nový název skupiny projektů:|Skupina");
    EXPECT_EQ(group_->GroupNode()->text(), "Jižní větev");
    EXPECT_EQ(TIniFile(group_->FileName()).ReadString("General", "ProjectGroupName"), "Jižní větev");
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(GroupView, RemovingDropsRowBranchAndKeyAndKeepsTheFiles)
{
    view_->SelectRow(1);
    // Removal takes the project out of the group alone: its folder and file stay on disk, as
    // checked below.
    view_->OdebratProjekt->trigger();
    EXPECT_EQ(order(), (QStringList{"Alfa", "Gama"}));
    EXPECT_TRUE(QFileInfo(dir_.filePath("G/Beta/Beta.PR3")).isFile());
    EXPECT_TRUE(messages_.Lines().join(u'\n').contains("Projekt Beta byl odebrán"));
    // Which row is selected after the removal is left open; the actions just have to match it for
    // the two remaining projects.
    EXPECT_EQ(shown(), GroupViewActionStates(view_->SelectedRow(), 2));
    EXPECT_TRUE(asked_.isEmpty()); // no question
}

TEST_F(GroupView, DoubleClickAsksForTheProjectsFolderNode)
{
    QList<TProject *> activated;
    QObject::connect(view_.get(), &TMDI_ProjectGroupInfo::ProjectActivated,
                     [&](TProject *p) { activated.append(p); });
    // The signal is sent directly with an index from the second column, so the project has to be
    // found by its row whichever cell was clicked.
    emit view_->Projects_LV->doubleClicked(view_->Projects_LV->model()->index(2, 1));
    EXPECT_EQ(activated, QList<TProject *>{group_->GetProject(2)});
}

TEST_F(GroupView, ThePopupHoldsTheActionsAndTheMainWindowsCommands)
{
    QAction addNew(QStringLiteral("Přidat nový projekt do skupiny projektů"));
    QAction add(QStringLiteral("Přidat existující projekt do skupiny projektů"));
    // Both actions are local and are destroyed before the view; Qt removes a destroyed action from
    // the widgets that hold it.
    view_->SetMainWindowCommands(&addNew, &add);
    QStringList texts;
    // Separators become "-", so one list comparison checks the grouping as well as the order: the
    // view's own commands first, then the two from the main window.
    for (QAction *a : view_->Projects_PopupMenu->actions())
        texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, (QStringList{"Odebrat projekt ze skupiny projektů", "Posunout projekt nahoru",
                                  "Posunout projekt dolů", "Přejmenovat projekt", "-",
                                  "Přidat nový projekt do skupiny projektů",
                                  "Přidat existující projekt do skupiny projektů"}));
    EXPECT_TRUE(view_->Butt_PridatNovyProjekt->isVisible());
}

} // namespace
