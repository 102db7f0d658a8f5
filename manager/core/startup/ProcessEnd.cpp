/*
 * Ends the process through the installed terminator if there is one, else by running the hooks,
 * flushing stdio and calling _exit.
 */
#include "manager/core/startup/ProcessEnd.h"

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {
TProcessTerminator &terminator()
{
    static TProcessTerminator t;
    return t;
}
std::vector<std::function<void()>> &hooks()
{
    static std::vector<std::function<void()>> h;
    return h;
}
} // namespace

TProcessTerminator SetProcessTerminator(TProcessTerminator t)
{
    TProcessTerminator previous = std::move(terminator());
    terminator() = std::move(t);
    return previous;
}

void AddProcessEndHook(std::function<void()> hook)
{
    hooks().push_back(std::move(hook));
}

void EndProcess(int exitCode)
{
    // A terminator replaces the hooks and the flush too, and when it returns, so does EndProcess.
    if (terminator()) {
        terminator()(exitCode);
        return;
    }
    for (const auto &hook : hooks()) {
        // A throwing hook must not keep the later ones from running.
        try {
            hook();
        } catch (...) {
        }
    }
    // _exit does not flush stdio buffers, so buffered output would be lost without this.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(exitCode);
}
