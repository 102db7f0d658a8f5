// The pending list: commands keep their order ahead of the polls, the head
// in flight stays until its own reply, and nothing else removes it.
#include "debugger/protocol/PendingList.h"

#include <gtest/gtest.h>

namespace {

using namespace norvik;

QByteArray H(const char *hex) { return QByteArray::fromHex(hex); }

QStringList Order(const TPendingList &list)
{
    QStringList out;
    for (const TPendingList::TEntry &e : list.Entries())
        out.append(QString::fromLatin1(e.bytes.toHex().toUpper()) + (e.sent ? "*" : ""));
    return out;
}

TEST(PendingList, CommandsKeepTheirOrderAheadOfThePollsNotSent)
{
    TPendingList list;
    list.Queue(H("A30B00050001A611"), false); // a poll
    ASSERT_TRUE(list.TakeNextToSend());     // in flight
    list.Queue(H("A611"), false);           // another poll waits
    list.Queue(H("A70100050001A30B00050001"), true);
    list.Queue(H("A70100050002A30B00050001"), true);
    list.Queue(H("A60B"), true);
    EXPECT_EQ(Order(list), QStringList({"A30B00050001A611*", "A70100050001A30B00050001", "A70100050002A30B00050001",
                                        "A60B", "A611"}));
    // Nothing goes out while the head waits for its reply.
    EXPECT_EQ(list.TakeNextToSend(), nullptr);
}

TEST(PendingList, OnlyTheHeadsOwnReplyRemovesIt)
{
    TPendingList list;
    list.Queue(H("A70300050001A30B00050001"), true);
    list.Queue(H("A70300050001A30B00050001"), true); // the same toggle again, on purpose
    // A reply before anything was sent answers nothing.
    EXPECT_FALSE(list.RemoveAnsweredHead(H("A7A30B000500015A0001"), 0));
    ASSERT_TRUE(list.TakeNextToSend());
    EXPECT_FALSE(list.RemoveAnsweredHead(H("A30B000500015A0001"), 0)); // a stale poll reply
    EXPECT_FALSE(list.RemoveAnsweredHead(H("5AA7A30B000500015A0001"), 0)); // a foreign first byte
    EXPECT_TRUE(list.RemoveAnsweredHead(H("A7A30B000500015A0001"), 0));
    // The repeated reply finds the second toggle not yet sent: it stays.
    EXPECT_FALSE(list.RemoveAnsweredHead(H("A7A30B000500015A0001"), 0));
    EXPECT_EQ(list.Size(), 1);
}

TEST(PendingList, EmptyHeadsAreDroppedAndTheNextGoesOut)
{
    TPendingList list;
    list.Queue({}, false);
    list.Queue({}, true);
    list.Queue(H("A611"), false);
    const TPendingList::TEntry *e = list.TakeNextToSend();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->bytes, H("A611"));
    EXPECT_EQ(list.Size(), 1);
    list.DropHead();
    list.Queue({}, false);
    EXPECT_EQ(list.TakeNextToSend(), nullptr);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(PendingList, DroppingPollsKeepsTheCommands)
{
    TPendingList list;
    list.Queue(H("A611"), false);
    list.TakeNextToSend();
    list.Queue(H("A60A"), true);
    list.Queue(H("A30B00010001"), false);
    EXPECT_EQ(list.DropPolls(), 2);
    EXPECT_EQ(Order(list), QStringList({"A60A"}));
    list.TakeNextToSend();
    list.Queue(H("A609"), true);
    // Everything dropped: only the command not sent yet is reported.
    EXPECT_EQ(list.DropAll(), QList<QByteArray>({H("A609")}));
    EXPECT_TRUE(list.IsEmpty());
}

} // namespace
