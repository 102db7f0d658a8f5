// The commands of "Soubor", the project tree's pop-up menu, drag and drop,
// F2 and the project manager's commands, through the real main window over a
// real session on fixture files, offscreen. File dialogs and boxes are
// answered from the test.
#include "manager/core/session/ZamborSession.h"
#include "manager/ui/dialogs/import/Dlg_ImportOldProject.h"
#include "manager/ui/dialogs/wizard/Wiz_CreateNewProject.h"
#include "manager/ui/logic/GroupTexts.h"
#include "manager/ui/logic/TreeRoutes.h"
#include "manager/ui/mainwindow/Hlavni.h"
#include "manager/ui/mainwindow/HlavniTree.h"
#include "manager/ui/views/groupview/MDI_ProjectGroupInfo.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Cp1250.h"
#include "shared/dialogs/FileDialogs.h"
#include "tests/manager/ui/window/StartedWindow.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempProgramDir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

// Readable failures.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
// GoogleTest finds these overloads by argument-dependent lookup, so they stay in the global
// namespace with the Qt types; in the unnamed namespace below they would not be found.
inline void PrintTo(const QStringList &list, std::ostream *os) { *os << list.join(" | ").toStdString(); }
// CR and LF are printed as \r and \n, so a difference in the line ends of two group files can be
// seen in the failure text.
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << platform::cp1250::decode(bytes).replace("\r", "\\r").replace("\n", "\\n").toStdString();
}

namespace {

using zambor::THlavni;
namespace texts = zambor::grouptexts;

// The literals here are Unicode while the project and group files are in code page 1250. Both the
// fixture files and the expected bytes go through this, so Czech letters compare byte for byte.
QByteArray cz(const QString &text) { return platform::cp1250::encode(text); }

// Walks the files and makes their folders on the way, so a folder without files is not copied.
// QFile::copy does not overwrite: a target that exists stays as it is.
void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
}

// Each test gets a program folder of its own, a started main window and scripted dialogs. A test
// queues its answers, triggers a command and then compares what was asked (choices, boxes, inputs)
// with the group, the tree, the log and the bytes on disk.
class GroupWindow : public ::testing::Test {
protected:
    // The Data folder is in place before the window is built. The responders go in before start(),
    // so a box shown during the start is answered instead of blocking the run; boxes is cleared
    // afterwards, so that a test sees just its own.
    void SetUp() override
    {
        // The Data folder the programs are delivered with.
        copyTree(QStringLiteral(KAVOR_DATA_DIR), dir.programFile("Data"));
        s = std::make_unique<kavor::test::StartedWindow>(dir);
        // An empty queue returns an empty name, which is how these tests cancel a file dialog. A
        // test that expects a file must therefore queue its path first.
        previousChooser_ = SetCzFileDialogResponder([this](const CzFileDialogRequest &c) {
            choices << c;
            return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
        });
        // Input boxes and message boxes come through the same responder but have separate queues.
        // An input without a queued answer is confirmed with the value it proposes, so the default
        // name can be tested by queueing nothing.
        previousBoxes_ = SetCzDialogResponder([this](const CzDialogRequest &r) {
            if (r.kind == CzDialogRequest::Input) {
                inputs << r.title + " | " + r.text + " | " + r.value;
                if (inputAnswers.isEmpty())
                    return CzDialogAnswer{CzMrOk, r.value};
                return CzDialogAnswer{CzMrOk, inputAnswers.takeFirst()};
            }
            boxes << r.text;
            if (!boxAnswers.isEmpty())
                return CzDialogAnswer{boxAnswers.takeFirst(), {}};
            // The default is OK if the box has an OK button or has no No button, else No. A box
            // with Yes and No thus gets No, and a plain message gets OK; a test that wants Yes or
            // Cancel has to queue it.
            return CzDialogAnswer{(r.buttons & CzBtnOk) || !(r.buttons & CzBtnNo) ? CzMrOk : CzMrNo, {}};
        });
        ASSERT_TRUE(s->start());
        boxes.clear();
    }
    // The responders capture this fixture, so the previous ones are put back before it is
    // destroyed. The window goes next, while its program folder still exists. GoogleTest runs this
    // even when an ASSERT in SetUp failed.
    void TearDown() override
    {
        SetCzDialogResponder(previousBoxes_);
        SetCzFileDialogResponder(previousChooser_);
        s.reset();
    }

