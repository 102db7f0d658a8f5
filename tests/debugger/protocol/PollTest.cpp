// The poll: runs of the text-sorted indexes, the status, and the byte budget
// that defers what does not fit without ever starving a run.
#include "debugger/protocol/PollBuilder.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using namespace norvik;

QByteArray Hex(const TPoll &p) { return p.request.toHex().toUpper(); }

TEST(PollBuilder, RunsOfTheTextSortedIndexes)
{
    struct Case {
        std::set<int> indexes;
        bool view;
        int kind;
        const char *hex;
    } cases[] = {
        // "10", "11", "8", "9": two runs, text order.
        {{8, 9, 10, 11}, true, 0, "A30B000A0002A30B00080002A611"},
        {{5}, true, 0, "A30B00050001A611"},
        {{5}, true, 1, "A30B00050001"},
        {{5}, false, 0, "A611"},
        {{5}, false, 1, ""},
        {{}, true, 0, "A611"},
        {{}, true, 1, ""},
        // 9 and 10 follow each other as numbers but not in text order.
        {{9, 10}, true, 0, "A30B000A0001A30B00090001A611"},
        {{0, 1, 2, 100}, true, 1, "A30B00000002A30B00640001A30B00020001"},
        // Indexes outside the words are left out, not wrapped.
        {{-1, 65535, 65536, 70000}, true, 1, "A30BFFFF0001"},
        // An unknown kind asks no status.
        {{3}, true, 2, "A30B00030001"},
    };
    for (const Case &c : cases) {
        const TPoll p = BuildPoll(c.indexes, c.view, c.kind);
        EXPECT_EQ(Hex(p), QByteArray(c.hex));
        EXPECT_TRUE(p.deferred.isEmpty());
    }
}

// Walks polls until nothing is deferred; every index is asked exactly once
// and no poll asks for more than the budget.
QList<QByteArray> PollAll(const std::set<int> &indexes, std::multiset<int> *asked)
{
    QList<QByteArray> polls;
    QList<int> next(indexes.begin(), indexes.end());
    for (int round = 0; round < 1000 && !next.isEmpty(); ++round) {
        const TPoll p = BuildPoll(next, true, 1);
        EXPECT_FALSE(p.request.isEmpty()) << "a poll that asks for nothing";
        int cost = 0;
        for (qsizetype pos = 0; pos + 6 <= p.request.size(); pos += 6) {
            const int start = (quint8(p.request[pos + 2]) << 8) | quint8(p.request[pos + 3]);
            const int n = (quint8(p.request[pos + 4]) << 8) | quint8(p.request[pos + 5]);
            cost += RunCost(n);
            for (int i = 0; i < n; ++i)
                asked->insert(start + i);
        }
        EXPECT_LE(cost, PollReplyBudget);
        polls.append(p.request);
        next = p.deferred;
    }
    EXPECT_TRUE(next.isEmpty());
    return polls;
}

TEST(PollBuilder, TheBudgetDefersTheRestAndTheNextPollTakesExactlyIt)
{
    // 600 consecutive words (1000 .. 1599) and a few others: the long run is
    // split where the budget ends; nothing is lost or asked twice.
    std::set<int> indexes;
    for (int i = 1000; i < 1600; ++i)
        indexes.insert(i);
    indexes.insert(5);
    indexes.insert(7000);

    const TPoll first = BuildPoll(indexes, true, 0);
    ASSERT_FALSE(first.deferred.isEmpty());
    EXPECT_TRUE(first.request.endsWith(QByteArray::fromHex("A611")));
    const TPoll second = BuildPoll(first.deferred, true, 0);
    // The next poll starts with exactly the first index that was left out.
    ASSERT_GE(second.request.size(), 6);
    EXPECT_EQ((quint8(second.request[2]) << 8) | quint8(second.request[3]), first.deferred.first());

    std::multiset<int> asked;
    PollAll(indexes, &asked);
    EXPECT_EQ(asked.size(), indexes.size());
    for (int i : indexes)
        EXPECT_EQ(asked.count(i), 1u) << i;
}

TEST(PollBuilder, ARunLongerThanTheBudgetIsSplitNotDeferredForEver)
{
    // 497 words cost 1001 bytes as one run: once deferred whole for ever.
    for (int words : {496, 497, 600, 5000}) {
        std::set<int> indexes;
        for (int i = 0; i < words; ++i)
            indexes.insert(20000 + i);
        std::multiset<int> asked;
        const QList<QByteArray> polls = PollAll(indexes, &asked);
        EXPECT_EQ(asked.size(), size_t(words)) << words;
        EXPECT_EQ(polls.size(), (words + 495) / 496) << words; // 496 words fill 999 bytes
    }
}

TEST(PollBuilder, ScatteredIndexesFillTheBudgetExactly)
{
    // Single words cost 9 bytes each: 111 of them fit in 1000 bytes.
    std::set<int> indexes;
    for (int i = 0; i < 200; ++i)
        indexes.insert(10000 + 2 * i);
    const TPoll p = BuildPoll(indexes, true, 1);
    EXPECT_EQ(p.request.size(), 111 * 6);
    EXPECT_EQ(p.deferred.size(), 200 - 111);
}

} // namespace
