// The import dialog offscreen: the fields of an old project, a complete
// import that closes it with OK, a refused one that keeps it open, browsing.
#include "manager/ui/dialogs/import/Dlg_ImportOldProject.h"
#include "tests/manager/core/import/support/ImportFixture.h"
#include "shared/dialogs/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using kavor::test::ImportFixture;

namespace {

// Tests the import dialog on an old project that the base fixture writes into a temporary tree. A
// test loads that project, checks or changes the fields, starts the import and looks at the
// dialog's state, the log and the files produced. The clock is fixed, so folder names made from
// the time are predictable. File choosers are answered by a scripted responder, and failures are
// provoked by a missing source file or a copy hook.
class ImportDialog : public ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        // The dialog works with the host and log of the base fixture, so it is created after them
        // and released before the base is torn down.
        dlg_ = std::make_unique<TDlg_ImportOldProject>(*host_, log_.get());
        dlg_->SetClock([] { return QDateTime(QDate(2024, 4, 2), QTime(8, 15)); });
    }
    void TearDown() override
    {
        dlg_.reset();
        ImportFixture::TearDown();
    }
    std::unique_ptr<TDlg_ImportOldProject> dlg_;
};

TEST_F(ImportDialog, ShowsTheOldProjectAndImportsOnOk)
{
    dlg_->LoadOldProject(writeOldProject());
    EXPECT_EQ(dlg_->windowTitle(), "Import projektu z programu \"Vonta3\"");
    EXPECT_EQ(dlg_->FileName->text(), path("Stare/Stanice.CFG"));
    // The new name and file are derived from the old file: "Stanice.CFG" gives "Stanice" and a
    // "Stanice.PR3" beside it.
    EXPECT_EQ(dlg_->NazevNovehoProjektu->text(), "Stanice");
    EXPECT_EQ(dlg_->SouborSNovymProjektem->text(), path("Stare/Stanice.PR3"));
    EXPECT_EQ(dlg_->ImportovanySouborSJadrem->text(), path("Stare/Jadro/krnl.s19"));
    EXPECT_EQ(dlg_->ImportovanySouborSKonfiguraci->text(), path("Spolecne/Cfg.S19"));
    EXPECT_EQ(dlg_->ImportovanySouborSPLC->text(), path("Stare/plc/Program.HEX"));
    dlg_->show();
    // Lets the pending show and layout events run before the picture is taken.
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    EXPECT_TRUE(dlg_->grab().save(QStringLiteral(SCREENSHOT_DIR "/import-dialog.png")));

    dlg_->NazevNovehoProjektu->setText("Vodárna");
    dlg_->SouborSNovymProjektem->setText("../Nove/Vodarna.PR3"); // typed relative to the old file
    dlg_->XiButton1->click();
    EXPECT_EQ(dlg_->result(), QDialog::Accepted);
    EXPECT_FALSE(dlg_->isVisible());
    // "../Nove" is resolved from the old project's folder "Stare", which leads to "Nove" next to
    // it.
    EXPECT_TRUE(QFileInfo(path("Nove/Vodarna.PR3")).isFile());
    // The folder name comes from the fixed clock: 2 April 2024, 8:15.
    EXPECT_TRUE(QFileInfo(path("Nove/PLC/2024_04_02-08_15")).isDir());
    EXPECT_TRUE(log().contains("Import projektu \"Vodárna\" byl úspěšně dokončen."));
    EXPECT_TRUE(dlg_->isEnabled());
}

TEST_F(ImportDialog, ARefusedOrFailedImportKeepsTheDialogOpen)
{
    dlg_->LoadOldProject(writeOldProject());
    dlg_->show();
    dlg_->ImportovanySouborSJadrem->setText(path("Stare/zadne.S19"));
    answer({CzMrOk});
    // Called directly because its return value tells whether the import succeeded, which click()
    // cannot report.
    EXPECT_FALSE(dlg_->XiButton1Click());
    EXPECT_TRUE(dlg_->isVisible());
    EXPECT_EQ(asked_.last(), "Importovaný soubor s Jádrem nebyl nalezen. Import nemůže začít!");
    EXPECT_EQ(dlg_->ImportovanySouborSJadrem->text(), path("Stare/zadne.S19"));

    dlg_->ImportovanySouborSJadrem->setText(path("Stare/Jadro/krnl.s19"));
    // The sources are all present again, so the import starts; the hook then returns false for the
    // target ending in "Konfigurace.S19" and the copy fails on the way.
    prjfiles::SetCopyFaultHook([](const QString &t) { return !t.endsWith("Konfigurace.S19"); });
    EXPECT_FALSE(dlg_->XiButton1Click());
    EXPECT_TRUE(dlg_->isVisible());
    // A failed import must leave the dialog usable, so that the user can correct the fields and
    // try again.
    EXPECT_TRUE(dlg_->isEnabled());
    EXPECT_EQ(errorBoxes_.size(), 1);
    EXPECT_FALSE(log().contains("úspěšně dokončen"));
}

TEST_F(ImportDialog, AConfirmedChoiceReplacesTheField)
{
    dlg_->LoadOldProject(writeOldProject());
    dlg_->show();
    QList<CzFileDialogRequest> asked;
    // One answer per chooser, in the order of the clicks below: a full path, an empty string for
    // cancel, and a bare name.
    QStringList answers = {path("Spolecne/Cfg.S19"), QString(), QStringLiteral("Nove")};
    const CzFileDialogResponder previous = SetCzFileDialogResponder([&](const CzFileDialogRequest &r) {
        asked.append(r);
        return answers.takeFirst();
    });
    dlg_->Browse_Jadro->click();
    EXPECT_EQ(dlg_->ImportovanySouborSJadrem->text(), path("Spolecne/Cfg.S19"));
    dlg_->Browse_PLC->click(); // Storno
    EXPECT_EQ(dlg_->ImportovanySouborSPLC->text(), path("Stare/plc/Program.HEX"));
    // The new project's file: a name typed without its extension, beside the old file.
    dlg_->Browse_NovyProjekt->click();
    // The bare "Nove" is completed with the PR3 extension and the old project's folder.
    EXPECT_EQ(dlg_->SouborSNovymProjektem->text(), path("Stare/Nove.PR3"));
    // The responder captures local variables by reference, so the previous one is put back before
    // they go out of scope.
    SetCzFileDialogResponder(previous);

    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].kind, CzFileDialogRequest::Open);
    EXPECT_EQ(asked[0].title, "Zvolit soubor s importovaným Jádrem");
    EXPECT_EQ(asked[0].filter, "Soubory ve formátu Motorola S19 (*.S19)");
    // The chooser starts at the kernel file that was in the field at the moment of the click,
    // before the choice replaced it.
    EXPECT_EQ(asked[0].folder, path("Stare/Jadro"));
    EXPECT_EQ(asked[0].fileName, path("Stare/Jadro/krnl.s19"));
    EXPECT_EQ(asked[2].kind, CzFileDialogRequest::Save);
    EXPECT_EQ(asked[2].title, "Zvolit umístění nového projektu ...");
    EXPECT_EQ(asked[2].defaultExtension, "PR3");
    EXPECT_EQ(asked[2].folder, path("Stare"));
    EXPECT_TRUE(asked[2].fileName.isEmpty()) << "the project file does not exist yet";
}

} // namespace
