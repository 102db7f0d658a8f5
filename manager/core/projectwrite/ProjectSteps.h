#pragma once
// The plans of the whole-project write into a Vonta3 or a QOX01 and of the
// whole-project read from a Vonta3: the rows of the step list and the steps
// that run, in order. A step owns the row it marks; some steps run without
// a row of their own. Which rows are there follows from the project list's
// selected row (the version of each part, "Není" for a part without a
// file) and from whether the kernel is written.
#include <QList>
#include <QString>
#include <QStringList>

namespace zambor {

enum class TProjectStep {
    // Vonta3
    StopKernel,
    EraseAll,
    Restart,
    WriteSystem,
    WriteKernel,
    StartKernel,
    SetDeviceName,
    WriteCfg,
    WriteGsm,
    WriteBckData,
    WritePlc,
    // QOX01
    ClearBackedUp,
    WriteName,
    // The read
    ReadKernel,
    ReadCfg,
    ReadGsm,
    ReadPlc,
    ReadBckData,
};

// One column of the project list: its caption and the selected row's value.
struct TPlanColumn {
    QString caption;
    QString value;
    // The part had a file at that row: neither empty nor "Není" (any case).
    bool HasFile() const;
};

// The project list's columns of the parts (those a family lacks stay empty).
struct TPlanColumns {
    TPlanColumn kernel, cfg, gsm, plc, bckData;
};

struct TPlanStep {
    TProjectStep step;
    int row = -1; // the row it marks; -1: none
    bool operator==(const TPlanStep &) const = default;
};

struct TProjectPlan {
    QStringList rows;
    QList<TPlanStep> steps;
};

// The write into a Vonta3: with the kernel the device is stopped, erased,
// restarted, given its System file and kernel; then the parts follow.
TProjectPlan BuildVonta3WritePlan(bool kernelIncluded, bool kernelRunning, const TPlanColumns &columns);
// The write into a QOX01.
TProjectPlan BuildQox01WritePlan(bool kernelIncluded, const TPlanColumns &columns);

// The tasks offered for a read: "Vyčíst " + caption for each column of a
// part, checked when the part had a file at the selected row.
struct TReadTask {
    QString text;
    TProjectStep step;
    bool checked = false;
    bool operator==(const TReadTask &) const = default;
};
QList<TReadTask> BuildReadTasks(const TPlanColumns &columns);
// The read of the checked tasks, a row each.
TProjectPlan BuildReadPlan(const QList<TReadTask> &tasks);

// The row of a node's archive list to select for a project list's row: the
// last row, searched upward, whose value equals the wanted one; -1 when none.
int MatchingArchiveRow(const QStringList &rowValues, const QString &wanted);

} // namespace zambor
