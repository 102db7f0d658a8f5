/*
 * Orders outgoing requests and tracks the one awaiting its reply by the sent flag of the first
 * entry. Queue adds entries, TakeNextToSend marks the head as sent, and RemoveAnsweredHead or
 * DropHead makes room for the next. While the head is in flight TakeNextToSend hands out nothing.
 */
#include "debugger/protocol/PendingList.h"

#include "debugger/protocol/DebugRequests.h"

namespace norvik {

void TPendingList::Queue(const QByteArray &bytes, bool command)
{
    TEntry e;
    e.bytes = bytes;
    e.command = command;
    if (!command) {
        entries_.append(e);
        return;
    }
    // Sent entries are passed over too, so a poll in flight stays the head. With a sent poll,
    // command A and unsent poll B in the list, a new command lands at position 2.
    qsizetype pos = 0;
    while (pos < entries_.size() && (entries_[pos].command || entries_[pos].sent))
        ++pos;
    entries_.insert(pos, e);
}

bool TPendingList::Contains(const QByteArray &bytes) const
{
    for (const TEntry &e : entries_)
        if (e.bytes == bytes)
            return true;
    return false;
}

const TPendingList::TEntry *TPendingList::TakeNextToSend()
{
    while (!entries_.isEmpty() && !entries_.first().sent && entries_.first().bytes.isEmpty())
        entries_.removeFirst();
    if (entries_.isEmpty() || entries_.first().sent)
        return nullptr;
    TEntry &head = entries_.first();
    head.sent = true;
    head.sentAt.start();
    // The pointer leads into the list itself, so it must not be kept across a later change to the
    // list.
    return &head;
}

const TPendingList::TEntry *TPendingList::ResendHead()
{
    if (!InFlight())
        return nullptr;
    entries_.first().sentAt.start();
    return &entries_.first();
}

bool TPendingList::RemoveAnsweredHead(const QByteArray &reply, int deviceKind)
{
    if (!InFlight() || !ReplyAnswers(entries_.first().bytes, reply, deviceKind))
        return false;
    entries_.removeFirst();
    return true;
}

void TPendingList::DropHead()
{
    if (!entries_.isEmpty())
        entries_.removeFirst();
}

int TPendingList::DropPolls()
{
    const qsizetype before = entries_.size();
    entries_.removeIf([](const TEntry &e) { return !e.command; });
    return int(before - entries_.size());
}

QList<QByteArray> TPendingList::DropAll()
{
    QList<QByteArray> commands;
    for (const TEntry &e : entries_)
        if (e.command && !e.sent && !e.bytes.isEmpty())
            commands.append(e.bytes);
    entries_.clear();
    return commands;
}

} // namespace norvik