    THlavni &w() { return *s->w; }
    zambor::ZamborSession &session() { return *s->session; }
    // Asked anew at each use, because opening or creating a group can replace the object. A
    // project pointer taken before such a command must not be used after it.
    TProjectGroup *group() { return session().ProjectGroup(); }
    void trigger(const char *action) { w().Action(QString::fromLatin1(action))->trigger(); }
    QString path(const QString &relative) const { return dir.root() + '/' + relative; }
    // A file that cannot be opened reads as empty, just like an empty file. Where existence itself
    // matters, the tests ask QFileInfo::exists.
    QByteArray bytes(const QString &file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Returns void because ASSERT_TRUE needs it; a failure leaves this function but not the
    // calling test. The file is opened without text mode, so the content has to bring its own
    // \r\n.
    void write(const QString &file, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    // A project file in a folder of its own name below the root, with the
    // folders of its parts.
    QString project(const QString &name, int deviceType = 0)
    {
        // For "A" this is p/A/A.PR3 below the root. A group file in g/ therefore names it as
        // ..\p\A\A.PR3, the form used in the fixtures below.
        const QString file = path("p/" + name + '/' + name + ".PR3");
        for (const char *part : {"Jadro", "Konfigurace", "GSM", "PLC", "ZalohovanaData"})
            QDir().mkpath(path("p/" + name + '/' + part));
        write(file, cz("[General]\r\nProjectName=" + name + "\r\nDeviceType=" + QString::number(deviceType) + "\r\n"));
        return file;
    }
    QString log() const { return s->log().join('\n'); }
    QStringList projectNames()
    {
        QStringList names;
        // The names come in the order of the group. Without an open group the condition fails at
        // once and the list is empty.
        for (int i = 0; group() && i < group()->ProjectCount(); ++i)
            names << group()->GetProject(i)->Name();
        return names;
    }
    // The texts of a node's children.
    static QStringList children(const QStandardItem *item)
    {
        QStringList texts;
        // A null item gives an empty list, so a node that was not created shows up as a failed
        // comparison and not as a crash.
        for (int i = 0; item && i < item->rowCount(); ++i)
            texts << item->child(i)->text();
        return texts;
    }
    // A wizard run: the name, the family and the folder of the new project.
    void scriptWizard(const QString &name, int deviceType, int *shown = nullptr)
    {
        // The runner is called after this function has returned, so name and deviceType are
        // captured by copy. The counter behind shown must live as long as the runner. It stays
        // installed, so a second command gets the same answers.
        w().SetNewProjectWizardRunner([=, this](TWiz_CreateNewProject &wizard) {
            if (shown)
                ++*shown;
            // Starts from Rejected, so that the result read below is Accepted only if accept()
            // went through.
            wizard.setResult(QDialog::Rejected);
            wizard.show();
            wizard.CBX_DeviceType->setCurrentIndex(deviceType);
            wizard.Edit_ProjectName->setText(name);
            wizard.Edit_ProjectFileName->setText(name);
            wizard.Edit_ProjectFolderName->setText(name);
            wizard.CB_AddRequests->setChecked(false);
            // The parent folder is created here; the project's own folder below it is left to the
            // program.
            QDir().mkpath(path("Projekty"));
            wizard.SetSelectedFolder(path("Projekty"));
            // Moves on as a user would: QWizard::next() validates the current page and stays on it
            // if the page refuses.
            wizard.next();
            wizard.next();
            wizard.accept();
            const bool finished = wizard.result() == QDialog::Accepted;
            // An accepted dialog hides itself; a refused one is still shown and has to be hidden
            // by hand.
            if (!finished)
                wizard.hide();
            return finished;
        });
    }

    kavor::test::TempProgramDir dir;
    // Declared after dir, so that even without the reset in TearDown the window would be destroyed
    // before its folder.
    std::unique_ptr<kavor::test::StartedWindow> s;
    // Answers are taken from the front, one for each dialog. One left over would answer a later
    // dialog of the same test, so the order and number of queued answers must match the commands.
    QStringList fileAnswers;
    QList<CzFileDialogRequest> choices;
    QList<int> boxAnswers;
    QStringList inputAnswers;
    QStringList boxes;
    QStringList inputs;

private:
    CzFileDialogResponder previousChooser_;
    CzDialogResponder previousBoxes_;
};

// Open a group, add a project, save it elsewhere under a new name, open it
// again: the bytes of both group files, the dialogs' titles and filters.
TEST_F(GroupWindow, OpenChangeSaveAsReopen)
{
    // Both project files are written first, but the group file names just the first one; the
    // second is added by command.
    const QString vodarna = project("Vodárna"), cerpadlo = project("Čerpadlo");
    const QString sklad = path("g/Sklad.GR3");
    write(sklad, cz("[General]\r\nProjectGroupName=Sklad\r\n[Projects]\r\n0=..\\p\\Vodárna\\Vodárna.PR3\r\n"));

    fileAnswers << sklad;
    trigger("Menu_Soubor_OtevritSkupinuProjektu");
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices[0].kind, CzFileDialogRequest::Open);
    EXPECT_EQ(choices[0].title, "Otevřít skupinu projektů ...");
    EXPECT_EQ(choices[0].filter, "Skupina projektů Zambor3 (*.GR3)");
    EXPECT_EQ(choices[0].defaultExtension, "GR3");
    EXPECT_EQ(choices[0].folder, dir.programFile("Temp")) << "no current project: the group file's folder";
    ASSERT_EQ(s->groupFile(), sklad);
    EXPECT_EQ(projectNames(), QStringList{"Vodárna"});
    EXPECT_TRUE(log().contains(texts::GroupOpened(sklad)));
    EXPECT_EQ(w().RecentProjectGroups->actions().value(0)->data().toString(), sklad);

    // One answer for each of the two add commands below: the first adds Čerpadlo, the second picks
    // it again and must be refused.
    fileAnswers << cerpadlo << cerpadlo;
    trigger("Menu_Soubor_PridatProjekt");
    EXPECT_EQ(choices.last().title, "Přidat existující projekt do skupiny projektů ...");
    EXPECT_EQ(choices.last().filter, "Projekt Zambor (*.PR3)");
    EXPECT_EQ(choices.last().folder, path("g")) << "the group node is selected";
    EXPECT_EQ(projectNames(), (QStringList{"Vodárna", "Čerpadlo"}));
    EXPECT_TRUE(log().contains(texts::ProjectAdded(cerpadlo)));
    EXPECT_EQ(w().ProjectGroup_TreeView->currentIndex(), group()->GroupNode()->index()) << "and stays selected";
    // Selecting a node of a project makes that project the current one, which changes the folder
    // the next file dialog starts in.
    w().ProjectGroup_TreeView->setCurrentIndex(group()->GetProject(1)->FolderNode()->index());
    trigger("Menu_Soubor_PridatProjekt");
    EXPECT_EQ(choices.last().folder, path("p/Čerpadlo")) << "the current project's folder";
    EXPECT_EQ(projectNames(), (QStringList{"Vodárna", "Čerpadlo"}));
    EXPECT_TRUE(boxes.contains(texts::ProjectAlreadyInGroup(cerpadlo))) << boxes.join('\n').toStdString();
    const QByteArray skladBytes =
        cz("[General]\r\nProjectGroupName=Sklad\r\n[Projects]\r\n0=..\\p\\Vodárna\\Vodárna.PR3\r\n"
           "1=..\\p\\Čerpadlo\\Čerpadlo.PR3\r\n");
    // No save command was given: the added project was written to the group file at once, and the
    // refused second try left no entry 2.
    EXPECT_EQ(bytes(sklad), skladBytes);

    const QString nova = path("h/archiv/Nova.GR3");
    QDir().mkpath(path("h/archiv"));
    fileAnswers << nova;
    // The input box proposes "Nova", taken from the file name. A different answer shows that the
    // group's name and its file name are independent.
    inputAnswers << "Nový sklad";
    trigger("Menu_Soubor_UlozitSkupinuProjektuJako");
    EXPECT_EQ(choices.last().kind, CzFileDialogRequest::Save);
    EXPECT_EQ(choices.last().title, "Uložit skupinu projektů jako ...");
    EXPECT_EQ(choices.last().fileName, sklad);
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs[0], "Uložit skupinu projektů jako ... | Zadejte název skupiny projektů: | Nova");
    // The paths are worked out again from the new place. h/archiv lies two levels below the root,
    // so ..\p becomes ..\..\p.
    EXPECT_EQ(bytes(nova), cz("[General]\r\nProjectGroupName=Nový sklad\r\n[Projects]\r\n"
                              "0=..\\..\\p\\Vodárna\\Vodárna.PR3\r\n1=..\\..\\p\\Čerpadlo\\Čerpadlo.PR3\r\n"));
    EXPECT_EQ(bytes(sklad), skladBytes) << "the old group file stays as it was";
    EXPECT_TRUE(log().contains(texts::GroupSavedAs(sklad, nova)));
    EXPECT_EQ(TIniFile(dir.programFile("Zambor.INI")).ReadString("General", "LastProjectGroupFile"), nova);

