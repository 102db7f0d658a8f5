#pragma once
// The debug session with the simulated PLC answering every request it
// sends, each reply a little later through the event loop, as the device
// manager hands it back.
#include "debugger/plc/DebugSession.h"
#include "debugger/protocol/DebugRequests.h"
#include "tests/sim/plc/PlcCore.h"
#include "tests/support/Eventually.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <set>

namespace norvik::test {

struct RecordingLog : ILogSink {
    QStringList lines;
    void AddMessage(const QString &text, int kind) override { lines.append(QStringLiteral("%1 %2").arg(kind).arg(text)); }
    void ClearMessages() override { lines.clear(); }
};

struct Words : IWordIndexSource {
    std::set<int> words;
    int collects = 0;
    void CollectWordIndexes(std::set<int> &indexes, TPurpose) override
    {
        ++collects;
        indexes.insert(words.begin(), words.end());
    }
};

struct Listing : IListingModel {
    QList<int> rows{0, 2, 4, 7, 10};
    QStringList shown;
    bool stepOver = false;
    QList<int> InstructionAddresses() const override { return rows; }
    void ShowProgramCounter(const QString &pc) override { shown.append(pc); }
    void SetStepOver(bool on) override { stepOver = on; }
};

class SessionFixture : public ::testing::Test {
protected:
    SessionFixture()
    {
        state.listingPath = QStringLiteral("/tmp/PLC.LST.DBG");
        state.direct = true;
        state.deviceKind = 0;
        state.connected = true;
        session.SetLog(&log);
        session.SetListing(&listing);
        session.AddIndexSource(&words);
        session.ApplicationActive = [this] { return active; };
        session.SendRequest = [this](const QByteArray &request) {
            sent.append(request);
            const sim::PlcCore::Answer answer = plc.Handle(request);
            for (const QByteArray &reply : answer.replies)
                QTimer::singleShot(replyDelayMs + answer.delayMs, &session,
                                   [this, reply] { session.ParseDeviceReply(reply); });
        };
        session.Memory().Resize(300);
        // The tests tick the poll and the watchdog themselves.
        session.SetPollIntervalMs(HourMs);
        session.PeriodQuery_Dog.setInterval(HourMs);
    }
    static constexpr int HourMs = 3600 * 1000;

    // The first breakpoint table of the listing read and written back, as
    // after every start; the journal starts empty.
    void SetUp() override
    {
        session.QueueRequest(DebugControlRequest(vonta3::ReadBreakpoints), true);
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(session.TableAdjusted());
        plc.journal.clear();
        sent.clear();
        log.lines.clear();
    }

    // The requests the PLC received, as hex.
    QStringList Journal() const
    {
        QStringList out;
        for (const auto &e : plc.journal)
            out.append(QString::fromLatin1(e.request.toHex().toUpper()));
        return out;
    }
    int Count(const QByteArray &request) const
    {
        int n = 0;
        for (const auto &e : plc.journal)
            n += e.request == request ? 1 : 0;
        return n;
    }
    bool Idle(int ms = 5000)
    {
        return kavor::test::Eventually([this] { return session.Pending().IsEmpty(); }, ms);
    }
    // Lets the event loop run for the PLC's answers to arrive.
    void Settle(int ms) { kavor::test::Eventually([] { return false; }, ms); }

    TLinkState state;
    TDebugSession session{state};
    sim::PlcCore plc;
    RecordingLog log;
    Words words;
    Listing listing;
    QList<QByteArray> sent;
    int replyDelayMs = 1;
    bool active = true;
};

inline QByteArray H(const char *hex) { return QByteArray::fromHex(hex); }

} // namespace norvik::test
