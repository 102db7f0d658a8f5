// The kernel of a QOX01 project written into the simulated QOX01 on a
// pseudo-terminal: the kernel stopped, erased, written and started.
#include "manager/ui/views/kernel/MDI_Jadro.h"
#include "tests/manager/ui/views/node/Qox01Window.h"

#include <QAction>

namespace {

using namespace kavor::test;
using zambor::TMDI_Jadro;
using zambor::TNodeViewKind;

class Qox01Kernel : public Qox01Window {};

TEST_F(Qox01Kernel, WritesTheKernel)
{
    auto *jadro = Show<TMDI_Jadro>("Jádro", TNodeViewKind::Jadro);
    ASSERT_NE(jadro, nullptr);
    EXPECT_TRUE(jadro->Zapsat->isEnabled());
    EXPECT_FALSE(jadro->Vycist->isEnabled());
    EXPECT_FALSE(jadro->Vymazat->isEnabled());
    Answer("Opravdu si přejete zapsat JÁDRO do QOX01 ?", CzMrYes);
    const int toggles = qox.toggles;
    jadro->Zapsat->trigger();
    EXPECT_EQ(KernelImage(), KernelBytes("1.07")) << LogText().toStdString();
    EXPECT_EQ(qox.erases, 1);
    EXPECT_EQ(qox.toggles, toggles + 2) << "stopped, then started";
    EXPECT_TRUE(qox.kernelRunning);
    EXPECT_TRUE(s->session->Devices().Qox01().KernelRunning());
    const QStringList asked = boxes.filter("Opravdu si přejete zapsat JÁDRO");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("\r\n    1.07, ")) << asked[0].toStdString();

    // A kernel the device refuses makes the write fail.
    qox.batchesAlwaysRefused = true;
    EXPECT_FALSE(jadro->ZapisSoubor());
}

} // namespace
