/*
 * Covers two stages of writing and reading a project. Plan builders turn the columns of an archive
 * row into steps, each pointing at a display row or at -1; the tests flatten a plan to text and
 * compare it whole, so a missing, extra or moved step fails. The runner then takes such a plan,
 * asks a callback to do each step and reports its outcome to a row sink. The callbacks here only
 * return chosen outcomes, so no device is involved.
 */
#include "manager/core/projectwrite/ProjectStepRunner.h"
#include "manager/core/projectwrite/ProjectSteps.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace zambor;
using S = TProjectStep;

namespace {

// A Vonta3 row with every part: a kernel version and file dates.
TPlanColumns vontaColumns(const QString &kernel = "2.10", const QString &cfg = "10.05.04 11:00",
                          const QString &gsm = "10.05.04 11:01", const QString &plc = "10.05.04 11:02",
                          const QString &bck = "10.05.04 11:03")
{
    // The entries are positional: kernel, configuration, GSM, PLC, backed-up data. Each is a
    // caption and a value, and the caption becomes part of the row text, as in "Zapsat GSM".
    return {{"Jádro", kernel}, {"Konfigurace", cfg}, {"GSM", gsm}, {"PLC", plc}, {"Zálohováná data", bck}};
}

// The plan as "row text:step" per step ("-" for a step without a row).
QStringList shape(const TProjectPlan &p)
{
    QStringList out;
    for (const TPlanStep &s : p.steps)
        out << (s.row < 0 ? QStringLiteral("-") : p.rows.value(s.row)) + ":" + QString::number(int(s.step));
    return out;
}

QString st(const QString &row, S step) { return row + ":" + QString::number(int(step)); }

} // namespace

