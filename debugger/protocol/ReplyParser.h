#pragma once
// The records of a reply from the PLC, read from the reply's bytes as its
// device kind lays them out. A record that claims more bytes than the reply
// has left ends the walk and yields nothing; everything before it stands.
#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <variant>

namespace norvik {

// A3: n words from a start index on.
struct TMemoryRecord {
    int start = 0;
    QList<quint16> words;
};
// A6 0F (Vonta3): the breakpoint table; -1 for an empty entry.
struct TBreakpointTableRecord {
    QList<int> addresses;
};
// A6 10 (Vonta3): the table was written.
struct TTableWrittenRecord {};
// A6 11 (Vonta3): program counter, flag word, stack byte, loop time in ms.
struct TStatusRecord {
    quint16 pc = 0;
    quint16 flags = 0;
    quint8 stack = 0;
    quint8 loopTime = 0;
};
// A6 (Mobr3): the run flags and the switch flags.
struct TMobr3StatusRecord {
    quint8 run = 0;
    quint8 switches = 0;
};
// A7: a write was carried out.
struct TWriteAckRecord {};

using TReplyRecord =
    std::variant<TMemoryRecord, TBreakpointTableRecord, TTableWrittenRecord, TStatusRecord, TMobr3StatusRecord,
                 TWriteAckRecord>;

struct TParsedReply {
    QList<TReplyRecord> records;
    // A record was cut short: the walk ended at this offset.
    bool truncated = false;
    qsizetype truncatedAt = -1;
};

// Flag bits of the status.
namespace statusflag {
enum : quint16 {
    DebugOn = 0x02,
    InputsConnected = 0x04,
    OutputsConnected = 0x08,
    BreakpointsEnabled = 0x10,
    Running = 0x20,
    Stepping = 0x40,
    RunningTo = 0x80,
};
} // namespace statusflag
constexpr bool StatusRunning(quint16 flags) { return (flags & (statusflag::Running | statusflag::RunningTo)) != 0; }

// Bits of the Mobr3 status.
namespace mobr3flag {
enum : quint8 {
    Running = 0x04,             // run flags
    InputsDisconnected = 0x02,  // switch flags
    OutputsDisconnected = 0x04, // switch flags
};
} // namespace mobr3flag

TParsedReply ParseDeviceReply(const QByteArray &reply, int deviceKind);

} // namespace norvik
