// The new-project wizard offscreen over a small "Data" folder: what it shows
// first, the name copied into the file name, the device types, finishing
// into a new folder, onto an existing project and with a missing template.
#include "manager/ui/dialogs/wizard/Wiz_CreateNewProject.h"
#include "manager/core/project/Project.h"
#include "shared/dialogs/Msgdlg.h"
#include "tests/manager/core/newproject/data/NewProjectData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <deque>
#include <gtest/gtest.h>

#include <ostream>

// Lets a failed comparison print the text. The test library finds it by the argument's type, so it
// stands in the global namespace beside QString; inside the unnamed namespace that lookup would
// miss it.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Gives each test a temporary folder with "Data", "Projekty" and "Temp" and a wizard pointed at
// them. A test puts the answers it expects to give into answers_ before the call that asks; each
// box takes the front one and leaves its text in asked_.
class Wizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        kavor::test::WriteNewProjectData(path("Data"));
        QDir().mkpath(path("Projekty"));
        QDir().mkpath(path("Temp"));
        SetCzDialogResponder([this](const CzDialogRequest &r) {
            asked_.append(r.text);
            // A box nobody expected fails the test but is still answered, with No where that
            // button exists and otherwise with OK, so the run goes on without agreeing to
            // anything.
            if (answers_.empty()) {
                ADD_FAILURE() << "unexpected box: " << r.text.toStdString();
                return CzDialogAnswer{(r.buttons & CzBtnNo) ? CzMrNo : CzMrOk, {}};
            }
            const int a = answers_.front();
            answers_.pop_front();
            return CzDialogAnswer{a, {}};
        });
        wiz_ = std::make_unique<TWiz_CreateNewProject>();
        wiz_->SetDataDir(path("Data"));
        wiz_->SetTempDir(path("Temp"));
        // The group file itself is not created; its folder is what counts, as the wizard offers
        // "Projekty" as the place for the new project.
        wiz_->SetGroupFile(path("Projekty/Skupina.GR3"));
    }
    void TearDown() override
    {
        // The wizard goes while the responder is still in place, so a box raised during its
        // destruction would still be caught. The check after it finds answers whose box was never
        // asked.
        wiz_.reset();
        SetCzDialogResponder({});
        EXPECT_TRUE(answers_.empty()) << "answers left over";
    }
    QString path(const QString &relative) const { return dir_.filePath(relative); }
    QStringList versions() const
    {
        QStringList out;
        for (int i = 0; i < wiz_->LST_KrnlVersions->count(); ++i)
            out.append(wiz_->LST_KrnlVersions->item(i)->text());
        return out;
    }
    // Shows the wizard and walks to its last page.
    void walkToEnd()
    {
        wiz_->show();
        wiz_->next();
        // A failed ASSERT leaves this helper and not the calling test, which then goes on from the
        // page reached so far.
        ASSERT_EQ(wiz_->currentId(), TWiz_CreateNewProject::PG_PrjPathId);
        wiz_->next();
        ASSERT_EQ(wiz_->currentId(), TWiz_CreateNewProject::JvWizardInteriorPage6Id);
    }
    void screenshot(const QString &name)
    {
        // Pending layout and paint events are handled first, so that the picture shows the page as
        // it stands after the last change.
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        EXPECT_TRUE(wiz_->grab().save(QStringLiteral(SCREENSHOT_DIR "/") + name));
    }

    QTemporaryDir dir_;
    std::unique_ptr<TWiz_CreateNewProject> wiz_;
    std::deque<int> answers_;
    QStringList asked_;
};

