#pragma once
// The end of Zambor's process: "at once", also from inside a nested wait.
// By default the hooks run (the day log and the trace file are flushed by
// them) and the process ends with _exit(code). Tests install a recorder.
#include <functional>

using TProcessTerminator = std::function<void(int exitCode)>;

// Installs the terminator; returns the previous one (empty: the default).
TProcessTerminator SetProcessTerminator(TProcessTerminator terminator);
// Runs before the default end, in the order added.
void AddProcessEndHook(std::function<void()> hook);
void EndProcess(int exitCode = 0);
