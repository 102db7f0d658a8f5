// The debug session's work on the replies against the simulated PLC: the
// breakpoint table moved to instructions and written back, the program
// counter, the debug actions and their log.
#include "debugger/protocol/DebugRequests.h"
#include "shared/dialogs/Msgdlg.h"
#include "tests/debugger/plc/SessionFixture.h"

namespace norvik::test {
namespace {

using Session = SessionFixture;

// The first table read after a listing: addresses between instructions
// move to the next instruction (one beyond the last stays) and the table
// is written back exactly once.
TEST_F(Session, TheFirstTableIsMovedToInstructionsAndWrittenBack)
{
    session.ListingChanged(true);
    plc.breakpoints = {3, -1, 10, 11};
    session.QueueRequest(DebugControlRequest(vonta3::ReadBreakpoints), true);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(session.Breakpoints(), QList<int>({4, -1, 10, 11}));
    EXPECT_EQ(Journal(), QStringList({"A60F", "A6100C" "000401" "000000" "000A01" "000B01"}));
    EXPECT_EQ(plc.breakpoints, QList<int>({4, -1, 10, 11}));
    // Later reads show the table as it is.
    plc.breakpoints = {5, -1, -1, -1};
    session.QueueRequest(DebugControlRequest(vonta3::ReadBreakpoints), true);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(session.Breakpoints(), QList<int>({5, -1, -1, -1}));
    EXPECT_EQ(Count(H("A6100C000401000000000A01000B01")), 1);
    // A new listing adjusts again.
    session.ListingChanged(false);
    EXPECT_FALSE(session.TableAdjusted());
}

// A paused PLC whose program counter lies between instructions is moved to
// the next one, once; the listing is shown the program counter.
TEST_F(Session, TheFirstPausedProgramCounterIsMovedToAnInstruction)
{
    session.ListingChanged(true);
    plc.debug = true;
    plc.running = false;
    plc.pc = 5;
    session.QueueRequest(DebugControlRequest(vonta3::Status), true);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Journal(), QStringList({"A611", "A6120007", "A611"}).mid(0, 2));
    EXPECT_EQ(plc.pc, 7);
    EXPECT_EQ(listing.shown, QStringList({"5"}));
    EXPECT_EQ(session.ProgramCounterText(), "5");
    plc.pc = 3;
    session.QueueRequest(DebugControlRequest(vonta3::Status), true);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Count(H("A6120004")), 0); // only the first status is adjusted
    EXPECT_EQ(listing.shown.last(), "3");
    // A running PLC shows no program counter.
    plc.running = true;
    session.QueueRequest(DebugControlRequest(vonta3::Status), true);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(listing.shown.last(), "");
}

// Debug functions on, pause, step, run: each through its action, each
// reflected by the next status.
TEST_F(Session, RunPauseAndStepThroughTheActions)
{
    plc.instructions = {0, 2, 4, 7, 10};
    session.Menu_DBG_DbgSwitchExecute();
    session.QueueRequest(DebugControlRequest(vonta3::Status), true);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(session.Actions().dbgSwitch.checked);
    EXPECT_EQ(session.Actions().dbgSwitch.caption, "Vypnout ladící funkce");
    EXPECT_TRUE(log.lines.contains("0 Požadavek na: \"Zapnout ladící funkce\""));

    session.Menu_DBG_PLC_PauseExecute();
    session.QueueRequest(DebugControlRequest(vonta3::Status), true);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(session.Actions().pause.checked);
    EXPECT_TRUE(session.Actions().step.enabled);
    const int pc = plc.pc;

    session.Menu_DBG_PLC_StepExecute();
    EXPECT_TRUE(listing.stepOver);
    session.QueueRequest(DebugControlRequest(vonta3::Status), true);
    ASSERT_TRUE(Idle());
    EXPECT_NE(plc.pc, pc);
    EXPECT_EQ(session.ProgramCounterText(), QString::number(plc.pc));
    EXPECT_TRUE(session.LastPoll().isEmpty()); // a new program counter asks the words again

    // Run: the button shows pressed a moment, then the request goes out.
    session.Menu_DBG_PLC_RunExecute();
    EXPECT_TRUE(session.Actions().run.checked);
    EXPECT_EQ(Count(H("A60A")), 0);
    ASSERT_TRUE(kavor::test::Eventually([&] { return Count(H("A60A")) == 1; }));
    EXPECT_EQ(session.RunToTarget(), -1);
    session.QueueRequest(DebugControlRequest(vonta3::Status), true);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(session.Actions().run.checked);
    EXPECT_TRUE(session.ProgramCounterText().isEmpty());
    EXPECT_EQ(log.lines.count("1 PLC spuštěno."), 2); // the first status and the run
    EXPECT_EQ(log.lines.count("1 PLC pozastaveno."), 1);
}