    // Opening the old group in between makes the second call read Nova.GR3 from disk. It also
    // settles the recent list: the last one opened comes first, the other second.
    w().OpenProjectGroup(sklad);
    w().OpenProjectGroup(nova);
    EXPECT_EQ(group()->Name(), "Nový sklad");
    EXPECT_EQ(projectNames(), (QStringList{"Vodárna", "Čerpadlo"}));
    EXPECT_EQ(group()->GetProject(1)->FileName(), cerpadlo);
    EXPECT_EQ(w().RecentProjectGroups->actions().value(0)->data().toString(), nova);
    EXPECT_EQ(w().RecentProjectGroups->actions().value(1)->data().toString(), sklad);
}

// Opening a single project discards the temporary group and what it held.
TEST_F(GroupWindow, OpenProjectDiscardsTheTemporaryGroup)
{
    const QString a = project("Stanice A"), b = project("Stanice B");
    fileAnswers << a;
    trigger("Menu_Soubor_OtevritProjekt");
    EXPECT_EQ(choices.last().title, "Otevřít projekt ...");
    EXPECT_EQ(choices.last().defaultExtension, "PR3");
    EXPECT_EQ(projectNames(), QStringList{"Stanice A"});
    // The group still holds Stanice A here. It must be gone afterwards, or Stanice B would get
    // index 1 instead of 0.
    fileAnswers << b;
    trigger("Menu_Soubor_OtevritProjekt");
    EXPECT_EQ(choices.last().folder, path("p/Stanice A")) << "the current project's folder";
    EXPECT_EQ(projectNames(), QStringList{"Stanice B"});
    const QString temp = dir.programFile("Temp/$NewProjectGroup.GR3");
    EXPECT_EQ(s->groupFile(), temp);
    // Temp lies two levels below the root, hence ..\..\p. The group file is on disk with its
    // project although nothing was saved by command.
    EXPECT_EQ(bytes(temp), cz("[General]\r\nProjectGroupName=Nová skupina projektů\r\n\r\n[Projects]\r\n0=..\\..\\p\\"
                              "Stanice B\\Stanice B.PR3\r\n"));
    EXPECT_EQ(group()->GetCurrentProject(), group()->GetProject(0));
    EXPECT_TRUE(log().contains(texts::ProjectOpened(b)));
    // The recent list outlives the group: Stanice A has left the group but keeps its place behind
    // Stanice B.
    EXPECT_EQ(w().RecentProjects->actions().value(0)->data().toString(), b);
    EXPECT_EQ(w().RecentProjects->actions().value(1)->data().toString(), a);
}

// Saving the temporary group asks for a new name through "Uložit skupinu
// projektů jako ..."; cancelling that dialog changes nothing.
TEST_F(GroupWindow, SavingTheTemporaryGroupAsksForAFile)
{
    w().OpenProject(project("Stanice"));
    const QString temp = s->groupFile();
    // Nothing is queued, so the file dialog is cancelled. One recorded choice proves that it was
    // shown, and the group file's unchanged name that the cancel was respected.
    w().Menu_Soubor_UlozitSkupinuProjektuExecute();
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices[0].title, "Uložit skupinu projektů jako ...");
    EXPECT_EQ(s->groupFile(), temp);
    // The path has no extension and no name is queued. The file becomes Moje.GR3, and the
    // confirmed proposal "Moje" becomes the group's name.
    fileAnswers << path("g/Moje");
    QDir().mkpath(path("g"));
    w().Menu_Soubor_UlozitSkupinuProjektuExecute();
    EXPECT_EQ(s->groupFile(), path("g/Moje.GR3")) << "the default extension";
    EXPECT_EQ(group()->Name(), "Moje");
    EXPECT_FALSE(QFileInfo::exists(temp + ".TMP"));
}

