#pragma once
// What the debug session asks of the rest of the debugger: a log to write
// into, the windows that show memory words, and the listing model.
#include <QList>
#include <QString>
#include <set>

namespace norvik {

// Norvik's message log: kinds 0 normal, 1 information, 2 error (also shown in a box).
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void AddMessage(const QString &text, int kind) = 0;
    virtual void ClearMessages() = 0;
};

// A window that shows, watches or records memory words.
class IWordIndexSource {
public:
    // Poll: the words to ask for (a window that is hidden and does not
    // record adds nothing). Refresh: only the refresh of the shown values
    // matters, the indexes are thrown away (windows that poll nothing
    // between refreshes, such as the trend window, add nothing).
    enum class TPurpose { Poll, Refresh };
    virtual ~IWordIndexSource() = default;
    // Adds the word indexes it needs, refreshing its shown values from the
    // memory image on the way.
    virtual void CollectWordIndexes(std::set<int> &indexes, TPurpose purpose) = 0;
};

// The listing model as the debug session uses it.
class IListingModel {
public:
    virtual ~IListingModel() = default;
    // The addresses of the instruction rows, in row order.
    virtual QList<int> InstructionAddresses() const = 0;
    // The program counter of the last status while paused; empty while running.
    virtual void ShowProgramCounter(const QString &pcText) = 0;
    // "Krok přes makro" sets it before the step request.
    virtual void SetStepOver(bool on) = 0;
};

} // namespace norvik