TEST(ProjectPlans, WriteRowsFollowKernelAndParts)
{
    const QString restart = "Restartovat VONTA03";
    // A kernel write erases first and restarts both before and after the FAT system; the kernel
    // itself follows and is started rather than restarted.
    const QStringList kernelSteps = {st("Vymazat VONTA03", S::EraseAll), st(restart, S::Restart),
                                     st("Zapsat Systém (FAT)", S::WriteSystem), st(restart, S::Restart),
                                     st("Zapsat Jádro", S::WriteKernel), st("Spustit Jádro", S::StartKernel)};
    const QStringList parts = {st("-", S::SetDeviceName),           st("Zapsat Konfigurace", S::WriteCfg),
                               st("Zapsat GSM", S::WriteGsm),         st("Zapsat Zálohováná data", S::WriteBckData),
                               st(restart, S::Restart),               st("Zapsat PLC", S::WritePlc),
                               st(restart, S::Restart)};
    struct Case {
        const char *name;
        bool included, running;
        TPlanColumns columns;
        QStringList expected;
    };
    QStringList stopped = kernelSteps + parts;
    QStringList running = QStringList{st("Zastavit Jádro", S::StopKernel)} + kernelSteps + parts;
    // A row without a kernel still writes the kernel, without its row.
    QStringList noKernelRow = kernelSteps + parts;
    // Index 4 is the WriteKernel entry, after erase, restart, system and restart. It moves if
    // kernelSteps changes.
    noKernelRow[4] = st("-", S::WriteKernel);
    // A value counts as absent when it is empty or "Není" in any of the letter cases used below.
    // An absent GSM, PLC or data part loses its step, while an absent kernel in an included write
    // loses only its row. Without PLC the restart behind it goes too and the one before it stays,
    // so seven part steps become five.
    const Case cases[] = {
        {"kernel stopped", true, false, vontaColumns(), stopped},
        {"kernel running, included", true, true, vontaColumns(), running},
        {"same version, left out", false, true, vontaColumns(), parts},
        {"kernel Není in any case", true, false, vontaColumns("NENÍ"), noKernelRow},
        {"PLC Není: no PLC and no second restart", false, true, vontaColumns("2.10", "d", "d", "není", "d"),
         {st("-", S::SetDeviceName), st("Zapsat Konfigurace", S::WriteCfg), st("Zapsat GSM", S::WriteGsm),
          st("Zapsat Zálohováná data", S::WriteBckData), st(restart, S::Restart)}},
        {"no GSM node, empty parts", false, false, vontaColumns("2.10", "d", "", "d", "Není"),
         {st("-", S::SetDeviceName), st("Zapsat Konfigurace", S::WriteCfg), st(restart, S::Restart),
          st("Zapsat PLC", S::WritePlc), st(restart, S::Restart)}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shape(BuildVonta3WritePlan(c.included, c.running, c.columns)), c.expected) << c.name;
}

TEST(ProjectPlans, EveryRowIsMarkedByItsOwnStep)
{
    // Repeated texts ("Restartovat VONTA03") are rows of their own.
    const TProjectPlan p = BuildVonta3WritePlan(true, true, vontaColumns());
    // This plan has 14 steps and only SetDeviceName has no row, which leaves rows 0 to 12. The
    // restart text occurs four times; if rows were shared by text, an index would repeat here and
    // one restart would overwrite the state of another.
    QList<int> rows;
    for (const TPlanStep &s : p.steps)
        if (s.row >= 0)
            rows << s.row;
    QList<int> expected;
    for (int i = 0; i < p.rows.size(); ++i)
        expected << i;
    EXPECT_EQ(rows, expected);
}

TEST(ProjectPlans, Qox01Write)
{
    const TPlanColumns c{{"Jádro", "1.07"}, {"Konfigurace", "d"}, {}, {}, {"Zálohováná data", "d"}};
    const QStringList tail = {st("Vymazat zálohovanou oblast", S::ClearBackedUp),
                              st("Zapsat název zařízení", S::WriteName), st("Restartovat QOX01", S::Restart),
                              st("Zapsat Konfigurace", S::WriteCfg), st("Zapsat Zálohováná data", S::WriteBckData),
                              st("Restartovat QOX01", S::Restart)};
    EXPECT_EQ(shape(BuildQox01WritePlan(true, c)), QStringList{st("Zapsat Jádro", S::WriteKernel)} + tail);
    EXPECT_EQ(shape(BuildQox01WritePlan(false, c)), tail);
    // With all three values absent the kernel is still written, without a row, and both restarts
    // stay: the last one does not depend on a part being written.
    TPlanColumns bare = c;
    bare.cfg.value = "Není";
    bare.bckData.value.clear();
    bare.kernel.value = "Není";
    EXPECT_EQ(shape(BuildQox01WritePlan(true, bare)),
              (QStringList{st("-", S::WriteKernel), tail[0], tail[1], tail[2], tail[5]}));
}

TEST(ProjectPlans, ReadTasksAndPlan)
{
    // A column with a caption gives a task, and its value only decides whether the task starts
    // checked. GSM ("Není") and PLC (empty) are therefore listed but unchecked.
    QList<TReadTask> tasks = BuildReadTasks(vontaColumns("2.10", "d", "Není", "", "d"));
    const QList<TReadTask> expected = {{"Vyčíst Jádro", S::ReadKernel, true},
                                       {"Vyčíst Konfigurace", S::ReadCfg, true},
                                       {"Vyčíst GSM", S::ReadGsm, false},
                                       {"Vyčíst PLC", S::ReadPlc, false},
                                       {"Vyčíst Zálohováná data", S::ReadBckData, true}};
    EXPECT_EQ(tasks, expected);
    tasks[2].checked = true; // the user asks for the GSM configuration too
    tasks[0].checked = false;
    // The plan follows the check marks alone: GSM is read although its column says Není, and the
    // kernel is left out although it has a version.
    EXPECT_EQ(shape(BuildReadPlan(tasks)),
              (QStringList{st("Vyčíst Konfigurace", S::ReadCfg), st("Vyčíst GSM", S::ReadGsm),
                           st("Vyčíst Zálohováná data", S::ReadBckData)}));
    // A family without a part has no task for it.
    const TPlanColumns mobr{{"Jádro", "1.0"}, {}, {}, {"PLC", "d"}, {}};
    EXPECT_EQ(BuildReadTasks(mobr).size(), 2);
}

TEST(ProjectPlans, MatchingArchiveRowSearchesUpward)
{
    // Of equal values the one with the highest index wins: "2.10" at 1 and 2 gives 2. No match or
    // an empty list gives -1, and "Není" is compared like other text.
    const struct {
        QStringList values;
        QString wanted;
        int row;
    } cases[] = {
        {{"2.00", "2.10", "2.10", "2.20"}, "2.10", 2},
        {{"2.10", "2.00"}, "2.10", 0},
        {{"2.00"}, "2.10", -1},
        {{}, "2.10", -1},
        {{"Není", "x"}, "Není", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchingArchiveRow(c.values, c.wanted), c.row) << c.wanted.toStdString();
}

namespace {

class Rows : public IProjectStepRows {
public:
    void SetRowState(int row, const QString &state) override
    {
        // The map keeps the latest text per row, so an untouched row has no key. The history also
        // keeps texts that were replaced later.
        states[row] = state;
        history << QString::number(row) + "=" + state;
    }
    QMap<int, QString> states;
    QStringList history;
};

} // namespace

TEST(ProjectStepRunner, MarksEachRowByItsStepAndStopsAtTheFirstFailure)
{
    TProjectPlan plan;
    plan.rows = {"a", "b", "c", "d"};
    // The second step has no row, so step index and row number differ from there on: WriteGsm is
    // step 2 but row 1. A runner that counted steps would mark the wrong row.
    plan.steps = {{S::WriteCfg, 0}, {S::SetDeviceName, -1}, {S::WriteGsm, 1}, {S::ReadGsm, 2}, {S::WritePlc, 3}};
    struct Case {
        const char *name;
        QMap<S, TStepOutcome> outcomes; // Done unless named
        TProjectStepRunner::TResult result;
        QMap<int, QString> states;
        QList<S> ran;
    };
    using R = TProjectStepRunner::TResult;
    // A row shows "Probíhá ..." while its step runs, then the outcome replaces it: "Hotovo" for
    // Done, "Nelze !" for Impossible, an empty text for Skipped. The last two let the plan go on
    // to Done. Failed stops it and leaves the running text. The maps are compared whole, so rows
    // after a failure must have no entry.
    const Case cases[] = {
        {"all done", {{S::ReadGsm, TStepOutcome::Impossible}}, R::Done,
         {{0, "Hotovo"}, {1, "Hotovo"}, {2, "Nelze !"}, {3, "Hotovo"}},
         {S::WriteCfg, S::SetDeviceName, S::WriteGsm, S::ReadGsm, S::WritePlc}},
        // A step left out does not move the later states onto its row.
        {"skipped", {{S::WriteGsm, TStepOutcome::Skipped}}, R::Done,
         {{0, "Hotovo"}, {1, ""}, {2, "Hotovo"}, {3, "Hotovo"}},
         {S::WriteCfg, S::SetDeviceName, S::WriteGsm, S::ReadGsm, S::WritePlc}},
        {"failure keeps Probíhá", {{S::WriteGsm, TStepOutcome::Failed}}, R::Failed,
         {{0, "Hotovo"}, {1, "Probíhá ..."}},
         {S::WriteCfg, S::SetDeviceName, S::WriteGsm}},
        {"a row-less step failing", {{S::SetDeviceName, TStepOutcome::Failed}}, R::Failed, {{0, "Hotovo"}},
         {S::WriteCfg, S::SetDeviceName}},
    };
    for (const Case &c : cases) {
        TProjectStepRunner runner;
        Rows rows;
        QList<S> ran;
        const R result = runner.Run(plan, rows, [&](S s) {
            ran << s;
            return c.outcomes.value(s, TStepOutcome::Done);
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(rows.states, c.states) << c.name;
        EXPECT_EQ(ran, c.ran) << c.name;
        EXPECT_FALSE(runner.Running());
    }
}

TEST(ProjectStepRunner, RefusesASecondPlanWhileOneRuns)
{
    TProjectPlan plan;
    plan.rows = {"a"};
    plan.steps = {{S::WriteCfg, 0}};
    TProjectStepRunner runner;
    Rows rows, inner;
    TProjectStepRunner::TResult second{};
    int innerSteps = 0;
    // The callback calls Run again on the runner that is calling it. The nested call must return
    // at once, with no step run and no row touched, and the outer plan must still finish its own
    // row.
    runner.Run(plan, rows, [&](S) {
        EXPECT_TRUE(runner.Running());
        second = runner.Run(plan, inner, [&](S) {
            ++innerSteps;
            return TStepOutcome::Done;
        });
        return TStepOutcome::Done;
    });
    EXPECT_EQ(second, TProjectStepRunner::TResult::Refused);
    EXPECT_EQ(innerSteps, 0);
    EXPECT_TRUE(inner.history.isEmpty());
    EXPECT_EQ(rows.states.value(0), "Hotovo");
    // Once it ended, the next one runs.
    EXPECT_EQ(runner.Run(plan, inner, [](S) { return TStepOutcome::Done; }), TProjectStepRunner::TResult::Done);
}
