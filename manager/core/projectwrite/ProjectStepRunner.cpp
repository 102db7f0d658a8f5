/*
 * Executes a plan's steps in order through the caller's action and turns each outcome into the
 * text of the step's row. A step with row -1 runs the same way but marks nothing. A failure
 * returns before the row is touched again and leaves the step's index for FailedStep().
 */
#include "manager/core/projectwrite/ProjectStepRunner.h"

namespace zambor {

TProjectStepRunner::TResult TProjectStepRunner::Run(const TProjectPlan &plan, IProjectStepRows &rows,
                                                    const TAction &action)
{
    if (running_)
        return TResult::Refused;
    // The destructor clears running_ on every way out, an exception from the action included;
    // otherwise all later plans would be refused.
    struct Flag {
        bool &on;
        explicit Flag(bool &f) : on(f) { on = true; }
        ~Flag() { on = false; }
    } flag(running_);
    failedStep_ = -1;
    for (int i = 0; i < int(plan.steps.size()); ++i) {
        const TPlanStep &s = plan.steps[i];
        if (s.row >= 0)
            rows.SetRowState(s.row, StepRunningText);
        const TStepOutcome outcome = action(s.step);
        if (outcome == TStepOutcome::Failed) {
            failedStep_ = i;
            return TResult::Failed;
        }
        if (s.row < 0)
            continue;
        switch (outcome) {
        case TStepOutcome::Done: rows.SetRowState(s.row, StepDoneText); break;
        case TStepOutcome::Skipped: rows.SetRowState(s.row, QString()); break;
        case TStepOutcome::Impossible: rows.SetRowState(s.row, StepImpossibleText); break;
        case TStepOutcome::Failed: break;
        }
    }
    return TResult::Done;
}

} // namespace zambor
