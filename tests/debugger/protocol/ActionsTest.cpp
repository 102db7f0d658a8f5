// The debug actions as the device kind and the status set them, the state
// log, and the loop statistics.
#include "debugger/protocol/DebugActions.h"
#include "debugger/protocol/LoopStats.h"
#include "debugger/protocol/MemoryImage.h"

#include <gtest/gtest.h>

namespace {

using namespace norvik;

// Rows fill this struct by position: dbg, inp, out, breaks, run, pause. All members are bool, so
// reordering them still compiles but makes every row check the wrong action.
struct Checks {
    bool dbg, inp, out, breaks, run, pause;
};
// Also filled by position, in a different order from Checks: the run controls come first, the
// switches last. The debug switch has no member because it is expected enabled in every row.
struct Enables {
    bool run, pause, step, stepInto, setPc, runToCursor, inp, out, breaks;
};

// The rows give 0x02 to the debug functions, 0x04 to the inputs, and either 0x20 or 0x80 to
// running. Without 0x02 every action in Enables is disabled, even where its check is set, as
// 0x001C shows.
TEST(DebugActions, Vonta3StatusTable)
{
    struct Case {
        quint16 flags;
        Checks checks;
        Enables enables;
        // Expected as both caption and hint; it changes with the running state, not with the debug
        // bit.
        const char *runToCaption;
    } cases[] = {
        {0x0000, {false, false, false, false, false, true}, {false, false, false, false, false, false, false, false, false},
         "Spusit ke kurzoru"},
        // Debug functions on, paused: run, step and set PC possible.
        {0x0002, {true, false, false, false, false, true}, {true, false, true, true, true, true, true, true, true},
         "Spusit ke kurzoru"},
        // Running.
        {0x0022, {true, false, false, false, true, false}, {false, true, false, false, false, true, true, true, true},
         "Pozastavit na kurzoru"},
        // Running to an address counts as running.
        {0x0082, {true, false, false, false, true, false}, {false, true, false, false, false, true, true, true, true},
         "Pozastavit na kurzoru"},
        {0x001C, {false, true, true, true, false, true}, {false, false, false, false, false, false, false, false, false},
         "Spusit ke kurzoru"},
        // Only the low byte's bits count.
        {0x0100, {false, false, false, false, false, true}, {false, false, false, false, false, false, false, false, false},
         "Spusit ke kurzoru"},
    };
    for (const Case &c : cases) {
        // A failure prints the flags in decimal, so the row 0x0022 shows up as 34.
        SCOPED_TRACE(c.flags);
        // Fresh actions for each row, so no check or enable left by the previous flags can make a
        // row pass.
        TDebugActions a = InitialDebugActions();
        ConfigureActionsForDeviceKind(a, 0);
        ApplyVonta3Status(a, c.flags);
        EXPECT_EQ(a.dbgSwitch.checked, c.checks.dbg);
        EXPECT_EQ(a.inpOn.checked, c.checks.inp);
        EXPECT_EQ(a.outOn.checked, c.checks.out);
        EXPECT_EQ(a.breaksSwitch.checked, c.checks.breaks);
        EXPECT_EQ(a.run.checked, c.checks.run);
        EXPECT_EQ(a.pause.checked, c.checks.pause);
        EXPECT_EQ(a.run.enabled, c.enables.run);
        EXPECT_EQ(a.pause.enabled, c.enables.pause);
        EXPECT_EQ(a.step.enabled, c.enables.step);
        EXPECT_EQ(a.stepInto.enabled, c.enables.stepInto);
        EXPECT_EQ(a.setPc.enabled, c.enables.setPc);
        EXPECT_EQ(a.runToCursor.enabled, c.enables.runToCursor);
        EXPECT_EQ(a.inpOn.enabled, c.enables.inp);
        EXPECT_EQ(a.outOn.enabled, c.enables.out);
        EXPECT_EQ(a.breaksSwitch.enabled, c.enables.breaks);
        // Holds even for 0x0000: with all the other actions disabled, this switch is the way to
        // turn the debug functions on.
        EXPECT_TRUE(a.dbgSwitch.enabled);
        EXPECT_EQ(a.runToCursor.caption, c.runToCaption);
        EXPECT_EQ(a.runToCursor.hint, c.runToCaption);
    }
}

// A caption names what a click will do, not the present state: a checked switch offers to turn
// off, an unchecked one to turn on. The captions are set from the checks, so ApplySwitchCaptions
// has to follow each status.
TEST(DebugActions, SwitchCaptionsFollowTheirChecks)
{
    TDebugActions a = InitialDebugActions();
    // 0x001E is 0x02 + 0x04 + 0x08 + 0x10, which checks all four switches at once.
    ApplyVonta3Status(a, 0x001E);
    ApplySwitchCaptions(a);
    EXPECT_EQ(a.dbgSwitch.caption, "Vypnout ladící funkce");
    EXPECT_EQ(a.inpOn.caption, "Odpojit vstupy");
    EXPECT_EQ(a.outOn.caption, "Odpojit výstupy");
    EXPECT_EQ(a.breaksSwitch.caption, "Zakázát breakpointy");
    ApplyVonta3Status(a, 0x0000);
    ApplySwitchCaptions(a);
    EXPECT_EQ(a.dbgSwitch.caption, "Zapnout ladící funkce");
    EXPECT_EQ(a.inpOn.caption, "Připojit vstupy");
    EXPECT_EQ(a.outOn.caption, "Připojit výstupy");
    EXPECT_EQ(a.breaksSwitch.caption, "Povolit breakpointy");
    EXPECT_EQ(a.breaksSwitch.hint, a.breaksSwitch.caption);
}

// Running is bit 0x04 of the first byte alone: 0xFB has every other bit set and still means
// stopped. The switch bits are inverted: 0x02 set disconnects the inputs, 0x04 set the outputs, so
// 0x00 leaves both connected.
TEST(DebugActions, Mobr3StatusTable)
{
    struct Case {
        quint8 run, sw;
        bool running, inp, out;
    } cases[] = {
        {0x04, 0x00, true, true, true},
        {0x00, 0x06, false, false, false},
        {0xFB, 0x02, false, false, true},
        {0x04, 0x04, true, true, false},
    };
    for (const Case &c : cases) {
        TDebugActions a = InitialDebugActions();
        ConfigureActionsForDeviceKind(a, 1);
        ApplyMobr3Status(a, c.run, c.sw);
        EXPECT_EQ(a.run.checked, c.running);
        EXPECT_EQ(a.stop.checked, !c.running);
        // Run and stop exclude each other: the one that is checked is disabled, leaving only the
        // opposite command to click.
        EXPECT_EQ(a.run.enabled, !c.running);
        EXPECT_EQ(a.stop.enabled, c.running);
        EXPECT_EQ(a.inpOn.checked, c.inp);
        EXPECT_EQ(a.outOn.checked, c.out);
    }
}

TEST(DebugActions, VisibilityPerDeviceKind)
{
    TDebugActions a = InitialDebugActions();
    // The result tells whether the kind is known: 0 and 1 are accepted, 2 is refused.
    ASSERT_TRUE(ConfigureActionsForDeviceKind(a, 1));
    // A Mobr3 keeps only run and stop of the debug actions (and its two switches).
    EXPECT_TRUE(a.run.visible);
    EXPECT_TRUE(a.stop.visible);
    EXPECT_TRUE(a.inpOn.visible);
    EXPECT_TRUE(a.outOn.visible);
    for (const TActionState *s : {&a.dbgSwitch, &a.pause, &a.step, &a.stepInto, &a.runToCursor, &a.setPc,
                                  &a.breaksSwitch, &a.addRemBreak})
        EXPECT_FALSE(s->visible) << s->caption.toStdString();
    EXPECT_FALSE(a.loopTimeVisible);
    EXPECT_FALSE(a.breaksViewVisible);
    EXPECT_FALSE(a.stackViewVisible);
    EXPECT_TRUE(a.separator5);
    EXPECT_FALSE(a.separator7 || a.separator10 || a.separator14);
    EXPECT_EQ(a.writeImage, 37);

    // The same object goes from kind 1 to kind 0, so configuring must show again what the other
    // kind hid, not merely hide more.
    ASSERT_TRUE(ConfigureActionsForDeviceKind(a, 0));
    EXPECT_FALSE(a.stop.visible);
    for (const TActionState *s : {&a.dbgSwitch, &a.run, &a.pause, &a.step, &a.stepInto, &a.runToCursor, &a.setPc,
                                  &a.breaksSwitch, &a.addRemBreak})
        EXPECT_TRUE(s->visible) << s->caption.toStdString();
    EXPECT_TRUE(a.loopTimeVisible && a.separator5 && a.separator7 && a.separator10 && a.separator14);
    EXPECT_EQ(a.writeImage, 36);

    // Any other kind changes nothing.
    const TDebugActions before = a;
    // The two values compared below differ between kinds 0 and 1, so falling through to kind 1
    // would show as a visible stop and 37.
    EXPECT_FALSE(ConfigureActionsForDeviceKind(a, 2));
    EXPECT_EQ(a.stop.visible, before.stop.visible);
    EXPECT_EQ(a.writeImage, before.writeImage);
}

TEST(DebugActions, TheFirstStatusIsLoggedOnceThenOnlyChanges)
{
    TDebugActions a = InitialDebugActions();
    ConfigureActionsForDeviceKind(a, 0);
    // Holds the last logged state between calls. A line appears only where the actions differ from
    // it, and a fresh one makes the first call log the whole state.
    TActionLogMemory memory;
    ApplyVonta3Status(a, 0x0000);
    EXPECT_EQ(ActionStateLogLines(a, memory),
              QStringList({"Ladící funkce vypnuty.", "PLC pozastaveno.", "Vstupy odpojeny.", "Výstupy odpojeny.",
                           "Breakpointy zakázány."}));
    EXPECT_TRUE(ActionStateLogLines(a, memory).isEmpty());
    // 0x0026 is 0x20 + 0x04 + 0x02. Outputs and breakpoints stay off as before, so they add no
    // lines.
    ApplyVonta3Status(a, 0x0026);
    EXPECT_EQ(ActionStateLogLines(a, memory),
              QStringList({"Ladící funkce zapnuty.", "PLC spuštěno.", "Vstupy připojeny."}));
    ApplyVonta3Status(a, 0x0006);
    // Pause has an "on" line only; run has no "off" line.
    EXPECT_EQ(ActionStateLogLines(a, memory), QStringList({"PLC pozastaveno."}));

    // A Mobr3 logs its stop, not a pause.
    TDebugActions m = InitialDebugActions();
    ConfigureActionsForDeviceKind(m, 1);
    // A separate memory, since the first one already holds the other device's state and would
    // suppress lines that have not changed.
    TActionLogMemory mm;
    ApplyMobr3Status(m, 0x00, 0x00);
    EXPECT_EQ(ActionStateLogLines(m, mm), QStringList({"PLC zastaveno.", "Vstupy připojeny.", "Výstupy připojeny."}));
}

// The mean is renewed once per twelve samples, by the sample that follows them; minimum and
// maximum take in every sample at once.
TEST(LoopStats, MeanOfTwelveMinimumMaximum)
{
    TLoopStats s;
    s.Add(10);
    // The first sample stands for the mean.
    EXPECT_EQ(s.Text(), "Délka smyčky PLC: 10 ms ; Průměr: 10 ms ; Min: 10 ms ; Max: 10 ms.");
    const int samples[] = {12, 14, 9, 11, 10, 10, 13, 10, 10, 10, 7}; // with the first: 126 ms in 12
    for (int t : samples)
        s.Add(t);
    EXPECT_EQ(s.Count(), 12);
    // Still the first sample's value: twelve are collected, but their mean of 10.5 is worked out
    // only on the next Add.
    EXPECT_EQ(s.Mean(), 10);
    // The thirteenth: the mean of the twelve (10.5, half to even: 10), this sample not counted.
    s.Add(30);
    EXPECT_EQ(s.Mean(), 10);
    // The sample that closes a round is not carried into the next one, so twelve more are needed
    // before the mean changes again.
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.Minimum(), 7);
    // The 30 left out of the mean still counts here.
    EXPECT_EQ(s.Maximum(), 30);
    EXPECT_TRUE(!s.Alarm());
    for (int i = 0; i < 12; ++i)
        s.Add(i < 6 ? 11 : 12); // 138 / 12 = 11.5: half to even gives 12
    s.Add(100);
    // Together with 10.5 giving 10, this pins the rounding: half up would have made the earlier
    // mean 11, and truncation would make this one 11.
    EXPECT_EQ(s.Mean(), 12);
    EXPECT_TRUE(s.Alarm());

