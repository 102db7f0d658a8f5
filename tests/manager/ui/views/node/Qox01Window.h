#pragma once
// The main window with its views on the simulated QOX01 over a
// pseudo-terminal, the device found with its kernel 1.07 running, and a
// QOX01 project "Cerpadlo": a kernel 1.07 of S1 records, a configuration
// data file of data version 3 and a .BDT with the backed-up area 5. The
// version list gives the kernels 1.00 (data version 3, area 5) and 1.20
// (data version 4).
#include "tests/manager/ui/views/node/PartFiles.h"
#include "tests/manager/ui/views/node/ViewWindow.h"
#include "tests/sim/PtyPort.h"
#include "tests/sim/Qox01Device.h"

namespace kavor::test {

class Qox01Window : public ViewWindow {
protected:
    void SetUp() override
    {
        ViewWindow::SetUp();
        ASSERT_TRUE(pty.IsValid());
        dir.writeFile("Zambor.INI", "[Comm]\r\nTypZarizeni=2\r\nTypKomunikace=0\r\nPort=" + pty.SlavePath().toUtf8()
                                        + "\r\nCB_OpenCommAfterStartup=1\r\n");
        dir.writeFile("Data/QOX01/KrnlVersions.INI", "[1.00]\r\nCFG_DataVersion=3\r\nBDT_5=_5.DAT,Zaloha\r\n"
                                                     "[1.20]\r\nCFG_DataVersion=4\r\nBDT_5=_5.DAT,Zaloha\r\n");
        WriteProject({"P/Cerpadlo/Cerpadlo.PR3", "Cerpadlo", 2, "", {}, {}});
        TIniFile(dir.programFile("P/Cerpadlo/Cerpadlo.PR3")).WriteString("Konfigurace", "FileName", "Konfigurace.DAT");
        WriteKernel(File("Jadro/Jadro.S19"), "1.07");
        cfgData = QByteArray(1, '\x03') + QByteArray("+420601000000").leftJustified(49, '\0');
        SaveQOX01DataToFile(cfgData, File("Konfigurace/Konfigurace.DAT"));
        dir.writeFile("P/Cerpadlo/ZalohovanaData/ZalData.BDT", "[Files]\r\n5=\"ZalData_5.DAT,Zaloha\"\r\n");
        SaveQOX01DataToFile(QByteArray("zalohovana oblast ").repeated(12), File("ZalohovanaData/ZalData_5.DAT"));
        const QString group = WriteGroup("P/Skupina.GR3", "Skupina", {"Cerpadlo\\Cerpadlo.PR3"});
        Open();
        ASSERT_TRUE(Eventually([&] { return s->session->Devices().Qox01().IsPresent(); }))
            << s->log().join('\n').toStdString();
        ASSERT_TRUE(Eventually([&] { return !s->session->Devices().IdentifyingDevice(); }));
        ASSERT_TRUE(Eventually([&] { return s->session->Devices().Qox01().CurrentKernelVersion == "1.07"; }));
        s->w->OpenProjectGroup(group);
        project = Group()->GetProject(0);
        ASSERT_NE(project, nullptr);
    }

    QString File(const QString &relative) const { return dir.programFile("P/Cerpadlo/" + relative); }
    template <class View> View *Show(const QString &part, zambor::TNodeViewKind kind)
    {
        Select(PartNode(project, part));
        auto *view = qobject_cast<View *>(Tree().NodeView(kind));
        EXPECT_NE(view, nullptr);
        return view;
    }
    QString LogText() const { return s->log().join('\n'); }
    // The kernel the device holds, its records in the order of their addresses.
    QByteArray KernelImage() const
    {
        QByteArray out;
        for (const QByteArray &bytes : qox.kernelImage)
            out += bytes;
        return out;
    }

    sim::Qox01Device qox;
    sim::PtyPort pty{&qox};
    TProject *project = nullptr;
    QByteArray cfgData;
};

} // namespace kavor::test
