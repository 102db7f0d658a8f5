/*
 * Turns the captions and values of the project list's selected row into row texts and ordered
 * steps, without touching a device. addRow appends a text and returns its index, and add ties a
 * step to that index, so the order of the calls fixes both the list on screen and the execution. A
 * write is planned straight from the columns. A read takes two stages: BuildReadTasks offers tasks
 * with a check mark, and BuildReadPlan keeps the checked ones.
 */
#include "manager/core/projectwrite/ProjectSteps.h"

#include "shared/util/CzechText.h"

namespace zambor {

namespace {

const QString kWrite = QStringLiteral("Zapsat ");

// Adds a row and gives its index.
int addRow(TProjectPlan &plan, const QString &text)
{
    plan.rows.append(text);
    return int(plan.rows.size()) - 1;
}

void add(TProjectPlan &plan, TProjectStep step, int row) { plan.steps.append({step, row}); }

void addRowStep(TProjectPlan &plan, const QString &text, TProjectStep step) { add(plan, step, addRow(plan, text)); }

} // namespace

bool TPlanColumn::HasFile() const
{
    // Both sides are upper-cased, so "není" and "NENÍ" mean no file, while a value such as "1.2"
    // means there is one.
    return !value.isEmpty() && UpperCaseCz(value) != UpperCaseCz(QStringLiteral("Není"));
}

// Without the kernel and with a file for cfg alone, the steps are SetDeviceName (row -1), WriteCfg
// (row 0) and Restart (row 1).
TProjectPlan BuildVonta3WritePlan(bool kernelIncluded, bool kernelRunning, const TPlanColumns &c)
{
    const QString restart = QStringLiteral("Restartovat VONTA03");
    TProjectPlan p;
    if (kernelIncluded) {
        if (kernelRunning)
            addRowStep(p, QStringLiteral("Zastavit Jádro"), TProjectStep::StopKernel);
        addRowStep(p, QStringLiteral("Vymazat VONTA03"), TProjectStep::EraseAll);
        addRowStep(p, restart, TProjectStep::Restart);
        addRowStep(p, QStringLiteral("Zapsat Systém (FAT)"), TProjectStep::WriteSystem);
        addRowStep(p, restart, TProjectStep::Restart);
        // The kernel is written whenever it is included; its row only when
        // the row had a kernel.
        add(p, TProjectStep::WriteKernel, c.kernel.HasFile() ? addRow(p, kWrite + c.kernel.caption) : -1);
        addRowStep(p, QStringLiteral("Spustit Jádro"), TProjectStep::StartKernel);
    }
    add(p, TProjectStep::SetDeviceName, -1);
    if (c.cfg.HasFile())
        addRowStep(p, kWrite + c.cfg.caption, TProjectStep::WriteCfg);
    if (c.gsm.HasFile())
        addRowStep(p, kWrite + c.gsm.caption, TProjectStep::WriteGsm);
    if (c.bckData.HasFile())
        addRowStep(p, kWrite + c.bckData.caption, TProjectStep::WriteBckData);
    // This restart is planned even when no part has a file. The PLC is written after it and brings
    // a second restart of its own.
    addRowStep(p, restart, TProjectStep::Restart);
    if (c.plc.HasFile()) {
        addRowStep(p, kWrite + c.plc.caption, TProjectStep::WritePlc);
        addRowStep(p, restart, TProjectStep::Restart);
    }
    return p;
}

// The gsm and plc columns are not consulted. With the kernel included but its value "Není", and a
// file for cfg only, WriteKernel gets row -1 and WriteCfg marks row 3, after the clear, name and
// restart rows.
TProjectPlan BuildQox01WritePlan(bool kernelIncluded, const TPlanColumns &c)
{
    const QString restart = QStringLiteral("Restartovat QOX01");
    TProjectPlan p;
    if (kernelIncluded)
        add(p, TProjectStep::WriteKernel, c.kernel.HasFile() ? addRow(p, kWrite + c.kernel.caption) : -1);
    addRowStep(p, QStringLiteral("Vymazat zálohovanou oblast"), TProjectStep::ClearBackedUp);
    addRowStep(p, QStringLiteral("Zapsat název zařízení"), TProjectStep::WriteName);
    addRowStep(p, restart, TProjectStep::Restart);
    if (c.cfg.HasFile())
        addRowStep(p, kWrite + c.cfg.caption, TProjectStep::WriteCfg);
    if (c.bckData.HasFile())
        addRowStep(p, kWrite + c.bckData.caption, TProjectStep::WriteBckData);
    addRowStep(p, restart, TProjectStep::Restart);
    return p;
}

QList<TReadTask> BuildReadTasks(const TPlanColumns &c)
{
    const QString read = QStringLiteral("Vyčíst ");
    QList<TReadTask> tasks;
    const std::pair<const TPlanColumn &, TProjectStep> parts[] = {{c.kernel, TProjectStep::ReadKernel},
                                                                  {c.cfg, TProjectStep::ReadCfg},
                                                                  {c.gsm, TProjectStep::ReadGsm},
                                                                  {c.plc, TProjectStep::ReadPlc},
                                                                  {c.bckData, TProjectStep::ReadBckData}};
    // An empty caption means the family lacks the part, so no task is offered. A caption with the
    // value "Není" still gives a task, but an unchecked one.
    for (const auto &[column, step] : parts)
        if (!column.caption.isEmpty())
            tasks.append({read + column.caption, step, column.HasFile()});
    return tasks;
}

TProjectPlan BuildReadPlan(const QList<TReadTask> &tasks)
{
    TProjectPlan p;
    for (const TReadTask &t : tasks)
        if (t.checked)
            addRowStep(p, t.text, t.step);
    return p;
}

int MatchingArchiveRow(const QStringList &rowValues, const QString &wanted)
{
    // With duplicates the highest index wins: for the values 1, 2, 1 and the wanted value 1 the
    // result is 2.
    for (int row = int(rowValues.size()) - 1; row >= 0; --row)
        if (rowValues[row] == wanted)
            return row;
    return -1;
}

} // namespace zambor
