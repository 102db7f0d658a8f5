#pragma once
// The main window with its views on the simulated Vonta3 over a
// pseudo-terminal, the device found and identified (its kernel 2.10), and a
// Vonta3 project "Kotelna" whose parts have real files: a kernel 2.10, a
// configuration that enables GSM, a GSM configuration and a .BDT with two
// backed-up areas. The version list names the formats and backed-up areas
// of the kernels 2.00, 2.10 and 2.20.
#include "tests/manager/ui/views/node/PartFiles.h"
#include "tests/manager/ui/views/node/ViewWindow.h"
#include "tests/sim/PtyPort.h"
#include "tests/sim/Vonta3Device.h"

namespace kavor::test {

class Vonta3Window : public ViewWindow {
protected:
    void SetUp() override
    {
        ViewWindow::SetUp();
        ASSERT_TRUE(pty.IsValid());
        dir.writeFile("Zambor.INI", "[Comm]\r\nTypZarizeni=0\r\nTypKomunikace=0\r\nPort=" + pty.SlavePath().toUtf8()
                                        + "\r\nCB_OpenCommAfterStartup=1\r\n[General]\r\nKernelModeTimeout=1500\r\n");
        // The version list and the .BDT in code page 1250, as the program keeps them.
        dir.writeFile("Data/Vonta3/KrnlVersions.INI", platform::cp1250::encode(QStringLiteral(
                      "[Starsi]\r\nCFG_StructVersion=1\r\nCFG_DataVersion=1\r\nGSM_StructVersion=1\r\n"
                      "[2.00]\r\nCFG_StructVersion=1\r\nCFG_DataVersion=1\r\nGSM_StructVersion=1\r\nGSM_DataVersion=1\r\n"
                      "DebuggingIsSupported=1\r\nBDT_13=_13.S19,\"Uživatelská data\"\r\n"
                      "[2.10]\r\nCFG_StructVersion=1\r\nCFG_DataVersion=2\r\nGSM_StructVersion=1\r\nGSM_DataVersion=2\r\n"
                      "DebuggingIsSupported=1\r\nGSMInfoSupported=1\r\nBDT_13=_13.S19,\"Uživatelská data\"\r\n"
                      "BDT_16=\"_16.S19,Hodnoty,16\"\r\nBDT_20=\"_20.S19,Archiv\"\r\n"
                      "[2.20]\r\nCFG_StructVersion=2\r\nCFG_DataVersion=1\r\nGSM_StructVersion=2\r\nGSM_DataVersion=1\r\n")));
        // The GSM template of the kernel 2.10's GSM format.
        WriteS19(dir.programFile("Data/Vonta3/GSM_1_2.S19"), CfgBytes(1, 2, 0, 24, 3));

        WriteProject({"P/Kotelna/Kotelna.PR3", "Kotelna", 0, "S0030000FC\r\n", {}, {}});
        TIniFile pr3(dir.programFile("P/Kotelna/Kotelna.PR3"));
        pr3.WriteString("GSM", "FileName", "GSM.S19");
        pr3.WriteString("GSM", "RootPath", "GSM\\");
        WriteKernel(File("Jadro/Jadro.S19"), "2.10");
        WriteS19(File("Konfigurace/Konfigurace.S19"), CfgBytes(1, 2, Vonta3CfgLayout::FlagGsm));
        WriteS19(File("GSM/GSM.S19"), CfgBytes(1, 2, 0, 20, 9));
        // The .BDT as a read leaves it: area 13 and area 16 with their data files.
        dir.writeFile("P/Kotelna/ZalohovanaData/ZalData.BDT", platform::cp1250::encode(QStringLiteral(
                      "[Files]\r\n13=\"ZalData_13.S19,\"Uživatelská data\"\"\r\n16=\"ZalData_16.S19,Hodnoty,16\"\r\n")));
        WriteS19(File("ZalohovanaData/ZalData_13.S19"), QByteArray("uzivatelska data ").repeated(8));
        WriteS19(File("ZalohovanaData/ZalData_16.S19"), QByteArray("hodnoty ").repeated(30));
        BeforeOpen();
        const QString group = WriteGroup("P/Skupina.GR3", "Skupina", {"Kotelna\\Kotelna.PR3"});
        Open();
        ASSERT_TRUE(Eventually([&] { return s->session->Devices().Vonta3().IsPresent(); }))
            << s->log().join('\n').toStdString();
        ASSERT_TRUE(Eventually([&] { return !s->session->Devices().IdentifyingDevice(); }));
        ASSERT_TRUE(Eventually([&] { return s->session->Devices().Vonta3().CurrentKernelVersion == "2.10"; }));
        s->w->OpenProjectGroup(group);
        project = Group()->GetProject(0);
        ASSERT_NE(project, nullptr);
    }
    // Lays out more before the window opens.
    virtual void BeforeOpen() {}

    QString File(const QString &relative) const { return dir.programFile("P/Kotelna/" + relative); }
    // A view of the project's part, selected in the tree.
    template <class View> View *Show(const QString &part, zambor::TNodeViewKind kind)
    {
        Select(PartNode(project, part));
        auto *view = qobject_cast<View *>(Tree().NodeView(kind));
        EXPECT_NE(view, nullptr);
        return view;
    }
    // The commands the device took that open an area for writing.
    int WriteOpens(int area) const
    {
        int n = 0;
        for (const QByteArray &c : vonta.Commands())
            if (c.size() >= 3 && c[0] == 'o' && quint8(c[1]) == area && (c[2] == 0x02 || c[2] == 0x0A))
                ++n;
        return n;
    }
    QString LogText() const { return s->log().join('\n'); }

    sim::Vonta3Device vonta;
    sim::PtyPort pty{&vonta};
    TProject *project = nullptr;
};

} // namespace kavor::test
