#pragma once
// The periodic poll: the memory words that the windows show, watch or
// record, asked in runs of consecutive words, and for a Vonta3 the status.
//
// The word indexes are sorted as decimal text ("10" before "9") and
// neighbours whose numbers follow each other join into one run. A run of n
// words costs 2n + 7 bytes of reply; one poll asks for at most 1000 bytes.
// A run is closed when one more word would pass the budget, so that every
// poll asks for something; the runs that no longer fit are deferred, and
// the next poll takes exactly those.
#include <QByteArray>
#include <QList>
#include <set>

namespace norvik {

inline constexpr int PollReplyBudget = 1000;

// The reply bytes a run of n words costs.
constexpr int RunCost(int words) { return 2 * words + 7; }

struct TPoll {
    QByteArray request;
    QList<int> deferred; // in the poll's order, for the next poll
};

// Indexes outside 0 .. 65535 are left out (never wrapped). Without
// viewValues no word is asked; a Vonta3 poll always ends with the status.
TPoll BuildPoll(const std::set<int> &indexes, bool viewValues, int deviceKind);
TPoll BuildPoll(const QList<int> &indexes, bool viewValues, int deviceKind);

} // namespace norvik
