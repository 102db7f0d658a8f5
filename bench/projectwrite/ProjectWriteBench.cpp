// The whole project "Kotelna" (System file, kernel, configuration, GSM,
// two backed-up areas, PLC) written into the simulated Vonta3 with the
// kernel, from the project view's "Zapsat" command to its end, the device
// answering each request only when the request and its reply would have
// crossed a 19200 baud line. "wire_ratio" is the write's time over that wire
// time (both directions); 1 is the floor. The busy wait pauses 400 ms between
// two status polls, as the device asks; "paced_ratio" sets the time against
// the wire time plus those pauses, the floor of what the steps can reach.
#include "manager/ui/dialogs/project/Dlg_WritingReadingProject.h"
#include "manager/ui/views/project/MDI_ProjectInfo.h"
#include "manager/core/vonta3/Vonta3Tasks.h"
#include "tests/manager/ui/views/node/Vonta3Window.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int Baud = 19200;

const QByteArray SystemData = QByteArray("FAT SYSTEM ").repeated(10);
const QByteArray PlcData = QByteArray("PLC PROGRAM ").repeated(12);

// The main window on the simulated device with the project open, its view
// in front; the fixture of the end-to-end tests of the write.
class Station : public kavor::test::Vonta3Window {
public:
    using kavor::test::Vonta3Window::vonta;
    void TestBody() override {}
    void BeforeOpen() override
    {
        TIniFile(dir.programFile("Data/Vonta3/KrnlVersions.INI")).WriteString("2.10", "System", "FAT_210.S19");
        kavor::test::WriteS19(dir.programFile("Data/Vonta3/FAT_210.S19"), SystemData);
        kavor::test::WriteS19(File("PLC/Stanice.HEX"), PlcData);
    }
    bool Prepare()
    {
        SetUp();
        if (::testing::Test::HasFatalFailure() || !project)
            return false;
        Select(project->FolderNode());
        view = Tree().ProjectView();
        if (!view)
            return false;
        QObject::connect(&vonta, &sim::Device::Output, &vonta, [this](const QByteArray &b) { out += b.size(); });
        return true;
    }
    // One write with the kernel; true when every step was done and the
    // device holds the project.
    bool Write()
    {
        Answer("Verze Jádra v VONTA03 a v projektu je stejná", CzMrYes);
        Answer("Opravdu si přejete zapsat celý projekt: \"Kotelna\" do \"VONTA03 - Stanice SIM\" ?", CzMrYes);
        Answer("Pro nahrávání projektu do VONTA03 musí být", CzMrYes);
        if (!view->Zapsat->isEnabled())
            return false;
        view->Zapsat->trigger();
        TDlg_WritingReadingProject *steps = view->StepWindow();
        if (!steps)
            return false;
        for (int r = 0; r < steps->RowCount(); ++r)
            if (steps->RowState(r) != QStringLiteral("Hotovo"))
                return false;
        return vonta.areas[6] == SystemData && vonta.areas[4] == PlcData;
    }
    void ResetCounts()
    {
        vonta.ClearLog();
        vonta.ClearCommands();
        out = 0;
    }
    qint64 WireBytes() const
    {
        qint64 in = 0;
        for (const auto &r : vonta.Received())
            in += r.frame.size();
        return in + out;
    }
    // The pauses of the busy waits: a status poll ("g" then "s") that comes
    // right after another one follows the pause.
    int PollPauses() const
    {
        const QList<QByteArray> c = vonta.Commands();
        int n = 0;
        for (int i = 3; i < c.size(); ++i)
            if (c[i - 3] == "g" && c[i - 2] == "s" && c[i - 1] == "g" && c[i] == "s")
                ++n;
        return n;
    }
    void Finish() { TearDown(); }

    zambor::TMDI_ProjectInfo *view = nullptr;
    qint64 out = 0;
};

void BM_WriteWholeProject(benchmark::State &state)
{
    Station st;
    if (!st.Prepare()) {
        st.Finish();
        state.SkipWithError("the window or the simulated device did not come up");
        return;
    }
    // The device's own CRC time is not ours (it keeps each closing check
    // busy for two more polls, each after its pause).
    st.vonta.checkBusyPolls = 0;
    st.vonta.pacedBaud = Baud;
    double ratio = 0, paced = 0;
    for (auto _ : state) {
        st.ResetCounts();
        QElapsedTimer clock;
        clock.start();
        const bool ok = st.Write();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        if (!ok) {
            state.SkipWithError("the write failed");
            break;
        }
        const double wire = double(st.WireBytes()) * 10.0 / Baud;
        const double pauses = st.PollPauses() * TWaitUntilTaskBusy::PollPauseMs / 1000.0;
        ratio = seconds / wire;
        paced = seconds / (wire + pauses);
        state.counters["wire_s"] = wire;
        state.counters["wire_bytes"] = double(st.WireBytes());
        state.counters["poll_pauses"] = st.PollPauses();
        state.counters["pause_s"] = pauses;
    }
    state.counters["wire_ratio"] = ratio;
    state.counters["paced_ratio"] = paced;
    st.Finish();
}

BENCHMARK(BM_WriteWholeProject)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
