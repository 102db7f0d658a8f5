// The node views in the running main window, offscreen: made at their
// place in the start, brought to the front and loaded by the project tree,
// their archive list and its actions on projects in a temporary folder.
#include "manager/core/project/ArchiveNames.h"
#include "manager/ui/dialogs/comment/Dlg_EditComment.h"
#include "manager/ui/dialogs/db/ListFrames.h"
#include "manager/ui/views/groupview/MDI_ProjectGroupInfo.h"
#include "manager/ui/views/plc/MDI_PLC.h"
#include "tests/manager/ui/views/node/ViewWindow.h"

#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

using kavor::test::Eventually;
using kavor::test::TestProject;
using zambor::TMDI_PLC;

class NodeViews : public kavor::test::ViewWindow {
protected:
    void SetUp() override
    {
        ViewWindow::SetUp();
        WriteProject({"A/Kotelna/Kotelna.PR3", "Kotelna", 0, "S0030000FC\r\nS10500000102F7\r\nS9030000FC\r\n", "LST A",
                      {"2004_05_10-11_03"}});
        WriteProject({"A/Vrt/Vrt.PR3", "Vrt", 1, "bin", "LST V", {}});
        WriteProject({"B/Kotelna/Kotelna.PR3", "Kotelna", 0, "S0030000FC\r\nS1050000AABB95\r\nS9030000FC\r\n", "LST B",
                      {}});
        groupA = WriteGroup("A/Skupina A.GR3", "Skupina A", {"Kotelna\\Kotelna.PR3", "Vrt\\Vrt.PR3"});
        groupB = WriteGroup("B/Skupina B.GR3", "Skupina B", {"Kotelna\\Kotelna.PR3"});
        Open();
    }
    TMDI_PLC *Plc() const { return Tree().PlcView(); }
    // Answers the comment dialog once it shows: the text, then OK or Storno.
    void AnswerComment(const QString &text, bool ok)
    {
        auto *timer = new QTimer(s->w.get());
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, text, ok] {
            TDlg_EditComment *d = Tree().CommentDialog();
            if (!d || !d->isVisible())
                return;
            commentCaption = d->windowTitle();
            commentDate = d->DateTimeCap->text();
            commentShown = d->Memo->toPlainText();
            d->Memo->setPlainText(text);
            (ok ? d->OKButt : d->StornoButt)->click();
            timer->deleteLater();
        });
        timer->start(0);
    }
    QStringList Rows(TMDI_PLC *view, int column = 0) const
    {
        QStringList out;
        for (int r = 0; r < view->ArchiveList->rowCount(); ++r)
            out << view->ArchiveList->item(r, column)->text();
        return out;
    }

    QString groupA, groupB;
    QString commentCaption, commentDate, commentShown;
};

TEST_F(NodeViews, AreMadeInTheStartsOrderAndNeverClose)
{
    EXPECT_EQ(forms, (QStringList{"TFrm_DifferencesPrjDvc", "TMDI_ProjectInfo", "TMDI_Jadro", "TMDI_Cfg", "TMDI_PLC", "TMDI_GSM",
                                  "TMDI_BckData", "TMDI_Vonta3Info", "TMDI_Vonta3_Jadro", "TMDI_Vonta3_Cfg",
                                  "TMDI_Vonta3_GSM", "TMDI_Vonta3_PLC", "TMDI_Vonta3_BckData", "TMDI_Mobr3Info",
                                  "TMDI_Mobr3_Jadro", "TMDI_Mobr3_Cfg", "TMDI_Mobr3_PLC", "TMDI_Mobr3_BckData",
                                  "TMDI_QOX01Info", "TMDI_QOX01_Jadro", "TMDI_QOX01_Cfg", "TMDI_QOX01_BckData",
                                  "TMDI_ViewFiles", "TMDI_ProjectGroupInfo", "TFrm_Vonta03_Status", "TDlg_UpdateKernel",
                                  "TDlg_Config", "TDlg_EditComment", "TDlg_WritingReadingProject",
                                  "TDlg_SelectTasksForWriteReadProject", "TDlg_QOX01_EditCfg"}));
    QMdiSubWindow *sub = Tree().Router().SubWindow("TMDI_PLC");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->widget(), Plc());
    EXPECT_FALSE(sub->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(sub->windowTitle(), "PLC");
    ASSERT_TRUE(Tree().Router().BringToFront("TMDI_PLC"));
    EXPECT_FALSE(sub->close());
    EXPECT_TRUE(sub->isVisible());
    EXPECT_FALSE(Plc()->CanClose());
    // A name that no view has brings nothing forward.
    EXPECT_FALSE(Tree().Router().BringToFront("TMDI_Nothing"));
    EXPECT_EQ(Front(), "TMDI_PLC");
}

