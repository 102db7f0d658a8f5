#pragma once
// The state of the debug actions of the main window (check marks, enables,
// visibility, captions) as the device kind and the device's replies set it,
// as plain values: the window copies them onto its actions in one place.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace norvik {

struct TActionState {
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    QString caption;
    QString hint;
};

struct TDebugActions {
    TActionState enableView;  // Menu_DBG_EnableView (kept out of the menus)
    TActionState dbgSwitch;   // Menu_DBG_DbgSwitch
    TActionState run;         // Menu_DBG_PLC_Run
    TActionState pause;       // Menu_DBG_PLC_Pause
    TActionState stop;        // Menu_DBG_PLC_Stop
    TActionState stepInto;    // Menu_DBG_PLC_StepInto
    TActionState step;        // Menu_DBG_PLC_Step
    TActionState runToCursor; // Menu_DBG_PLC_RunToCursor
    TActionState setPc;       // Menu_DBG_PLC_Set_PC
    TActionState inpOn;       // Menu_Dbg_Inp_On
    TActionState outOn;       // Menu_Dbg_Out_On
    TActionState breaksSwitch; // Menu_DBG_Breaks_Switch
    TActionState addRemBreak; // Menu_DBG_AddRemBreak
    // Visibility of the view actions and controls that follow the device kind.
    bool breaksViewVisible = true; // Menu_Zobrazit_Breaks
    bool stackViewVisible = true;  // Menu_Zobrazit_Stack
    bool loopTimeVisible = true;   // PLC_Cas
    bool separator7 = true;        // ToolButton7
    bool separator5 = true;        // ToolButton5
    bool separator10 = true;       // ToolButton10
    bool separator14 = true;       // ToolButton14
    int writeImage = 36;           // image of Menu_DVC_WritePLC
};

// The actions as the main form starts: captions of the menu, "Spustit PLC"
// checked, everything visible and enabled.
TDebugActions InitialDebugActions();

// The visibility table of the device kinds (0 Vonta3, 1 Mobr3); any other
// kind changes nothing and answers false.
bool ConfigureActionsForDeviceKind(TDebugActions &actions, int deviceKind);

// A Vonta3 status: checks from the flag word, the enables that follow from
// them and the run-to-cursor caption.
void ApplyVonta3Status(TDebugActions &actions, quint16 flags);
// A Mobr3 status.
void ApplyMobr3Status(TDebugActions &actions, quint8 runFlags, quint8 switchFlags);
// The captions (and hints) of the four switches from their check marks.
void ApplySwitchCaptions(TDebugActions &actions);

// The state last logged for each logged action: -1 unknown (so that the
// first status is always logged), 0 off, 1 on.
struct TActionLogMemory {
    int dbgSwitch = -1;
    int run = -1;
    int pause = -1;
    int stop = -1;
    int inpOn = -1;
    int outOn = -1;
    int breaksSwitch = -1;
};
// The log lines of every visible action whose state differs from the one
// remembered; the memory is brought up to date.
QStringList ActionStateLogLines(const TDebugActions &actions, TActionLogMemory &memory);

} // namespace norvik
