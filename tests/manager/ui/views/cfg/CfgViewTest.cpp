// The configuration and GSM views end to end: the main window on the
// simulated Vonta3 over a pseudo-terminal writes the files when they fit the
// device's kernel (device memory compared with the files), refuses them
// with the kernels they fit otherwise, reads them back and erases them; the
// configuration's GSM flag, edited in the real outside editor or shown in an
// archive, adds and removes the project's GSM part.
#include "manager/core/vonta3/Vonta3InfoBlock.h"
#include "manager/ui/views/cfg/MDI_Cfg.h"
#include "manager/ui/views/cfg/MDI_GSM.h"
#include "outside/editors/ByteEditor.h"
#include "platform/commatext/CommaText.h"
#include "tests/manager/ui/views/node/Vonta3Window.h"
#include "tests/support/Eventually.h"
#include "tests/support/ModalAnswer.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

namespace {

using namespace kavor::test;
using zambor::TMDI_Cfg;
using zambor::TMDI_GSM;
using zambor::TNodeViewKind;

class CfgView : public Vonta3Window {
protected:
    void SetUp() override
    {
        Vonta3Window::SetUp();
        if (HasFatalFailure())
            return;
        cfg = Show<TMDI_Cfg>("Konfigurace", TNodeViewKind::Cfg);
        ASSERT_NE(cfg, nullptr);
        ASSERT_EQ(Front(), "TMDI_Cfg");
        ASSERT_TRUE(cfg->Zapsat->isEnabled()) << LogText().toStdString();
        vonta.ClearCommands();
    }
    QString CfgFile() const { return File("Konfigurace/Konfigurace.S19"); }
    QString GsmFile() const { return File("GSM/GSM.S19"); }
    bool GsmShown() const { return project->GSM().HasTreeNode(); }

    TMDI_Cfg *cfg = nullptr;
};

TEST_F(CfgView, AFittingConfigurationIsWritten)
{
    const QString fileDate = cfg->SelectedRowText(1);
    vonta.SetInfoText(50, 32, "Kotelna");
    ASSERT_TRUE(s->session->Devices().Vonta3().Informations().Load());
    Answer("Opravdu si přejete zapsat KONFIGURACI do Vonta03 ?", CzMrYes);
    cfg->Zapsat->trigger();
    EXPECT_EQ(vonta.areas[10], FileData(CfgFile())) << LogText().toStdString();
    EXPECT_EQ(Bytes(dir.programFile("Temp/$CFG$.TMP")), Bytes(CfgFile()));
    EXPECT_EQ(Vonta3InfoBlock::ReadText(vonta.InfoBlock(), 103, 21), fileDate);
    ASSERT_NE(s->session->Devices().Vonta3().TempProject(), nullptr);
    EXPECT_TRUE(s->session->Devices().Vonta3().TempProject()->HasGsmNode());
    // The device's configuration enables GSM now: its GSM status is asked
    // for too, time after time, and the device stays connected.
    EXPECT_TRUE(Eventually([&] { return vonta.Commands().count(QByteArray("\\")) >= 5; }));
    EXPECT_TRUE(s->session->Devices().Vonta3().IsPresent());
    EXPECT_FALSE(LogText().contains("bylo ztraceno spojení")) << LogText().toStdString();
    const QStringList asked = boxes.filter("Opravdu si přejete zapsat");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("Zapisovaná verze z projektu: \"Kotelna\":\r\n    " + fileDate + ", "))
        << asked[0].toStdString();
    EXPECT_FALSE(asked[0].contains("UPOZORNĚNÍ"));
    EXPECT_TRUE(rules.isEmpty());
}