// A paused PLC costs no traffic: an unchanged poll is not sent again. A
// step (or any command) answered makes the next poll go out, so that the
// program counter it moved to is shown.
TEST_F(Session, AnAnsweredCommandMakesTheNextPollGoOut)
{
    plc.debug = true;
    plc.running = false;
    plc.pc = 4;
    words.words = {8};
    session.PeriodQueryTimTimer();
    ASSERT_TRUE(Idle());
    session.PeriodQueryTimTimer(); // the program counter was new: asked again
    ASSERT_TRUE(Idle());
    const int polls = Count(H("A30B00080001A611"));
    session.PeriodQueryTimTimer();
    EXPECT_EQ(Count(H("A30B00080001A611")), polls); // unchanged: not sent
    EXPECT_EQ(session.ProgramCounterText(), "4");
    session.Menu_DBG_PLC_StepIntoExecute();
    ASSERT_TRUE(Idle());
    session.PeriodQueryTimTimer();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Count(H("A30B00080001A611")), polls + 1);
    EXPECT_EQ(session.ProgramCounterText(), "7");
}

// Loop times count only while the PLC runs; the stack byte is passed on.
TEST_F(Session, LoopTimesAndStack)
{
    plc.loopTimes = {8, 9, 10};
    plc.stack = 0x81;
    int stackChanges = 0;
    QObject::connect(&session, &TDebugSession::StackChanged, [&](quint8 s) {
        ++stackChanges;
        EXPECT_EQ(s, 0x81);
    });
    for (int i = 0; i < 3; ++i) {
        session.QueueRequest(DebugControlRequest(vonta3::Status), true);
        ASSERT_TRUE(Idle());
    }
    EXPECT_EQ(session.LoopStats().Count(), 3);
    EXPECT_EQ(session.LoopStats().Minimum(), 8);
    EXPECT_EQ(session.LoopStats().Maximum(), 10);
    EXPECT_EQ(stackChanges, 1);
    plc.debug = true;
    plc.running = false;
    session.QueueRequest(DebugControlRequest(vonta3::Status), true);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(session.LoopStats().Count(), 3);
}

// A Mobr3: its stop is asked first and answered with its status.
TEST_F(Session, Mobr3StopsOnlyAfterTheQuestion)
{
    state.deviceKind = 1;
    plc.kind = sim::PlcCore::Mobr3;
    session.ConfigureActions(1);
    QStringList asked;
    QList<int> answers{CzMrNo, CzMrYes};
    const auto previous = SetCzDialogResponder([&](const CzDialogRequest &r) {
        asked.append(r.text);
        return CzDialogAnswer{answers.takeFirst(), {}};
    });
    session.Menu_DBG_PLC_StopExecute();
    EXPECT_TRUE(sent.isEmpty());
    session.Menu_DBG_PLC_StopExecute();
    ASSERT_TRUE(Idle());
    SetCzDialogResponder(previous);
    EXPECT_EQ(asked, QStringList(2, "Opravdu si přejete zastavit PLC v Mobr03 ?"));
    EXPECT_EQ(Journal(), QStringList({"A605"}));
    EXPECT_TRUE(session.Actions().stop.checked);
    EXPECT_FALSE(session.Actions().stop.enabled);
    EXPECT_TRUE(session.Actions().run.enabled);
    EXPECT_TRUE(log.lines.contains("1 PLC zastaveno."));
    session.Menu_DBG_PLC_RunExecute();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Journal().last(), "A606");
    EXPECT_TRUE(session.Actions().run.checked);
}

} // namespace
} // namespace norvik::test
