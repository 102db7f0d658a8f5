// The configuration view of a QOX01 project end to end against the
// simulated QOX01 on a pseudo-terminal: area 4 written with its check byte
// and read back equal, a damaged read leaving the file as it was, a
// configuration of another data version refused, the erase.
#include "manager/ui/dialogs/qox01/Dlg_QOX01_EditCfg.h"
#include "manager/ui/views/cfg/MDI_Cfg.h"
#include "tests/manager/ui/views/node/Qox01Window.h"
#include "tests/support/ModalAnswer.h"

#include <QAction>
#include <QLineEdit>

namespace {

using namespace kavor::test;
using zambor::TMDI_Cfg;
using zambor::TNodeViewKind;

class Qox01Cfg : public Qox01Window {
protected:
    void SetUp() override
    {
        Qox01Window::SetUp();
        if (HasFatalFailure())
            return;
        cfg = Show<TMDI_Cfg>("Konfigurace", TNodeViewKind::Cfg);
        ASSERT_NE(cfg, nullptr);
        ASSERT_EQ(Front(), "TMDI_Cfg");
        ASSERT_TRUE(cfg->Zapsat->isEnabled()) << LogText().toStdString();
    }
    QString CfgFile() const { return File("Konfigurace/Konfigurace.DAT"); }
    TMDI_Cfg *cfg = nullptr;
};

TEST_F(Qox01Cfg, WrittenAndReadBackEqual)
{
    Answer("Opravdu si přejete zapsat KONFIGURACI do QOX01 ?", CzMrYes);
    cfg->Zapsat->trigger();
    EXPECT_EQ(qox.areas.value(4), cfgData) << LogText().toStdString();
    EXPECT_EQ(qox.badWrites, 0);
    EXPECT_TRUE(rules.isEmpty()) << boxes.join('\n').toStdString();

    // Read back into the part's own file.
    qox.areas[4] = QByteArray(1, '\x03') + QByteArray("+420777").leftJustified(49, '\0');
    Answer("Přejete si přepsat aktuální KONFIGURACI na PC vyčtenými daty z QOX01 ?", CzMrYes);
    cfg->Vycist->trigger();
    EXPECT_EQ(Bytes(CfgFile()), qox.areas[4]);

    // A read whose check byte is wrong leaves the file as it was.
    const QByteArray before = Bytes(CfgFile());
    qox.areas[4] = QByteArray(50, '\x01');
    qox.corruptNextRead = true;
    Answer("Přejete si přepsat aktuální KONFIGURACI", CzMrYes);
    EXPECT_FALSE(cfg->VycistSoubor(true));
    EXPECT_EQ(Bytes(CfgFile()), before);
    EXPECT_TRUE(LogText().contains("Konfiguraci QOX01 se nepodařilo vyčíst, soubor \"" + CfgFile()
                                   + "\" zůstal beze změny."));
}

TEST_F(Qox01Cfg, AnotherDataVersionIsRefused)
{
    qox.areas[4] = "puvodni";
    QByteArray data = cfgData;
    data[0] = 4;
    SaveQOX01DataToFile(data, CfgFile());
    cfg->Zapsat->trigger();
    EXPECT_EQ(boxes.last(), "Tato KONFIGURACE není kompatibilní s JÁDREM verze: 1.07, které je nahrané v QOX01 !\r\n"
                            "Není možné pokračovat v nahrávání KONFIGURACE.\r\n"
                            "Tuto KONFIGURACI lze nahrát do QOX01 s verzí JÁDRA od: 1.20 do verze: nejnovější");
    SaveQOX01DataToFile({}, CfgFile());
    cfg->Zapsat->trigger();
    EXPECT_TRUE(boxes.last().startsWith("Tato KONFIGURACE není kompatibilní")) << boxes.last().toStdString();
    EXPECT_EQ(qox.areas.value(4), "puvodni");
    EXPECT_FALSE(cfg->ZapisSoubor()) << "an empty file is never written";
    EXPECT_EQ(qox.areas.value(4), "puvodni");

    Answer("Opravdu si přejete vymazat KONFIGURACI z QOX01 - ", CzMrYes);
    cfg->Vymazat->trigger();
    EXPECT_FALSE(qox.areas.contains(4));
}

// The record's editor: the edits filled by name; the file becomes the
// 50-byte record, NUL-padded, the bytes after it dropped.
TEST_F(Qox01Cfg, TheRecordsEditor)
{
    SaveQOX01DataToFile(cfgData + "stara data za zaznamem", CfgFile());
    QString caption, shownCentre;
    ModalAnswer answer([&](QWidget *w) {
        auto *d = qobject_cast<TDlg_QOX01_EditCfg *>(w);
        ASSERT_NE(d, nullptr);
        caption = d->windowTitle();
        shownCentre = d->Edit_GSM_CSCANr->text();
        d->Edit_GSM_PhoneNr->setText("777123456");
        d->Edit_GSM_PinNr->setText("1234");
        d->Edit_GSM_PukNr->setText("87654321");
        d->Edit_GSM_OperatorNr->setText("230");
        d->accept();
    });
    cfg->Editovat->trigger();
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(caption, "Editace konfigurace QOX01 - [Cerpadlo]");
    EXPECT_EQ(shownCentre, "+420601000000");
    const QByteArray nul(1, '\0');
    EXPECT_EQ(Bytes(CfgFile()), QByteArray(1, '\x03') + "+420601000000" + nul + PadWithNul("777123456", 13) + nul
                                    + "1234" + nul + "87654321" + nul + PadWithNul("230", 6) + nul);
    EXPECT_EQ(Bytes(CfgFile()).size(), 50);

    // Storno keeps the file; an empty file holds no record to edit.
    const QByteArray before = Bytes(CfgFile());
    {
        ModalAnswer cancel([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
        cfg->Editovat->trigger();
    }
    EXPECT_EQ(Bytes(CfgFile()), before);
    SaveQOX01DataToFile({}, CfgFile());
    cfg->Editovat->trigger();
    EXPECT_EQ(boxes.last(), "Chyba při zpracování dat! Kontaktujte autora programu");
    EXPECT_TRUE(Bytes(CfgFile()).isEmpty());
}

} // namespace
