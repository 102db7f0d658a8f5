#pragma once
// Runs a plan of the whole-project write or read step by step. Each step
// marks its own row: "Probíhá ..." before it runs, "Hotovo" when it
// succeeded; a step that was left out (its part has no file) clears its
// row's state, one that cannot be done shows "Nelze !". The first failure
// ends the plan, its row keeping "Probíhá ...". A plan does not start while
// another one runs (the steps let the event loop run).
#include "manager/core/projectwrite/ProjectSteps.h"

#include <functional>

namespace zambor {

// The step list the runner marks.
class IProjectStepRows {
public:
    virtual ~IProjectStepRows() = default;
    virtual void SetRowState(int row, const QString &state) = 0;
};

inline const QString StepRunningText = QStringLiteral("Probíhá ...");
inline const QString StepDoneText = QStringLiteral("Hotovo");
inline const QString StepImpossibleText = QStringLiteral("Nelze !");

enum class TStepOutcome { Done, Failed, Skipped, Impossible };

class TProjectStepRunner {
public:
    using TAction = std::function<TStepOutcome(TProjectStep)>;
    enum class TResult { Done, Failed, Refused };

    // Refused (nothing run) while another plan runs.
    TResult Run(const TProjectPlan &plan, IProjectStepRows &rows, const TAction &action);
    bool Running() const { return running_; }
    // The step that failed last; none after a plan that succeeded.
    int FailedStep() const { return failedStep_; }

private:
    bool running_ = false;
    int failedStep_ = -1;
};

} // namespace zambor
