// Norvik's session and Zambor's core objects in one process, talking over
// the real blocks and window messages; Zambor reaches the simulated Vonta3
// over a pseudo-terminal and the simulated PLC answers its PLC datagrams.
// Zambor's status query tells Norvik that the device is ready.
#include "debugger/plc/NorvikSession.h"
#include "debugger/protocol/DebugRequests.h"
#include "manager/core/debuglink/DebuggerLink.h"
#include "manager/core/devices/DebuggerNotify.h"
#include "tests/manager/core/devices/DevicesFixture.h"
#include "tests/sim/plc/PlcCore.h"
#include "tests/sim/plc/PlcFronts.h"

#include <QFile>
#include <set>

namespace {

using kavor::test::Eventually;
using namespace norvik;

struct NorvikLog : ILogSink {
    QStringList lines;
    void AddMessage(const QString &text, int) override { lines.append(text); }
    void ClearMessages() override { lines.clear(); }
};

struct Words : IWordIndexSource {
    std::set<int> words;
    void CollectWordIndexes(std::set<int> &indexes, TPurpose) override { indexes.insert(words.begin(), words.end()); }
};

class EndToEnd : public kavor::test::DevicesFixture {
protected:
    void SetUp() override
    {
        sim::PlugPlcInto(vonta, plc);
        plc.breakpoints = {3, -1, -1, -1};
        devices.SetDebugger(&notify);
        ASSERT_TRUE(zambor.CreateSharedMemory());
        norvik.SetLog(&norvikLog);
        norvik.Debug().AddIndexSource(&words);
        norvik.Debug().Memory().Resize(300);
        ASSERT_EQ(norvik.Link().Start(), TManagerLink::TStartResult::Started);
        ASSERT_TRUE(Eventually([&] { return zambor.IsDebuggerRegistered(); }));
        OpenAndIdentify();
        // The kernel state of the status query: the device is ready.
        ASSERT_TRUE(Eventually([&] { return norvik.State().connected; }));
        // The listing the PLC view hands over, with its tables.
        for (const char *ext : {".LST.DBG", ".MAP", ".MEM"}) {
            QFile f(QStringLiteral(KAVOR_SOURCE_ROOT_DIR "/tests/debugger/listing/fixtures/Kotelna") + ext);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            dir.writeFile(QStringLiteral("Kotelna") + ext, f.readAll());
        }
        // The PLC view starts debugging.
        zambor.NotifyDebuggerListing(dir.programFile("Kotelna.LST.DBG"), true, TDeviceType::Vonta3, "Kotelna");
        zambor.NotifyDebuggerStart();
        // Started: the table adjusted and a first status of the running PLC.
        ASSERT_TRUE(Eventually([&] { return norvik.Debug().TableAdjusted() && norvik.Debug().LoopStats().HasSamples(); }));
    }
    void TearDown() override { norvik.Close(); }

    TDebugSession &Debug() { return norvik.Debug(); }
    QStringList Journal() const
    {
        QStringList out;
        for (const auto &e : plc.journal)
            out.append(QString::fromLatin1(e.request.toHex().toUpper()));
        return out;
    }
    bool Journalled(const char *hex) const { return Journal().contains(QString::fromLatin1(hex)); }
    bool StatusShows(std::function<bool(const TDebugActions &)> check)
    {
        return Eventually([&] { return check(Debug().Actions()); });
    }