// The question about an unsaved group comes before a command replaces it:
// "Storno" keeps it; "Ano" saves it, and when that fails too the group
// stays; "Ne" lets the new group take its place. A new group over an
// existing file replaces that file.
TEST_F(GroupWindow, NewGroupAfterTheSaveQuestion)
{
    const QString sklad = path("g/Sklad.GR3");
    write(sklad, cz("[General]\r\nProjectGroupName=Sklad\r\n[Projects]\r\n0=..\\p\\A\\A.PR3\r\n"));
    project("A");
    w().OpenProjectGroup(sklad);
    // A name the group file cannot hold: its write fails and the group is unsaved.
    group()->SetName("倉庫");
    ASSERT_FALSE(group()->Saved());
    // The name was set directly on the group and not by a command of the window, so the states of
    // the actions are refreshed by hand before they are checked.
    w().CheckProjectButtons();
    EXPECT_TRUE(w().Action("Menu_Soubor_UlozitSkupinuProjektu")->isEnabled());
    const QString target = path("g/Nova.GR3");
    const QByteArray old = "[General]\r\nProjectGroupName=Stara\r\n[Projects]\r\n0=..\\p\\A\\A.PR3\r\n";
    // The target already exists with other content, so its bytes tell whether a refused command
    // has touched it.
    write(target, old);

    // Both answers must end alike. Cancel stops the command; Yes tries to save, which fails again
    // because the name still cannot be written. In both cases the open group and the target's old
    // bytes stay.
    for (int answer : {CzMrCancel, CzMrYes}) {
        boxes.clear();
        fileAnswers << target;
        boxAnswers << answer;
        trigger("Menu_Soubor_NovaSkupinaProjektu");
        // value(0) gives an empty text if no box came, so the check fails cleanly. Just the first
        // box is compared, since the failed save after Yes may report more.
        ASSERT_EQ(boxes.value(0), texts::UnsavedGroupQuestion("倉庫")) << answer;
        EXPECT_EQ(s->groupFile(), sklad) << answer;
        EXPECT_EQ(bytes(target), old) << answer;
    }
    EXPECT_EQ(choices.last().title, "Nová skupina projektů ...");
    EXPECT_EQ(choices.last().kind, CzFileDialogRequest::Save);
    EXPECT_TRUE(choices.last().fileName.isEmpty());

    // Now the unsaved group may go, so the command runs to its end and needs all three answers:
    // the file, No to the question and the name.
    fileAnswers << target;
    boxAnswers << CzMrNo;
    inputAnswers << "Nová";
    trigger("Menu_Soubor_NovaSkupinaProjektu");
    EXPECT_EQ(s->groupFile(), target);
    EXPECT_EQ(inputs.last(), "Nová skupina projektů ... | Zadejte název skupiny projektů: | Nova");
    // The old entry 0 is gone too: the file is written from scratch, not merged with what it held.
    EXPECT_EQ(bytes(target), cz("[General]\r\nProjectGroupName=Nová\r\n"));
    EXPECT_EQ(group()->ProjectCount(), 0);
    EXPECT_TRUE(log().contains(texts::NewGroupCreated(target)));
    EXPECT_FALSE(w().Action("Menu_Soubor_UlozitSkupinuProjektu")->isEnabled());
}

// A group file that cannot be read leaves the open group as it was.
TEST_F(GroupWindow, ADamagedGroupFileLeavesTheOpenGroup)
{
    w().OpenProject(project("Stanice"));
    // The pointer is kept to show that the very same group object survives, not one rebuilt with
    // equal content.
    const TProjectGroup *before = group();
    const QString damaged = path("g/Poskozena.GR3");
    // The length is passed because a plain C string would end at the first zero byte. 11 bytes for
    // the section line, 18 for the key with its X and three zeros make 32.
    const QByteArray content("[General]\r\nProjectGroupName=X\0\0\0\r\n", 32);
    write(damaged, content);
    w().OpenProjectGroup(damaged);
    EXPECT_EQ(group(), before);
    EXPECT_EQ(projectNames(), QStringList{"Stanice"});
    EXPECT_EQ(bytes(damaged), content);
    EXPECT_TRUE(log().contains("Skupinu projektů: \"" + damaged + "\" nelze otevřít")) << log().toStdString();
    // The failed file must not head the recent list either.
    EXPECT_NE(w().RecentProjectGroups->actions().value(0)->data().toString(), damaged);
}

// "Nový projekt" for each family from the Data folder the programs ship
// with: the project alone in the temporary group, the parts of its family,
// the registration question, the recent list.
TEST_F(GroupWindow, NewProjectOfEachFamily)
{
    const struct {
        // The number serves twice: as the row chosen in the wizard's family box and as the
        // DeviceType expected in the project file.
        int type;
        const char *name;
        QStringList parts;
        const char *kernelTemplate;
    } cases[] = {
        {0, "Vodárna", {"Jádro", "Konfigurace", "PLC", "Zálohováná data"}, "Vonta3/Jadro_2_20.S19"},
        {1, "Čerpadlo", {"Jádro", "PLC"}, "Mobr3/Jadro_1_20.HEX"},
        {2, "Kotelna", {"Jádro", "Konfigurace", "Zálohováná data"}, "QOX01/Jadro_3_02.S19"},
    };
    // The cases share one window. Each new project replaces the one before it, so the group holds
    // a single name each time while the recent list grows to three.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const QString name = QString::fromUtf8(c.name);
        scriptWizard(name, c.type);
        trigger("Menu_Soubor_NovyProjekt");
        // ASSERT and not EXPECT, because GetProject(0) below needs the project to be there.
        ASSERT_EQ(projectNames(), QStringList{name});
        TProject *p = group()->GetProject(0);
        const QString file = path("Projekty/" + name + '/' + name + ".PR3");
        EXPECT_EQ(p->FileName(), file);
        EXPECT_EQ(p->DeviceType(), c.type);
        // Read back from disk with -1 as the default, so a key that was not written cannot pass
        // for family 0.
        EXPECT_EQ(TIniFile(file).ReadInteger("General", "DeviceType", -1), c.type);
        EXPECT_EQ(children(p->FolderNode()), c.parts);
        EXPECT_EQ(group()->GetCurrentProject(), p);
        EXPECT_EQ(w().ProjectGroup_TreeView->currentIndex(), p->FolderNode()->index());
        // The new project's kernel file must be a byte for byte copy of the family's template in
        // the Data folder.
        EXPECT_EQ(bytes(p->Jadro().GetCurrentFileName()), bytes(dir.programFile("Data/") + c.kernelTemplate));
        EXPECT_EQ(s->groupFile(), dir.programFile("Temp/$NewProjectGroup.GR3"));
        EXPECT_EQ(group()->Name(), "Nová skupina projektů");
        EXPECT_EQ(boxes, QStringList{texts::RegisterNewProjectQuestion(name)});
        EXPECT_EQ(p->DBObjIDX(), -1) << "answered No";
        EXPECT_EQ(w().RecentProjects->actions().value(0)->data().toString(), file);
        EXPECT_TRUE(log().contains(texts::NewProjectCreated(file)));
    }
    EXPECT_EQ(w().RecentProjects->actions().size(), 3);
}