// A configuration of another data version is refused with the kernels it
// fits, and nothing is sent; a file that is no configuration says so.
TEST_F(CfgView, AnIncompatibleConfigurationIsRefused)
{
    WriteS19(CfgFile(), CfgBytes(1, 1, Vonta3CfgLayout::FlagGsm));
    cfg->Zapsat->trigger();
    EXPECT_EQ(boxes.last(), "Tato KONFIGURACE není kompatibilní s JÁDREM verze: 2.10, které je nahrané v VONTA03 !\r\n"
                            "Není možné pokračovat v nahrávání KONFIGURACE.\r\n"
                            "Tuto KONFIGURACI lze nahrát do VONTA03 s verzí JÁDRA od: 2.10 do verze: 2.19");
    WriteS19(CfgFile(), CfgBytes(2, 1, 0));
    cfg->Zapsat->trigger();
    EXPECT_TRUE(boxes.last().endsWith("s verzí JÁDRA od: 2.20 do verze: nejnovější")) << boxes.last().toStdString();
    dir.writeFile("P/Kotelna/Konfigurace/Konfigurace.S19", "S1 poškozený\r\n");
    cfg->Zapsat->trigger();
    EXPECT_TRUE(boxes.last().startsWith("Verzi konfigurace ze souboru: \"" + CfgFile() + "\" nelze přečíst: "))
        << boxes.last().toStdString();
    EXPECT_EQ(WriteOpens(10), 0);
    EXPECT_TRUE(boxes.filter("Opravdu si přejete zapsat").isEmpty());
}

// The read puts the device's configuration into the project's file; as it
// does not enable GSM, the project loses its GSM part. Erase asks first.
TEST_F(CfgView, ReadAndErase)
{
    ASSERT_TRUE(GsmShown());
    vonta.areas[10] = CfgBytes(1, 2, 0, 30, 5);
    vonta.areaBase[10] = 0;
    Answer("Přejete si přepsat aktuální KONFIGURACI na PC vyčtenými daty z Vonta03 ?", CzMrYes);
    cfg->Vycist->trigger();
    EXPECT_EQ(FileData(CfgFile()), vonta.areas[10]) << LogText().toStdString();
    EXPECT_FALSE(GsmShown());

    Answer("Opravdu si přejete vymazat KONFIGURACI z VONTA03 - Stanice SIM ?", CzMrNo);
    cfg->Vymazat->trigger();
    EXPECT_FALSE(vonta.areas[10].isEmpty());
    Answer("Opravdu si přejete vymazat KONFIGURACI z VONTA03 - Stanice SIM ?", CzMrYes);
    cfg->Vymazat->trigger();
    EXPECT_TRUE(vonta.areas[10].isEmpty());
    EXPECT_TRUE(rules.isEmpty());
}

// The editor switches GSM off and on: the part goes, then comes back with
// its file made from the template of the kernel's GSM format, and the views
// load again at the next change of the tree. The main window is disabled
// while the editor is open.
TEST_F(CfgView, TheEditorsGsmFlagAddsAndRemovesTheGsmPart)
{
    const auto toggleGsm = [this](bool on, bool *windowEnabled) {
        return [this, on, windowEnabled](QWidget *w) {
            auto *d = qobject_cast<TByteEditDialog *>(w);
            ASSERT_NE(d, nullptr);
            *windowEnabled = s->w->isEnabled();
            EXPECT_TRUE(d->isEnabled());
            auto *gsm = d->findChild<QCheckBox *>("GsmEnabled");
            ASSERT_NE(gsm, nullptr);
            gsm->setChecked(on);
            d->okButton()->click();
        };
    };
    bool enabled = true;
    {
        ModalAnswer answer(toggleGsm(false, &enabled));
        cfg->Editovat->trigger();
        EXPECT_TRUE(answer.answered());
    }
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(s->w->isEnabled());
    EXPECT_FALSE(GsmShown());
    EXPECT_EQ(Tree().LoadedProject(), project);

    QFile::remove(GsmFile());
    {
        ModalAnswer answer(toggleGsm(true, &enabled));
        cfg->Editovat->trigger();
        EXPECT_TRUE(answer.answered());
    }
    EXPECT_TRUE(GsmShown());
    EXPECT_EQ(FileData(GsmFile()), CfgBytes(1, 2, 0, 24, 3));
    EXPECT_EQ(Tree().LoadedProject(), nullptr);

    // A missing file cannot be edited.
    QFile::remove(CfgFile());
    cfg->Editovat->trigger();
    EXPECT_EQ(boxes.last(), "Soubor: " + CfgFile() + " nebyl nalezen. Konfiguraci nelze editovat.");
}

