/*
 * Holds the process-wide window factory and creates task windows from it, with the headless ones
 * as fallback when no maker is installed or it returns null.
 */
#include "manager/core/tasks/TaskWindows.h"

#include "manager/core/tasks/HeadlessTaskWindows.h"

namespace {
TTaskWindowFactory &factory()
{
    // Built on first use, so it is ready even while other static objects are being initialised.
    static TTaskWindowFactory f;
    return f;
}
} // namespace

TTaskWindowFactory SetTaskWindowFactory(TTaskWindowFactory f)
{
    TTaskWindowFactory previous = std::move(factory());
    factory() = std::move(f);
    return previous;
}

std::unique_ptr<ITaskWaitWindow> CreateTaskWaitWindow(QObject *parent)
{
    if (factory().waitWindow)
        if (auto w = factory().waitWindow(parent))
            return w;
    return std::make_unique<THeadlessWaitWindow>();
}

std::unique_ptr<IProgressWindow> CreateTaskProgressWindow(QObject *parent)
{
    if (factory().progressWindow)
        if (auto w = factory().progressWindow(parent))
            return w;
    return std::make_unique<THeadlessProgressWindow>();
}