TEST_F(Wizard, ShowsItsPagesWithTheNewestKernelSelected)
{
    wiz_->show();
    EXPECT_EQ(wiz_->windowTitle(), "Vytvoření nového projektu ...");
    EXPECT_EQ(wiz_->currentId(), TWiz_CreateNewProject::PG_BaseInfoId);
    EXPECT_EQ(wiz_->Edit_ProjectName->text(), "Nový projekt");
    EXPECT_EQ(wiz_->Edit_ProjectFileName->text(), "Nový projekt");
    EXPECT_EQ(wiz_->Sablona->count(), 1);
    EXPECT_EQ(wiz_->Sablona->itemText(0), "Běžný projekt");
    EXPECT_EQ(wiz_->CBX_DeviceType->count(), 3);
    EXPECT_EQ(wiz_->CBX_DeviceType->currentText(), "Vonta03");
    EXPECT_TRUE(wiz_->CB_AddRequests->isChecked());
    // The versions are ordered by number: as plain text "10.05" would come before "2.00" and the
    // newest kernel would not be last. The newest one is preselected.
    EXPECT_EQ(versions(), (QStringList{"2.00", "2.05", "2.10", "10.05"}));
    EXPECT_EQ(wiz_->KernelVersion(), "10.05");
    EXPECT_EQ(wiz_->SelectedFolder(), path("Projekty"));
    EXPECT_EQ(wiz_->Edit_ProjectFolderName->text(), "Vonta-Projekt");
    EXPECT_EQ(wiz_->Lab_FinalProjectPath->text(), path("Projekty/Vonta-Projekt"));
    screenshot("wizard-1-base.png");

    // The box's index is the device type's own value. Changing it renames the proposed folder,
    // refills the versions and selects the newest of them, here "1.20" out of "1.02" and "1.20".
    wiz_->CBX_DeviceType->setCurrentIndex(dtMobr3);
    EXPECT_EQ(wiz_->Edit_ProjectFolderName->text(), "Mobr-Projekt");
    EXPECT_EQ(versions(), (QStringList{"1.02", "1.20"}));
    EXPECT_EQ(wiz_->KernelVersion(), "1.20");
    wiz_->CBX_DeviceType->setCurrentIndex(dtQOX01);
    EXPECT_EQ(wiz_->Edit_ProjectFolderName->text(), "QOX01-Projekt");
    EXPECT_EQ(versions(), (QStringList{"3.01"}));

    wiz_->next();
    EXPECT_EQ(wiz_->Lab_FinalProjectPath->text(), path("Projekty/QOX01-Projekt"));
    screenshot("wizard-2-path.png");
    wiz_->next();
    EXPECT_EQ(wiz_->Lab_PrjName->text(), "Nový projekt");
    EXPECT_EQ(wiz_->Lab_DvcType->text(), "QOX01");
    EXPECT_EQ(wiz_->Lab_PrjPath->text(), path("Projekty/QOX01-Projekt"));
    screenshot("wizard-3-summary.png");
}

TEST_F(Wizard, TheNameGoesIntoTheFileNameUntilTheFileNameIsEdited)
{
    wiz_->show();
    // The enter and exit handlers are called by hand in place of real focus changes. The file name
    // follows the project name on the way out while the two still agree; once it is "cerpadlo",
    // the second edit leaves it alone.
    wiz_->Edit_ProjectNameEnter();
    wiz_->Edit_ProjectName->setText("Čerpací stanice");
    wiz_->Edit_ProjectNameExit();
    EXPECT_EQ(wiz_->Edit_ProjectFileName->text(), "Čerpací stanice");

    wiz_->Edit_ProjectFileName->setText("cerpadlo");
    wiz_->Edit_ProjectNameEnter();
    wiz_->Edit_ProjectName->setText("Čerpací stanice 2");
    wiz_->Edit_ProjectNameExit();
    EXPECT_EQ(wiz_->Edit_ProjectFileName->text(), "cerpadlo");
}

TEST_F(Wizard, FinishingLaysTheFolderOutAndLeavesTheResult)
{
    walkToEnd();
    // Only the file name is changed, so the project file and the PLC files are called "Stanice",
    // the kernel and configuration keep their fixed names, and the project's own name remains
    // "Nový projekt".
    wiz_->Edit_ProjectFileName->setText("Stanice");
    wiz_->accept();
    EXPECT_EQ(wiz_->result(), QDialog::Accepted);
    const QString pr = path("Projekty/Vonta-Projekt/");
    EXPECT_EQ(wiz_->ProjectFile, pr + "Stanice.PR3");
    EXPECT_EQ(wiz_->KernelFile, pr + "Jadro/Jadro.S19");
    EXPECT_EQ(wiz_->CfgFile, pr + "Konfigurace/Konfigurace.S19");
    EXPECT_EQ(wiz_->PlcFile, pr + "PLC/Stanice.HEX");
    EXPECT_EQ(wiz_->BckDataFile, pr + "ZalohovanaData/ZalData.BDT");
    EXPECT_TRUE(QFileInfo(wiz_->KernelFile).isFile());
    EXPECT_TRUE(QFileInfo(pr + "PLC/Stanice.PPR").isFile());
    EXPECT_EQ(wiz_->ProjectName(), "Nový projekt");
    EXPECT_EQ(wiz_->DeviceType(), dtVonta3);
    EXPECT_EQ(wiz_->Result().PlcFile, wiz_->PlcFile);
    EXPECT_EQ(wiz_->Result().ProjectFolder, path("Projekty/Vonta-Projekt"));
    EXPECT_TRUE(asked_.isEmpty());
}