    TDebuggerLink zambor{&devices.Channel(), &log};
    TDebuggerLinkNotify notify{&zambor};
    sim::PlcCore plc;
    TNorvikSession norvik;
    NorvikLog norvikLog;
    Words words;
};

// Debugging starts: the table is read, moved to an instruction and written
// back, the first status shows the running PLC, the polls go on.
TEST_F(EndToEnd, DebuggingStartsWithTheTableAndTheStatus)
{
    ASSERT_TRUE(Eventually([&] { return Journalled("A6100C000401000000000000000000"); }));
    EXPECT_EQ(Journal().first(), "A60F");
    EXPECT_EQ(plc.breakpoints, QList<int>({4, -1, -1, -1}));
    EXPECT_TRUE(Journalled("A611"));
    ASSERT_TRUE(StatusShows([](const TDebugActions &a) { return a.run.checked && !a.dbgSwitch.checked; }));
    EXPECT_TRUE(norvikLog.lines.contains("Zahájeno ladění PLC - Kotelna"));
    EXPECT_TRUE(norvikLog.lines.contains("PLC spuštěno."));
    // Zambor's trace shows the debugger's requests going out.
    EXPECT_TRUE(tracePane.Lines().filter("Norvik_SendData").size() > 0);
}

TEST_F(EndToEnd, RunPauseAndStep)
{
    Debug().Menu_DBG_DbgSwitchExecute();
    ASSERT_TRUE(StatusShows([](const TDebugActions &a) { return a.dbgSwitch.checked; }));
    Debug().Menu_DBG_PLC_PauseExecute();
    ASSERT_TRUE(StatusShows([](const TDebugActions &a) { return a.pause.checked && a.step.enabled; }));
    EXPECT_FALSE(plc.running);
    ASSERT_TRUE(Eventually([&] { return Debug().ProgramCounterText() == QString::number(plc.pc); }));
    const int steps = plc.steps;
    Debug().Menu_DBG_PLC_StepIntoExecute();
    ASSERT_TRUE(Eventually([&] { return plc.steps == steps + 1; }));
    // The next poll shows the new program counter (a changed one asks again).
    ASSERT_TRUE(Eventually([&] { return Debug().ProgramCounterText() == QString::number(plc.pc); }));
    EXPECT_EQ(norvik.ViewLst().LastShownPc(), QString::number(plc.pc));
    Debug().Menu_DBG_PLC_RunExecute();
    ASSERT_TRUE(Eventually([&] { return plc.running; }));
    ASSERT_TRUE(StatusShows([](const TDebugActions &a) { return a.run.checked && !a.step.enabled; }));
    EXPECT_TRUE(Debug().ProgramCounterText().isEmpty());
}

// A breakpoint set in the table and enabled stops the running PLC there.
TEST_F(EndToEnd, ABreakpointPausesThePlc)
{
    Debug().Menu_DBG_DbgSwitchExecute();
    ASSERT_TRUE(StatusShows([](const TDebugActions &a) { return a.dbgSwitch.checked; }));
    Debug().SetBreakpoints({12, -1, -1, -1});
    Debug().SendBreakpointTable();
    Debug().Menu_DBG_Breaks_SwitchExecute();
    ASSERT_TRUE(StatusShows([](const TDebugActions &a) { return a.breaksSwitch.checked; }));
    EXPECT_EQ(plc.breakpoints.first(), 12);
    plc.Tick(20);
    ASSERT_TRUE(StatusShows([](const TDebugActions &a) { return a.pause.checked; }));
    EXPECT_EQ(plc.pc, 12);
    ASSERT_TRUE(Eventually([&] { return Debug().ProgramCounterText() == "12"; }));
    EXPECT_TRUE(norvikLog.lines.contains("Breakpointy povoleny."));
}

// A value written is read back: in the PLC, and in the debugger's image.
TEST_F(EndToEnd, AWrittenValueIsReadBack)
{
    Debug().QueueRequest(WriteWordRequest(20, 1234), true);
    ASSERT_TRUE(Eventually([&] { return Debug().Memory().Word(20) == 1234; }));
    EXPECT_EQ(plc.Word(20), 1234);
    plc.SetWord(12, 0x0008);
    Debug().QueueRequest(ToggleBitRequest(12, 3), true);
    ASSERT_TRUE(Eventually([&] { return plc.Word(12) == 0; }));
    ASSERT_TRUE(Eventually([&] { return norvikLog.lines.count("Proměnná změněna.") == 2; }));
    EXPECT_EQ(Debug().Memory().Word(12), 0);
    // Polled words follow the PLC.
    for (int i = 100; i < 110; ++i)
        plc.SetWord(i, quint16(i * 3));
    words.words = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
    ASSERT_TRUE(Eventually([&] { return Debug().Memory().Word(109) == 327; }));
    EXPECT_EQ(Debug().Memory().Word(100), 300);
}

// The device lost: Zambor tells the debugger, which stops sending.
TEST_F(EndToEnd, TheLostDeviceReachesTheDebugger)
{
    vonta.faults().lost = true;
    ASSERT_TRUE(Eventually([&] { return !norvik.State().connected; }, 30000));
    EXPECT_TRUE(norvikLog.lines.contains("Ztraceno spojení se zařízením!"));
    const qsizetype before = plc.journal.size();
    Debug().QueueRequest(WriteWordRequest(20, 1), true);
    EXPECT_EQ(plc.journal.size(), before);
    EXPECT_TRUE(Debug().Pending().IsEmpty());
}

} // namespace