// "Přidat nový projekt": the project joins the open group; the same project
// once more is refused before the wizard replaces anything, and its files
// stay.
TEST_F(GroupWindow, AddingANewProjectTwiceKeepsItsFiles)
{
    const QString sklad = path("g/Sklad.GR3");
    write(sklad, "[General]\r\nProjectGroupName=Sklad\r\n[Projects]\r\n0=..\\p\\A\\A.PR3\r\n");
    project("A");
    w().OpenProjectGroup(sklad);
    int shown = 0;
    // Family 2 is the one without a PLC part, which the list of children below confirms.
    scriptWizard("Kotelna", 2, &shown);
    trigger("Menu_Soubor_PridatNovyProjekt");
    ASSERT_EQ(projectNames(), (QStringList{"A", "Kotelna"}));
    const QString file = path("Projekty/Kotelna/Kotelna.PR3");
    EXPECT_EQ(boxes, QStringList{texts::RegisterNewProjectQuestion("Kotelna")});
    EXPECT_TRUE(log().contains(texts::NewProjectCreatedAndAdded(file)));
    EXPECT_EQ(children(group()->GetProject(1)->FolderNode()),
              (QStringList{"Jádro", "Konfigurace", "Zálohováná data"}));
    // Taken before the second run, so that any rewriting of the project file shows.
    const QByteArray projectBytes = bytes(file);
    ASSERT_TRUE(QFileInfo::exists(path("Projekty/Kotelna/Kotelna.MDB")));

    boxes.clear();
    trigger("Menu_Soubor_PridatNovyProjekt");
    // The wizard did come up a second time, so the refusal is based on the file it would create
    // and not on a disabled command.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(boxes, QStringList{texts::ProjectAlreadyInGroup(file)});
    EXPECT_EQ(projectNames(), (QStringList{"A", "Kotelna"}));
    EXPECT_EQ(bytes(file), projectBytes);
    EXPECT_TRUE(QFileInfo::exists(path("Projekty/Kotelna/Kotelna.MDB")));
    EXPECT_EQ(s->groupFile(), sklad);
}

// The pop-up menu by the selection, and the states of the commands.
TEST_F(GroupWindow, PopupAndCommandStatesByTheSelection)
{
    const QString sklad = path("g/Sklad.GR3");
    write(sklad, "[General]\r\nProjectGroupName=Sklad\r\n[Projects]\r\n0=..\\p\\A\\A.PR3\r\n");
    project("A");
    // A folder beside those of the parts, so that the node for other folders has something to
    // list; the last case takes its first child.
    QDir().mkpath(path("p/Jine"));
    w().OpenProjectGroup(sklad);
    TProject *a = group()->GetProject(0);
    QTreeView *tree = w().ProjectGroup_TreeView;
    // Selects the node and calls the handler that fills the menu before it pops up, without
    // showing it. Separators become "-" and disabled entries get " (off)", so one list comparison
    // covers order, grouping and state.
    auto popup = [&](QStandardItem *item) {
        tree->setCurrentIndex(item->index());
        w().ProjectGroup_PopupMenuPopup();
        QStringList entries;
        for (QAction *action : w().ProjectGroup_PopupMenu->actions())
            entries << (action->isSeparator() ? QString("-")
                                              : action->objectName() + (action->isEnabled() ? "" : " (off)"));
        return entries;
    };
    // The order of the four flags must match the order in which states() fills them and in which
    // the cases list them.
    struct States {
        bool save, remove, register_, show;
        bool operator==(const States &) const = default;
    };
    auto states = [&] {
        auto on = [&](const char *name) { return w().Action(QString::fromLatin1(name))->isEnabled(); };
        return States{on("Menu_Soubor_UlozitSkupinuProjektu"), on("Menu_Soubor_OdebratProjekt"),
                      on("Menu_PrjManager_Zaregistrovat"), on("Menu_PrjManager_ZobrazitObjekt")};
    };
    // The nodes are taken once, before the loop, which is fine because selecting them does not
    // replace the group. On the group node there is no current project, so remove, register and
    // show are off; save is off throughout because the group has no unsaved change.
    const struct {
        const char *name;
        QStandardItem *item;
        QStringList entries;
        States states;
    } cases[] = {
        {"group node", group()->GroupNode(),
         {"Menu_Soubor_PridatNovyProjekt", "Menu_Soubor_PridatProjekt", "-", "Menu_Soubor_NovaSkupinaProjektu",
          "Menu_Soubor_OtevritSkupinuProjektu"},
         {false, false, false, false}},
        {"project node", a->ProjectNode(),
         {"Menu_Soubor_PridatNovyProjekt", "Menu_Soubor_PridatProjekt", "Menu_Soubor_OdebratProjekt", "-", "-",
          "Menu_PrjManager_ZobrazitObjekt"},
         {false, true, true, true}},
        {"a part", a->PLC().TreeNode(),
         {"Popup_ZapsatDoZarizeni", "Popup_VycistZeZarizeni", "-", "Popup_PorovnatSPripojenymZarizenim (off)"},
         {false, true, true, true}},
        {"other folders", a->OtherFoldersNode(), {}, {false, true, true, true}},
        {"a folder under them", a->OtherFoldersNode()->child(0), {}, {false, true, true, true}},
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.item, nullptr) << c.name;
        // Must come before the check of the states: popup() makes the selection they depend on.
        EXPECT_EQ(popup(c.item), c.entries) << c.name;
        EXPECT_TRUE(states() == c.states) << c.name;
    }
    // The menu's items trigger the shared commands; "Soubor" keeps its own.
    tree->setCurrentIndex(group()->GroupNode()->index());
    // The last case left the menu empty, so it is filled again for the group node.
    w().ProjectGroup_PopupMenuPopup();
    // Removing a project is not offered in this menu, but the shared action itself stays visible,
    // so "Soubor" does not lose it.
    EXPECT_TRUE(w().Action("Menu_Soubor_OdebratProjekt")->isVisible());
    fileAnswers << project("B");
    // Entry 1 of the group node's menu is Menu_Soubor_PridatProjekt, as the first case above lists
    // it; it takes the file queued just before.
    w().ProjectGroup_PopupMenu->actions().at(1)->trigger();
    EXPECT_EQ(projectNames(), (QStringList{"A", "B"}));
}