// The tree brings the part's view to the front and loads the views with
// the project when the selection moves to another project; a second group
// replaces the first one's project under the views.
TEST_F(NodeViews, TheTreeShowsAndLoadsTheSelectedProject)
{
    s->w->OpenProjectGroup(groupA);
    ASSERT_NE(Group(), nullptr);
    EXPECT_EQ(Front(), "TMDI_ProjectGroupInfo");
    EXPECT_EQ(Tree().Router().ViewAs<TMDI_ProjectGroupInfo>("TMDI_ProjectGroupInfo")->Label1->text(), "Skupina A");
    TProject *kotelna = Group()->GetProject(0);

    Select(PartNode(kotelna, "PLC"));
    EXPECT_EQ(Front(), "TMDI_PLC");
    EXPECT_EQ(Group()->CurrentIndex(), 0);
    EXPECT_EQ(Tree().LoadedProject(), kotelna);
    EXPECT_EQ(Tree().LastSelectedProjectName(), "Kotelna");
    EXPECT_EQ(s->w->windowTitle(), s->w->BaseCaptionText() + " ; Kotelna");
    EXPECT_EQ(Tree().TreePopupMenu(), Plc()->Archive_PopupMenu);
    EXPECT_EQ(Plc()->FileName->text(), dir.programFile("A/Kotelna/PLC/Stanice.HEX"));
    EXPECT_EQ(Plc()->Label1->text(), "Kotelna\r\nP L C");
    EXPECT_EQ(Rows(Plc()), (QStringList{"10.05.04 - 11:03:00", "<Aktuální>"}));
    EXPECT_EQ(Rows(Plc(), 2), (QStringList{"archiv 2004_05_10-11_03", ""}));
    EXPECT_EQ(Plc()->SelectedArchiveName(), "<Aktuální>");
    EXPECT_EQ(Plc()->FRA_TODOs1->ProjectDB(), kotelna->Database());

    // Another node of the same project only brings another view: no reload.
    Plc()->Label1->setText("neměněno");
    Select(PartNode(kotelna, "Jádro"));
    EXPECT_EQ(Front(), "TMDI_Jadro");
    EXPECT_EQ(Tree().TreePopupMenu(), Tree().NodeView(zambor::TNodeViewKind::Jadro)->Archive_PopupMenu);
    Select(PartNode(kotelna, "PLC"));
    EXPECT_EQ(Plc()->Label1->text(), "neměněno");

    // The Mobr3 project: its PLC is a BIN file.
    TProject *vrt = Group()->GetProject(1);
    Select(PartNode(vrt, "PLC"));
    EXPECT_EQ(Group()->CurrentIndex(), 1);
    EXPECT_EQ(Plc()->FileName->text(), dir.programFile("A/Vrt/PLC/Stanice.BIN"));
    EXPECT_EQ(Plc()->Label1->text(), "Vrt\r\nP L C");

    // The group root: no current project, nothing loaded.
    Select(Group()->GroupNode());
    EXPECT_EQ(Group()->CurrentIndex(), -1);
    EXPECT_EQ(Front(), "TMDI_ProjectGroupInfo");
    EXPECT_EQ(Tree().LoadedProject(), nullptr);

    // The second group frees the first one's projects; the views hold none of them.
    s->w->OpenProjectGroup(groupB);
    EXPECT_EQ(Plc()->Node(), nullptr);
    EXPECT_TRUE(Plc()->FileName->text().isEmpty());
    EXPECT_FALSE(Plc()->Zapsat->isEnabled());
    EXPECT_FALSE(Plc()->MakeArchive->isEnabled());
    TProject *other = Group()->GetProject(0);
    Select(PartNode(other, "PLC"));
    EXPECT_EQ(Plc()->Node(), &other->PLC());
    EXPECT_EQ(Plc()->FileName->text(), dir.programFile("B/Kotelna/PLC/Stanice.HEX"));
    EXPECT_EQ(Rows(Plc()), (QStringList{"<Aktuální>"}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(NodeViews, TheEmptyDeviceRootSendsTheSelectionBack)
{
    s->w->OpenProjectGroup(groupA);
    QStandardItem *deviceRoot = s->session->Devices().DeviceNode();
    ASSERT_NE(deviceRoot, nullptr);
    ASSERT_EQ(deviceRoot->rowCount(), 0);
    Select(deviceRoot);
    EXPECT_EQ(s->w->ProjectGroup_TreeView->currentIndex(), Group()->GroupNode()->index());
    TProject *vrt = Group()->GetProject(1);
    Select(PartNode(vrt, "PLC"));
    Select(deviceRoot);
    EXPECT_EQ(s->w->ProjectGroup_TreeView->currentIndex(), vrt->FolderNode()->index());
    EXPECT_EQ(Group()->CurrentIndex(), 1);
    EXPECT_FALSE(Tree().DeviceBranchSelected());
}

// A row of an archive: the file is the archive's, the file choice and a new
// archive are off, the comment is on; the comment goes by the row's key.
TEST_F(NodeViews, ArchiveRowsAndTheirComments)
{
    s->w->OpenProjectGroup(groupA);
    TProject *kotelna = Group()->GetProject(0);
    Select(PartNode(kotelna, "PLC"));
    TMDI_PLC *plc = Plc();
    EXPECT_TRUE(plc->Panel1->isEnabled());
    EXPECT_TRUE(plc->MakeArchive->isEnabled());
    EXPECT_TRUE(plc->Editovat->isEnabled());
    EXPECT_FALSE(plc->DeleteArchive->isEnabled());

    plc->SelectArchiveRow("2004_05_10-11_03");
    EXPECT_EQ(plc->FileName->text(), dir.programFile("A/Kotelna/PLC/2004_05_10-11_03/Stanice.HEX"));
    EXPECT_EQ(kotelna->PLC().SelectedArchiveName(), "2004_05_10-11_03");
    EXPECT_FALSE(plc->Panel1->isEnabled());
    EXPECT_FALSE(plc->OpenHexFileButt->isEnabled());
    EXPECT_FALSE(plc->MakeArchive->isEnabled());
    EXPECT_FALSE(plc->Editovat->isEnabled());
    EXPECT_TRUE(plc->EditComment->isEnabled());
    EXPECT_FALSE(plc->DeleteArchive->isEnabled());

    AnswerComment("nový, \"komentář\"", true);
    plc->EditComment->trigger();
    EXPECT_EQ(commentCaption, "Editace komentáře archívu ...");
    EXPECT_EQ(commentDate, "10.05.04 11:03:00");
    EXPECT_EQ(commentShown, "archiv 2004_05_10-11_03");
    EXPECT_EQ(Rows(plc, 2), (QStringList{"nový, \"komentář\"", ""}));
    EXPECT_EQ(plc->SelectedArchiveName(), "2004_05_10-11_03");

    // The live row's comment: the date is "<Aktuální>"; Storno changes nothing.
    plc->SelectArchiveRow("<Aktuální>");
    AnswerComment("jiný", false);
    plc->EditComment->trigger();
    EXPECT_EQ(commentDate, "<Aktuální>");
    EXPECT_EQ(Rows(plc, 2).last(), "");
    AnswerComment("živý", true);
    plc->EditComment->trigger();
    EXPECT_EQ(Rows(plc, 2).last(), "živý");
    EXPECT_EQ(TIniFile(kotelna->FileName()).ReadString("PLC_ARC", "<Aktuální>"), "živý");
}

// A new archive copies the part, adds the project's row and makes the next
// selection load the views again; one that cannot be made adds no row.
TEST_F(NodeViews, NewArchives)
{
    s->w->OpenProjectGroup(groupA);
    TProject *kotelna = Group()->GetProject(0);
    Select(PartNode(kotelna, "PLC"));
    TMDI_PLC *plc = Plc();
    plc->Label1->setText("x");

    // The project's row asks for the first archives of the kernel and the configuration.
    Answer("Pro část \"Jádro\" nebyl zatím vytvořen žádný archív", CzMrYes);
    Answer("Pro část \"Konfigurace\" nebyl zatím vytvořen žádný archív", CzMrYes);
    AnswerComment("před úpravou", true);
    plc->MakeArchive->trigger();
    EXPECT_EQ(commentCaption, "Vytvoření nového archívu ...");
    ASSERT_EQ(Rows(plc).size(), 3) << s->log().join('\n').toStdString();
    EXPECT_EQ(Rows(plc, 2)[1], "před úpravou");
    const QString name = plc->ArchiveList->item(1, 0)->data(ArchiveKeyRole).toString();
    EXPECT_TRUE(QFileInfo(dir.programFile("A/Kotelna/PLC/" + name + "/Stanice.LST")).isFile());
    // The kernel and configuration got their first archives on the way.
    EXPECT_TRUE(TIniFile(kotelna->FileName()).ValueExists("ListOfArchives", name));
    EXPECT_EQ(Tree().LoadedProject(), nullptr);
    Select(PartNode(kotelna, "Jádro"));
    Select(PartNode(kotelna, "PLC"));
    EXPECT_EQ(plc->Label1->text(), "Kotelna\r\nP L C");

    // Storno makes nothing.
    AnswerComment("nic", false);
    plc->MakeArchive->trigger();
    EXPECT_EQ(Rows(plc).size(), 3);
}

TEST_F(NodeViews, AnArchiveThatCannotBeMadeAddsNoRow)
{
    s->w->OpenProjectGroup(groupA);
    TProject *kotelna = Group()->GetProject(0);
    Select(PartNode(kotelna, "PLC"));
    TMDI_PLC *plc = Plc();
    // A file where the archive's folder would go, for this minute and the next.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList blocked;
    for (const QDateTime &t : {now, now.addSecs(60)}) {
        blocked << DateTimeToArchiveName(t);
        dir.writeFile("A/Kotelna/PLC/" + blocked.last(), "soubor místo složky");
    }
    const QStringList rowsBefore = TIniFile(kotelna->FileName()).ReadSection("ListOfArchives");
    AnswerComment("nelze", true);
    plc->MakeArchive->trigger();
    EXPECT_EQ(TIniFile(kotelna->FileName()).ReadSection("ListOfArchives"), rowsBefore);
    EXPECT_EQ(TIniFile(kotelna->FileName()).ReadSection("PLC_ARC"), (QStringList{"2004_05_10-11_03"}));
    EXPECT_EQ(Rows(plc).size(), 2);
    EXPECT_TRUE(s->log().join('\n').contains("nastala chyba při vytváření adresáře")) << s->log().join('\n').toStdString();
}

// The file choice sets the part's file; a dismissed dialog changes nothing.
TEST_F(NodeViews, ChoosingTheFile)
{
    s->w->OpenProjectGroup(groupA);
    TProject *kotelna = Group()->GetProject(0);
    Select(PartNode(kotelna, "PLC"));
    dir.writeFile("A/Kotelna/PLC/Jiny.HEX", "S0030000FC\r\nS9030000FC\r\n");
    fileAnswers << "";
    Plc()->OpenHexFileButt->click();
    ASSERT_EQ(fileDialogs.size(), 1);
    EXPECT_EQ(fileDialogs[0].title, "Otevřít soubor PLC");
    EXPECT_EQ(fileDialogs[0].fileName, dir.programFile("A/Kotelna/PLC/Stanice.HEX"));
    EXPECT_EQ(fileDialogs[0].filter, "Soubory ve formátu Motorola HEX (*.HEX)");
    EXPECT_EQ(fileDialogs[0].kind, CzFileDialogRequest::Open);
    EXPECT_EQ(kotelna->PLC().FileName(), "Stanice.HEX");
    fileAnswers << dir.programFile("A/Kotelna/PLC/Jiny.HEX");
    Plc()->FileNameClick();
    EXPECT_EQ(kotelna->PLC().FileName(), "Jiny.HEX");
    EXPECT_EQ(Plc()->FileName->text(), dir.programFile("A/Kotelna/PLC/Jiny.HEX"));
    EXPECT_EQ(TIniFile(kotelna->FileName()).ReadString("PLC", "FileName"), "Jiny.HEX");
}

} // namespace
