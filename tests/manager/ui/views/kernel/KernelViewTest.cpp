// The kernel view end to end against the simulated Vonta3 on a
// pseudo-terminal: the kernel written with the device's kernel stopped and
// started again (the device memory compared with the file), a device that
// never reports its mode refusing the write, the read and the erase.
#include "manager/core/vonta3/Vonta3InfoBlock.h"
#include "manager/ui/views/kernel/MDI_Jadro.h"
#include "tests/manager/ui/views/node/Vonta3Window.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace {

using namespace kavor::test;
using zambor::TMDI_Jadro;
using zambor::TNodeViewKind;

class KernelView : public Vonta3Window {
protected:
    void SetUp() override
    {
        Vonta3Window::SetUp();
        if (HasFatalFailure())
            return;
        jadro = Show<TMDI_Jadro>("Jádro", TNodeViewKind::Jadro);
        ASSERT_NE(jadro, nullptr);
        ASSERT_EQ(Front(), "TMDI_Jadro");
        ASSERT_TRUE(jadro->Zapsat->isEnabled()) << LogText().toStdString();
        vonta.ClearCommands();
    }
    QString Kernel() const { return File("Jadro/Jadro.S19"); }
    TVonta3 &Model() { return s->session->Devices().Vonta3(); }
    int IndexOf(const QByteArray &command) const { return int(vonta.Commands().indexOf(command)); }
    int FirstWriteOpen(int area) const
    {
        const QList<QByteArray> c = vonta.Commands();
        for (int i = 0; i < c.size(); ++i)
            if (c[i].size() >= 3 && c[i][0] == 'o' && quint8(c[i][1]) == area && (c[i][2] == 0x02 || c[i][2] == 0x0A))
                return i;
        return -1;
    }

    TMDI_Jadro *jadro = nullptr;
};

TEST_F(KernelView, ShowsTheVersionAndTheReleaseDate)
{
    EXPECT_EQ(jadro->SelectedRowText(1), "2.10");
    EXPECT_EQ(jadro->Lab_ReleaseDate->text(), "15.03.2012");
    EXPECT_FALSE(jadro->Lab_ReleaseDateCaption->isHidden());
    EXPECT_EQ(jadro->ArchiveList->horizontalHeaderItem(1)->text(), "Verze");
    EXPECT_TRUE(jadro->Vymazat->isEnabled()) << "over the serial port";
    EXPECT_TRUE(jadro->UpdateKernel->isEnabled());
    EXPECT_FALSE(jadro->OpenHexFileButt->isVisible());
    // A kernel without a readable header has no date.
    dir.writeFile("P/Kotelna/Jadro/Jadro.S19", "S0030000FC\r\nS9030000FC\r\n");
    jadro->Archive_LVSelectItem();
    EXPECT_TRUE(jadro->Lab_ReleaseDate->text().isEmpty());
    EXPECT_TRUE(jadro->Lab_ReleaseDateCaption->isHidden());
}

// A running kernel is stopped, the device's mode awaited, the kernel
// written and the kernel started again.
TEST_F(KernelView, WritesTheKernelWithTheKernelStopped)
{
    Answer("Opravdu si přejete zapsat JÁDRO do Vonta03 ?", CzMrYes);
    jadro->Zapsat->trigger();
    EXPECT_EQ(vonta.areas[2], FileData(Kernel())) << LogText().toStdString();
    const int stop = IndexOf("r"), write = FirstWriteOpen(2), start = IndexOf("i");
    EXPECT_GE(stop, 0);
    EXPECT_GT(write, stop);
    EXPECT_GT(start, write);
    EXPECT_GT(vonta.Commands().mid(stop, write - stop).count("s"), 2) << "the mode asked for after the stop";
    EXPECT_TRUE(vonta.kernelRunning);
    EXPECT_EQ(Vonta3InfoBlock::ReadText(vonta.InfoBlock(), 82, 21),
              Vonta3InfoBlock::FormatShortDateTime(QFileInfo(Kernel()).lastModified()));
    const QStringList asked = boxes.filter("Opravdu si přejete zapsat JÁDRO");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("Stávající verze v Vonta03 - \"Stanice SIM\":\r\n    2.10, ")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains("Zapisovaná verze z projektu: \"Kotelna\":\r\n    2.10, "));

    // A stopped kernel stays stopped after the write.
    ASSERT_TRUE(Model().StopKernel());
    vonta.ClearCommands();
    vonta.areas[2].clear();
    EXPECT_TRUE(jadro->ZapisSoubor());
    EXPECT_EQ(vonta.areas[2], FileData(Kernel()));
    EXPECT_EQ(IndexOf("r"), -1);
    EXPECT_EQ(IndexOf("i"), -1);
    EXPECT_FALSE(vonta.kernelRunning);
}

// Without the report of the device's mode nothing is written.
TEST_F(KernelView, NoModeReportNoWrite)
{
    ASSERT_TRUE(Model().StopKernel());
    vonta.SetRecord('s', QByteArray(1, '\x7F'));
    vonta.areas[2] = "stare jadro";
    vonta.ClearCommands();
    EXPECT_FALSE(jadro->ZapisSoubor());
    EXPECT_EQ(FirstWriteOpen(2), -1);
    EXPECT_EQ(vonta.areas[2], "stare jadro");
    EXPECT_TRUE(LogText().contains("VONTA03 nesdělil, zda běží jádro nebo zavaděč, JÁDRO nelze zapsat."));
    // A kernel file that is missing writes nothing either.
    vonta.ClearRecord('s');
    QFile::remove(Kernel());
    EXPECT_FALSE(jadro->ZapisSoubor());
    EXPECT_EQ(FirstWriteOpen(2), -1);
}

TEST_F(KernelView, ReadAndErase)
{
    const QByteArray image = KernelBytes("2.30");
    vonta.areas[2] = image;
    vonta.areaBase[2] = 0;
    Answer("Přejete si přepsat aktuální JÁDRO na PC vyčtenými daty z Vonta03 ?", CzMrYes);
    jadro->Vycist->trigger();
    EXPECT_EQ(FileData(Kernel()), image) << LogText().toStdString();

    Answer("Opravdu si přejete vymazat JÁDRO z VONTA03 - Stanice SIM ?", CzMrYes);
    jadro->Vymazat->trigger();
    EXPECT_TRUE(vonta.areas[2].isEmpty());
    EXPECT_TRUE(rules.isEmpty());
}

} // namespace