    // A minimum of 0 ms is a minimum, not "no minimum yet".
    TLoopStats z;
    z.Add(0);
    z.Add(5);
    EXPECT_EQ(z.Minimum(), 0);
    EXPECT_EQ(z.Maximum(), 5);
    // A new listing zeroes all but the mean (which a mean of 0 lets the next sample set).
    EXPECT_EQ(z.Mean(), 5);
    // The zeros that follow mean "no samples", unlike the measured 0 above: the next sample, 7,
    // becomes the minimum instead of losing to 0.
    z.Reset();
    EXPECT_EQ(z.Minimum(), 0);
    EXPECT_EQ(z.Maximum(), 0);
    EXPECT_EQ(z.Mean(), 5);
    z.Add(7);
    EXPECT_EQ(z.Minimum(), 7);
}

// Valid indexes run from 0 to size - 1. A write outside returns false, and a read outside gives
// nullopt, so it cannot be mistaken for a stored word.
TEST(MemoryImage, WordsOutsideTheImageAreNeitherReadNorWritten)
{
    TMemoryImage m;
    m.Resize(10);
    EXPECT_TRUE(m.SetWord(9, 7));
    EXPECT_FALSE(m.SetWord(10, 7));
    EXPECT_FALSE(m.SetWord(-1, 7));
    EXPECT_EQ(m.Word(9), 7);
    EXPECT_EQ(m.Word(10), std::nullopt);
    // Grow never shrinks: asking for 5 leaves the 10 words in place.
    m.Grow(5);
    EXPECT_EQ(m.Size(), 10);
    // A size above the limit is cut to MaxWords rather than refused, which makes 65535 the last
    // index that can be written.
    m.Resize(100000);
    EXPECT_EQ(m.Size(), TMemoryImage::MaxWords);
    EXPECT_FALSE(m.SetWord(65536, 1));
    EXPECT_TRUE(m.SetWord(65535, 1));
}

} // namespace