TEST_F(Wizard, BadNamesAndBadPlacesGoBackToTheLocationPage)
{
    wiz_->show();
    wiz_->next();
    // The name would lead out of the chosen folder, so the page asks and keeps the user there. The
    // answer is queued before next() because the box is answered inside that call.
    wiz_->Edit_ProjectFolderName->setText("../jinam");
    answers_ = {CzMrOk};
    wiz_->next(); // the page refuses to be left
    EXPECT_EQ(wiz_->currentId(), TWiz_CreateNewProject::PG_PrjPathId);
    ASSERT_EQ(asked_.size(), 1);
    EXPECT_TRUE(asked_[0].contains("../jinam"));

    // A file where the folder should be made.
    wiz_->Edit_ProjectFolderName->setText("Obsazeno");
    QFile f(path("Projekty/Obsazeno"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // "Obsazeno" is a proper name, so the page lets it through without a box; with no answer
    // queued, one would fail the test. That a file occupies the place comes out only in accept,
    // which returns to the location page and leaves the result paths empty.
    wiz_->next();
    answers_ = {CzMrOk};
    wiz_->accept();
    EXPECT_EQ(wiz_->currentId(), TWiz_CreateNewProject::PG_PrjPathId);
    EXPECT_TRUE(wiz_->isVisible());
    ASSERT_EQ(asked_.size(), 2);
    EXPECT_TRUE(asked_[1].startsWith("Zadaná cesta:\r\n" + path("Projekty/Obsazeno") + "\r\nNení korektní cesta"));
    EXPECT_TRUE(wiz_->ProjectFile.isEmpty());
}

TEST_F(Wizard, AnExistingProjectIsReplacedOnlyWhenTheUserAgrees)
{
    walkToEnd();
    wiz_->Edit_ProjectFileName->setText("Stanice");
    wiz_->accept();
    ASSERT_EQ(wiz_->result(), QDialog::Accepted);
    const QString pr3 = wiz_->ProjectFile;
    QFile f(pr3);
    // The wizard makes the folders but not the project file, so the test writes one in the
    // caller's place. Without it the second round would find no project to ask about.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\r\nProjectName=Stará\r\n");
    f.close();

    walkToEnd();
    wiz_->Edit_ProjectFileName->setText("Stanice");
    // No keeps the existing file and goes back to the location page, where another folder can be
    // chosen.
    answers_ = {CzMrNo};
    wiz_->accept();
    EXPECT_TRUE(wiz_->isVisible());
    EXPECT_EQ(wiz_->currentId(), TWiz_CreateNewProject::PG_PrjPathId);
    EXPECT_TRUE(QFileInfo(pr3).isFile());
    ASSERT_EQ(asked_.size(), 1);
    EXPECT_TRUE(asked_[0].contains("již existuje projekt \"Stanice.PR3\""));

    // The refusal went back one page, so the summary has to be reached again before finishing.
    wiz_->next();
    answers_ = {CzMrYes};
    wiz_->accept();
    EXPECT_FALSE(wiz_->isVisible());
    EXPECT_EQ(wiz_->result(), QDialog::Accepted);
    EXPECT_FALSE(QFileInfo(pr3).exists()); // the caller writes the new one
}

TEST_F(Wizard, AMissingTemplateIsReportedBeforeTheWizardCloses)
{
    // The removal is asserted, because a template that had not been there to begin with would make
    // the rest prove nothing.
    ASSERT_TRUE(QFile::remove(path("Data/VONTA3/Cfg_5_6.S19")));
    walkToEnd();
    // No leaves the wizard open with no result set, so finishing can be tried again from where it
    // stands. Yes then completes it: the template is listed in MissingTemplates and the
    // configuration file is not made.
    answers_ = {CzMrNo};
    wiz_->accept();
    EXPECT_TRUE(wiz_->isVisible());
    ASSERT_EQ(asked_.size(), 1);
    EXPECT_TRUE(asked_[0].contains("Cfg_5_6.S19"));
    EXPECT_TRUE(wiz_->ProjectFile.isEmpty());

    answers_ = {CzMrYes};
    wiz_->accept();
    EXPECT_EQ(wiz_->result(), QDialog::Accepted);
    ASSERT_EQ(wiz_->MissingTemplates.size(), 1);
    EXPECT_FALSE(QFileInfo(wiz_->CfgFile).exists());
}

TEST_F(Wizard, ACreateRequestStartsFromItsFile)
{
    QDir().mkpath(path("Jinde"));
    QFile def(path("Temp/CreateNewProject.def"));
    ASSERT_TRUE(def.open(QIODevice::WriteOnly));
    // The request is an INI file in the Temp folder. Its path takes the place of the group's
    // folder, and DeviceType 1 selects the same entry as index 1 of the device box, "Mobr03".
    def.write(QStringLiteral("[General]\r\nProjectName=Vodárna\r\nProjectPath=%1\r\nDeviceType=1\r\n")
                  .arg(path("Jinde"))
                  .toLatin1()); // "á" is the same byte in code page 1250
    def.close();
    // Set before the window is shown, so that the first page already opens with the values of the
    // request.
    wiz_->SetCreateRequest(true);
    wiz_->show();
    EXPECT_EQ(wiz_->Edit_ProjectName->text(), "Vodárna");
    EXPECT_EQ(wiz_->Edit_ProjectFileName->text(), "Vodárna");
    EXPECT_EQ(wiz_->CBX_DeviceType->currentText(), "Mobr03");
    EXPECT_EQ(wiz_->Edit_ProjectFolderName->text(), "Mobr-Projekt");
    EXPECT_EQ(wiz_->RootFolder(), path("Jinde"));
    EXPECT_EQ(wiz_->SelectedFolder(), path("Jinde"));
}

} // namespace
