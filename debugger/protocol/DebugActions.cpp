/*
 * Computes how the debug actions look from the device kind and the status flags, and which log
 * lines a change of state calls for. InitialDebugActions gives the starting values,
 * ConfigureActionsForDeviceKind sets visibility, and one of the two status functions sets check
 * marks and enables. ApplySwitchCaptions and ActionStateLogLines read those check marks, so they
 * belong after the status function. The functions keep no state of their own: what was last logged
 * lives in the caller's TActionLogMemory.
 */
#include "debugger/protocol/DebugActions.h"

#include "debugger/protocol/DebugRequests.h"
#include "debugger/protocol/ReplyParser.h"

namespace norvik {

namespace {

TActionState action(const QString &caption, bool checked = false)
{
    TActionState a;
    a.caption = caption;
    a.hint = caption;
    a.checked = checked;
    return a;
}

void setCaption(TActionState &a, const QString &caption)
{
    a.caption = caption;
    a.hint = caption;
}

void logState(const TActionState &a, int &memory, const QString &on, const QString &off, QStringList &lines)
{
    // A hidden action leaves its memory untouched, so once visible again it is compared with the
    // state last logged for it.
    if (!a.visible)
        return;
    if (a.checked && memory != 1) {
        lines.append(on);
        memory = 1;
    } else if (!a.checked && memory != 0) {
        // With an empty off text the change is still remembered, though no line appears. Otherwise
        // the next switch to on would find memory at 1 and go unlogged.
        if (!off.isEmpty())
            lines.append(off);
        memory = 0;
    }
}

} // namespace

TDebugActions InitialDebugActions()
{
    TDebugActions a;
    a.enableView = action(QStringLiteral("Zapnout zobrazování proměnných"), true);
    a.dbgSwitch = action(QStringLiteral("Zapnout ladící funkce"));
    a.run = action(QStringLiteral("Spustit PLC"), true);
    a.pause = action(QStringLiteral("Pozastavit PLC"));
    a.stop = action(QStringLiteral("Zastavit PLC"));
    a.stepInto = action(QStringLiteral("Krok do makra"));
    a.step = action(QStringLiteral("Krok přes makro"));
    a.runToCursor = action(QStringLiteral("Spusit ke kurzoru"));
    a.setPc = action(QStringLiteral("Nastavit PC na pozici kurzoru"));
    a.inpOn = action(QStringLiteral("Připojit vstupy"));
    a.outOn = action(QStringLiteral("Připojit výstupy"));
    a.breaksSwitch = action(QStringLiteral("Povolit breakpointy"));
    a.addRemBreak = action(QStringLiteral("Přidat / odebrat breakpoint"));
    return a;
}

bool ConfigureActionsForDeviceKind(TDebugActions &a, int deviceKind)
{
    // The test comes before any assignment, so an unknown kind leaves the actions exactly as they
    // were.
    if (deviceKind != DeviceVonta3 && deviceKind != DeviceMobr3)
        return false;
    const bool vonta = deviceKind == DeviceVonta3;
    for (TActionState *s : {&a.dbgSwitch, &a.pause, &a.step, &a.runToCursor, &a.stepInto, &a.setPc, &a.breaksSwitch,
                            &a.addRemBreak})
        s->visible = vonta;
    a.breaksViewVisible = vonta;
    a.stackViewVisible = vonta;
    a.loopTimeVisible = vonta;
    a.separator7 = vonta;
    a.separator10 = vonta;
    a.separator14 = vonta;
    a.run.visible = true;
    a.separator5 = true;
    // Stop is shown where pause is hidden: a Vonta3 offers run and pause, a Mobr3 run and stop.
    a.stop.visible = !vonta;
    a.writeImage = vonta ? 36 : 37;
    return true;
}

void ApplyVonta3Status(TDebugActions &a, quint16 flags)
{
    const bool debug = flags & statusflag::DebugOn;
    const bool running = StatusRunning(flags);
    // The enabled flag of this switch is left alone here. With debugging off the controls below
    // are disabled, and this one is the way to turn it on.
    a.dbgSwitch.checked = debug;
    a.inpOn.checked = flags & statusflag::InputsConnected;
    a.outOn.checked = flags & statusflag::OutputsConnected;
    a.breaksSwitch.checked = flags & statusflag::BreakpointsEnabled;
    a.run.checked = running;
    a.pause.checked = !running;

    // Run and pause exclude each other, so just the one that would change something is enabled.
    // With debugging on and the PLC halted, run is enabled and pause is not; both read the check
    // marks set above.
    a.run.enabled = debug && !a.run.checked;
    a.pause.enabled = debug && !a.pause.checked;
    // Stepping and setting the program counter need a halted program, unlike run-to-cursor, which
    // stays enabled while the PLC runs and only changes its caption.
    a.step.enabled = debug && !running;
    a.stepInto.enabled = debug && !running;
    a.setPc.enabled = debug && !running;
    a.runToCursor.enabled = debug;
    a.inpOn.enabled = debug;
    a.outOn.enabled = debug;
    a.breaksSwitch.enabled = debug;

    setCaption(a.runToCursor, running ? QStringLiteral("Pozastavit na kurzoru") : QStringLiteral("Spusit ke kurzoru"));
}

void ApplyMobr3Status(TDebugActions &a, quint8 runFlags, quint8 switchFlags)
{
    // These bits report a disconnected state, so they are inverted: a zero bit means connected and
    // gives a check mark.
    a.inpOn.checked = !(switchFlags & mobr3flag::InputsDisconnected);
    a.outOn.checked = !(switchFlags & mobr3flag::OutputsDisconnected);
    a.run.checked = runFlags & mobr3flag::Running;
    // Stop has no flag of its own here; it is the opposite of run, so exactly one of the two is
    // checked and the other one enabled.
    a.stop.checked = !a.run.checked;
    a.run.enabled = !a.run.checked;
    a.stop.enabled = !a.stop.checked;
}

void ApplySwitchCaptions(TDebugActions &a)
{
    // A caption names what a click will do, not the present state: a checked switch offers to turn
    // off, matching the request that SwitchRequest builds from the same check mark.
    setCaption(a.dbgSwitch, a.dbgSwitch.checked ? QStringLiteral("Vypnout ladící funkce")
                                                : QStringLiteral("Zapnout ladící funkce"));
    setCaption(a.inpOn, a.inpOn.checked ? QStringLiteral("Odpojit vstupy") : QStringLiteral("Připojit vstupy"));
    setCaption(a.outOn, a.outOn.checked ? QStringLiteral("Odpojit výstupy") : QStringLiteral("Připojit výstupy"));
    setCaption(a.breaksSwitch, a.breaksSwitch.checked ? QStringLiteral("Zakázát breakpointy")
                                                      : QStringLiteral("Povolit breakpointy"));
}

QStringList ActionStateLogLines(const TDebugActions &a, TActionLogMemory &m)
{
    QStringList lines;
    logState(a.dbgSwitch, m.dbgSwitch, QStringLiteral("Ladící funkce zapnuty."), QStringLiteral("Ladící funkce vypnuty."),
             lines);
    // Run, pause and stop log only their on state. When a running PLC is paused, run goes off
    // silently and the pause line alone tells of the change.
    logState(a.run, m.run, QStringLiteral("PLC spuštěno."), {}, lines);
    logState(a.pause, m.pause, QStringLiteral("PLC pozastaveno."), {}, lines);
    logState(a.stop, m.stop, QStringLiteral("PLC zastaveno."), {}, lines);
    logState(a.inpOn, m.inpOn, QStringLiteral("Vstupy připojeny."), QStringLiteral("Vstupy odpojeny."), lines);
    logState(a.outOn, m.outOn, QStringLiteral("Výstupy připojeny."), QStringLiteral("Výstupy odpojeny."), lines);
    logState(a.breaksSwitch, m.breaksSwitch, QStringLiteral("Breakpointy povoleny."),
             QStringLiteral("Breakpointy zakázány."), lines);
    return lines;
}

} // namespace norvik
