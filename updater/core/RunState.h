#pragma once
// The run state of QVT's main window: a check of all applications, an update
// of all of them, their counters, the last application row handled and
// whether QVT is minimised or busy with a check.
#include <QString>

struct TRunState {
    bool checkingAll = false;
    bool updatingAll = false;
    int updated = 0;
    int failed = 0;
    int lastIndex = -1;
    bool minimized = false;
    bool busy = false; // a check or an update is running (its download loop included)

    void StartCheckAll()
    {
        checkingAll = true;
        lastIndex = -1;
    }
    void StartUpdateAll()
    {
        updatingAll = true;
        updated = 0;
        failed = 0;
        lastIndex = -1;
    }
    // A failed download ends both runs, so that no later row is updated unasked.
    void EndRuns()
    {
        checkingAll = false;
        updatingAll = false;
    }
    bool InRun() const { return checkingAll || updatingAll; }
    // A timer tick or a tray restore starts nothing while this holds.
    bool MayStartCheck() const { return !busy && !InRun(); }
};

// The information shown at the end of an update of all applications.
QString UpdateAllSummary(int rows, int updated, int failed);
