#pragma once
// The pending list: the requests not yet answered, the head being the one
// in flight. Commands keep the order in which they were queued and go
// ahead of the polls not yet sent; a poll goes to the end. Only a reply
// that answers the head removes it; a reply that answers nothing (stale,
// repeated or foreign) removes nothing and sends nothing.
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>

namespace norvik {

class TPendingList {
public:
    struct TEntry {
        QByteArray bytes;
        bool command = false;
        bool sent = false;
        QElapsedTimer sentAt; // since the last time it was sent
    };

    // A command goes after the last command (and after the head in
    // flight), before the polls not yet sent; a poll goes to the end.
    void Queue(const QByteArray &bytes, bool command);

    bool IsEmpty() const { return entries_.isEmpty(); }
    qsizetype Size() const { return entries_.size(); }
    const QList<TEntry> &Entries() const { return entries_; }
    const TEntry &Head() const { return entries_.first(); }
    bool InFlight() const { return !entries_.isEmpty() && entries_.first().sent; }
    bool Contains(const QByteArray &bytes) const;

    // The request to send now: the head when it is not in flight, after
    // dropping empty heads; it is marked as sent. Null when nothing is to
    // be sent (empty list, or the head still waits for its reply).
    const TEntry *TakeNextToSend();
    // Marks the head in flight as sent again (a repeat); null when none.
    const TEntry *ResendHead();

    // Removes the head when the reply answers it.
    bool RemoveAnsweredHead(const QByteArray &reply, int deviceKind);
    void DropHead();
    // Drops the polls (also one in flight) and keeps the commands; answers
    // how many were dropped.
    int DropPolls();
    // Drops everything; answers the commands among it that were not sent yet.
    QList<QByteArray> DropAll();

private:
    QList<TEntry> entries_;
};

} // namespace norvik
