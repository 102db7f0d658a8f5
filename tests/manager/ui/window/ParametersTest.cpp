// The parameter a start brings and the parameters later starts hand over,
// through the real main window over a real session, offscreen.
#include "manager/ui/dialogs/wizard/Wiz_CreateNewProject.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/core/startup/ProcessEnd.h"
#include "manager/ui/mainwindow/Hlavni.h"
#include "manager/ui/startup/SplashScreen.h"
#include "platform/ini/IniFile.h"
#include "shared/dialogs/Msgdlg.h"
#include "tests/manager/core/newproject/data/NewProjectData.h"
#include "tests/manager/ui/window/StartedWindow.h"
#include "tests/support/TempProgramDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using zambor::THlavni;
using zambor::ZamborSession;

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

using Started = kavor::test::StartedWindow;

// Whatever the first parameter is, the start ends with exactly one open
// group and the connected device's node in the tree; a project that is not
// there is reported and not made.
TEST(Parameters, EveryStartEndsWithAnOpenGroup)
{
    struct Case {
        const char *name;
        QStringList parameters;
        const char *groupEndsWith; // the open group's file
        int projects;
        const char *logged;
    };
    const QList<Case> cases = {
        {"none", {}, "$NewProjectGroup.GR3", 0, "Inicializace aplikace dokončena za: "},
        {"a project", {"@/p/Stanice.PR3"}, "$NewProjectGroup.GR3", 1, "byl otevřen"},
        {"a group", {"@/g/Skupina.GR3"}, "Skupina.GR3", 1, "byla otevřena"},
        {"a log switch", {"/NOLOGFILE"}, "Skupina.GR3", 1, "byla otevřena"},
        {"a missing project", {"@/p/Chybi.PR3"}, "Skupina.GR3", 1, "nebyl nalezen!"},
        {"lower-case extension", {"@/p/Stanice.pr3"}, "Skupina.GR3", 1, "Inicializace aplikace dokončena za: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kavor::test::TempProgramDir dir;
        writeBytes(dir.root() + "/p/Stanice.PR3", "[General]\r\nProjectName=Stanice\r\nDeviceType=0\r\n");
        writeBytes(dir.root() + "/g/Skupina.GR3", "[General]\r\nName=Skupina\r\n[Projects]\r\n0=" +
                                                      (dir.root() + "/p/Stanice.PR3").toUtf8() + "\r\n");
        if (QString(c.name) != "none")
            dir.writeFile("Zambor.INI", "[General]\r\nLastProjectGroupFile=" + (dir.root() + "/g/Skupina.GR3").toUtf8() + "\r\n");
        QStringList parameters;
        for (const QString &p : c.parameters)
            parameters << (p.startsWith('@') ? dir.root() + p.mid(1) : p);
        Started s(dir, parameters);
        ASSERT_TRUE(s.start());
        EXPECT_TRUE(s.w->FirstPassDone());
        ASSERT_NE(s.session->ProjectGroup(), nullptr);
        EXPECT_TRUE(s.groupFile().endsWith(c.groupEndsWith)) << s.groupFile().toStdString();
        EXPECT_EQ(s.session->ProjectGroup()->ProjectCount(), c.projects);
        const QString log = s.log().join('\n');
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.root() + "/p/Chybi.PR3"));
        EXPECT_FALSE(QFileInfo::exists(dir.root() + "/p/Chybi.MDB"));
        // The device node is first in the tree, the group after it.
        QStandardItemModel &tree = s.session->ProjectTree();
        ASSERT_EQ(tree.rowCount(), 2);
        EXPECT_EQ(tree.item(0)->text(), "Připojené zařízení");
        EXPECT_EQ(tree.item(1), s.session->ProjectGroup()->GroupNode());
    }
}

// "FindDirInPrjManager" with a folder: the last group opens and the project
// manager is asked for the folder (it shows its window).
TEST(Parameters, AFolderGoesToTheProjectManager)
{
    kavor::test::TempProgramDir dir;
    Started s(dir, {"FindDirInPrjManager-", dir.root() + "/Projekty"});
    QStringList shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown << modal->windowTitle();
            modal->close();
        }
    });
    closer.start(20);
    ASSERT_TRUE(s.start());
    ASSERT_NE(s.session->ProjectGroup(), nullptr);
    EXPECT_EQ(shown, QStringList{"Správce projektů"});
}

// A create request of another program: the temporary group is set aside,
// the project made in a fresh one through the wizard, the answer written,
// and the user's own groups come back as they were. A hand-over that comes
// while the wizard is open is handled after the request.
TEST(Parameters, CreateRequestAnswersAndLeavesTheGroupsAsTheyWere)
{
    kavor::test::TempProgramDir dir;
    kavor::test::WriteNewProjectData(dir.programFile("Data"));
    QDir().mkpath(dir.root() + "/Projekty");
    const QByteArray tempGroup = "[General]\r\nName=Nová skupina projektů\r\n[Projects]\r\n";
    dir.writeFile("Temp/$NewProjectGroup.GR3", tempGroup);
    dir.writeFile("Temp/CreateNewProject.def", "[General]\r\nProjectName=Vodarna\r\nProjectPath=" +
                                                   (dir.root() + "/Projekty").toUtf8() + "\r\nDeviceType=0\r\n");
    writeBytes(dir.root() + "/g/Skupina.GR3", "[General]\r\nName=Skupina\r\n[Projects]\r\n");
    writeBytes(dir.root() + "/g/Jina.GR3", "[General]\r\nName=Jina\r\n[Projects]\r\n");
    dir.writeFile("Zambor.INI", "[General]\r\nLastProjectGroupFile=" + (dir.root() + "/g/Skupina.GR3").toUtf8() + "\r\n");

    Started s(dir, {"CREATEPROJECT"});
    int shown = 0;
    s.w->SetNewProjectWizardRunner([&](TWiz_CreateNewProject &wizard) {
        ++shown;
        // A later start hands a group over while the wizard is open.
        s.w->OI_MemoForParams->setPlainText(dir.root() + "/g/Jina.GR3");
        QApplication::processEvents();
        wizard.show();
        wizard.CB_AddRequests->setChecked(false);
        wizard.next();
        wizard.next();
        wizard.accept();
        return wizard.result() == QDialog::Accepted;
    });
    QSignalSpy handled(s.w.get(), &THlavni::ParametersHandled);
    s.w->TimerAfterStart->Start();
    ASSERT_TRUE(handled.wait(15000));
    EXPECT_EQ(shown, 1);

    const QString created = TIniFile(dir.programFile("Temp/CreateNewProject.def")).ReadString("General", "CreatedProject");
    EXPECT_TRUE(created.endsWith(".PR3")) << created.toStdString();
    EXPECT_TRUE(QFileInfo(created).isFile());
    EXPECT_EQ(TIniFile(created).ReadString("General", "ProjectName"), "Vodarna");
    EXPECT_EQ(dir.readFile("Temp/$NewProjectGroup.GR3"), tempGroup) << "the temporary group is as it was";
    EXPECT_FALSE(QFileInfo::exists(dir.programFile("Temp/$NewProjectGroupWux.GR3")));
    EXPECT_FALSE(s.boxes.join('\n').contains("zaregistrovat")) << "no registration question for a request";

    // The hand-over that waited: handled after the request, in order.
    if (handled.size() < 2) {
        ASSERT_TRUE(handled.wait(15000));
    }
    EXPECT_TRUE(s.groupFile().endsWith("/g/Jina.GR3")) << s.groupFile().toStdString();
}

} // namespace
