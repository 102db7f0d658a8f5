/*
 * Turns word indexes into read requests whose memory replies together stay within PollReplyBudget.
 * The indexes are filtered, sorted as text and freed of duplicates, then walked once to join
 * consecutive numbers into runs. Indexes past the budget go back to the caller in deferred.
 */
#include "debugger/protocol/PollBuilder.h"

#include "debugger/protocol/DebugRequests.h"

#include <cstdio>
#include <cstring>
#include <vector>
#include <algorithm>

namespace norvik {

namespace {

struct TextKey {
    char digits[8];
    int index;
};

} // namespace

TPoll BuildPoll(const QList<int> &input, bool viewValues, int deviceKind)
{
    TPoll poll;
    if (viewValues) {
        // Text order of the decimal numbers, as the poll has always asked.
        std::vector<TextKey> keys;
        keys.reserve(size_t(input.size()));
        for (int index : input) {
            if (!IsWordIndex(index))
                continue;
            TextKey k{};
            std::snprintf(k.digits, sizeof k.digits, "%d", index);
            k.index = index;
            keys.push_back(k);
        }
        std::sort(keys.begin(), keys.end(),
                  [](const TextKey &a, const TextKey &b) { return std::strcmp(a.digits, b.digits) < 0; });
        // Equal indexes have equal text, so sorting has made them neighbours and unique finds them
        // all. Left in, a duplicate would break a run.
        keys.erase(std::unique(keys.begin(), keys.end(),
                               [](const TextKey &a, const TextKey &b) { return a.index == b.index; }),
                   keys.end());

        int spent = 0;
        size_t i = 0;
        while (i < keys.size()) {
            const int first = keys[i].index;
            int count = 1;
            // With nothing spent, a run can reach 496 words, which cost 999 bytes. One more word
            // would cost 1001, so the run closes there.
            while (i + size_t(count) < keys.size() && keys[i + size_t(count)].index == first + count
                   && spent + RunCost(count + 1) <= PollReplyBudget)
                ++count;
            // Growth was checked above, so this holds only for a run of one word. With spent at 0
            // that word costs 9 bytes and fits, so the first run is never deferred.
            if (spent + RunCost(count) > PollReplyBudget) {
                for (size_t j = i; j < keys.size(); ++j)
                    poll.deferred.append(keys[j].index);
                break;
            }
            spent += RunCost(count);
            poll.request += MemoryReadRequest(first, count);
            i += size_t(count);
        }
    }
    if (deviceKind == DeviceVonta3)
        poll.request += DebugControlRequest(vonta3::Status);
    return poll;
}

TPoll BuildPoll(const std::set<int> &indexes, bool viewValues, int deviceKind)
{
    return BuildPoll(QList<int>(indexes.begin(), indexes.end()), viewValues, deviceKind);
}

} // namespace norvik
