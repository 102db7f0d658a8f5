/*
 * Drives a real TSendData against simulated devices and records what it reports. A test calls Open
 * first, since a closed channel ignores requests, then enqueues requests or hands in a reply
 * itself. Replies are collected in replies and losses counted in lost, after which onReply and
 * onLost let the test act from inside the channel's own signal. What was sent is read from the
 * carriers, what was logged from the two panes.
 */
#pragma once
// The real device channel over in-process carriers to simulated devices, with
// a memory log and a recording status indicator.
#include "manager/core/link/ReplyGatherer.h"
#include "manager/core/link/SendData.h"
#include "manager/core/log/Log.h"
#include "tests/sim/Qox01Device.h"
#include "tests/sim/Vonta3Device.h"
#include "tests/sim/carrier/Carrier.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <functional>
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

namespace kavor::test {

// Callers check the result, since a wait that ran out would otherwise go unnoticed.
inline bool WaitUntil(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    return Eventually(condition, timeoutMs);
}

struct RecordingIndicator : IChannelIndicator {
    bool led = false;
    QString hint1, hint2;
    int timeouts = 0;
    // A subset of timeouts: those reported for the last try.
    int lastTryTimeouts = 0;
    void SetLed(bool on) override { led = on; }
    void SetLedHint(const QString &a, const QString &b) override
    {
        hint1 = a;
        hint2 = b;
    }
    void ReplyTimedOut(bool lastTry) override
    {
        ++timeouts;
        lastTryTimeouts += lastTry ? 1 : 0;
    }
};

struct Reply {
    // For example 'E' for a service reply and 0xCD for a datagram reply.
    quint8 kind;
    QByteArray payload;
};

class LinkFixture : public ::testing::Test {
protected:
    LinkFixture()
    {
        log.SetTraceFile({});
        log.CommOn();
        log.SetErrorBox([this](const QString &t) { errorBoxes.append(t); });
        QObject::connect(&channel, &TSendData::OnReply, &channel,
                         [this](quint8 kind, const QByteArray &p) {
                             // Recorded before onReply runs, so a handler that waits for a number
                             // of replies already counts its own.
                             replies.append({kind, p});
                             if (onReply)
                                 onReply(kind, p);
                         });
        QObject::connect(&channel, &TSendData::OnConnectionLost, &channel, [this] {
            ++lost;
            if (onLost)
                onLost();
        });
        // Long enough that a loaded machine never repeats a request that is
        // being answered; tests of repeats shorten it.
        channel.SetReplyTimeout(1000);
        gatherer.SetIntervalSource([] { return 5; });
    }

    // Opens the channel on a family and transport, leading the carrier to
    // that family's simulator.
    void Open(TDeviceType device, TCommType comm = TCommType::Serial)
    {
        // Any family but QOX01, Mobr3 included, is served by the Vonta3 simulator.
        sim::Device *d = device == TDeviceType::QOX01 ? static_cast<sim::Device *>(&qox)
                                                      : static_cast<sim::Device *>(&vonta);
        serial.SetDevice(d);
        pelvak.SetDevice(d);
        service.SetDevice(d);
        channel.SetChannel(device, comm, true);
        // A failed ASSERT leaves Open, not the calling test.
        ASSERT_TRUE(channel.IsOpen());
        // Forgets what earlier use or the opening itself reported. Carrier writes, panes, faults
        // and handlers are kept, so tests that open repeatedly reset those themselves.
        replies.clear();
        lost = 0;
    }

    QStringList TraceTexts() const
    {
        QStringList out;
        // The time takes 12 characters and the separator 3.
        for (const QString &l : tracePane.Lines())
            out.append(l.mid(15)); // after "hh:mm:ss.zzz - "
        return out;
    }
    QStringList Messages() const
    {
        QStringList out;
        for (const QString &l : messagePane.Lines())
            out.append(l.mid(15));
        return out;
    }
    // Counts lines equal to the whole text, not lines containing it.
    int TraceCount(const QString &text) const { return int(TraceTexts().count(text)); }

    // Members are built in this order and destroyed in reverse, so the channel goes before the
    // log, carriers, gatherer and indicator it points to.
    TMemoryLogPane messagePane, tracePane;
    TLog log{&messagePane, &tracePane};
    sim::Vonta3Device vonta;
    sim::Qox01Device qox;
    sim::Carrier serial{&vonta, QStringLiteral("COM1")};
    sim::Carrier pelvak{&vonta, QStringLiteral("Pelvak"), sim::Carrier::Mode::Packets};
    sim::Carrier service{&vonta, QStringLiteral("COM3"), sim::Carrier::Mode::Packets};
    TReplyGatherer gatherer{&log};
    RecordingIndicator indicator;
    TSendData channel{{&serial, &pelvak, &service}, &log, &gatherer, &indicator};

    QList<Reply> replies;
    int lost = 0;
    QStringList errorBoxes;
    std::function<void(quint8, const QByteArray &)> onReply;
    std::function<void()> onLost;
};

} // namespace kavor::test