// The current project's folder node dropped onto another project's node
// moves it there, in the tree, the list and the group file; anything else
// without a device does nothing.
TEST_F(GroupWindow, DropMovesTheCurrentProject)
{
    const QString sklad = path("g/Sklad.GR3");
    write(sklad, "[General]\r\nProjectGroupName=Sklad\r\n[Projects]\r\n0=..\\p\\A\\A.PR3\r\n1=..\\p\\B\\B.PR3\r\n"
                 "2=..\\p\\C\\C.PR3\r\n");
    for (const char *n : {"A", "B", "C"})
        project(n);
    w().OpenProjectGroup(sklad);
    QTreeView *tree = w().ProjectGroup_TreeView;
    TProject *c = group()->GetProject(2);
    // A drag moves the current project, so C has to be selected first.
    tree->setCurrentIndex(c->FolderNode()->index());
    ASSERT_EQ(group()->GetCurrentProject(), c);
    // These indexes hold for both drops below, since the first changes nothing. After the real
    // move they are stale, and the last check asks for a new one.
    const QModelIndex folder = c->FolderNode()->index();
    const QModelIndex plc = c->PLC().TreeNode()->index();
    const QModelIndex target = group()->GetProject(0)->ProjectNode()->index();
    // Three refusals: a folder onto itself, a part instead of the project's folder, and the group
    // node as the target. The last line is the one accepted pair.
    EXPECT_FALSE(w().ProjectGroup_TreeViewDragOver(folder, folder));
    EXPECT_FALSE(w().ProjectGroup_TreeViewDragOver(plc, target));
    EXPECT_FALSE(w().ProjectGroup_TreeViewDragOver(folder, group()->GroupNode()->index()));
    EXPECT_TRUE(w().ProjectGroup_TreeViewDragOver(folder, target));

    w().ProjectGroup_TreeViewDragDrop(folder, folder);
    EXPECT_EQ(projectNames(), (QStringList{"A", "B", "C"}));
    // C takes the place of the project it is dropped on, and the rest moves down: A, B, C becomes
    // C, A, B.
    w().ProjectGroup_TreeViewDragDrop(folder, target);
    EXPECT_EQ(projectNames(), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(children(group()->GroupNode()), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(session().ProjectList().item(0, 0)->text(), "C");
    // The keys are numbered anew from 0 in the new order.
    EXPECT_EQ(bytes(sklad), "[General]\r\nProjectGroupName=Sklad\r\n[Projects]\r\n0=..\\p\\C\\C.PR3\r\n"
                            "1=..\\p\\A\\A.PR3\r\n2=..\\p\\B\\B.PR3\r\n");
    EXPECT_EQ(group()->GetCurrentProject(), c);
    EXPECT_EQ(tree->currentIndex(), c->FolderNode()->index());
}

// Recent items carry their file: "&" in a name is shown, the item opens
// what it names, and a project that is gone is reported and stays listed.
TEST_F(GroupWindow, RecentItemsOpenWhatTheyName)
{
    const QString voda = project("Voda & plyn");
    const QString gone = project("Zmizely");
    w().OpenProject(gone);
    w().OpenProject(voda);
    // Deleted after it was opened, so it is already listed when its file goes.
    QFile::remove(gone);
    const QList<QAction *> items = w().RecentProjects->actions();
    ASSERT_EQ(items.size(), 2);
    // In a menu a single "&" marks the shortcut letter and is not drawn, so the text doubles it.
    // The file to open is taken from the data, where the name is unchanged.
    EXPECT_EQ(items[0]->text(), path("p/Voda && plyn/Voda && plyn.PR3"));
    EXPECT_EQ(items[0]->data().toString(), voda);
    EXPECT_EQ(TIniFile(dir.programFile("Zambor.INI")).ReadString("RecentProjects", "0"), voda);

    w().OpenProjectGroup(dir.programFile("Temp/$NewProjectGroup.GR3"));
    items[0]->trigger();
    EXPECT_EQ(projectNames(), QStringList{"Voda & plyn"});
    boxes.clear();
    // Position 1 is the deleted project, as it was opened before the other one.
    w().RecentProjects->actions().at(1)->trigger();
    EXPECT_EQ(boxes, QStringList{texts::ProjectNotFound(gone)});
    EXPECT_EQ(w().RecentProjects->actions().size(), 2);

    // The lists come back at the next start, the placeholder in an empty one.
    w().LoadRecentMenu(w().RecentProjects);
    EXPECT_EQ(w().RecentProjects->actions().at(0)->data().toString(), voda);
    // The section is erased from the file while the menu still has entries, so the reload must
    // empty the menu and put in the one disabled placeholder.
    TIniFile(dir.programFile("Zambor.INI")).EraseSection("RecentProjectGroups");
    w().LoadRecentMenu(w().RecentProjectGroups);
    ASSERT_EQ(w().RecentProjectGroups->actions().size(), 1);
    EXPECT_EQ(w().RecentProjectGroups->actions().at(0)->text(), "Žádná historie");
    EXPECT_FALSE(w().RecentProjectGroups->actions().at(0)->isEnabled());
}

// F2 renames the current project (nothing on the group node); removing the
// current project takes it out of the group and its file.
TEST_F(GroupWindow, RenameAndRemoveTheCurrentProject)
{
    const QString sklad = path("g/Sklad.GR3");
    write(sklad, "[General]\r\nProjectGroupName=Sklad\r\n[Projects]\r\n0=..\\p\\A\\A.PR3\r\n1=..\\p\\B\\B.PR3\r\n");
    const QString a = project("A");
    project("B");
    w().OpenProjectGroup(sklad);
    w().RenameCurrNodeExecute();
    EXPECT_TRUE(inputs.isEmpty()) << "the group node is selected";

    // The kernel part's node is selected, not the project's own: any node below a project is
    // expected to stand for it.
    w().ProjectGroup_TreeView->setCurrentIndex(group()->GetProject(0)->Jadro().TreeNode()->index());
    inputAnswers << "Vodárna";
    w().RenameCurrNodeExecute();
    EXPECT_EQ(inputs, QStringList{"Změna názvu projektu | Zadejte nový název projektu: | A"});
    // The new name goes into the project file, the tree and the list. The file itself keeps its
    // name, which is why it is still found under the old path here and at the end.
    EXPECT_EQ(TIniFile(a).ReadString("General", "ProjectName"), "Vodárna");
    EXPECT_EQ(group()->GetProject(0)->ProjectNode()->text(), "Vodárna");
    EXPECT_EQ(session().ProjectList().item(0, 0)->text(), "Vodárna");

    trigger("Menu_Soubor_OdebratProjekt");
    EXPECT_EQ(projectNames(), QStringList{"B"});
    EXPECT_TRUE(log().contains(texts::ProjectRemoved("Vodárna")));
    // B moves up from key 1 to key 0, so the numbering has no gap.
    EXPECT_EQ(bytes(sklad), "[General]\r\nProjectGroupName=Sklad\r\n[Projects]\r\n0=..\\p\\B\\B.PR3\r\n");
    EXPECT_TRUE(QFileInfo::exists(a)) << "the project's files stay";
}

// The project manager's commands register the current project once.
TEST_F(GroupWindow, RegisteringTheCurrentProject)
{
    const QString a = project("Vodárna");
    w().OpenProject(a);
    trigger("Menu_PrjManager_Zaregistrovat");
    // The index the registration gave out. It is compared with the project file, which must hold
    // the same number for the next start.
    const int index = group()->GetCurrentProject()->DBObjIDX();
    EXPECT_GE(index, 0);
    EXPECT_EQ(TIniFile(a).ReadInteger("General", "DBObjIDX", -1), index);
    trigger("Menu_PrjManager_Zaregistrovat");
    // A single box in total: the first registration went through without one, and the second just
    // reports the existing index.
    EXPECT_EQ(boxes, QStringList{texts::ProjectAlreadyRegistered("Vodárna", index)});

    // An object the manager does not know offers the registration again.
    group()->GetCurrentProject()->SetDBObjIDX(987654);
    boxes.clear();
    // Yes has to be queued, because a question is answered No by default.
    boxAnswers << CzMrYes;
    trigger("Menu_PrjManager_ZobrazitObjekt");
    EXPECT_EQ(boxes, QStringList{texts::ProjectNotRegisteredQuestion("Vodárna")});
    EXPECT_EQ(group()->GetCurrentProject()->DBObjIDX(), index) << "the project's folder keeps its object";
}

// The project manager's request to take a project out of the group asks the
// save question before the temporary group's file goes.
TEST_F(GroupWindow, TheManagersRemovalAsksFirst)
{
    w().OpenProject(project("Vodárna"));
    const QString temp = s->groupFile();
    // Taken before the renaming. The new name cannot be written, so the file should keep these
    // bytes while the group counts as unsaved.
    const QByteArray before = bytes(temp);
    group()->SetName("倉庫");
    boxes.clear();
    boxAnswers << CzMrCancel;
    // The name arrives in capitals while the project is called "Vodárna", so the match must ignore
    // case, Czech letters included.
    w().PrjManagerCallback("VODÁRNA", 2);
    EXPECT_EQ(boxes, QStringList{texts::UnsavedGroupQuestion("倉庫")});
    EXPECT_EQ(bytes(temp), before);
    EXPECT_EQ(projectNames(), QStringList{"Vodárna"});
    // The same request again, now with the changes given up: the project goes, and an empty
    // temporary group under the same file name takes over.
    boxAnswers << CzMrNo;
    w().PrjManagerCallback("VODÁRNA", 2);
    EXPECT_EQ(projectNames(), QStringList{});
    EXPECT_EQ(s->groupFile(), temp);
}

// A create request handed over while the user's own "Nový projekt" shows
// the wizard waits until the command has ended: the temporary group is not
// set aside under the wizard, and the request is answered afterwards.
TEST_F(GroupWindow, ACreateRequestWaitsForTheWizard)
{
    // The temporary group's file would get this name when it is set aside for a request. Its
    // existence during the first wizard is the sign of a request that ran too early.
    const QString setAside = dir.programFile("Temp/$NewProjectGroupWux.GR3");
    // The request is read from this file, and the path of the created project is expected back in
    // the same file at the end.
    dir.writeFile("Temp/CreateNewProject.def", cz("[General]\r\nProjectName=Nový projekt\r\nProjectPath=" + path("Projekty")
                                                  + "\r\nDeviceType=0\r\n"));
    int shown = 0;
    QStringList seenDuringFirst;
    // Serves both wizards, the user's and the request's. The counter tells them apart and gives
    // them the folders P1 and P2, so the second project does not collide with the first.
    w().SetNewProjectWizardRunner([&](TWiz_CreateNewProject &wizard) {
        ++shown;
        if (shown == 1) {
            // Setting this text hands the request over while the wizard is open. The 20 rounds of
            // event processing then give it every chance to start too early.
            w().OI_MemoForParams->setPlainText("CREATEPROJECT");
            for (int i = 0; i < 20; ++i)
                QApplication::processEvents();
            seenDuringFirst << (QFileInfo::exists(setAside) ? "set aside" : "not set aside");
        }
        wizard.show();
        wizard.CB_AddRequests->setChecked(false);
        QDir().mkpath(path("Projekty"));
        wizard.SetSelectedFolder(path("Projekty"));
        wizard.Edit_ProjectFolderName->setText(QString("P%1").arg(shown));
        wizard.next();
        wizard.next();
        wizard.accept();
        return wizard.result() == QDialog::Accepted;
    });
    // Connected before the command, so that no signal can slip by. wait() needs a signal that
    // comes after its own start, which fits a request handled once the command has returned.
    QSignalSpy handled(s->w.get(), &THlavni::ParametersHandled);
    trigger("Menu_Soubor_NovyProjekt");
    EXPECT_EQ(seenDuringFirst, QStringList{"not set aside"});
    // Still one: when the command returns, the request has not been started yet.
    EXPECT_EQ(shown, 1);
    const QString created = group()->GetProject(0)->FileName();
    ASSERT_TRUE(handled.wait(15000));
    EXPECT_EQ(shown, 2) << "the request ran after the command";
    EXPECT_FALSE(QFileInfo::exists(setAside));
    // The user's group is back, with the project the command made.
    EXPECT_EQ(group()->GetProject(0)->FileName(), created);
    EXPECT_TRUE(TIniFile(dir.programFile("Temp/CreateNewProject.def"))
                    .ReadString("General", "CreatedProject")
                    .endsWith("/P2/Nový projekt.PR3"));
}

// The import command picks the old project and shows the import dialog
// with it.
TEST_F(GroupWindow, ImportShowsTheOldProject)
{
    const QString old = path("Stare/Stanice.CFG");
    // The three files named here do not exist. The test checks that the dialog opens with the
    // chosen project, not that the import runs.
    write(old, "[Program]\r\nFile=krnl.s19\r\n[Konfigurace]\r\nFile=cfg.s19\r\n[PLC]\r\nFile=plc.hex\r\n");
    fileAnswers << old;
    QString shownFile;
    // Set up before the command, because trigger() does not return while the modal dialog is open.
    // Any other dialog is closed as well and leaves shownFile empty, so the comparison fails
    // instead of the test hanging.
    kavor::test::ModalAnswer answer([&](QWidget *dialog) {
        if (auto *import = qobject_cast<TDlg_ImportOldProject *>(dialog))
            shownFile = import->FileName->text();
        dialog->close();
    });
    trigger("Menu_Soubor_ImportProjektuZVonta3");
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(shownFile, old);
    EXPECT_EQ(choices.last().title, "Import projektu z programu \"Vonta3\"  ...");
    EXPECT_EQ(choices.last().filter, "Projekt programu \"VONTA3\" (*.CFG)");
}

// The group view shows the open group, lets it go before it is freed, and
// reaches the main window's commands and the project tree.
TEST_F(GroupWindow, TheGroupViewFollowsTheGroup)
{
    auto *view = new TMDI_ProjectGroupInfo(&session().Log());
    // Adding the view also hands it the group that is already open, with no change of group
    // needed.
    w().Tree().AddView(zambor::ViewNames::ProjectGroupInfo, view);
    EXPECT_EQ(view->ProjectGroup(), group());
    QList<const TProjectGroup *> heldWhileFreed;
    // Records what the view holds at the moment the signal arrives. Direct connections run in the
    // order they were made, so handlers connected earlier have already had their turn.
    QObject::connect(&session(), &zambor::ZamborSession::ProjectGroupAboutToChange, view,
                     [&] { heldWhileFreed << view->ProjectGroup(); });
    const QString sklad = path("g/Sklad.GR3");
    write(sklad, "[General]\r\nProjectGroupName=Sklad\r\n[Projects]\r\n0=..\\p\\A\\A.PR3\r\n");
    project("A");
    w().OpenProjectGroup(sklad);
    // One change gives one record, and it must be null: a view still holding the old group would
    // be left with a dangling pointer.
    EXPECT_EQ(heldWhileFreed, QList<const TProjectGroup *>{nullptr});
    EXPECT_EQ(view->ProjectGroup(), group());
    EXPECT_EQ(view->FileName->text(), sklad);

    fileAnswers << project("B");
    // The button has no dialog of its own: the title proves that it runs the main window's
    // command.
    view->Butt_PridatProjekt->click();
    EXPECT_EQ(choices.last().title, "Přidat existující projekt do skupiny projektů ...");
    EXPECT_EQ(projectNames(), (QStringList{"A", "B"}));
    // The call stands for a double click on the first row. It must make that project current and
    // move the tree's selection to its folder node.
    view->Projects_LVDblClick(view->Projects_LV->model()->index(0, 0));
    EXPECT_EQ(group()->GetCurrentProject(), group()->GetProject(0));
    EXPECT_EQ(w().ProjectGroup_TreeView->currentIndex(), group()->GetProject(0)->FolderNode()->index());
}

} // namespace
