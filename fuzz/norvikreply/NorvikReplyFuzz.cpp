// Input: one byte of device kind, one byte of request length, the request,
// then the reply. The reply is parsed, matched against the request through
// the pending list, and the request's bytes are read as word indexes for a
// poll whose budget and coverage are checked.
#include "debugger/protocol/DebugRequests.h"
#include "debugger/protocol/PendingList.h"
#include "debugger/protocol/PollBuilder.h"
#include "debugger/protocol/ReplyParser.h"

#include <cstdint>
#include <cstdlib>
#include <set>

using namespace norvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int kind = data[0] % 3;
    const size_t requestSize = std::min<size_t>(data[1], size - 2);
    const QByteArray request(reinterpret_cast<const char *>(data + 2), qsizetype(requestSize));
    const QByteArray reply(reinterpret_cast<const char *>(data + 2 + requestSize), qsizetype(size - 2 - requestSize));

    const TParsedReply parsed = ParseDeviceReply(reply, kind);
    qsizetype bytes = 0;
    for (const TReplyRecord &r : parsed.records) {
        if (const auto *m = std::get_if<TMemoryRecord>(&r))
            bytes += 7 + 2 * m->words.size();
        else if (const auto *t = std::get_if<TBreakpointTableRecord>(&r))
            bytes += 3 + 3 * t->addresses.size();
        else
            bytes += 1;
    }
    if (bytes > reply.size())
        std::abort(); // records made of bytes the reply does not have
    if (parsed.truncated && (parsed.truncatedAt < 0 || parsed.truncatedAt >= reply.size()))
        std::abort();

    (void)SplitRequest(request, kind);
    (void)IsRepeatable(request, kind);
    TPendingList pending;
    pending.Queue(request, true);
    pending.Queue(reply, false);
    if (pending.TakeNextToSend()) {
        const bool answers = ReplyAnswers(pending.Head().bytes, reply, kind);
        if (pending.RemoveAnsweredHead(reply, kind) != answers)
            std::abort();
    }

    // The request's bytes as word indexes: every valid one polled once, no
    // poll over its budget.
    std::set<int> indexes;
    for (qsizetype i = 0; i + 2 < request.size(); i += 3)
        indexes.insert(((quint8(request[i]) << 16) | (quint8(request[i + 1]) << 8) | quint8(request[i + 2])) - 1000);
    std::multiset<int> asked;
    QList<int> next(indexes.begin(), indexes.end());
    for (int round = 0; !next.isEmpty(); ++round) {
        if (round > 2000)
            std::abort();
        const TPoll poll = BuildPoll(next, true, kind);
        int cost = 0;
        for (qsizetype p = 0; p + 6 <= poll.request.size() && quint8(poll.request[p]) == MemoryReadCode; p += 6) {
            const int start = (quint8(poll.request[p + 2]) << 8) | quint8(poll.request[p + 3]);
            const int n = (quint8(poll.request[p + 4]) << 8) | quint8(poll.request[p + 5]);
            cost += RunCost(n);
            for (int w = 0; w < n; ++w)
                asked.insert(start + w);
        }
        if (cost > PollReplyBudget || (cost == 0 && !poll.deferred.isEmpty()))
            std::abort();
        next = poll.deferred;
    }
    for (int i : indexes)
        if (IsWordIndex(i) && asked.count(i) != 1)
            std::abort();
    return 0;
}
