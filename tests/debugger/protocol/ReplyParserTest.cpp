// The reply records of both device kinds, concatenated records, unknown
// bytes, and every cut of a reply.
#include "debugger/protocol/ReplyParser.h"

#include <gtest/gtest.h>

namespace {

using namespace norvik;

QByteArray H(const char *hex) { return QByteArray::fromHex(hex); }

// One line per record, for comparing whole replies.
QStringList Describe(const TParsedReply &p)
{
    QStringList out;
    for (const TReplyRecord &r : p.records) {
        if (auto *m = std::get_if<TMemoryRecord>(&r)) {
            QStringList words;
            for (quint16 w : m->words)
                words.append(QString::number(w, 16));
            out.append(QStringLiteral("mem %1:%2").arg(m->start).arg(words.join(',')));
        } else if (auto *t = std::get_if<TBreakpointTableRecord>(&r)) {
            QStringList a;
            for (int x : t->addresses)
                a.append(QString::number(x));
            out.append(QStringLiteral("table ") + a.join(','));
        } else if (std::holds_alternative<TTableWrittenRecord>(r)) {
            out.append(QStringLiteral("written"));
        } else if (auto *s = std::get_if<TStatusRecord>(&r)) {
            out.append(QStringLiteral("status pc=%1 flags=%2 stack=%3 loop=%4")
                           .arg(s->pc)
                           .arg(s->flags, 4, 16, QLatin1Char('0'))
                           .arg(s->stack)
                           .arg(s->loopTime));
        } else if (auto *m3 = std::get_if<TMobr3StatusRecord>(&r)) {
            out.append(QStringLiteral("mobr3 run=%1 sw=%2").arg(m3->run).arg(m3->switches));
        } else if (std::holds_alternative<TWriteAckRecord>(r)) {
            out.append(QStringLiteral("ack"));
        }
    }
    if (p.truncated)
        out.append(QStringLiteral("cut at %1").arg(p.truncatedAt));
    return out;
}

TEST(ReplyParser, EveryRecordAndTheirConcatenations)
{
    struct Case {
        const char *hex;
        int kind;
        QStringList records;
    } cases[] = {
        {"A30B000A00025A12340001", 0, {"mem 10:1234,1"}},
        {"A30B000000005A", 0, {"mem 0:"}},
        {"A60F09007801000000003C02", 0, {"table 120,-1,-1"}}, // flag 2 is no set entry
        {"A60F00", 0, {"table "}},
        {"A60F0A0078010000000000010A", 0, {"table 120,-1,0"}}, // L = 10: 3 entries, 10 bytes skipped
        {"A610", 0, {"written"}},
        {"A611060007002E03FF", 0, {"status pc=7 flags=002e stack=3 loop=255"}},
        // A longer status: its extra bytes are skipped.
        {"A61108000700820100AAAA", 0, {"status pc=7 flags=0082 stack=1 loop=0"}},
        {"A6005A0402" "5A", 1, {"mobr3 run=90 sw=4"}},
        {"A7", 0, {"ack"}},
        // A write's reply: the acknowledgement and its read-back.
        {"A7A30B000C00015A0008", 0, {"ack", "mem 12:8"}},
        // A poll's reply: words, then the status.
        {"A30B000A00025A00010002A30B000800025A00030004A611060000002E000C", 0,
         {"mem 10:1,2", "mem 8:3,4", "status pc=0 flags=002e stack=0 loop=12"}},
        // Another A6 of a Vonta3 is one byte; the walk goes on with the next.
        {"A609A61106000500020001", 0, {"status pc=5 flags=0002 stack=0 loop=1"}},
        // Bytes of no record are skipped one at a time.
        {"5AFF00A7", 0, {"ack"}},
        // An A6 of an unknown kind is one byte.
        {"A611060007002E03FF", 2, {}},
        // A Vonta3 reads no Mobr3 status and the reverse.
        {"A6005A04025A", 0, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Describe(ParseDeviceReply(H(c.hex), c.kind)).join(" | ").toStdString(), c.records.join(" | ").toStdString()) << c.hex;
}

TEST(ReplyParser, ARecordLongerThanTheReplyEndsTheWalk)
{
    struct Case {
        const char *hex;
        int kind;
        QStringList records;
    } cases[] = {
        {"A30B000A00025A1234", 0, {"cut at 0"}},             // two words announced, one there
        {"A30BFFFFFFFF5A", 0, {"cut at 0"}},                 // 65535 words announced
        {"A7A30B000A0002", 0, {"ack", "cut at 1"}},
        {"A60F06007801", 0, {"cut at 0"}},
        {"A60F", 0, {"cut at 0"}},
        {"A611050007002E03", 0, {"cut at 0"}},               // a status shorter than its fields
        {"A61106000700", 0, {"cut at 0"}},
        {"A6005A04", 1, {"cut at 0"}},
        {"A30B000A00015A0001A6110600", 0, {"mem 10:1", "cut at 9"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Describe(ParseDeviceReply(H(c.hex), c.kind)).join(" | ").toStdString(), c.records.join(" | ").toStdString()) << c.hex;
}

// Every prefix of a compound reply parses without reading past its end
// (the sanitizer build watches), and keeps the records that are whole.
TEST(ReplyParser, EveryCutOfACompoundReply)
{
    const QByteArray whole = H("A7A30B000C00015A0008A30B000A00025A00010002A60F06007801000000A611060007002E03FFA610");
    const int records = int(ParseDeviceReply(whole, 0).records.size());
    ASSERT_EQ(records, 6);
    int previous = 0;
    for (qsizetype n = 0; n <= whole.size(); ++n) {
        const TParsedReply p = ParseDeviceReply(whole.left(n), 0);
        EXPECT_GE(p.records.size(), previous) << n;
        previous = int(p.records.size());
        if (n < whole.size()) {
            EXPECT_LE(p.records.size(), records);
        }
    }
    EXPECT_EQ(previous, records);
    for (int kind : {0, 1, 2})
        for (qsizetype n = 0; n <= whole.size(); ++n)
            ParseDeviceReply(whole.mid(n), kind);
}

} // namespace