// Selecting an archive whose configuration has no GSM removes the part;
// the live row brings it back.
TEST_F(CfgView, TheShownArchiveDecidesTheGsmPart)
{
    WriteS19(File("Konfigurace/2004_05_10-11_03/Konfigurace.S19"), CfgBytes(1, 2, 0));
    TIniFile(project->FileName())
        .WriteString("Konfigurace_ARC", "2004_05_10-11_03",
                     "\"" + platform::JoinCommaText({"10.05.04 - 11:00:00", "bez GSM"}) + "\"");
    Tree().ClearLoadedProject();
    Select(PartNode(project, "Jádro"));
    Select(PartNode(project, "Konfigurace"));
    cfg->SelectArchiveRow("2004_05_10-11_03");
    EXPECT_FALSE(GsmShown());
    EXPECT_EQ(Front(), "TMDI_Cfg");
    cfg->SelectArchiveRow("<Aktuální>");
    EXPECT_TRUE(GsmShown());
}

class GsmView : public CfgView {
protected:
    void SetUp() override
    {
        CfgView::SetUp();
        if (HasFatalFailure())
            return;
        gsm = Show<TMDI_GSM>("GSM", TNodeViewKind::GSM);
        ASSERT_NE(gsm, nullptr);
        ASSERT_EQ(Front(), "TMDI_GSM");
        ASSERT_TRUE(gsm->Zapsat->isEnabled());
    }
    TMDI_GSM *gsm = nullptr;
};

// The GSM file fits by its structure version alone (its data version is 9).
TEST_F(GsmView, WriteReadAndErase)
{
    const QString fileDate = gsm->SelectedRowText(1);
    Answer("Opravdu si přejete zapsat KONFIGURACI GSM do Vonta03 ?", CzMrYes);
    gsm->Zapsat->trigger();
    EXPECT_EQ(vonta.areas[15], FileData(GsmFile())) << LogText().toStdString();
    EXPECT_EQ(Bytes(dir.programFile("Temp/$GSM$.TMP")), Bytes(GsmFile()));
    EXPECT_EQ(Vonta3InfoBlock::ReadText(vonta.InfoBlock(), 124, 21), fileDate);

    WriteS19(GsmFile(), CfgBytes(2, 1, 0));
    gsm->Zapsat->trigger();
    EXPECT_EQ(boxes.last(), "Tato KONFIGURACE GSM není kompatibilní s JÁDREM verze: 2.10, které je nahrané v VONTA03 !\r\n"
                            "Není možné pokračovat v nahrávání KONFIGURACE GSM.\r\n"
                            "Tuto KONFIGURACI GSM lze nahrát do VONTA03 s verzí JÁDRA od: 2.20 do verze: nejnovější");
    EXPECT_EQ(WriteOpens(15), 1);

    vonta.areas[15] = CfgBytes(1, 2, 0, 12, 1);
    vonta.areaBase[15] = 0;
    Answer("Přejete si přepsat aktuální KONFIGURACI GSM na PC vyčtenými daty z Vonta03 ?", CzMrYes);
    gsm->Vycist->trigger();
    EXPECT_EQ(FileData(GsmFile()), vonta.areas[15]);

    Answer("Opravdu si přejete vymazat KONFIGURACI GSM z VONTA03 - Stanice SIM ?", CzMrYes);
    gsm->Vymazat->trigger();
    EXPECT_TRUE(vonta.areas[15].isEmpty());
    EXPECT_TRUE(rules.isEmpty());
}

TEST_F(GsmView, TheEditorChangesTheFile)
{
    ModalAnswer answer([](QWidget *w) {
        auto *d = qobject_cast<TByteEditDialog *>(w);
        ASSERT_NE(d, nullptr);
        d->model()->setByte(10, 0xEE);
        d->okButton()->click();
    });
    gsm->Editovat->trigger();
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(quint8(FileData(GsmFile())[10]), 0xEE);
    EXPECT_EQ(gsm->ArchiveList->item(gsm->ArchiveList->rowCount() - 1, 1)->text(),
              prjfiles::VersionDateText(QFileInfo(GsmFile()).lastModified()));
}

} // namespace
